/*
 * Drives the printer setup page inside a real window, using fake server replies, and checks its
 * tiles, form, keyboard focus, sent requests and notices. openPage sets the list reply, builds the
 * window and page, starts recording notices and waits until the first load finishes; each test
 * sets any later replies before the click, key press or menu action that needs them. Helpers find
 * tiles by their name, find menu actions by object name, and wait for the removal dialog. Every
 * notice shown on the window's NoticeBar after the first one is appended to _notices in the order
 * it appears. init builds the fixture and cleanup destroys it along with the window.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "features/printers/printer_form.h"
#include "features/printers/printer_setup_notifier.h"
#include "features/printers/printer_setup_screen.h"
#include "features/printers/printer_tile.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The page's window goes after the server stopped.
struct ScreenParts : ServedFixture
{
    // Owns the top-level widget. The page is created as its child, so destroying the window also
    // destroys the page.
    std::unique_ptr<QWidget> window;
};

// Paths for a single printer append /<id>, and for setting the default /<id>/default.
const QString listPath = QStringLiteral("/api/v1/print/printers");

// A full record with a USB connection, a null address and isActive true. paperSize is 80mm unless
// a value is given.
QJsonObject printerJson(int id, const QString &name, const QString &role, bool isDefault,
                        const QString &paper = QStringLiteral("80mm"))
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"role", role},
                       {"paperSize", paper},
                       {"connectionType", "USB"},
                       {"address", QJsonValue()},
                       {"isDefault", isDefault},
                       {"isActive", true}};
}

// Puts the records under a data array, the shape the list call reads.
QJsonObject listReply(const QList<QJsonObject> &printers)
{
    QJsonArray data;
    for (const QJsonObject &printer : printers)
        data.append(printer);
    return QJsonObject{{"data", data}};
}

} // namespace

class TestPrinterSetupScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsTheListOnceShown();
    void everyControlHasAnAccessibleName();
    void savingANewPrinterTwiceCreatesThenUpdates();
    void addedByKeysTheKeysStayInTheForm();
    void setDefaultLeavesOneDefaultMark();
    void aPrinterIsEditedAndSetByKeys();
    void savingADefaultPrinterShowsTheServersMarks();
    void removingThePrinterInTheFormClosesIt_data();
    void removingThePrinterInTheFormClosesIt();
    void removingAnotherPrinterKeepsTheForm();
    void dismissingTheRemovalRemovesNothing();
    void eachMessageIsShownOnce();
    void failedLoadShowsTheErrorText();
    void failedSaveKeepsTheForm();
    void theOpenFormFollowsTheDefaultMark();
    void tilesShowWholeNamesAndADrawnRemoveIcon();

private:
    void openPage(const QList<QJsonObject> &printers);
    QList<PrinterTile *> tiles() const;
    PrinterTile *tile(const QString &name) const;
    QAction *menuAction(const QString &printer, const char *action) const;
    QDialog *waitForRemoveDialog() const;
    void recordNotices();

    std::optional<Served<ScreenParts>> _fixture;
    // Owned by the window, not by the test. It is set to nullptr in cleanup so it cannot dangle
    // once the window is destroyed.
    PrinterSetupScreen *_page = nullptr;
    QList<QPair<QString, NoticeKind>> _notices;
};

void TestPrinterSetupScreen::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    _fixture->server.clearRequests();
    // Each test counts its notices from zero.
    _notices.clear();
}

void TestPrinterSetupScreen::cleanup()
{
    // Cleared before the fixture, and with it the window and page, is destroyed.
    _page = nullptr;
    _fixture.reset();
}

void TestPrinterSetupScreen::openPage(const QList<QJsonObject> &printers)
{
    // The list reply must be in place before the window is shown, because loadsTheListOnceShown
    // expects exactly one GET to follow the show.
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, listReply(printers)));
    _fixture->window = std::make_unique<QWidget>();
    // A fixed size, so that layouts such as the wrapping of tile names are computed at a known
    // width.
    _fixture->window->resize(1280, 860);
    _page = new PrinterSetupScreen(_fixture->env.container(), _fixture->window.get());
    _page->resize(_fixture->window->size());
    _fixture->window->show();
    // Connected before waiting, so notices produced by the first load are recorded.
    recordNotices();
    QVERIFY(_fixture->server.waitForRequests(1));
    QVERIFY(waitUntil([&] { return !_page->notifier().state().loading; }));
    // One more pass of the event loop after loading ends, so the widgets reflect the loaded state
    // before the test inspects them.
    QTest::qWait(1);
}

void TestPrinterSetupScreen::recordNotices()
{
    // The bar exists once a notice was shown; this first one only opens it and is not
    // recorded.
    NoticeBar::show(_fixture->window.get(), QStringLiteral("opened"));
    // Records every notice that appears after the opening one.
    connect(NoticeBar::of(_fixture->window.get()), &NoticeBar::noticeShown, this,
            [this](const QString &text, NoticeKind kind) {
                _notices.append({text, kind});
            });
}

QList<PrinterTile *> TestPrinterSetupScreen::tiles() const
{
    // findChildren searches recursively, so this returns every tile on the page in any layout.
    return _page->findChildren<PrinterTile *>();
}

PrinterTile *TestPrinterSetupScreen::tile(const QString &name) const
{
    // Returns the first tile with this name, or nullptr; tests use that to tell whether a tile is
    // still present after the list changes.
    for (PrinterTile *tile : tiles()) {
        if (tile->device().name == name)
            return tile;
    }
    return nullptr;
}

QAction *TestPrinterSetupScreen::menuAction(const QString &printer, const char *action) const
{
    PrinterTile *found = tile(printer);
    // nullptr when either the tile or the named action is missing, which lets tests assert that a
    // menu does not offer an action.
    return found ? found->menuButton()->menu()->findChild<QAction *>(QLatin1String(action)) : nullptr;
}

QDialog *TestPrinterSetupScreen::waitForRemoveDialog() const
{
    QDialog *dialog = nullptr;
    // Polls until the named dialog exists and is visible. The result of waitUntil is ignored: on
    // timeout this returns whatever was last found, possibly nullptr, and callers then check it
    // with QVERIFY.
    waitUntil([&] {
        dialog = _page->findChild<QDialog *>("removePrinterDialog");
        return dialog && dialog->isVisible();
    });
    return dialog;
}

void TestPrinterSetupScreen::loadsTheListOnceShown()
{
    openPage({printerJson(1, "Counter Thermal", "pos", false),
              printerJson(2, "Billing A4", "invoice", true, "A4"),
              printerJson(3, "Zebra Labels", "label", false, "50mm")});
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 1);
    QCOMPARE(tiles().size(), 3);
    // The count in the title equals the three tiles loaded.
    QCOMPARE(_page->findChild<QLabel *>("printerListTitle")->text(), "▤  Configured Printers (3)");
    // Searching the whole page for badges proves that only one printer is marked as default.
    QCOMPARE(_page->findChildren<QLabel *>("defaultBadge").size(), 1);
    QVERIFY(tile("Billing A4")->findChild<QLabel *>("defaultBadge"));
    // The connection line reads "connection · paper size".
    QCOMPARE(tile("Counter Thermal")->findChild<QLabel *>("printerTileConnection")->text(), "USB · 80mm");
    // The default printer offers no "Set as Default".
    QVERIFY(!menuAction("Billing A4", "setDefaultAction"));
    QVERIFY(menuAction("Zebra Labels", "setDefaultAction"));
    // With no printer selected, the placeholder is shown and no form exists.
    QVERIFY(_page->findChild<QWidget *>("printerFormPlaceholder")->isVisible());
    QVERIFY(!_page->form());
}

void TestPrinterSetupScreen::everyControlHasAnAccessibleName()
{
    openPage({printerJson(1, "Counter Thermal", "pos", false)});
    _page->startNew();
    QVERIFY(_page->form());
    // Lets the new form show itself, so that isVisible below holds for its controls.
    QTest::qWait(1);
    const QList<QWidget *> controls = _page->findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *control : controls) {
        if (!control->isVisible())
            continue;
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
            || qobject_cast<QComboBox *>(control)) {
            ++checked;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }
    // A lower bound on how many controls were checked, so the loop cannot pass by finding almost
    // none.
    QVERIFY(checked >= 14);
}

void TestPrinterSetupScreen::savingANewPrinterTwiceCreatesThenUpdates()
{
    openPage({});
    QVERIFY(_page->findChild<QWidget *>("printerListEmpty")->isVisible());
    QJsonObject created = printerJson(21, "Counter Thermal", "pos", false);
    // Replies for the create, the later update, and the reload. The GET reply is replaced so the
    // reload returns the created printer.
    _fixture->server.setReply("POST", listPath, FakeReply::json(201, QJsonObject{{"data", created}}));
    _fixture->server.setReply("PUT", listPath + "/21", FakeReply::json(200, QJsonObject{{"data", created}}));
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, listReply({created})));

    QTest::mouseClick(_page->findChild<QPushButton *>("addFirstPrinter"), Qt::LeftButton);
    QVERIFY(_page->isAddingNew());
    PrinterForm *form = _page->form();
    QVERIFY(form);
    form->findChild<QLineEdit *>("printerName")->setText("Counter Thermal");
    QTest::mouseClick(form->findChild<QPushButton *>("savePrinter"), Qt::LeftButton);
    // The save has finished once the page's selection is the server's record, id 21.
    QVERIFY(waitUntil([&] { return _page->selected() && _page->selected()->id == 21; }));

    // The form is rebuilt as a new object for the saved printer, now in edit mode with an Update
    // button.
    QVERIFY(_page->form() && _page->form() != form);
    QVERIFY(_page->form()->findChild<QLabel *>("printerFormTitle")->text().contains("Edit Printer"));
    QCOMPARE(_page->form()->findChild<QPushButton *>("savePrinter")->text(), "Update Printer");
    // Saving triggers exactly one reload after the initial list.
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 2);
    QCOMPARE(tiles().size(), 1);
    QVERIFY(tiles().first()->isSelected());

    // The second save must become a PUT to /21 rather than a second POST, because the rebuilt form
    // knows the id.
    QTest::mouseClick(_page->form()->findChild<QPushButton *>("savePrinter"), Qt::LeftButton);
    QVERIFY(_fixture->server.waitForRequests(_fixture->server.requests().size() + 2));
    QCOMPARE(_fixture->server.requestsTo("POST", listPath).size(), 1);
    const QList<RecordedRequest> updates = _fixture->server.requestsTo("PUT", listPath + "/21");
    QCOMPARE(updates.size(), 1);
    // The id goes in the path, not in the body.
    QVERIFY(!updates.first().json().toObject().contains("id"));
    QVERIFY(waitUntil([&] { return _notices.size() >= 2; }));
    QCOMPARE(_notices.at(0).first, "Printer added successfully");
    QCOMPARE(_notices.at(0).second, NoticeKind::Success);
    QCOMPARE(_notices.at(1).first, "Printer updated successfully");
}

// "Add Printer" pressed by keys: the form is made anew for the saved printer and the
// keys go to its first field, never to whatever comes first in the window.
void TestPrinterSetupScreen::addedByKeysTheKeysStayInTheForm()
{
    openPage({});
    // focusWidget only reports keyboard focus once the window is active.
    _fixture->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_fixture->window.get()));
    const QJsonObject created = printerJson(21, "Counter Thermal", "pos", false);
    _fixture->server.setReply("POST", listPath, FakeReply::json(201, QJsonObject{{"data", created}}));
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, listReply({created})));
    auto *first = _page->findChild<QPushButton *>("addFirstPrinter");
    // Tab focus followed by Return presses the button the way a keyboard user would.
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(_page->form());
    QCOMPARE(QApplication::focusWidget(), _page->form()->findChild<QLineEdit *>("printerName"));
    QTest::keyClicks(QApplication::focusWidget(), "Counter Thermal");
    auto *save = _page->form()->findChild<QPushButton *>("savePrinter");
    save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(save, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return _page->selected() && _page->selected()->id == 21; }));
    // Waits until every reply and any rebuild that follows it have landed, so the focus check
    // afterwards sees the final state.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(QApplication::focusWidget(), _page->form()->findChild<QLineEdit *>("printerName"));
}

void TestPrinterSetupScreen::setDefaultLeavesOneDefaultMark()
{
    openPage({printerJson(1, "Billing A4", "invoice", true, "A4"),
              printerJson(2, "Zebra Labels", "label", false)});
    _fixture->server.setReply(
        "POST", listPath + "/2/default",
        FakeReply::json(200, QJsonObject{{"data", printerJson(2, "Zebra Labels", "label", true)}}));
    // Triggers the menu action directly, without opening the menu.
    menuAction("Zebra Labels", "setDefaultAction")->trigger();
    QVERIFY(waitUntil([&] { return tile("Zebra Labels") && tile("Zebra Labels")->device().isDefault; }));
    // The server's reply returned only printer 2, yet the page also clears Billing A4's mark,
    // leaving a single badge.
    QCOMPARE(_page->findChildren<QLabel *>("defaultBadge").size(), 1);
    QVERIFY(tile("Zebra Labels")->findChild<QLabel *>("defaultBadge"));
    QVERIFY(!tile("Billing A4")->device().isDefault);
    // The set-default request is sent with an empty body.
    QCOMPARE(_fixture->server.requestsTo("POST", listPath + "/2/default").first().body, QByteArray());
    QCOMPARE(_notices.last().first, "Zebra Labels set as default");
}

// The tile's menu holds Edit, as a click on the tile; the form opens with the keys in its
// first field, as Add Printer's does; after "Set as Default" the keys stay on that tile.
void TestPrinterSetupScreen::aPrinterIsEditedAndSetByKeys()
{
    openPage({printerJson(1, "Billing A4", "invoice", true, "A4"),
              printerJson(2, "Zebra Labels", "label", false)});
    _page->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_page->window()));
    // Edit from the menu selects the printer and opens its form, with focus on the name field.
    menuAction("Zebra Labels", "editPrinterAction")->trigger();
    QVERIFY(_page->selected() && _page->selected()->id == 2);
    QVERIFY(_page->form());
    QCOMPARE(QApplication::focusWidget(), _page->form()->findChild<QLineEdit *>("printerName"));
    QCOMPARE(_page->form()->findChild<QLineEdit *>("printerName")->text(), "Zebra Labels");

    // The header's Add button works while a printer is being edited, switching to an empty form
    // whose name field has focus.
    auto *add = _page->findChild<QPushButton *>("headerAddPrinter");
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Return);
    QVERIFY(_page->isAddingNew());
    QCOMPARE(QApplication::focusWidget(), _page->form()->findChild<QLineEdit *>("printerName"));

    _fixture->server.setReply(
        "POST", listPath + "/2/default",
        FakeReply::json(200, QJsonObject{{"data", printerJson(2, "Zebra Labels", "label", true)}}));
    // The menu button holds focus before the action. After the change, the tile is looked up again
    // and its menu button must still have focus.
    tile("Zebra Labels")->menuButton()->setFocus(Qt::TabFocusReason);
    menuAction("Zebra Labels", "setDefaultAction")->trigger();
    QVERIFY(waitUntil([&] { return tile("Zebra Labels") && tile("Zebra Labels")->device().isDefault; }));
    QCOMPARE(QApplication::focusWidget(), tile("Zebra Labels")->menuButton());
}

void TestPrinterSetupScreen::savingADefaultPrinterShowsTheServersMarks()
{
    openPage({printerJson(1, "Billing A4", "invoice", true, "A4")});
    const QJsonObject created = printerJson(2, "Counter Thermal", "pos", true);
    _fixture->server.setReply("POST", listPath, FakeReply::json(201, QJsonObject{{"data", created}}));
    // This server keeps the older mark too; the page shows what it says.
    _fixture->server.setReply(
        "GET", listPath,
        FakeReply::json(200, listReply({printerJson(1, "Billing A4", "invoice", true, "A4"), created})));
    _page->startNew();
    _page->form()->findChild<QLineEdit *>("printerName")->setText("Counter Thermal");
    // Ticks the form's default box, so the POST body asks for isDefault.
    _page->form()->findChild<QAbstractButton *>("printerDefault")->setChecked(true);
    QTest::mouseClick(_page->form()->findChild<QPushButton *>("savePrinter"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _page->selected() && _page->selected()->id == 2; }));
    QVERIFY(
        _fixture->server.requestsTo("POST", listPath).first().json().toObject().value("isDefault").toBool());
    // Two badges, because the page shows the reloaded list's marks as they are and does not clear
    // the older mark itself.
    QCOMPARE(_page->findChildren<QLabel *>("defaultBadge").size(), 2);
}

void TestPrinterSetupScreen::removingThePrinterInTheFormClosesIt_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tilesAfter");
    QTest::addColumn<QString>("notice");
    // Columns are the DELETE status, the number of tiles expected afterwards, and the start of the
    // last notice.
    QTest::newRow("removed") << 200 << 1 << "Printer removed";
    // A 422 is a refusal: the notice begins "Failed to delete: " and is followed by the server's
    // text.
    QTest::newRow("refused") << 422 << 2 << "Failed to delete: ";
    // The server may have removed it: never told as failed.
    QTest::newRow("unknown") << 500 << 2 << "Not confirmed (HTTP 500)";
}

void TestPrinterSetupScreen::removingThePrinterInTheFormClosesIt()
{
    QFETCH(int, status);
    QFETCH(int, tilesAfter);
    QFETCH(QString, notice);
    openPage(
        {printerJson(1, "Counter Thermal", "pos", false), printerJson(2, "Billing A4", "invoice", true)});
    // Error statuses carry a message body, which the failure notices can include.
    _fixture->server.setReply("DELETE", listPath + "/1",
                              FakeReply::json(status, status == 200 ? QJsonObject{{"success", true}}
                                                                    : QJsonObject{{"message", "in use"}}));
    // A click at (4, 4) lands on the tile itself rather than its menu button, so it selects the
    // printer and opens its form.
    QTest::mouseClick(tile("Counter Thermal"), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(_page->form());

    menuAction("Counter Thermal", "removeAction")->trigger();
    QDialog *dialog = waitForRemoveDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), "Remove Printer");
    QCOMPARE(dialog->findChild<QLabel *>("removePrinterText")->text(),
             "Remove \"Counter Thermal\"? This cannot be undone.");
    QTest::mouseClick(dialog->findChild<QPushButton *>("removePrinterConfirm"), Qt::LeftButton);
    // In every row the form closes and the selection clears, even when the server refused; only a
    // 200 reply removes the tile.
    QVERIFY(waitUntil([&] { return !_page->form(); }));
    QVERIFY(!_page->selected());
    QCOMPARE(_fixture->server.requestsTo("DELETE", listPath + "/1").size(), 1);
    QCOMPARE(tiles().size(), tilesAfter);
    QVERIFY(_notices.last().first.startsWith(notice));
    // Only a 200 gives a Success notice. A refusal and an unknown result are both shown as errors.
    QCOMPARE(_notices.last().second, status == 200 ? NoticeKind::Success : NoticeKind::Error);
}

void TestPrinterSetupScreen::removingAnotherPrinterKeepsTheForm()
{
    openPage(
        {printerJson(1, "Counter Thermal", "pos", false), printerJson(2, "Billing A4", "invoice", true)});
    _fixture->server.setReply("DELETE", listPath + "/2",
                              FakeReply::json(200, QJsonObject{{"success", true}}));
    QTest::mouseClick(tile("Counter Thermal"), Qt::LeftButton, {}, QPoint(4, 4));
    PrinterForm *form = _page->form();
    // Unsaved text in the form must survive a removal that does not concern its printer.
    form->findChild<QLineEdit *>("printerName")->setText("Typed but not saved");
    menuAction("Billing A4", "removeAction")->trigger();
    QDialog *dialog = waitForRemoveDialog();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>("removePrinterConfirm"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return tiles().size() == 1; }));
    // The same form object is kept, not rebuilt.
    QCOMPARE(_page->form(), form);
    QCOMPARE(form->findChild<QLineEdit *>("printerName")->text(), "Typed but not saved");
}

void TestPrinterSetupScreen::dismissingTheRemovalRemovesNothing()
{
    openPage({printerJson(1, "Counter Thermal", "pos", false)});
    QTest::mouseClick(tile("Counter Thermal"), Qt::LeftButton, {}, QPoint(4, 4));
    menuAction("Counter Thermal", "removeAction")->trigger();
    QDialog *dialog = waitForRemoveDialog();
    QVERIFY(dialog);
    dialog->reject(); // as Escape or a click outside does
    QVERIFY(waitUntil([&] { return !dialog->isVisible(); }));
    // Waiting for replies to settle gives a late DELETE the chance to appear before the check
    // below.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(_fixture->server.requestsTo("DELETE", listPath + "/1").isEmpty());
    QVERIFY(_page->form());
    QCOMPARE(tiles().size(), 1);
}

void TestPrinterSetupScreen::eachMessageIsShownOnce()
{
    openPage(
        {printerJson(1, "Billing A4", "invoice", false), printerJson(2, "Zebra Labels", "label", false)});
    _fixture->server.setReply(
        "POST", listPath + "/2/default",
        FakeReply::json(200, QJsonObject{{"data", printerJson(2, "Zebra Labels", "label", true)}}));
    menuAction("Zebra Labels", "setDefaultAction")->trigger();
    QVERIFY(waitUntil([&] { return _notices.size() == 1; }));
    // Once shown, the notifier's pending message is cleared.
    QVERIFY(!_page->notifier().state().message);
    // The same text again is a new result: the pending one was cleared in between.
    await(_page->notifier().setDefault(2));
    QVERIFY(waitUntil([&] { return _notices.size() == 2; }));
    watchNothingMoreHappens();
    // Neither result was shown twice.
    QCOMPARE(_notices.size(), 2);
    QCOMPARE(_notices.at(0).first, "Zebra Labels set as default");
    QCOMPARE(_notices.at(1).first, "Zebra Labels set as default");
    // A notice on show gives way to the page's newer one.
    NoticeBar *bar = NoticeBar::of(_fixture->window.get());
    QCOMPARE(bar->currentText(), "Zebra Labels set as default");
    // Both notices arrived, and the bar holds the newest with none left waiting.
    QCOMPARE(bar->waitingCount(), 0);
}

void TestPrinterSetupScreen::failedLoadShowsTheErrorText()
{
    // The page is built by hand here, because openPage would replace this failing reply with a
    // 200.
    _fixture->server.setReply("GET", listPath,
                              FakeReply::json(500, QJsonObject{{"message", "Database offline"}}));
    _fixture->window = std::make_unique<QWidget>();
    _page = new PrinterSetupScreen(_fixture->env.container(), _fixture->window.get());
    _fixture->window->show();
    recordNotices();
    // The load's error notice arrives after recordNotices has connected, which this wait relies
    // on.
    QVERIFY(waitUntil([&] { return _notices.size() == 1; }));
    QCOMPARE(_notices.first().second, NoticeKind::Error);
    QVERIFY(_notices.first().first.contains("Database offline"));
    // A failed load shows the server's text without the "Failed" prefix that save errors carry.
    QVERIFY(!_notices.first().first.startsWith("Failed"));
    // The empty state is shown when loading fails.
    QVERIFY(_page->findChild<QWidget *>("printerListEmpty")->isVisible());
}

void TestPrinterSetupScreen::failedSaveKeepsTheForm()
{
    openPage({});
    _fixture->server.setReply("POST", listPath, FakeReply::json(422, QJsonObject{{"message", "Name taken"}}));
    _page->startNew();
    PrinterForm *form = _page->form();
    form->findChild<QLineEdit *>("printerName")->setText("Counter");
    QTest::mouseClick(form->findChild<QPushButton *>("savePrinter"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _notices.size() == 1; }));
    QVERIFY(_notices.last().first.startsWith("Failed to save: "));
    QCOMPARE(_notices.last().second, NoticeKind::Error);
    // After a refused save, the same form keeps the typed name and its Save button is enabled
    // again.
    QCOMPARE(_page->form(), form);
    QCOMPARE(form->findChild<QLineEdit *>("printerName")->text(), "Counter");
    QVERIFY(form->findChild<QPushButton *>("savePrinter")->isEnabled());
    // A failed save does not reload the list.
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 1);
}

void TestPrinterSetupScreen::theOpenFormFollowsTheDefaultMark()
{
    openPage({printerJson(1, "Billing A4", "invoice", true, "A4"),
              printerJson(2, "Zebra Labels", "label", false)});
    // Both the set-default and the update reply with printer 2 marked as default.
    const QJsonObject marked = printerJson(2, "Zebra Labels", "label", true);
    _fixture->server.setReply("POST", listPath + "/2/default",
                              FakeReply::json(200, QJsonObject{{"data", marked}}));
    _fixture->server.setReply("PUT", listPath + "/2", FakeReply::json(200, QJsonObject{{"data", marked}}));
    QTest::mouseClick(tile("Zebra Labels"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _page->form() && _page->selected() && _page->selected()->id == 2; }));
    auto *mark = _page->form()->findChild<QAbstractButton *>("printerDefault");
    // The form opened before the change shows the box unticked.
    QVERIFY(!mark->isChecked());

    menuAction("Zebra Labels", "setDefaultAction")->trigger();
    QVERIFY(waitUntil([&] { return tile("Zebra Labels") && tile("Zebra Labels")->device().isDefault; }));
    // The open form's box follows the new default mark without being reopened.
    QVERIFY(_page->form()->findChild<QAbstractButton *>("printerDefault")->isChecked());
    QTest::mouseClick(_page->form()->findChild<QPushButton *>("savePrinter"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !_fixture->server.requestsTo("PUT", listPath + "/2").isEmpty(); }));
    // Saving from that form sends isDefault true, not the unticked value the form first showed.
    QVERIFY(_fixture->server.requestsTo("PUT", listPath + "/2")
                .first()
                .json()
                .toObject()
                .value("isDefault")
                .toBool());
}

void TestPrinterSetupScreen::tilesShowWholeNamesAndADrawnRemoveIcon()
{
    // A name long enough to need more than one line in a tile.
    const QString longName = QStringLiteral("Office A4 Laser Printer on the First Floor");
    openPage({printerJson(1, longName, "invoice", true, "A4")});
    PrinterTile *shown = tile(longName);
    QVERIFY(shown);
    auto *name = shown->findChild<QLabel *>("printerTileName");
    QCOMPARE(name->text(), longName);
    QVERIFY(name->isVisible());
    // The label is as wide as its tile allows and tall enough for every line.
    const QFontMetrics metrics(name->font());
    // The height the text needs when word-wrapped at the label's current width; the 10000-pixel
    // height is only an upper bound on the layout.
    const QRect needed = metrics.boundingRect(QRect(0, 0, name->width(), 10000), Qt::TextWordWrap, longName);
    // On failure, the message prints the label's actual height.
    QVERIFY2(name->height() >= needed.height(), qPrintable(QString::number(name->height())));
    QAction *remove = menuAction(longName, "removeAction");
    QVERIFY(remove);
    QCOMPARE(remove->text(), "Remove");
    // The remove action carries an icon that is not null.
    QVERIFY(!remove->icon().isNull());
}

TESSARO_TEST(TestPrinterSetupScreen)

#include "tst_printer_setup_screen.moc"
