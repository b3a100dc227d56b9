/*
 * Drives the purchase entry page as a clerk would, with keys, clicks and dialogs, against the
 * shell's fake server. The checks cover the grid's focus chain, footer totals, messages at a cell,
 * submit, the B2B fetch, and the scan and spreadsheet imports with their mapping dialog. PageParts
 * builds the shell parts, a recording page host, seeded supplier lookups, a PurchaseEntryState and
 * the page on top of that state; its members are declared so that each one is built after those it
 * needs. Its helpers find the focused cell by accessible name, send keys to whatever has focus and
 * wait for named top-level dialogs. A second class saves screenshots only when an environment
 * variable names a folder.
 */
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include "features/purchase/purchase_b2b_fetch.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_import_dialog.h"
#include "features/purchase/purchase_import_file.h"
#include "features/purchase/purchase_mapping_dialog.h"
#include "features/purchase/spreadsheet_import_flow.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/purchase_grid_view.h"
#include "features/purchase/purchase_lines_model.h"
#include "features/purchase/purchase_line_print_data.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/lookups/shared_lookups.h"
#include "features/shell/tst_shell_fixture.h"
#include "base/rupee_format.h"
#include "shared/widgets/file_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/primary_button.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"

using namespace tessaro;
using namespace tessaro::purchasegrid;
using namespace tessaro::test;
using namespace tessaro::test::purchase;
using shell::api;

namespace {

// The path the submit posts to; sentPurchases counts the requests made to it.
const QString purchasesPath = QStringLiteral("/api/v1/purchases");

// Carries the container's shared purchase repository into a mapping dialog that a test builds by
// hand, without going through the page.
struct RepositoryHolder
{
    std::shared_ptr<PurchaseRepository> repository;
};

// Members are initialised in declaration order, so the lookups exist before the state and the
// state before the page; the page alone is built in the body, after the suppliers are seeded.
struct PageParts : shell::ShellParts
{
    // A name for the ShellParts part of this object, so tests reach its container and server as
    // f.base.
    shell::ShellParts &base = *this;
    RecordingPageHost host;
    SharedLookups lookups{base.container()};
    std::unique_ptr<PurchaseEntryState> state =
        std::make_unique<PurchaseEntryState>(base.container(), lookups, host);
    std::unique_ptr<PurchaseEntryPage> page;

    PageParts()
    {
        LookupFields seeded;
        // Two suppliers carry phone numbers containing "98" and the others do not, so the
        // suggestion test can tell a match on the phone from one on the name.
        seeded.suppliers = {supplier(1, "Rao Pharma", "9812345678"), supplier(2, "Apex Traders"),
                            supplier(3, "KARAN Medicals"), supplier(4, "Metro Drugs", "7798000")};
        lookups.replace(seeded);
        // The page is made only once its state and lookups are complete.
        page = std::make_unique<PurchaseEntryPage>(*state);
        page->resize(1500, 900);
        page->show();
        // The key tests send keys to the focus widget, which needs an active window.
        QApplication::setActiveWindow(page.get());
        // Without a window manager (the screenshots under Xvfb) the window may never be
        // reported active; the key tests then fail on the focus they check.
        if (!QTest::qWaitForWindowActive(page.get()))
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // Every check on the entry reads the state, not the widgets, so what the page wrote back is
    // what is tested.
    const PurchaseEntryFields &fields() const { return state->fields(); }
    // The grand total a scanned bill printed, on an entry not yet typed into.
    void setScannedTotal(qint64 total) { state->applyImport({}, {}, ExactAmount(total), {}); }
    PurchaseGridView *grid() { return page->grid(); }

    static QString focused()
    {
        QWidget *widget = QApplication::focusWidget();
        return widget ? widget->accessibleName() : QString();
    }

    // Events are processed so the cell's editor is open and focused before the test looks.
    void focusCell(int row, int column)
    {
        grid()->focusCell(row, column);
        QApplication::processEvents();
    }

    // Keys go to whatever has focus, as a keyboard's would, so a sequence of calls follows the
    // page's own focus chain; processing events after each key lets a focus move finish before the
    // next key.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }

    // As key, for text typed into the focused editor.
    static void type(const QString &text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }

    int sentPurchases() const { return int(base.server.requestsTo("POST", purchasesPath).size()); }

    // Supplier, invoice number and one complete line: enough for submit to send.
    void fillReadyEntry()
    {
        PurchaseEntryState &entry = *state;
        entry.setSupplierName(QStringLiteral("Apex Traders"));
        entry.setInvoiceNumber(QStringLiteral("SUP-9"));
        entry.replaceLines({line("Azee 500", "3", "10", "12")});
    }

    // Waits for the alert `name` to show `text`, then closes it.
    bool alertSays(const QString &name, const QString &text)
    {
        QDialog *dialog = nullptr;
        const bool shown = waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                // If several match, the last one listed wins.
                if (top->objectName() == name && top->isVisible())
                    dialog = qobject_cast<QDialog *>(top);
            }
            return dialog != nullptr;
        });
        if (!shown)
            return false;
        bool found = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            found = found || label->text().contains(text);
        dialog->accept();
        QApplication::processEvents();
        return found;
    }

    // The same search as alertSays, typed to the dialog class; null when no such dialog is shown,
    // and the caller checks that.
    template <typename Dialog> Dialog *openDialog(const QString &name)
    {
        Dialog *found = nullptr;
        waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == name && top->isVisible())
                    found = qobject_cast<Dialog *>(top);
            }
            return found != nullptr;
        });
        return found;
    }

    // Looks inside every top-level widget for a visible button by object name, for buttons of a
    // question whose window name the test does not know.
    QAbstractButton *dialogButton(const QString &name)
    {
        QAbstractButton *button = nullptr;
        waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *found = top->findChild<QAbstractButton *>(name); found && found->isVisible())
                    button = found;
            }
            return button != nullptr;
        });
        return button;
    }
};
using PageFixture = Served<PageParts>;

} // namespace

class PurchaseEntryPageTest : public QObject
{
    Q_OBJECT

private slots:
    // A new entry starts with one blank line, which counts as not valid, zero totals, an enabled
    // submit, both banners' containers hidden and the master-field columns hidden.
    void firstDisplay()
    {
        PageFixture f;
        QCOMPARE(f.grid()->model()->rowCount(), 1);
        QCOMPARE(f.page->validCount()->text(), QStringLiteral("0 of 1 items valid"));
        QCOMPARE(f.page->subtotalTile()->text(), QStringLiteral("₹ 0.00"));
        QCOMPARE(f.page->gstTile()->text(), QStringLiteral("₹ 0.00"));
        QCOMPARE(f.page->grandTotalTile()->text(), QStringLiteral("₹ 0.00"));
        QCOMPARE(f.page->discountField()->text(), QStringLiteral("0.00"));
        QVERIFY(f.page->submitButton()->hasAction());
        QCOMPARE(f.page->submitButton()->label(), QStringLiteral("Submit (F9)"));
        QVERIFY(f.page->mismatchBanner()->parentWidget()->isHidden());
        QVERIFY(f.page->reviewBanner()->parentWidget()->isHidden());
        QVERIFY(f.grid()->isColumnHidden(GenericColumn));
    }

    void enterWalksALine_data()
    {
        QTest::addColumn<bool>("master");
        QTest::addColumn<QStringList>("chain");
        // Enter walks the cells after the name in order; with master fields off it skips Generic,
        // Company, Barcode and Rack, and GST % on the last line goes on to the next line's name.
        QTest::newRow("master fields off")
            << false
            << QStringList{"Category, line 1", "Schedule, line 1",     "Batch No., line 1", "Expiry, line 1",
                           "Strips, line 1",   "Tabs/Str, line 1",     "Rate ₹, line 1",    "MRP ₹, line 1",
                           "GST %, line 1",    "Medicine Name, line 2"};
        QTest::newRow("master fields on")
            << true
            << QStringList{"Generic, line 1",  "Company, line 1",      "Barcode, line 1",   "Rack, line 1",
                           "Category, line 1", "Schedule, line 1",     "Batch No., line 1", "Expiry, line 1",
                           "Strips, line 1",   "Tabs/Str, line 1",     "Rate ₹, line 1",    "MRP ₹, line 1",
                           "GST %, line 1",    "Medicine Name, line 2"};
    }
    void enterWalksALine()
    {
        QFETCH(bool, master);
        QFETCH(QStringList, chain);
        PageFixture f;
        f.state->setShowMasterFields(master);
        f.focusCell(0, NameColumn);
        QCOMPARE(PageFixture::focused(), QStringLiteral("Medicine Name, line 1"));
        // A name is typed first so the walk runs over a line that has content.
        PageFixture::type(QStringLiteral("Azee"));
        for (const QString &next : chain) {
            PageFixture::key(Qt::Key_Return);
            QCOMPARE(PageFixture::focused(), next);
        }
        // GST % on the last line added a line.
        QCOMPARE(f.fields().lines.size(), 2);
        QCOMPARE(f.fields().lines[0].medicineName, QStringLiteral("Azee"));
    }

    // Tab from GST % on a line that is not the last moves to the next line's name and adds none;
    // the count stays at 2.
    void gstOnAnotherLineGoesToTheNextName()
    {
        PageFixture f;
        f.state->replaceLines({line("A", "1", "1"), line("B", "1", "1")});
        f.focusCell(0, GstColumn);
        PageFixture::key(Qt::Key_Tab);
        QCOMPARE(PageFixture::focused(), QStringLiteral("Medicine Name, line 2"));
        QCOMPARE(f.fields().lines.size(), 2);
    }

    // Tab leaves a drop-down for the next cell instead of being taken by the box.
    void tabLeavesTheDropDowns()
    {
        PageFixture f;
        f.focusCell(0, CategoryColumn);
        QCOMPARE(PageFixture::focused(), QStringLiteral("Category, line 1"));
        PageFixture::key(Qt::Key_Tab);
        QCOMPARE(PageFixture::focused(), QStringLiteral("Schedule, line 1"));
        PageFixture::key(Qt::Key_Tab);
        QCOMPARE(PageFixture::focused(), QStringLiteral("Batch No., line 1"));
    }

    void choosingAScheduleMovesOn()
    {
        PageFixture f;
        f.focusCell(0, ScheduleColumn);
        auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(box);
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's pick, so
        // the test emits it to run the page's handling; index 2 is the "H1" schedule.
        box->setCurrentIndex(2);
        emit box->activated(2);
        QApplication::processEvents();
        QCOMPARE(f.fields().lines[0].drugSchedule, QStringLiteral("H1"));
        QCOMPARE(PageFixture::focused(), QStringLiteral("Batch No., line 1"));
    }

    void shiftTabAndRepeatsDoNotMoveOn()
    {
        PageFixture f;
        f.focusCell(0, BatchColumn);
        // The last argument marks the press as an auto-repeat: a held Return must not walk the
        // line.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        QApplication::processEvents();
        QCOMPARE(PageFixture::focused(), QStringLiteral("Batch No., line 1"));
        PageFixture::key(Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab goes back, never forward to Expiry, and adds no line.
        QVERIFY(PageFixture::focused() != QStringLiteral("Expiry, line 1"));
        QCOMPARE(f.fields().lines.size(), 1);
    }

    void functionKeysActInsideACell()
    {
        PageFixture f;
        f.focusCell(0, StripsColumn);
        // F2 adds a line even while a cell's editor has focus, and moves to the new line's name.
        PageFixture::key(Qt::Key_F2);
        QCOMPARE(f.fields().lines.size(), 2);
        QCOMPARE(PageFixture::focused(), QStringLiteral("Medicine Name, line 2"));

        PageFixture::key(Qt::Key_F4);
        QCOMPARE(
            f.host.notices.last(),
            QStringLiteral("Draft saved on this screen only. Use Submit (F9) to post stock to the server."));

        // Ctrl+P checks the supplier and invoice number before anything else.
        PageFixture::key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(f.host.notices.last(),
                 QStringLiteral("Enter supplier name and purchase invoice number before printing."));
        f.state->setSupplierName(QStringLiteral("Apex"));
        f.state->setInvoiceNumber(QStringLiteral("S-1"));
        // The name cell is focused here so the text typed at the next step lands in it.
        f.focusCell(0, NameColumn);
        PageFixture::key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(f.host.notices.last(), QStringLiteral("Add at least one medicine line before printing."));

        auto opener = std::make_shared<RecordingPreviewOpener>();
        // The preview opener is replaced in the container so a print is recorded instead of shown.
        f.base.container().overrideValue<PurchasePreviewOpener>(purchasePreviewOpenerProvider, opener);
        PageFixture::type(QStringLiteral("Azee"));
        // A line with only its name typed is enough for a print, as the single recorded line
        // shows.
        PageFixture::key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(opener->opened.size(), 1);
        QCOMPARE(opener->opened.first().lines.size(), 1);
    }

    void f9TwiceSendsOnePurchase()
    {
        PageFixture f;
        f.base.server.enqueue("POST", purchasesPath,
                              FakeReply::json(201, QJsonObject{{"message", "Purchase saved"},
                                                               {"data", QJsonObject{{"lineCount", 1}}}})
                                  .after(300));
        f.fillReadyEntry();
        f.focusCell(0, RateColumn);
        PageFixture::key(Qt::Key_F9);
        QVERIFY(f.fields().saving);
        // While saving, the entry's controls are off; Print and Draft stay.
        QCOMPARE(f.page->submitButton()->label(), QStringLiteral("Saving…"));
        QVERIFY(!f.page->submitButton()->hasAction());
        for (QWidget *off :
             {static_cast<QWidget *>(f.page->supplierField()), static_cast<QWidget *>(f.page->invoiceField()),
              static_cast<QWidget *>(f.page->discountField()),
              static_cast<QWidget *>(f.page->addLineButton()),
              static_cast<QWidget *>(f.page->clearAllButton()),
              static_cast<QWidget *>(f.page->addLineStrip()), static_cast<QWidget *>(f.grid())})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        QVERIFY(f.page->printButton()->isEnabled());
        QVERIFY(f.page->draftButton()->isEnabled());

        QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        // This F9 goes to the page itself, since the grid is disabled while saving.
        QApplication::sendEvent(f.page.get(), &f9);
        QVERIFY(waitUntil([&] { return !f.fields().saving; }));
        // One request despite two F9 presses: the second is ignored while saving.
        QCOMPARE(f.sentPurchases(), 1);
        // The reply carries no grandTotal and the notice shows 0.00, so the figure in the notice
        // is read from the reply.
        QCOMPARE(f.host.notices.last(), QStringLiteral("Purchase saved · 1 line(s) · INR 0.00"));
        QCOMPARE(f.fields().lines.size(), 1);
        QVERIFY(f.grid()->isEnabled());
    }

    // Walking an imported line with Enter puts the cursor in each of its cells, and a
    // doubtful cell the cursor was in counts as checked: the red mark and the 50% go,
    // as an edit of the cell would take them.
    void walkingAnImportedLineConfirmsIt()
    {
        PageFixture f;
        const int supplierWidth = f.page->supplierField()->width();
        PurchaseLine imported = line("Azee", "25", "10", "12");
        // A quantity confidence of 50 marks the line for review, so the submit asks for warnings
        // to be resolved.
        imported.confidences.at(PurchaseLineField::quantity) = 50;
        f.state->replaceLines({imported});
        QCOMPARE(f.page->submitButton()->label(), QStringLiteral("Resolve Warnings"));
        // The longer label takes no room from the supplier's name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(f.page->supplierField()->width(), supplierWidth);
        f.focusCell(0, NameColumn);
        // From the name, nine Returns with master fields off land on GST %, the line's last cell,
        // without moving to a new line.
        for (int i = 0; i < 9; ++i)
            PageFixture::key(Qt::Key_Return);
        QCOMPARE(PageFixture::focused(), QStringLiteral("GST %, line 1"));
        const PurchaseLine &walked = f.fields().lines[0];
        QVERIFY(walked.manuallyConfirmed);
        // Walking lifts the quantity's confidence to 100 but leaves its text as it was.
        QCOMPARE(walked.confidences.at(PurchaseLineField::quantity), 100.0);
        QCOMPARE(walked.quantity, QStringLiteral("25"));
        QCOMPARE(MarkKind(f.page->model()->index(0, MarkColumn).data(PurchaseLinesModel::MarkRole).toInt()),
                 MarkKind::valid);
        QCOMPARE(f.page->submitButton()->label(), QStringLiteral("Submit (F9)"));
        QVERIFY(f.page->reviewBanner()->parentWidget()->isHidden());

        // Typing into the Strips cell is an edit as before.
        f.focusCell(0, StripsColumn);
        // End, then "0", appends to the text: "25" becomes "250".
        PageFixture::key(Qt::Key_End);
        PageFixture::type(QStringLiteral("0"));
        QCOMPARE(f.fields().lines[0].quantity, QStringLiteral("250"));
        QVERIFY(f.fields().lines[0].manuallyConfirmed);
    }

    void typingUpdatesTheFooterAndItsRowOnly()
    {
        PageFixture f;
        // The second, blank line stays invalid, so the count reads 1 of 2 after the first line
        // gains a rate.
        f.state->replaceLines({line("A", "2", "", "12"), line("", "", "")});
        QSignalSpy resets(f.page->model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(f.page->model(), &QAbstractItemModel::dataChanged);
        f.focusCell(0, RateColumn);
        PageFixture::type(QStringLiteral("45.50"));
        // No reset and changes on row 0 only: the editor stays open while the footer follows each
        // key.
        QCOMPARE(resets.size(), 0);
        for (const QList<QVariant> &change : changes) {
            QCOMPARE(change[0].toModelIndex().row(), 0);
            QCOMPARE(change[1].toModelIndex().row(), 0);
        }
        // 2 strips at 45.50 make 91.00, in the tile and in the line's amount cell.
        QCOMPARE(f.page->subtotalTile()->text(), QStringLiteral("₹ 91.00"));
        QCOMPARE(f.page->model()->index(0, AmountColumn).data().toString(), QStringLiteral("₹91.00"));
        QCOMPARE(f.page->validCount()->text(), QStringLiteral("1 of 2 items valid"));
        // A screen reader hears the figures, not their captions alone.
        QCOMPARE(f.page->subtotalTile()->accessibleName(), QStringLiteral("Subtotal: ₹ 91.00"));
        QCOMPARE(f.page->validCount()->accessibleName(), QStringLiteral("Valid items: 1 of 2 items valid"));
        QVERIFY(f.page->grandTotalTile()->accessibleName().startsWith(QStringLiteral("Grand Total: ₹ ")));
        // The GST figure is compared with the tile's own text, so the check holds whatever amount
        // the tile shows.
        QCOMPARE(f.page->gstTile()->accessibleName(), QStringLiteral("GST: ") + f.page->gstTile()->text());
        // The cursor stays where the typing left it.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The cursor sits after the five characters of "45.50", so the editor was not rebuilt
        // during typing.
        QCOMPARE(editor->cursorPosition(), 5);
    }

    // A number the line cannot hold is refused at its cell, with the reason, as it is
    // typed; the footer stays finite.
    void refusesANumberAtItsCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("quantity 10000001") << int(StripsColumn) << "10000001"
                                        << "Strips must be from 0 to 10000000: 10000001 is outside.";
        QTest::newRow("GST -50") << int(GstColumn) << "-50"
                                 << "GST % must be from 0 to 100: -50 is outside.";
    }

    void refusesANumberAtItsCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        PageFixture f;
        f.state->replaceLines({line("Azee", "2", "45", "12")});
        f.focusCell(0, column);
        // End and three Backspaces remove the cell's old text, which is at most three characters
        // in this line.
        PageFixture::key(Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            PageFixture::key(Qt::Key_Backspace);
        PageFixture::type(typed);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The refused text stays in the editor as typed; it is flagged, not undone.
        QCOMPARE(editor->text(), typed);
        QCOMPARE(editor->toolTip(), reason);
        QCOMPARE(editor->accessibleDescription(), reason);
        const QModelIndex cell = f.page->model()->index(0, column);
        QCOMPARE(cell.data(PurchaseLinesModel::ProblemRole).toString(), reason);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), reason);
        QCOMPARE(MarkKind(f.page->model()->index(0, MarkColumn).data(PurchaseLinesModel::MarkRole).toInt()),
                 MarkKind::incomplete);
        QCOMPARE(f.page->validCount()->text(), QStringLiteral("0 of 1 items valid"));
        // With the refused figure, the sums must not print an infinite value.
        QVERIFY2(!f.page->subtotalTile()->text().contains(QStringLiteral("inf")),
                 qPrintable(f.page->subtotalTile()->text()));
        QVERIFY(!f.page->grandTotalTile()->text().contains(QStringLiteral("inf")));

        // Put right, the cell takes the number and says nothing more.
        for (int i = 0; i < typed.size(); ++i)
            PageFixture::key(Qt::Key_Backspace);
        PageFixture::type(QStringLiteral("5"));
        QVERIFY(editor->toolTip().isEmpty());
        QVERIFY(cell.data(PurchaseLinesModel::ProblemRole).toString().isEmpty());
        QCOMPARE(f.page->validCount()->text(), QStringLiteral("1 of 1 items valid"));
    }

    // A figure the submit refuses counts as 0 in the sums: the footer shows no total
    // built on it and says why, until it is put right.
    void footerSaysWhyItShowsNoTotal_data()
    {
        QTest::addColumn<QString>("strips");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a discount below the paisa")
            << "2"
            << "0.005"
            << R"(Discount must be in rupees and paise: "0.005" has more than two decimals.)";
        QTest::newRow("a discount with an exponent") << "2"
                                                     << "1e1"
                                                     << R"(Discount must be a number: "1e1" is not one.)";
        QTest::newRow("a refused strips cell") << "1E2"
                                               << ""
                                               << R"(Line 1: Strips must be a number: "1E2" is not one.)";
    }

    void footerSaysWhyItShowsNoTotal()
    {
        QFETCH(QString, strips);
        QFETCH(QString, discount);
        QFETCH(QString, reason);
        PageFixture f;
        f.state->replaceLines({line("Azee", strips, "45", "12")});
        f.state->setDiscountText(discount);
        QApplication::processEvents();
        for (QLabel *tile : {f.page->subtotalTile(), f.page->gstTile(), f.page->grandTotalTile()})
            QCOMPARE(tile->text(), QStringLiteral("₹ —"));
        QVERIFY(!f.page->totalRefusal()->isHidden());
        QCOMPARE(f.page->totalRefusal()->text(), reason);
        QCOMPARE(f.page->totalRefusal()->accessibleName(), reason);

        // Put right, the totals come back and the reason goes.
        f.state->replaceLines({line("Azee", "2", "45", "12")});
        f.state->setDiscountText(QStringLiteral("10"));
        QApplication::processEvents();
        QCOMPARE(f.page->subtotalTile()->text(), QStringLiteral("₹ 90.00"));
        QCOMPARE(f.page->grandTotalTile()->text(), QStringLiteral("₹ 89.60"));
        QVERIFY(f.page->totalRefusal()->isHidden());
    }

    void removeClearsTheOnlyLineAndRenumbers()
    {
        PageFixture f;
        f.state->replaceLines({line("A", "1", "1")});
        QCOMPARE(f.page->model()->index(0, RemoveColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Clear fields"));
        // With one line, the cross clears its fields instead of removing it, as its tooltip says,
        // and leaves one blank line.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, f.grid()->removeButtonRect(0).center());
        QCOMPARE(f.fields().lines, QList<PurchaseLine>{PurchaseLine()});

        f.state->replaceLines({line("A", "1", "1"), line("B", "1", "1")});
        QCOMPARE(f.page->model()->index(0, RemoveColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Remove line"));
        // With two lines, the cross removes the first, and the one left is renumbered 1 in the
        // mark column.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, f.grid()->removeButtonRect(0).center());
        QCOMPARE(f.fields().lines.size(), 1);
        QCOMPARE(f.fields().lines[0].medicineName, QStringLiteral("B"));
        QCOMPARE(f.page->model()->index(0, MarkColumn).data().toString(), QStringLiteral("1"));
    }

    void confirmQuantityLinkClearsMarkAndStrips()
    {
        PageFixture f;
        PurchaseLine imported = line("Azee", "25", "10", "12");
        imported.confidences.at(PurchaseLineField::quantity) = 50;
        imported.suspiciousQty = true;
        f.state->replaceLines({imported});
        // The row is 40 pixels high plus 26 for each warning strip; here there are two, the low
        // confidence and the suspicious quantity.
        QCOMPARE(f.grid()->rowHeight(0), 40 + 2 * 26);
        // The quantity warning is the first strip.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, f.grid()->stripLinkRect(0, 0).center());
        const PurchaseLine &after = f.fields().lines[0];
        QVERIFY(after.manuallyConfirmed);
        QVERIFY(!after.suspiciousQty);
        // The link confirms and clears the suspicion but leaves the confidence at 50, unlike
        // walking the cell, which lifts it to 100.
        QCOMPARE(after.confidences.at(PurchaseLineField::quantity), 50.0);
        QCOMPARE(f.grid()->rowHeight(0), 40);
        QCOMPARE(MarkKind(f.page->model()->index(0, MarkColumn).data(PurchaseLinesModel::MarkRole).toInt()),
                 MarkKind::valid);
    }

    void supplierSuggestions()
    {
        PageFixture f;
        f.page->supplierField()->setFocus();
        // Matching ignores case and looks anywhere in the name: "rA" finds three of the four
        // suppliers, listed in lookup order.
        QTest::keyClicks(f.page->supplierField(), QStringLiteral("rA"));
        QCOMPARE(f.page->supplierSuggestionModel()->stringList(),
                 (QStringList{"Rao Pharma", "Apex Traders", "KARAN Medicals"}));
        f.page->supplierField()->clear();
        // Digits also match the suppliers' phone numbers: two of them contain "98".
        QTest::keyClicks(f.page->supplierField(), QStringLiteral("98"));
        QCOMPARE(f.page->supplierSuggestionModel()->stringList(), (QStringList{"Rao Pharma", "Metro Drugs"}));
        f.page->supplierField()->clear();
        // A name on no list is kept as typed, for a new supplier.
        QTest::keyClicks(f.page->supplierField(), QStringLiteral("New Agency"));
        QCOMPARE(f.fields().supplierName, QStringLiteral("New Agency"));
    }

    // Enter with the suggestions up and none highlighted takes the first.
    void enterTakesTheFirstSupplierSuggestion()
    {
        PageFixture f;
        f.page->supplierField()->setFocus();
        QTest::keyClicks(f.page->supplierField(), QStringLiteral("ap"));
        // The completer's popup carries its own object name, which the check relies on.
        QAbstractItemView *popup = f.page->supplierField()->completer()->popup();
        QCOMPARE(popup->objectName(), QStringLiteral("purchaseSupplierSuggestions"));
        QVERIFY(waitUntil([&] { return popup->isVisible(); }));
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(f.fields().supplierName, QStringLiteral("Apex Traders"));
        QCOMPARE(f.page->supplierField()->text(), QStringLiteral("Apex Traders"));
    }

    // Tab from the invoice number goes to the lines, past the header's buttons.
    void tabFromTheInvoiceGoesToTheLines()
    {
        PageFixture f;
        QLineEdit *invoice = f.page->findChild<QLineEdit *>(QStringLiteral("purchaseInvoiceField"));
        QVERIFY(invoice);
        invoice->setFocus();
        QTest::keyClick(invoice, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(focused == f.grid() || f.grid()->isAncestorOf(focused),
                 qPrintable(focused->accessibleName()));
    }

    // What is typed after Tab from the invoice number is the first line's medicine; Tab
    // from the last line's last cell goes on past the grid, and Shift+Tab walks back.
    void tabEntersAndLeavesTheGrid()
    {
        PageFixture f;
        QLineEdit *invoice = f.page->findChild<QLineEdit *>(QStringLiteral("purchaseInvoiceField"));
        invoice->setFocus();
        // Tab from the invoice number enters the first line's name cell, ready for typing.
        PageFixture::key(Qt::Key_Tab);
        QCOMPARE(PageFixture::focused(), QStringLiteral("Medicine Name, line 1"));
        PageFixture::type(QStringLiteral("Azee"));
        // Nine Tabs take the name cell to GST % with master fields off, the same walk Enter makes.
        for (int cell = 0; cell < 9; ++cell)
            PageFixture::key(Qt::Key_Tab);
        QCOMPARE(PageFixture::focused(), QStringLiteral("GST %, line 1"));
        PageFixture::key(Qt::Key_Tab);
        // Tab from the last line's last cell leaves the grid for the switch after it and adds no
        // line, unlike Enter there.
        QCOMPARE(PageFixture::focused(), QStringLiteral("Master Fields"));
        QCOMPARE(f.fields().lines.size(), 1);
        QCOMPARE(f.fields().lines[0].medicineName, QStringLiteral("Azee"));
        PageFixture::key(Qt::Key_Backtab);
        QCOMPARE(PageFixture::focused(), QStringLiteral("GST %, line 1"));
        PageFixture::key(Qt::Key_Backtab);
        QCOMPARE(PageFixture::focused(), QStringLiteral("MRP ₹, line 1"));
        f.focusCell(0, NameColumn);
        // Shift+Tab from the first line's name leaves the grid backwards, to the invoice number.
        PageFixture::key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), invoice);
    }

    // The painted review links and the remove cross by keyboard, from the line's cells.
    void reviewLinksAndRemoveByKeyboard()
    {
        PageFixture f;
        f.state->replaceLines({flagged(line("Azee", "100", "10")), line("B", "1", "1")});
        // Category is no reading of the import: the cursor there confirms nothing.
        f.focusCell(0, CategoryColumn);
        QVERIFY(!f.fields().lines[0].manuallyConfirmed);
        // Ctrl+Return from any cell of the line takes its review link: the name becomes the one
        // the check expects and the line counts as confirmed.
        PageFixture::key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.fields().lines[0].medicineName, QStringLiteral("Azee 500"));
        QVERIFY(f.fields().lines[0].manuallyConfirmed);
        f.focusCell(1, CategoryColumn);
        // Ctrl+Delete removes the focused line, as the painted cross would.
        PageFixture::key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.fields().lines.size(), 1);
        QCOMPARE(f.fields().lines[0].medicineName, QStringLiteral("Azee 500"));
    }

    // The cursor placed in a flagged cell confirms it, as an edit would.
    void enteringAFlaggedCellConfirmsIt()
    {
        PageFixture f;
        f.state->replaceLines({flagged(line("Azee", "100", "10"))});
        f.focusCell(0, StripsColumn);
        QVERIFY(f.fields().lines[0].manuallyConfirmed);
        // As with walking, the confidence rises to 100 and the suspicion goes, while the quantity
        // keeps its text.
        QCOMPARE(f.fields().lines[0].confidences.at(PurchaseLineField::quantity), 100.0);
        QVERIFY(!f.fields().lines[0].suspiciousQty);
        QCOMPARE(f.fields().lines[0].text(PurchaseLineField::quantity), QStringLiteral("100"));
    }

    // The file preview is one stop of the Tab chain: Tab leaves it at once.
    void tabLeavesTheMappingPreview()
    {
        PageFixture f;
        RepositoryHolder holder{f.base.container().readShared(purchaseRepositoryProvider)};
        SpreadsheetHeadersResult headers;
        headers.headers = {"Item", "Qty", "Rate"};
        headers.previewRows = {{"Azee", "2", "45.5"}, {"Dolo", "1", "30"}};
        // The dialog is built straight from headers and preview rows, with no supplier and no
        // template.
        PurchaseMappingDialog dialog(holder.repository, "sheet.csv", headers, QString(), std::nullopt);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto *preview = dialog.findChild<QTableView *>(QStringLiteral("mappingPreview"));
        QVERIFY(preview);
        preview->setFocus();
        // The preview has a current cell, so Tab would normally move between its cells.
        preview->setCurrentIndex(preview->model()->index(0, 0));
        QTest::keyClick(preview, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != preview);
    }

    void masterFieldsKeepValues()
    {
        PageFixture f;
        PurchaseLine withMaster = line("A", "1", "1");
        withMaster.genericName = QStringLiteral("Paracetamol");
        f.state->replaceLines({withMaster});
        // The switch toggles the master-field columns: on, off, and on again.
        f.page->masterFieldsSwitch()->click();
        QVERIFY(!f.grid()->isColumnHidden(GenericColumn));
        f.page->masterFieldsSwitch()->click();
        QVERIFY(f.grid()->isColumnHidden(GenericColumn));
        f.page->masterFieldsSwitch()->click();
        // Hiding the columns keeps their values in the lines.
        QCOMPARE(f.page->model()->index(0, GenericColumn).data().toString(), QStringLiteral("Paracetamol"));
    }

    void clearAllAsksFirst()
    {
        PageFixture f;
        f.fillReadyEntry();
        f.page->clearAllButton()->click();
        // dialogButton waits, since the question may show only after the click returns.
        QAbstractButton *cancel = f.dialogButton(QStringLiteral("purchaseClearCancelButton"));
        QVERIFY(cancel);
        cancel->click();
        QApplication::processEvents();
        QCOMPARE(f.fields().supplierName, QStringLiteral("Apex Traders"));
        QCOMPARE(f.fields().lines.size(), 1);
        QVERIFY(!f.fields().lines[0].medicineName.isEmpty());

        f.state->setDiscountText(QStringLiteral("5"));
        f.page->clearAllButton()->click();
        QAbstractButton *clear = f.dialogButton(QStringLiteral("purchaseClearConfirmButton"));
        QVERIFY(clear);
        clear->click();
        // waitUntil is used because the entry may clear only after the question closes.
        QVERIFY(waitUntil([&] { return f.fields().supplierName.isEmpty(); }));
        QVERIFY(f.fields().invoiceNumber.isEmpty());
        // Clearing also resets the discount to "0.00" and leaves a single blank line.
        QCOMPARE(f.fields().discountText, QStringLiteral("0.00"));
        QCOMPARE(f.fields().lines, QList<PurchaseLine>{PurchaseLine()});
        QCOMPARE(f.page->discountField()->text(), QStringLiteral("0.00"));
    }

    // Enter on the question keeps the entry: the safe choice is the default.
    void enterOnClearAllKeepsTheEntry()
    {
        PageFixture f;
        f.fillReadyEntry();
        f.page->clearAllButton()->click();
        QAbstractButton *cancel = f.dialogButton(QStringLiteral("purchaseClearCancelButton"));
        QVERIFY(cancel);
        // A QPointer, since the question may be deleted once it closes.
        QPointer<QWidget> dialog = cancel->window();
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        QCOMPARE(f.fields().supplierName, QStringLiteral("Apex Traders"));
        QVERIFY(!f.fields().lines[0].medicineName.isEmpty());
    }

    void bannersAndValidCount()
    {
        PageFixture f;
        f.setScannedTotal(1000);
        // Against the scanned 1000, a line of 1 × 1051 is over by 51, which is 5.1 %.
        f.state->replaceLines({line("A", "1", "1051")});
        QVERIFY(!f.page->mismatchBanner()->parentWidget()->isHidden());
        QVERIFY(f.page->mismatchBanner()->text().contains(QStringLiteral("by 5.1% (₹51.00)")));
        // Plain text, so the banner shows its words as written and never reads them as markup.
        QCOMPARE(f.page->mismatchBanner()->textFormat(), Qt::PlainText);
        // The line carries the whole total: a suspicious row until it is confirmed.
        QCOMPARE(f.page->submitButton()->label(), QStringLiteral("Resolve Warnings"));

        f.state->replaceLines({line("A", "1", "10"), line("B", "1", "10"), line("", "", "")});
        QCOMPARE(f.page->validCount()->text(), QStringLiteral("2 of 3 items valid"));
        // The highlight style shows only when every line is valid: two of three are, and removing
        // the blank third line makes it two of two.
        QVERIFY(!f.page->validCount()->styleSheet().contains(QStringLiteral("#059669")));
        f.state->removeLine(2);
        QVERIFY(f.page->validCount()->styleSheet().contains(QStringLiteral("#059669")));
    }

    void fetchValidatesTheNumberFirst()
    {
        PageFixture f;
        f.state->setInvoiceNumber(QStringLiteral("   "));
        f.page->fetchInvoiceAction()->trigger();
        QVERIFY(f.alertSays(QStringLiteral("b2bValidationDialog"), QStringLiteral("Validation Error")));
        // A blank number is refused before any request goes out.
        QVERIFY(f.base.server.requests().isEmpty());
    }

    void fetchFillsTheEntryAndDropsTheScannedTotal()
    {
        PageFixture f;
        f.setScannedTotal(5000);
        f.base.server.setReply(
            "GET", api("/purchases/b2b-lookup/INV 9"),
            FakeReply::json(200, QJsonObject{{"supplierName", "<b>Metro</b> 5%1"},
                                             {"purchaseInvoiceNo", "INV 9"},
                                             {"items", QJsonArray{QJsonObject{{"medicineName", "Azee"},
                                                                              {"quantity", 25},
                                                                              {"unitsPerPack", 10}}}}}));
        // The number is trimmed before use, and its inner blank is escaped in the path as "%20".
        f.state->setInvoiceNumber(QStringLiteral(" INV 9 "));
        f.page->fetchInvoiceAction()->trigger();
        QVERIFY(f.alertSays(QStringLiteral("b2bLoadedDialog"),
                            QStringLiteral("• Supplier: <b>Metro</b> 5%1\n• Items: 1 line(s)")));
        QCOMPARE(f.fields().supplierName, QStringLiteral("<b>Metro</b> 5%1"));
        QCOMPARE(f.page->supplierField()->text(), QStringLiteral("<b>Metro</b> 5%1"));
        // A fetched invoice drops the scanned total, so no mismatch banner follows.
        QVERIFY(!f.fields().extractedInvoiceTotal);
        QCOMPARE(f.fields().lines.size(), 1);
        // 25 units at 10 per pack become 2.5 strips.
        QCOMPARE(f.fields().lines[0].quantity, QStringLiteral("2.5"));
        QVERIFY(f.page->mismatchBanner()->parentWidget()->isHidden());
        QCOMPARE(f.base.server.requests().last().encodedPath,
                 QStringLiteral("/api/v1/purchases/b2b-lookup/INV%209"));
    }

    void fetchFailures_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("sent");
        QTest::newRow("404") << "X-1" << FakeReply::json(404, QJsonObject{{"message", "Not found"}})
                             << "Invoice Not Found" << true;
        QTest::newRow("500") << "X-1" << FakeReply::json(500, QJsonObject()) << "Invoice Not Found" << true;
        QTest::newRow("unreadable") << "X-1" << FakeReply::json(200, QJsonObject{{"items", "many"}})
                                    << "Invoice Not Found" << true;
        QTest::newRow("no reply") << "X-1" << FakeReply::drop() << "B2B Fetch Failed" << true;
        // ".." is refused before sending, so the server sees no request.
        QTest::newRow("dot dot") << ".." << FakeReply::json(200, QJsonObject()) << "Invoice Not Found"
                                 << false;
    }
    void fetchFailures()
    {
        QFETCH(QString, number);
        QFETCH(FakeReply, reply);
        QFETCH(QString, title);
        QFETCH(bool, sent);
        PageFixture f;
        f.base.server.setReply("GET", api("/purchases/b2b-lookup/") + number, reply);
        f.state->setInvoiceNumber(number);
        const QList<PurchaseLine> before = f.fields().lines;
        f.page->fetchInvoiceAction()->trigger();
        QVERIFY(f.alertSays(QStringLiteral("b2bFetchFailedDialog"), title));
        // Qt's network layer may itself send a GET again once when the connection
        // closes without an answer; the client adds no retry of its own.
        QCOMPARE(!f.base.server.requests().isEmpty(), sent);
        // A failure leaves both the lines and the number as they were.
        QCOMPARE(f.fields().lines, before);
        QCOMPARE(f.fields().invoiceNumber, number);
    }

    void cancelledPickerKeepsTheImportDialog()
    {
        PageFixture f;
        // The hook rejects the file picker as if the clerk had cancelled it.
        FileDialog::setDialogHook([](QFileDialog *picker) { static_cast<QDialog *>(picker)->reject(); });
        // The guard removes the hook even when a QVERIFY returns early, so later tests get a
        // normal picker.
        const auto unhook = qScopeGuard([] { FileDialog::setDialogHook(nullptr); });
        f.page->importInvoiceButton()->click();
        auto *dialog = f.openDialog<PurchaseImportDialog>(QStringLiteral("purchaseImportDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->tabs()->tabText(0), QStringLiteral("Spreadsheet (Excel/CSV)"));
        QCOMPARE(dialog->tabs()->tabText(1), QStringLiteral("AI OCR Scan (PDF/Image)"));
        dialog->scanButton()->click();
        QVERIFY(waitUntilRepliesSettled(f.base.server, f.base.container()));
        // A cancelled picker leaves the import dialog open for another try, with nothing sent.
        QVERIFY(dialog->isVisible());
        QVERIFY(f.base.server.requests().isEmpty());
        dialog->reject();
    }

    // The upload is the file's bytes in Base64, whatever they are; the reply fills the page.
    void scanImportSendsTheBytesAndFillsThePage()
    {
        PageFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill 7.pdf"));
        // Binary bytes, then a UTF-16 text with its byte-order mark: neither is decoded.
        const QByteArray bytes =
            QByteArray::fromHex("255044462d00fffe0a") + QByteArray::fromHex("fffe3c0062003e00");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        f.base.server.setReply(
            "POST", api("/purchases/parse-ai"),
            FakeReply::json(200,
                            QJsonObject{{"supplierName", "Metro %2"},
                                        {"purchaseInvoiceNo", "M-7"},
                                        {"invoiceTotal", 500},
                                        {"items", QJsonArray{QJsonObject{{"medicineName", "Azee"},
                                                                         {"quantity", 61},
                                                                         {"unitsPerPack", 7},
                                                                         {"quantityConfidence", 60}}}}}));
        // The hook picks the file and accepts, so the scan goes on without a real dialog.
        FileDialog::setDialogHook([&](QFileDialog *picker) {
            picker->selectFile(path);
            static_cast<QDialog *>(picker)->accept();
        });
        const auto unhook = qScopeGuard([] { FileDialog::setDialogHook(nullptr); });
        f.page->importInvoiceButton()->click();
        auto *dialog = f.openDialog<PurchaseImportDialog>(QStringLiteral("purchaseImportDialog"));
        QVERIFY(dialog);
        dialog->scanButton()->click();
        QVERIFY(f.alertSays(QStringLiteral("aiParseCompletedDialog"),
                            QStringLiteral("Supplier: Metro %2\n• Invoice Ref: M-7\n• Items Extracted: 1")));
        const QJsonObject body =
            f.base.server.requestsTo("POST", api("/purchases/parse-ai")).last().json().toObject();
        // Only the file's own name is sent, not the folder it sits in.
        QCOMPARE(body.value("fileName").toString(), QStringLiteral("bill 7.pdf"));
        QCOMPARE(QByteArray::fromBase64(body.value("base64").toString().toLatin1()), bytes);
        QCOMPARE(f.fields().supplierName, QStringLiteral("Metro %2"));
        // The bill's printed total becomes the scanned total that the mismatch banner compares
        // with.
        QCOMPARE(f.fields().extractedInvoiceTotal, std::optional<ExactAmount>(500));
        QCOMPARE(f.fields().lines.size(), 1);
        // A confidence of 60 leaves the line unconfirmed, so the submit asks for warnings to be
        // resolved.
        QVERIFY(!f.fields().lines[0].manuallyConfirmed);
        QCOMPARE(f.page->submitButton()->label(), QStringLiteral("Resolve Warnings"));
    }

    void scanImportFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        // A "message" key, then an "error" key, is shown as the server wrote it; a reply that is
        // not JSON shows its status code.
        QTest::newRow("message") << FakeReply::json(422, QJsonObject{{"message", "Blurred scan"}})
                                 << "Blurred scan";
        QTest::newRow("error key") << FakeReply::json(400, QJsonObject{{"error", "No table found"}})
                                   << "No table found";
        QTest::newRow("not JSON") << FakeReply::text(500, "<html>oops</html>")
                                  << "Server responded with status 500";
    }
    void scanImportFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        PageFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.png"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("png");
        }
        f.base.server.setReply("POST", api("/purchases/parse-ai"), reply);
        const QList<PurchaseLine> before = f.fields().lines;
        processAIScanImport(*f.state, f.page.get(), path);
        QVERIFY(f.alertSays(QStringLiteral("importErrorDialog"), shown));
        // A failed scan leaves the lines as they were.
        QCOMPARE(f.fields().lines, before);
    }

    void scanImportRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above 25 MB") << "large"
                                     << "The file is larger than 25 MB and cannot be imported.";
        QTest::newRow("unreadable") << "folder"
                                    << "Cannot read";
        QTest::newRow("missing") << "missing"
                                 << "";
        QTest::newRow("empty") << "empty"
                               << "The file scan.pdf is empty: there is nothing to import.";
    }
    void scanImportRefusesWhatItCannotRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        PageFixture f;
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("scan.pdf"));
        if (kind == QLatin1String("large")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // maxImportFileBytes + 1 bytes, one over the limit; resize makes the file without
            // writing its bytes.
            QVERIFY(file.resize(maxImportFileBytes + 1));
        } else if (kind == QLatin1String("folder")) {
            // A folder of the file's name exists but cannot be read as a file.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("scan.pdf")));
        } else if (kind == QLatin1String("empty")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        processAIScanImport(*f.state, f.page.get(), path);
        // A missing file is reported as a notice on the page, not as an alert.
        if (shown.isEmpty()) {
            QCOMPARE(f.host.notices, QStringList{QStringLiteral("Selected file does not exist.")});
        } else {
            QVERIFY(f.alertSays(QStringLiteral("importErrorDialog"), shown));
        }
        // None of the refused files is uploaded.
        QVERIFY(f.base.server.requests().isEmpty());
    }

    // The required column, the template switch and the typed name winning over the reply's.
    void spreadsheetImportThroughTheMapping()
    {
        PageFixture f;
        f.setScannedTotal(900);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.csv"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Bytes with a byte-order mark, which must reach the server unchanged.
            file.write(QByteArray::fromHex("fffe49007400"));
        }
        // One preview row, shorter than the headers; a brace list would copy it instead.
        QJsonArray previewRows;
        previewRows.append(QJsonArray{"Azee", "=HYPERLINK(1)"});
        f.base.server.setReply(
            "POST", api("/purchases/read-headers"),
            FakeReply::json(200, QJsonObject{{"headerRowIndex", 3},
                                             {"headers", QJsonArray{"Item", "<b>Qty</b>", 12}},
                                             {"previewRows", previewRows},
                                             {"autoMapping", QJsonObject{{"qtyCol", 1}, {"gstCol", 3}}}}));
        f.base.server.setReply(
            "POST", api("/purchases/import-file"),
            FakeReply::json(200, QJsonObject{{"supplierName", "Reply Name"},
                                             {"purchaseInvoiceNo", "S-9"},
                                             {"items", QJsonArray{QJsonObject{{"quantity", 20}}}}}));
        processSpreadsheetImport(*f.state, f.page.get(), path);
        auto *dialog = f.openDialog<PurchaseMappingDialog>(QStringLiteral("columnMappingDialog"));
        QVERIFY(dialog);
        // Import stays off until the required medicine column is chosen.
        QVERIFY(!dialog->importButton()->isEnabled());
        QVERIFY(!dialog->saveTemplateBox()->isChecked());
        // A choice shows the column's index in brackets and its header text as given.
        QCOMPARE(dialog->choice(1)->currentText(), QStringLiteral("[1] <b>Qty</b>"));
        QCOMPARE(dialog->choice(4)->currentText(), QStringLiteral("Not Mapped"));
        // The formula in a cell shows as plain text, and the cell missing from the short row shows
        // as empty.
        QCOMPARE(dialog->preview()->model()->index(0, 1).data().toString(), QStringLiteral("=HYPERLINK(1)"));
        QCOMPARE(dialog->preview()->model()->index(0, 2).data().toString(), QString());
        // The required medicine column offers no "Not Mapped" entry.
        QCOMPARE(dialog->choice(0)->findText(QStringLiteral("Not Mapped")), -1);
        dialog->choice(0)->setCurrentIndex(0);
        emit dialog->choice(0)->activated(0);
        QVERIFY(dialog->importButton()->isEnabled());
        dialog->supplierField()->setText(QStringLiteral(" Typed Agency "));
        // Typing a supplier's name ticks the box to save the mapping as that supplier's template.
        QVERIFY(dialog->saveTemplateBox()->isChecked());
        dialog->importButton()->click();
        QVERIFY(waitUntil([&] { return f.fields().invoiceNumber == QStringLiteral("S-9"); }));
        const QJsonObject body =
            f.base.server.requestsTo("POST", api("/purchases/import-file")).last().json().toObject();
        // The typed name goes trimmed, and it is kept on the entry instead of the reply's name.
        QCOMPARE(body.value("supplierName").toString(), QStringLiteral("Typed Agency"));
        QCOMPARE(body.value("saveTemplate"), QJsonValue(true));
        QCOMPARE(body.value("fileName").toString(), QStringLiteral("sheet.csv"));
        QCOMPARE(QByteArray::fromBase64(body.value("base64").toString().toLatin1()),
                 QByteArray::fromHex("fffe49007400"));
        const QJsonObject mapping = body.value("columnMapping").toObject();
        QCOMPARE(mapping.value("headerRowIndex").toInt(), 3);
        QCOMPARE(mapping.value("medCol").toInt(), 0);
        QVERIFY(mapping.value("gstCol").isNull());
        QCOMPARE(f.fields().supplierName, QStringLiteral("Typed Agency"));
        // An imported spreadsheet drops the scanned total.
        QVERIFY(!f.fields().extractedInvoiceTotal);
        // A quantity of 20 with no pack size in the reply arrives as "2.0".
        QCOMPARE(f.fields().lines[0].quantity, QStringLiteral("2.0"));
        QCOMPARE(f.host.notices.last(), QStringLiteral("Spreadsheet imported successfully. 1 lines parsed."));
    }

    // A template that arrives after the name changed is another supplier's: not applied.
    void templateFollowsTheSupplierField()
    {
        PageFixture f;
        RepositoryHolder holder{f.base.container().readShared(purchaseRepositoryProvider)};
        SpreadsheetHeadersResult headers;
        headers.headers = {"Item", "Qty", "Rate"};
        auto apex = std::make_shared<FakeReplyGate>();
        f.base.server.setReply("GET", api("/purchases/supplier-templates/Apex"),
                               FakeReply::json(200, QJsonObject{{"medCol", 2}}).heldBy(apex));
        f.base.server.setReply("GET", api("/purchases/supplier-templates/Rao"),
                               FakeReply::json(200, QJsonObject{{"medCol", 1}}));
        PurchaseMappingDialog dialog(holder.repository, "sheet.csv", headers, QString(), std::nullopt);
        dialog.show();
        dialog.supplierField()->setText(QStringLiteral("Apex"));
        QVERIFY(waitUntil([&] {
            return !f.base.server.requestsTo("GET", api("/purchases/supplier-templates/Apex")).isEmpty();
        }));
        dialog.supplierField()->setText(QStringLiteral("Apex Traders"));
        // Releasing the held reply after the change must leave the mapping untouched, since that
        // template belongs to another supplier.
        apex->open();
        QVERIFY(waitUntilRepliesSettled(f.base.server, f.base.container()));
        QVERIFY(!dialog.mapping().columns[0]);
        dialog.supplierField()->setText(QStringLiteral("Rao"));
        // A reply for the name now in the field is applied: its medCol 1 fills the medicine
        // column.
        QVERIFY(waitUntil([&] { return dialog.mapping().columns[0].has_value(); }));
        QCOMPARE(*dialog.mapping().columns[0], 1);
    }

    void escLeavesTheImportProgressUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("dialogName");
        QTest::newRow("scan") << "scan"
                              << "scanProgressDialog";
        QTest::newRow("spreadsheet") << "spreadsheet"
                                     << "spreadsheetProgressDialog";
        QTest::newRow("B2B invoice") << "b2b"
                                     << "b2bFetchProgressDialog";
    }

    // While an import runs its progress stays up: Esc, or the window's close, would let
    // a second import start or typed lines be replaced without a word.
    void escLeavesTheImportProgressUp()
    {
        QFETCH(QString, kind);
        QFETCH(QString, dialogName);
        PageFixture f;
        const auto gate = std::make_shared<FakeReplyGate>();
        // The gate holds the refusal, so the import stays in progress as long as the test needs.
        const FakeReply refused = FakeReply::json(500, QJsonObject{{"message", "Busy"}}).heldBy(gate);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();
        if (kind == QLatin1String("scan")) {
            f.base.server.setReply("POST", api("/purchases/parse-ai"), refused);
            processAIScanImport(*f.state, f.page.get(), path);
        } else if (kind == QLatin1String("spreadsheet")) {
            f.base.server.setReply("POST", api("/purchases/read-headers"), refused);
            processSpreadsheetImport(*f.state, f.page.get(), path);
        } else {
            f.state->setInvoiceNumber(QStringLiteral("INV-9"));
            f.base.server.setReply("GET", api("/purchases/b2b-lookup/INV-9"), refused);
            fetchB2BInvoice(*f.state, f.page.get());
        }
        // One held reply means the request has reached the server and is waiting.
        QVERIFY(waitUntil([&] { return f.base.server.delayedReplies() == 1; }));
        auto *progress = f.page->findChild<QDialog *>(dialogName);
        QVERIFY(progress && progress->isVisible());
        QTest::keyClick(progress, Qt::Key_Escape);
        QVERIFY(progress->isVisible());
        // close() returns false when the close is refused.
        QVERIFY(!progress->close());
        QVERIFY(progress->isVisible());
        // The work's end takes it away.
        QPointer<QDialog> shown(progress);
        gate->open();
        // Once the reply arrives, the dialog is deleted, which clears the QPointer.
        QVERIFY(waitUntil([&] { return !shown; }));
    }

    // The server's own words for an empty upload ("base64 is required") tell the clerk
    // nothing; the client says what is wrong and sends nothing.
    void emptySpreadsheetSaysSo()
    {
        PageFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        processSpreadsheetImport(*f.state, f.page.get(), path);
        QVERIFY(f.alertSays(QStringLiteral("importErrorDialog"),
                            QStringLiteral("The file bill.xlsx is empty: there is nothing to import.")));
        QVERIFY(f.base.server.requests().isEmpty());
    }

    void mappingDialogClosesAndStartsWhereWorkIs()
    {
        PageFixture f;
        SpreadsheetHeadersResult headers;
        headers.headers = {"Item", "Qty", "Rate"};
        PurchaseMappingDialog dialog(f.base.container().readShared(purchaseRepositoryProvider), "bill.xlsx",
                                     headers, QString(), std::nullopt, f.page.get());
        dialog.show();
        // As the fixture does for the page: without a window manager the dialog may never
        // be reported active.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Nothing typed yet: the supplier's name first.
        QCOMPARE(QApplication::focusWidget(), dialog.supplierField());
        // The required medicine column says it is not mapped.
        QCOMPARE(dialog.choice(0)->currentIndex(), -1);
        QCOMPARE(dialog.choice(0)->placeholderText(), QStringLiteral("Not Mapped"));
        auto *close = dialog.findChild<QAbstractButton *>(QStringLiteral("mappingCloseButton"));
        QVERIFY(close && close->isVisible());
        QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
        close->click();
        QVERIFY(!dialog.isVisible());
        // The close button rejects the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // With a supplier named, on the medicine column.
        PurchaseMappingDialog named(f.base.container().readShared(purchaseRepositoryProvider), "bill.xlsx",
                                    headers, QStringLiteral("Rao Pharma"), std::nullopt, f.page.get());
        named.show();
        QApplication::setActiveWindow(&named);
        QVERIFY(QTest::qWaitForWindowActive(&named));
        // With the supplier already named, focus goes to the first column choice instead.
        QCOMPARE(QApplication::focusWidget(), named.choice(0));
    }

    // Each column keeps the width of the grid's own table; the medicine name takes
    // what is left, so the whole line fits beside the sidebar of a 1366 pixel screen.
    void gridColumnsFollowTheirTableAndFitTheScreen()
    {
        PageFixture f;
        for (int column = 0; column < ColumnCount; ++column) {
            if (column != NameColumn && !f.grid()->isColumnHidden(column))
                QCOMPARE(f.grid()->columnWidth(column), purchasegrid::columnWidth(column) + 4);
        }
        // 1066 pixels wide, the screen less the sidebar and a margin.
        f.page->resize(1366 - 260 - 40, 640);
        runPostedEvents(); // the layouts take the new size
        // A scroll maximum of 0 means no sideways scrolling; the remove column ends inside the
        // viewport, and the name column keeps at least 110 pixels.
        QCOMPARE(f.grid()->horizontalScrollBar()->maximum(), 0);
        const QRect remove = f.grid()->visualRect(f.page->model()->index(0, RemoveColumn));
        QVERIFY(remove.right() <= f.grid()->viewport()->width());
        QVERIFY(f.grid()->columnWidth(NameColumn) >= 110);
    }

    // At a counter's 1366 by 768 the line fits the page without sideways scrolling: the
    // name column takes what the figures leave, and a name cut short there is whole in
    // its tooltip.
    void namesCutShortAreWholeInTheirTooltip()
    {
        PageFixture f;
        const QString longer = QStringLiteral("Amoxicillin and Potassium Clavulanate Tablets IP 625 mg");
        f.state->replaceLines({line(QStringLiteral("Dolo 650"), "2", "45", "12"), line(longer, "1", "10", "12")});
        f.page->resize(1366 - 260 - 40, 640);
        runPostedEvents();
        QVERIFY(!f.grid()->horizontalScrollBar()->isVisible());
        // The tooltip carries the whole name, cut short or not.
        QCOMPARE(f.page->model()->index(1, NameColumn).data(Qt::ToolTipRole).toString(), longer);
        QCOMPARE(f.page->model()->index(0, NameColumn).data(Qt::ToolTipRole).toString(), QStringLiteral("Dolo 650"));
        // The window is not made wider for it.
        QCOMPARE(f.page->width(), 1366 - 260 - 40);
    }

    // Purchases whose exact figures end in half a paisa, where sums of doubles round the
    // other way: the footer, the body the server receives and the printed document all
    // carry the exact figures, each rounded once.
    void halfPaisaPurchaseAgreesEverywhere_data()
    {
        QTest::addColumn<QList<PurchaseLine>>("lines");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("gst");
        QTest::addColumn<QString>("grandTotal");
        // GST 33.195: lowered by a discount near the subtotal.
        QTest::newRow("12 %, GST on the half")
            << QList<PurchaseLine>{line("Augmentin 625", "3", "64.255", "12"),
                                   line("Allegra 180", "34", "312.745", "12")}
            << "10549.47" << "10826.10" << "33.20" << "309.82";
        // Grand total 49.265.
        QTest::newRow("18 %, total on the half")
            << QList<PurchaseLine>{line("Augmentin 625", "3", "64.255", "18"),
                                   line("Dolo 650", "7", "39.165", "18")}
            << "425.17" << "466.92" << "7.52" << "49.27";
        // Grand total 543.685.
        QTest::newRow("18 %, a larger bill")
            << QList<PurchaseLine>{line("Augmentin 625", "3", "64.255", "18"),
                                   line("Zincovit", "5", "733.165", "18")}
            << "3397.84" << "3858.59" << "82.94" << "543.69";
    }

    void halfPaisaPurchaseAgreesEverywhere()
    {
        QFETCH(QList<PurchaseLine>, lines);
        QFETCH(QString, discount);
        QFETCH(QString, subtotal);
        QFETCH(QString, gst);
        QFETCH(QString, grandTotal);
        PageFixture f;
        f.base.server.enqueue("POST", purchasesPath,
                              FakeReply::text(201, QByteArrayLiteral(R"({"message":"Purchase saved","data":)"
                                                                      R"({"lineCount":2,"grandTotal":)")
                                                       + grandTotal.toLatin1() + QByteArrayLiteral("}}")));
        f.state->setSupplierName(QStringLiteral("Apex Traders"));
        f.state->setInvoiceNumber(QStringLiteral("SUP-9"));
        f.state->replaceLines(lines);
        f.state->setDiscountText(discount);
        QApplication::processEvents();

        const auto tile = [&f](const char *name) {
            auto *label = f.page->findChild<QLabel *>(QLatin1String(name));
            return label ? label->text() : QStringLiteral("no tile");
        };
        QCOMPARE(tile("purchaseSubtotalTile"), QStringLiteral("₹ ") + subtotal);
        QCOMPARE(tile("purchaseGstTile"), QStringLiteral("₹ ") + gst);
        QCOMPARE(tile("purchaseGrandTotalTile"), QStringLiteral("₹ ") + grandTotal);

        // The print inputs are built from the same fields the footer shows.
        const PurchasePrintInputs printed = purchasePrintInputs(f.fields());
        QCOMPARE(amountText(printed.subtotal), subtotal);
        QCOMPARE(amountText(printed.gst), gst);
        QCOMPARE(amountText(printed.grandTotal), grandTotal);

        await(f.state->submit());
        const RecordedRequests sent = f.base.server.requestsTo("POST", purchasesPath);
        QCOMPARE(sent.size(), 1);
        // The figures go as the decimals typed, never as a double's digits.
        const QByteArray body = sent.first().body;
        // The discount is followed by a comma, so the figure cannot be a longer number that merely
        // starts with it.
        QVERIFY2(body.contains(QByteArrayLiteral("\"discount\":") + discount.toLatin1() + ','), body);
        QVERIFY2(body.contains(QByteArrayLiteral("\"purchasePrice\":64.255,")), body);
        // The server's own sum of what it received, exactly from the decimals it reads,
        // comes to the footer's figures.
        ExactAmount taxable;
        ExactAmount lineGst;
        const QJsonObject received = sent.first().json().toObject();
        for (const QJsonValue &item : received.value("items").toArray()) {
            const QJsonObject batch = item.toObject();
            // Quantity is sent in tablets, so it is divided by unitsPerPack to get strips, as the
            // server does.
            const ExactAmount strips = ExactAmount::fromNumber(batch.value("quantity").toDouble())
                                       / ExactAmount(batch.value("unitsPerPack").toInteger());
            const ExactAmount amount = strips * ExactAmount::fromNumber(batch.value("purchasePrice").toDouble());
            taxable += amount;
            lineGst += amount * ExactAmount::fromNumber(batch.value("gstPercent").toDouble()) / ExactAmount(100);
        }
        const ExactAmount sentDiscount = ExactAmount::fromNumber(received.value("discount").toDouble());
        // The same discount rule as the footer: GST lowered by 1 − discount/subtotal.
        const ExactAmount sentGst = lineGst * (ExactAmount(1) - sentDiscount / taxable);
        QCOMPARE(amountText(taxable), subtotal);
        QCOMPARE(amountText(sentGst), gst);
        QCOMPARE(amountText(taxable - sentDiscount + sentGst), grandTotal);
        // The saved notice carries the reply's grand total, which matches the footer's.
        QVERIFY2(f.host.notices.contains(QStringLiteral("Purchase saved · 2 line(s) · INR ") + grandTotal),
                 qPrintable(f.host.notices.join(" | ")));
    }

    void noticesFloatAboveTheFooter()
    {
        PageFixture f;
        f.page->resize(1366 - 260 - 40, 640);
        runPostedEvents(); // the layouts take the new size
        NoticeBar::show(f.page.get(), QStringLiteral("Purchase saved"));
        NoticeBar *bar = NoticeBar::of(f.page.get());
        QVERIFY(bar && bar->isVisible());
        QWidget *subtotal = f.page->findChild<QWidget *>(QStringLiteral("purchaseSubtotalTileBox"));
        QVERIFY(subtotal);
        // The tile's box is mapped into the bar's parent, so both rectangles are in the same
        // coordinates.
        const QRect tile(subtotal->mapTo(bar->parentWidget(), QPoint(0, 0)), subtotal->size());
        QVERIFY(!bar->geometry().intersects(tile));
    }

    void everyControlHasAName()
    {
        PageFixture f;
        for (QWidget *widget : f.page->findChildren<QWidget *>()) {
            // Only visible widgets that can take focus need a name.
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus)
                continue;
            QVERIFY2(
                !widget->accessibleName().isEmpty(),
                qPrintable(widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName()));
        }
        // The first line's cells also give a screen reader their text in every column.
        for (int column = 0; column < ColumnCount; ++column)
            QVERIFY(!f.page->model()->index(0, column).data(Qt::AccessibleTextRole).toString().isEmpty());
    }
};

// Pictures of the page for a review, taken from the X server when
// TESSARO_SCREENSHOT_DIR names a folder (run under Xvfb with QT_QPA_PLATFORM=xcb).
class PurchaseEntryScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void pageForReview()
    {
        const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
        // Skipped unless the folder is named, so an ordinary run takes no pictures.
        if (folder.isEmpty())
            QSKIP("TESSARO_SCREENSHOT_DIR is not set");
        PageFixture f;
        const auto shoot = [&](const QString &name) {
            // For a picture only (never run in CI): the motion on the page comes to rest.
            QTest::qWait(300);
            QScreen *screen = f.page->screen();
            QVERIFY(screen->grabWindow(f.page->winId()).save(folder + QLatin1Char('/') + name));
        };
        shoot(QStringLiteral("purchase-empty.png"));

        LookupFields lookups = f.lookups.fields();
        lookups.categories = {QStringLiteral("Tablets"), QStringLiteral("Syrups")};
        f.lookups.replace(lookups);
        PurchaseEntryState &entry = *f.state;
        entry.setSupplierName(QStringLiteral("Rao Pharma"));
        entry.setInvoiceNumber(QStringLiteral("RP-2231"));
        PurchaseLine azee = line("Azee 500", "3", "45.50", "12");
        azee.genericName = QStringLiteral("Azithromycin");
        azee.companyName = QStringLiteral("Alembic");
        azee.category = QStringLiteral("Tablets");
        azee.batchNumber = QStringLiteral("AZ-0912");
        azee.expiryDate = QStringLiteral("2027-08");
        azee.mrp = QStringLiteral("71.20");
        PurchaseLine dolo = line("Dolo 650", "25", "18", "5");
        dolo.batchNumber = QStringLiteral("D65-11");
        dolo.expiryDate = QStringLiteral("2026-12");
        // This line is marked for review, so the picture shows the warning strip, the marks and a
        // matched-name suggestion.
        dolo.confidences.at(PurchaseLineField::quantity) = 50;
        dolo.confidences.at(PurchaseLineField::mrp) = 82;
        dolo.suspiciousQty = true;
        dolo.warningMessage = QStringLiteral("Quantity is 10x the usual order");
        dolo.matchedMedicineName = QStringLiteral("Dolo 650 Tab");
        dolo.matchConfidence = 91;
        PurchaseLine benadryl = line("Benadryl Syrup", "4", "92", "12");
        benadryl.category = QStringLiteral("Syrups");
        benadryl.drugSchedule = QStringLiteral("H");
        entry.replaceLines({azee, dolo, benadryl, PurchaseLine()});
        entry.setShowMasterFields(true);
        // Focus on the blank fourth line's name shows the cursor in the picture.
        f.grid()->focusCell(3, NameColumn);
        shoot(QStringLiteral("purchase-lines-master-fields.png"));
    }

    void importForReview()
    {
        const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("TESSARO_SCREENSHOT_DIR is not set");
        PageFixture f;
        const auto shoot = [&](QWidget *window, const QString &name) {
            // For a picture only (never run in CI): the motion on the page comes to rest.
            QTest::qWait(300);
            QVERIFY(window->screen()->grabWindow(window->winId()).save(folder + QLatin1Char('/') + name));
        };
        auto *dialog = new PurchaseImportDialog(f.page.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        shoot(dialog, QStringLiteral("import-spreadsheet-tab.png"));
        dialog->tabs()->setCurrentIndex(1);
        shoot(dialog, QStringLiteral("import-scan-tab.png"));
        dialog->close();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();
        f.base.server.setReply("POST", api("/purchases/parse-ai"),
                               FakeReply::json(200, QJsonObject()).after(3000));
        processAIScanImport(*f.state, f.page.get(), path);
        // For a picture only: the console part-way through the scan the server answers
        // after three seconds.
        QTest::qWait(2200);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("scanProgressDialog") && top->isVisible())
                shoot(top, QStringLiteral("import-scan-console.png"));
        }
        // The empty reply extracts no items, which the alert reports.
        QVERIFY(f.alertSays(QStringLiteral("aiParseCompletedDialog"), QStringLiteral("Items Extracted: 0")));

        SpreadsheetHeadersResult headers;
        headers.headers = {"Item", "<b>Qty</b>", "Rate", "MRP", "GST", "Batch", "Exp"};
        for (int row = 0; row < 5; ++row)
            headers.previewRows.append({QStringLiteral("Medicine %1").arg(row), QString::number(10 + row),
                                        "45.5", "60", "12", QStringLiteral("B%1").arg(row), "2027-03"});
        // A formula in a preview cell, so the picture shows how it is displayed.
        headers.previewRows[1][1] = QStringLiteral("=HYPERLINK(\"x\")");
        // The automatic mapping fills the first three column choices.
        headers.autoMapping = QJsonObject{{"medCol", 0}, {"qtyCol", 1}, {"rateCol", 2}};
        PurchaseMappingDialog mapping(f.base.container().readShared(purchaseRepositoryProvider), "bill.xlsx",
                                      headers, "Rao Pharma", std::nullopt, f.page.get());
        mapping.show();
        shoot(&mapping, QStringLiteral("import-mapping-dialog.png"));
    }
};

TESSARO_TEST(PurchaseEntryPageTest)
TESSARO_TEST(PurchaseEntryScreenshots)
#include "tst_purchase_entry_page.moc"
