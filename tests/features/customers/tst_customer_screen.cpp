/*
 * Tests the customer screen as real widgets, together with the filter function behind its search
 * box. The covered behaviour includes per-type tabs, the right pane switching between a
 * placeholder and the detail console, keyboard selection, the balance badge, delete confirmation,
 * the create and update result dialogs, accessible names, and how wide the layout may grow.
 * PageParts adds a live CustomerScreen to the parties fixture, along with helpers that find
 * visible tiles, the right pane and open dialogs by object name, so the tests depend on the object
 * names the screen sets. Each test sets the customers and ledger replies before open, which builds
 * and shows the screen that then loads them.
 */
#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "features/customers/add_customer_dialog.h"
#include "features/customers/customer_screen.h"
#include "features/customers/customer_view.h"
#include "features/parties/party_dialogs.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "features/parties/parties_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

namespace {

// Builds a CustomerModel directly, without JSON, for the filter test; shop and phone default to
// absent.
CustomerModel record(qint64 id, const QString &name, const QString &type, std::optional<QString> shop = {},
                     std::optional<QString> phone = {})
{
    CustomerModel customer;
    customer.id = id;
    customer.name = name;
    customer.customerType = type;
    customer.shopName = shop;
    customer.phone = phone;
    return customer;
}

// Names keep input order, so filter results are compared in order.
QStringList names(const QList<CustomerModel> &customers)
{
    QStringList found;
    for (const CustomerModel &customer : customers)
        found << customer.name;
    return found;
}

// Every lookup goes through object names that the screen and its tiles set, and uses only visible
// widgets.
struct PageParts : PartiesParts
{
    std::unique_ptr<CustomerScreen> page;

    void open()
    {
        // The screen is built on the fixture's container, so it shares the list and console states
        // the tests read.
        page = std::make_unique<CustomerScreen>(container());
        // A fixed starting size; the width test resizes the page afterwards.
        page->resize(1200, 760);
        page->show();
    }

    QList<QWidget *> tiles() const
    {
        // New tiles show on the next turn of the event loop; replaced ones hide at once.
        QCoreApplication::processEvents();
        QList<QWidget *> found;
        // Replaced tiles can stay behind as hidden children, so only visible ones count.
        for (QWidget *tile : page->findChildren<QWidget *>("customerTile")) {
            if (tile->isVisible())
                found.append(tile);
        }
        return found;
    }

    QStringList tileNames() const
    {
        QStringList found;
        for (QWidget *tile : tiles())
            found << tile->findChild<QLabel *>("customerTileName")->text();
        return found;
    }

    // Returns the first visible tile whose name matches exactly, or null when none does, which
    // callers use as a failed check.
    QWidget *tileOf(const QString &name) const
    {
        for (QWidget *tile : tiles()) {
            if (tile->findChild<QLabel *>("customerTileName")->text() == name)
                return tile;
        }
        return nullptr;
    }

    QWidget *rightPane() const
    {
        // The current page of the stacked pane shows which view is on the right, told apart by
        // object name: placeholder or detail console.
        return page->findChild<QStackedWidget *>("customerRightPane")->currentWidget();
    }

    // Returns the first visible dialog of that type among the screen's children, so dialogs that
    // were closed but not deleted are skipped; null when none is open.
    template <typename Dialog> Dialog *openDialog() const
    {
        for (Dialog *dialog : page->findChildren<Dialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};
using PageFixture = Served<PageParts>;

} // namespace

class TestCustomerScreen : public QObject
{
    Q_OBJECT

private slots:
    void searchFilter_data();
    void searchFilter();
    void tabsListTheirTypeInStoredOrder();
    void retailTabShowsThePlaceholderForADistributor();
    void tabSwitchStartsItsOwnSearchAndKeepsSelection();
    void rowsAreChosenByKeys();
    void balanceBadge();
    void deleteDismissedDeletesNothing();
    void createShowsActionCompleted();
    void failedUpdateShowsErrorOccurred();
    void everyControlHasAnAccessibleName();
    void rowButtonsNameTheirRow_data();
    void rowButtonsNameTheirRow();
    void aDistributorWithEveryDetailNeverGrowsTheWindow();
};

void TestCustomerScreen::searchFilter_data()
{
    // Every row filters the distributor tab, so the retail record that shares the shop and phone
    // never appears.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    // Matching ignores case and also looks at shop names.
    QTest::newRow("part of a shop name, mixed case") << "aSHa MED" << QStringList{"Kiran"};
    QTest::newRow("a phone's digits") << "45012" << QStringList{"Ravi"};
    QTest::newRow("only by its name") << "plain" << QStringList{"Plain Ravi"};
    // The search is not trimmed: "ravi " with a trailing blank matches neither name that ends in
    // that word.
    QTest::newRow("trailing blank misses a name ending in the word") << "ravi " << QStringList{};
    // An empty search keeps every customer of the tab, in stored order.
    QTest::newRow("empty lists all of the type") << "" << QStringList{"Kiran", "Ravi", "Plain Ravi"};
}

void TestCustomerScreen::searchFilter()
{
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    const QList<CustomerModel> customers{
        record(1, "Kiran", "wholesale", QStringLiteral("Asha Medicals")),
        record(2, "Ravi", "wholesale", std::nullopt, QStringLiteral("9845012345")),
        record(3, "Plain Ravi", "wholesale"),
        record(4, "Retail Ravi", "retail", QStringLiteral("Asha Medicals"), QStringLiteral("9845012345")),
    };
    // The distributor tab keeps the wholesale records.
    QCOMPARE(names(filterCustomers(customers, customertab::distributor, search)), found);
}

void TestCustomerScreen::tabsListTheirTypeInStoredOrder()
{
    PageFixture f;
    // Retail and wholesale records alternate, so each tab must pick its own type while keeping the
    // stored order.
    f.customers = {customer(1, "R one"), customer(2, "W one", "wholesale"), customer(3, "R two"),
                   customer(4, "W two", "wholesale")};
    f.serveLedgers({1, 2, 3, 4});
    f.open();
    // The retail tab is the one shown first.
    QVERIFY(waitUntil([&] { return f.tiles().size() == 2; }));
    QCOMPARE(f.tileNames(), (QStringList{"R one", "R two"}));
    f.page->selectTab(customertab::distributor);
    QCOMPARE(f.tileNames(), (QStringList{"W one", "W two"}));
}

void TestCustomerScreen::retailTabShowsThePlaceholderForADistributor()
{
    PageFixture f;
    // The wholesale customer comes first, so the first load selects it even though the retail tab
    // is shown.
    f.customers = {customer(2, "W one", "wholesale"), customer(1, "R one")};
    f.serveLedgers({1, 2});
    f.open();
    QVERIFY(waitUntil([&] { return f.consoleState().fields().selectedLedger().has_value(); }));
    QCOMPARE(f.listState().fields().selectedCustomerId, 2);
    // When the selected customer is not on the shown tab, the right pane shows the placeholder
    // instead of its console.
    QCOMPARE(f.rightPane()->objectName(), "customerPanePlaceholder");
    QTest::mouseClick(f.tileOf("R one"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return f.rightPane()->objectName() == "customerDetailConsole"; }));
    // The detail console exposes the id of the customer it shows as a property.
    QCOMPARE(f.rightPane()->property("customerId").toLongLong(), 1);
}

// A search typed over one list would hide the other tab's customers behind "No
// customers found": each tab starts with its whole list.
void TestCustomerScreen::tabSwitchStartsItsOwnSearchAndKeepsSelection()
{
    PageFixture f;
    f.customers = {customer(1, "Ravi"), customer(2, "Ravi Traders", "wholesale"),
                   customer(3, "Kiran Agencies", "wholesale")};
    f.serveLedgers({1, 2, 3});
    f.open();
    // At first only the single retail customer shows.
    QVERIFY(waitUntil([&] { return f.tiles().size() == 1; }));
    auto *search = f.page->findChild<QLineEdit *>("customerSearch");
    QTest::keyClicks(search, "ravi");
    // Clicking the tab button clears the search box.
    f.page->findChild<QPushButton *>("distributorCustomersTab")->click();
    QCOMPARE(search->text(), QString());
    QCOMPARE(f.tileNames(), (QStringList{"Ravi Traders", "Kiran Agencies"}));
    QTest::keyClicks(search, "kiran");
    QCOMPARE(f.tileNames(), QStringList{"Kiran Agencies"});
    f.page->findChild<QPushButton *>("retailCustomersTab")->click();
    QCOMPARE(search->text(), QString());
    QCOMPARE(f.page->searchText(), QString());
    // Switching tabs leaves the selection where it was.
    QCOMPARE(f.listState().fields().selectedCustomerId, 1);
    QCOMPARE(f.tileNames(), QStringList{"Ravi"});
    // Tab switches filter locally: the customer list is fetched only once.
    QCOMPARE(f.server.requestsTo("GET", customersPath).size(), 1);
}

// The third customer's ledger, without a mouse: Down, Down, Enter; the keys stay on the
// row chosen though the list is drawn again.
void TestCustomerScreen::rowsAreChosenByKeys()
{
    PageFixture f;
    f.customers = {customer(1, "R one"), customer(2, "R two"), customer(3, "R three")};
    f.serveLedgers({1, 2, 3});
    f.open();
    QVERIFY(waitUntil(
        [&] { return f.tiles().size() == 3 && f.consoleState().fields().selectedLedger().has_value(); }));
    // Key events reach the tiles only in an active window, so the test waits for activation before
    // moving focus.
    f.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
    // Focus starts on the first tile, and each Down moves it to the next visible tile.
    f.tileOf("R one")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.tileOf("R three"));
    // Return selects the focused tile's customer at once; the check right after it needs no wait.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.listState().fields().selectedCustomerId, 3);
    QVERIFY(waitUntil([&] { return f.rightPane()->property("customerId").toLongLong() == 3; }));
    // The selection redraws the list, so the tile is looked up again by name, and focus must come
    // back to the chosen customer's tile.
    QVERIFY(waitUntil([&] { return QApplication::focusWidget() == f.tileOf("R three"); }));
}

void TestCustomerScreen::balanceBadge()
{
    PageFixture f;
    // The fourth argument feeds the balance badge: zero, owing 1500, and -20 in credit.
    f.customers = {customer(1, "None", "retail", 0), customer(2, "Owes", "retail", 1500),
                   customer(3, "Credit", "retail", -20)};
    f.serveLedgers({1, 2, 3});
    f.open();
    QVERIFY(waitUntil([&] { return f.tiles().size() == 3; }));
    // A zero or negative balance gets no badge; a positive one is shown with the rupee sign and
    // two decimals.
    QVERIFY(!f.tileOf("None")->findChild<QLabel *>("customerBalanceBadge"));
    QVERIFY(!f.tileOf("Credit")->findChild<QLabel *>("customerBalanceBadge"));
    QCOMPARE(f.tileOf("Owes")->findChild<QLabel *>("customerBalanceBadge")->text(), "₹1500.00");
}

void TestCustomerScreen::deleteDismissedDeletesNothing()
{
    PageFixture f;
    // A name with markup checks that the question escapes it inside its own bold tags.
    f.customers = {customer(1, "Ravi <b>")};
    f.serveLedgers({1});
    f.open();
    QVERIFY(waitUntil([&] { return f.tiles().size() == 1; }));
    QTest::mouseClick(f.tiles().first()->findChild<QToolButton *>("deleteCustomerButton"), Qt::LeftButton);
    QDialog *confirm = nullptr;
    QVERIFY(
        waitUntil([&] { return (confirm = f.page->findChild<QDialog *>("partyDeleteDialog")) != nullptr; }));
    QCOMPARE(confirm->findChild<QLabel *>("deleteQuestion")->text(),
             "Are you sure you want to delete <b>Ravi &lt;b&gt;</b>? This action cannot be undone.");
    // A click outside, like Escape, closes it without an answer.
    confirm->reject();
    // Every pending reply is let settle, so a DELETE sent late would still show up in the check.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QVERIFY(f.server.requestsTo("DELETE", customerPath(1)).isEmpty());
    QCOMPARE(f.tiles().size(), 1);
}

void TestCustomerScreen::createShowsActionCompleted()
{
    PageFixture f;
    f.customers = {customer(1, "Ravi")};
    // Ledger 9 is served ahead, so the new customer's ledger can load once it is selected.
    f.serveLedgers({1, 9});
    f.open();
    QVERIFY(waitUntil([&] { return f.tiles().size() == 1; }));
    f.server.setReply("POST", customersPath, data(customer(9, "Asha")));
    // The reload after the create returns both customers.
    f.customers = {customer(1, "Ravi"), customer(9, "Asha")};

    f.page->findChild<QPushButton *>("addCustomerButton")->click();
    AddCustomerDialog *form = nullptr;
    // The form appears after the click is handled, so it is polled for.
    QVERIFY(waitUntil([&] { return (form = f.openDialog<AddCustomerDialog>()) != nullptr; }));
    form->findChild<QLineEdit *>("customerNameInput")->setText("Asha");
    form->findChild<QPushButton *>("customerFormSubmit")->click();

    PartyResultDialog *result = nullptr;
    QVERIFY(waitUntil([&] { return (result = f.openDialog<PartyResultDialog>()) != nullptr; }));
    QVERIFY(!result->isFailure());
    QCOMPARE(result->findChild<QLabel *>("resultTitle")->text(), "Action Completed");
    QCOMPARE(result->text(), "Customer \"Asha\" created successfully.");
    // The success text is shown in the dialog, and the list state no longer holds the message.
    QVERIFY(!f.listState().fields().message);
    const QJsonObject sent = f.server.requestsTo("POST", customersPath).last().json().toObject();
    // A form opened from the retail tab sends customerType "retail".
    QCOMPARE(sent.value("customerType"), "retail");
    // The request body carries no "__id" key.
    QVERIFY(!sent.contains("__id"));
    result->findChild<QPushButton *>("resultDismiss")->click();
    QVERIFY(waitUntil([&] { return !f.openDialog<PartyResultDialog>(); }));
}

void TestCustomerScreen::failedUpdateShowsErrorOccurred()
{
    PageFixture f;
    f.customers = {customer(1, "Ravi", "wholesale"), customer(2, "Ravi Two", "wholesale")};
    f.serveLedgers({1, 2});
    f.open();
    f.page->selectTab(customertab::distributor);
    QVERIFY(waitUntil([&] { return f.tiles().size() == 2; }));
    // The search narrows the list to one tile first, so the checks below show that the failure
    // leaves the tab, the search and the filtered list as they were.
    QTest::keyClicks(f.page->findChild<QLineEdit *>("customerSearch"), "two");
    QCOMPARE(f.tiles().size(), 1);
    // The PUT for customer 2 is refused with a 400 and a message, which the dialog shows after its
    // own prefix.
    f.server.setReply("PUT", customerPath(2), refusal(400, "GSTIN already used"));

    QTest::mouseClick(f.tiles().first()->findChild<QToolButton *>("editCustomerButton"), Qt::LeftButton);
    AddCustomerDialog *form = nullptr;
    QVERIFY(waitUntil([&] { return (form = f.openDialog<AddCustomerDialog>()) != nullptr; }));
    // The form is submitted without edits.
    form->findChild<QPushButton *>("customerFormSubmit")->click();

    PartyResultDialog *result = nullptr;
    QVERIFY(waitUntil([&] { return (result = f.openDialog<PartyResultDialog>()) != nullptr; }));
    QVERIFY(result->isFailure());
    QCOMPARE(result->findChild<QLabel *>("resultTitle")->text(), "Error Occurred");
    QCOMPARE(result->text(), "Failed to update customer: GSTIN already used");
    const QJsonObject sent = f.server.requestsTo("PUT", customerPath(2)).last().json().toObject();
    QVERIFY(!sent.contains("__id"));
    QCOMPARE(f.page->selectedTab(), customertab::distributor);
    QCOMPARE(f.page->searchText(), "two");
    QCOMPARE(f.tileNames(), QStringList{"Ravi Two"});
    // The failed update leaves both customers in the list state.
    QCOMPARE(f.listState().fields().customers.size(), 2);
}

void TestCustomerScreen::everyControlHasAnAccessibleName()
{
    PageFixture f;
    f.customers = {customer(1, "Ravi", "wholesale", 10)};
    f.serveLedgers({1});
    f.open();
    f.page->selectTab(customertab::distributor);
    QVERIFY(waitUntil([&] { return f.tiles().size() == 1; }));
    QList<QWidget *> controls;
    // Collects every button and line edit on the screen, then on a separate form.
    for (QWidget *widget : f.page->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget))
            controls.append(widget);
    }
    // "&" in a button's text would mark a shortcut and vanish from the label.
    auto *doctorsTab = f.page->findChild<QPushButton *>("doctorsTab");
    QCOMPARE(doctorsTab->text(), "Doctors && Commissions");
    QCOMPARE(doctorsTab->accessibleName(), "Doctors & Commissions");
    // A form built on its own, so its controls are checked without opening it from the page.
    AddCustomerDialog form("wholesale", std::nullopt);
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget))
            controls.append(widget);
    }
    for (QWidget *control : controls) {
        // The clear and search icons inside a line edit are part of it.
        if (qobject_cast<QLineEdit *>(control->parentWidget()))
            continue;
        // The control's object name is the failure message, naming the control that lacks an
        // accessible name.
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

void TestCustomerScreen::rowButtonsNameTheirRow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("editButton");
    QTest::addColumn<QString>("deleteButton");
    QTest::addColumn<QString>("row");
    // Each row gives a tab, the object names of its edit and delete buttons, and the kind and name
    // of the row that both accessible names must end with.
    QTest::newRow("customer") << int(customertab::distributor) << "editCustomerButton"
                              << "deleteCustomerButton"
                              << "customer Ravi Traders";
    QTest::newRow("supplier") << int(customertab::suppliers) << "editSupplierButton"
                              << "deleteSupplierButton"
                              << "supplier ABC Pharma";
    QTest::newRow("doctor") << int(customertab::doctors) << "editDoctorButton"
                            << "deleteDoctorButton"
                            << "doctor Dr. Mehta";
}

// A screen reader walking a list of Edit and Delete buttons hears whose they are.
void TestCustomerScreen::rowButtonsNameTheirRow()
{
    QFETCH(int, tab);
    QFETCH(QString, editButton);
    QFETCH(QString, deleteButton);
    QFETCH(QString, row);
    PageFixture f;
    f.customers = {customer(1, "Ravi Traders", "wholesale")};
    f.suppliers = {supplier(2, "ABC Pharma")};
    f.doctors = {doctor(3, "Dr. Mehta")};
    f.serveLedgers({1});
    f.servePayments({2});
    f.open();
    // selectTab takes the tab as an int, the column's type.
    f.page->selectTab(tab);
    QToolButton *edit = nullptr;
    // The rows of a tab load after the switch, so the button is polled until it exists and is
    // visible.
    QVERIFY(waitUntil(
        [&] { return (edit = f.page->findChild<QToolButton *>(editButton)) && edit->isVisible(); }));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Edit ") + row);
    QCOMPARE(f.page->findChild<QToolButton *>(deleteButton)->accessibleName(),
             QStringLiteral("Delete ") + row);
    // Lets every reply the tabs started arrive before the test ends.
    QVERIFY(waitUntilRepliesSettled(f.server, f.container()));
}

// The page as a 1366 pixel wide screen shows it beside the sidebar.
void TestCustomerScreen::aDistributorWithEveryDetailNeverGrowsTheWindow()
{
    PageFixture f;
    // Long values in every field the console and tile can show, to push every width.
    QJsonObject full =
        customer(7, "Sri Venkateshwara Pharmaceutical Distributors Private Limited", "wholesale", 3123456.5);
    full["shopName"] = "Sri Venkateshwara Medical and General Stores, Main Bazaar Road";
    full["phone"] = "9845012345";
    full["email"] = "accounts.department@srivenkateshwarapharma.example.com";
    full["gstNumber"] = "29ABCDE1234F1ZW";
    full["panNumber"] = "ABCDE1234F";
    full["drugLicenseNumber"] = "KA-BLR-20B-123456 / KA-BLR-21B-123457";
    full["fssaiNumber"] = "10019022001234";
    full["address"] = "No. 42, 3rd Cross, Industrial Suburb, Yeshwanthpur, Bengaluru 560022";
    f.customers = {full};
    f.serveLedgers({7});
    f.open();
    const QSize screen(1106, 700);
    f.page->resize(screen);
    f.page->selectTab(customertab::distributor);
    QVERIFY(waitUntil([&] { return f.rightPane()->objectName() == "customerDetailConsole"; }));
    QVERIFY(waitUntil([&] { return f.consoleState().fields().selectedLedger().has_value(); }));
    // Posted events run so that layouts settle before any size is read.
    runPostedEvents();

    // Collects the visible widgets whose minimum width is over 500 pixels, only to name them if
    // the check below fails.
    QStringList widest;
    for (QWidget *part : f.page->findChildren<QWidget *>()) {
        if (part->isVisible() && part->minimumSizeHint().width() > 500)
            widest << part->metaObject()->className() + QStringLiteral(" ") + part->objectName()
                          + QStringLiteral(" ") + QString::number(part->minimumSizeHint().width());
    }
    // The page's minimum width must fit the screen size; a larger one would force the window
    // wider.
    QVERIFY2(f.page->minimumSizeHint().width() <= screen.width(),
             qPrintable(widest.join(QStringLiteral(", "))));
    // The page kept the size it was given.
    QCOMPARE(f.page->size(), screen);
    // The details wrap inside the console.
    QWidget *console = f.rightPane();
    for (QWidget *item : console->findChildren<QWidget *>("profileMetaItem")) {
        // Each detail item's rectangle, mapped into console coordinates, must lie wholly inside
        // the console.
        const QRect shown(item->mapTo(console, QPoint(0, 0)), item->size());
        QVERIFY2(console->rect().contains(shown), qPrintable(item->findChild<QLabel *>()->text()));
    }
    // The tile keeps its buttons and its whole badge inside the pane.
    QWidget *pane = f.page->findChild<QWidget *>("customerListPane");
    QWidget *tile = f.tiles().value(0);
    QVERIFY(tile);
    for (const char *name : {"editCustomerButton", "deleteCustomerButton", "customerBalanceBadge"}) {
        auto *part = tile->findChild<QWidget *>(name);
        QVERIFY2(part && part->isVisible(), name);
        // The right edge of each part, mapped into the list pane, must lie within the pane's
        // width.
        QVERIFY2(part->mapTo(pane, QPoint(part->width(), 0)).x() <= pane->width(), name);
        // The part must also not be squeezed below its size hint.
        QVERIFY2(part->width() >= part->sizeHint().width(), name);
    }
    auto *name = tile->findChild<QLabel *>("customerTileName");
    // The tile's tooltip holds the full long name.
    QCOMPARE(name->toolTip(), full["name"].toString());
}

// The moc include below is needed because this Q_OBJECT class is declared in a .cpp file.
TESSARO_TEST(TestCustomerScreen)
#include "tst_customer_screen.moc"
