/*
 * Checks PrintDialog, the window where a user picks a printer, paper, copies and pages, or asks
 * for a PDF instead. Tests reach its controls by object name through child, feed it printers with
 * showPrinters or a silent server with showServerSilent, and read back its status text, focus and
 * choice. Pages is checked three ways: the static parser pageRangesOf, the refusal of pages past
 * the document's count, and that refusal going once the text is mended. Other tests check that
 * notices fit without moving a control and that a screen reader names each box.
 */
#include <memory>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "shared/printing/print_dialog.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void pageRangesAsCupsReadsThem_data();
    void pageRangesAsCupsReadsThem();
    void opensLookingAndPrintsNothingYet();
    void listedPrintersOfferTheDefault();
    void choiceCarriesWhatWasChosen();
    void wrongPagesKeepTheDialogOpen();
    void pagesPastTheDocumentAreRefused_data();
    void pagesPastTheDocumentAreRefused();
    void pagesRefusalFollowsTheText_data();
    void pagesRefusalFollowsTheText();
    void silentServerOffersThePdf();
    void noPrinterOffersThePdf();
    void noticesFitWithoutMovingAControl_data();
    void noticesFitWithoutMovingAControl();
    void boxesAreNamedByTheirLabels_data();
    void boxesAreNamedByTheirLabels();
};

namespace {

// Only the second printer has a location and the trailing true, and its name holds markup
// characters, so tests see it chosen first and shown as plain text.
QList<InstalledPrinter> twoPrinters()
{
    return {InstalledPrinter{QStringLiteral("Counter Roll"), QStringLiteral("Counter_Roll"), QString()},
            InstalledPrinter{QStringLiteral("Office <b>Laser</b>"), QStringLiteral("Office_Laser"),
                             QStringLiteral("Back office"), true}};
}

// findChild searches every descendant and gives null when no widget of that type has the name.
template <typename Widget> Widget *child(const QDialog &dialog, const char *name)
{
    return dialog.findChild<Widget *>(QString::fromLatin1(name));
}

// A report of `pages` pages in the open dialog, `typed` in Pages and Return pressed.
std::unique_ptr<PrintDialog> pagesTyped(int pages, const QString &typed)
{
    // The page count is set before showing, and printers are listed so that Print is enabled and
    // Return can act.
    auto dialog = std::make_unique<PrintDialog>(QStringLiteral("sales_report.pdf"), nullptr);
    dialog->setPageCount(pages);
    dialog->show();
    dialog->showPrinters(twoPrinters());
    auto *pagesBox = child<QLineEdit>(*dialog, "printDialogPages");
    // The keys are typed rather than the text set, so the dialog handles the edits as it would for
    // a user.
    QTest::keyClicks(pagesBox, typed);
    // Return in Pages submits: the dialog either closes with a choice or stays open with a
    // refusal.
    QTest::keyClick(pagesBox, Qt::Key_Return);
    return dialog;
}

} // namespace

// Blank text means every page and gives an empty range; only one page or one from-to range is
// read, with its spaces dropped and 4-4 cut to 4. Backwards ranges, page zero, lists, words and
// open ranges give no value.
void TestPrintDialog::pageRangesAsCupsReadsThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("ranges");
    QTest::newRow("empty: every page") << "  " << true << "";
    QTest::newRow("one page") << "3" << true << "3";
    QTest::newRow("a range with spaces") << " 2 - 5 " << true << "2-5";
    QTest::newRow("a range of one page") << "4-4" << true << "4";
    QTest::newRow("backwards") << "5-2" << false << "";
    QTest::newRow("page zero") << "0" << false << "";
    QTest::newRow("a list") << "1,3" << false << "";
    QTest::newRow("words") << "all" << false << "";
    QTest::newRow("open range") << "2-" << false << "";
}

void TestPrintDialog::pageRangesAsCupsReadsThem()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, ranges);
    // pageRangesOf is static, so it is checked without a dialog.
    const std::optional<QString> read = PrintDialog::pageRangesOf(typed);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, ranges);
}

void TestPrintDialog::opensLookingAndPrintsNothingYet()
{
    // The job name holds markup characters, to show that the label does not read them as markup.
    PrintDialog dialog(QStringLiteral("sale-<i>INV</i>/1"), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.isLooking());
    QCOMPARE(dialog.statusText(), "Looking for printers...");
    // The job's name is shown as it is, never as markup.
    QCOMPARE(child<QLabel>(dialog, "printDialogDocument")->textFormat(), Qt::PlainText);
    // Before any printer is listed, focus starts in the printer list.
    QCOMPARE(dialog.focusWidget(), child<QComboBox>(dialog, "printDialogPrinter"));
    auto *print = child<QPushButton>(dialog, "printDialogPrint");
    QVERIFY(!print->isEnabled());
    // Return while looking does nothing: Print is disabled, so the dialog stays open without a
    // choice.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.choice());
    // Every visible control that takes focus must have an accessible name; the class name in the
    // failure tells which one lacks it.
    for (QWidget *control : dialog.findChildren<QWidget *>()) {
        // A spin box's own text field is named through the spin box.
        if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&dialog)
            && !qobject_cast<QAbstractSpinBox *>(control->parentWidget()))
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    }
    // Escape closes the dialog as rejected.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestPrintDialog::listedPrintersOfferTheDefault()
{
    PrintDialog dialog(QStringLiteral("sale-1"), nullptr);
    dialog.show();
    dialog.showPrinters(twoPrinters());
    QVERIFY(!dialog.isLooking());
    QCOMPARE(dialog.statusText(), "2 printers found.");
    auto *printers = child<QComboBox>(dialog, "printDialogPrinter");
    QCOMPARE(printers->count(), 2);
    // The printer given the trailing true is current, though it is listed second.
    QCOMPARE(printers->currentText(), "Office <b>Laser</b>");
    // An entry's accessible text is its name and its location joined by a comma.
    QCOMPARE(printers->itemData(1, Qt::AccessibleTextRole).toString(), "Office <b>Laser</b>, Back office");
    QVERIFY(child<QPushButton>(dialog, "printDialogPrint")->isEnabled());
    // Enter in the printer list prints on the printer chosen.
    QTest::keyClick(printers, Qt::Key_Return);
    QVERIFY(dialog.choice());
    // The choice carries the queue name, not the shown name.
    QCOMPARE(dialog.choice()->queue, "Office_Laser");
    QVERIFY(!dialog.choice()->toPdf);
}

void TestPrintDialog::choiceCarriesWhatWasChosen()
{
    PrintDialog dialog(QStringLiteral("sale-1"), nullptr);
    dialog.show();
    dialog.showPrinters(twoPrinters());
    child<QComboBox>(dialog, "printDialogPrinter")->setCurrentIndex(0);
    auto *paper = child<QComboBox>(dialog, "printDialogPaper");
    // A4 is the paper chosen before the user changes anything.
    QCOMPARE(paper->currentText(), "A4");
    paper->setCurrentIndex(paper->findText("A5"));
    child<QSpinBox>(dialog, "printDialogCopies")->setValue(3);
    QTest::keyClicks(child<QLineEdit>(dialog, "printDialogPages"), "2-3");
    child<QPushButton>(dialog, "printDialogPrint")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const PrintChoice choice = *dialog.choice();
    QCOMPARE(choice.queue, "Counter_Roll");
    QCOMPARE(choice.copies, 3);
    QCOMPARE(choice.pageRanges, "2-3");
    // A5 is 148 by 210 mm, about 419.5 by 595.3 points, which toSize rounds to 420 by 595.
    QCOMPARE(choice.paperPoints.toSize(), QSize(420, 595));
}

void TestPrintDialog::wrongPagesKeepTheDialogOpen()
{
    PrintDialog dialog(QStringLiteral("sale-1"), nullptr);
    dialog.show();
    dialog.showPrinters(twoPrinters());
    auto *pages = child<QLineEdit>(dialog, "printDialogPages");
    // A backwards range, which pageRangesOf refuses.
    QTest::keyClicks(pages, "5-2");
    child<QPushButton>(dialog, "printDialogPrint")->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.choice());
    // The status names the Pages box, and focus goes back to it so that the user can mend the
    // text.
    QVERIFY(dialog.statusText().startsWith("Pages:"));
    QCOMPARE(dialog.focusWidget(), pages);
}

// Rows with an empty refusal are ranges the document has and must close the dialog with a choice;
// the refusal is worded differently for a one-page document.
void TestPrintDialog::pagesPastTheDocumentAreRefused_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    const QString onePage = "This document has only 1 page. Leave Pages empty, or type 1, to print it.";
    const QString threePages =
        "This document has 3 pages: type pages from 1 to 3, or leave Pages empty for all.";
    QTest::newRow("a range past a one-page report") << 1 << "3-4" << onePage;
    QTest::newRow("the page after the last") << 1 << "2" << onePage;
    QTest::newRow("a range running past the last page") << 3 << "2-4" << threePages;
    QTest::newRow("the only page") << 1 << "1"
                                   << "";
    QTest::newRow("up to the last page") << 3 << "2-3"
                                         << "";
    QTest::newRow("every page") << 1 << ""
                                << "";
}

// A range the document cannot honour is refused in the dialog, which says how many pages
// there are and keeps the keys in Pages; the print server never sees it.
void TestPrintDialog::pagesPastTheDocumentAreRefused()
{
    QFETCH(int, pages);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const std::unique_ptr<PrintDialog> shown = pagesTyped(pages, typed);
    PrintDialog &dialog = *shown;
    auto *pagesBox = child<QLineEdit>(dialog, "printDialogPages");
    // An empty refusal means the range fits: the dialog must have closed with a choice.
    if (refusal.isEmpty()) {
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.choice());
        return;
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.choice());
    QCOMPARE(dialog.statusText(), refusal);
    // The status label's accessible name follows its text, so a screen reader reads the refusal
    // too.
    QCOMPARE(child<QLabel>(dialog, "printDialogStatus")->accessibleName(), refusal);
    QCOMPARE(dialog.focusWidget(), pagesBox);
}

// Each row types a refused text, then a new one; notice is the status expected after it. 4 on a
// three-page report has a good shape but lies past the end, and while 3- is half typed the earlier
// one-page refusal stays.
void TestPrintDialog::pagesRefusalFollowsTheText_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("notice");
    const QString found = "2 printers found.";
    const QString onePage = "This document has only 1 page. Leave Pages empty, or type 1, to print it.";
    const QString threePages =
        "This document has 3 pages: type pages from 1 to 3, or leave Pages empty for all.";
    QTest::newRow("the box cleared") << 1 << "3-4"
                                     << "" << found;
    QTest::newRow("the only page typed") << 1 << "2"
                                         << "1" << found;
    QTest::newRow("a shape mended") << 3 << "5-2"
                                    << "2-3" << found;
    QTest::newRow("a shape mended past the last page") << 3 << "5-2"
                                                       << "4" << threePages;
    QTest::newRow("a shape cleared on a one-page report") << 1 << "x"
                                                          << "" << found;
    QTest::newRow("half typed keeps the refusal") << 1 << "2"
                                                  << "3-" << onePage;
}

// Once Pages holds pages the document has, or nothing, the refusal goes and the notice
// it replaced is back: a refusal left over the box would name a fault no longer there.
void TestPrintDialog::pagesRefusalFollowsTheText()
{
    QFETCH(int, pages);
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QString, notice);
    const std::unique_ptr<PrintDialog> shown = pagesTyped(pages, typed);
    PrintDialog &dialog = *shown;
    auto *pagesBox = child<QLineEdit>(dialog, "printDialogPages");
    QVERIFY(dialog.isVisible());
    // Return left a refusal in place of the printers notice.
    QVERIFY(dialog.statusText() != "2 printers found.");
    // The refusal selected the text: typing replaces it, Backspace clears it.
    if (then.isEmpty())
        QTest::keyClick(pagesBox, Qt::Key_Backspace);
    else
        QTest::keyClicks(pagesBox, then);
    QCOMPARE(pagesBox->text(), then);
    QCOMPARE(dialog.statusText(), notice);
    QCOMPARE(child<QLabel>(dialog, "printDialogStatus")->accessibleName(), notice);
}

void TestPrintDialog::silentServerOffersThePdf()
{
    PrintDialog dialog(QStringLiteral("sale-1"), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The silent server ends the looking state with a notice and leaves Print disabled.
    dialog.showServerSilent();
    QVERIFY(!dialog.isLooking());
    QVERIFY(dialog.statusText().startsWith("The print server did not answer"));
    QCOMPARE(child<QLabel>(dialog, "printDialogStatus")->accessibleName(), dialog.statusText());
    QVERIFY(!child<QPushButton>(dialog, "printDialogPrint")->isEnabled());
    auto *savePdf = child<QPushButton>(dialog, "printDialogSavePdf");
    // Focus moves to Save PDF, so Return there asks for the PDF.
    QCOMPARE(dialog.focusWidget(), savePdf);
    QTest::keyClick(savePdf, Qt::Key_Return);
    QVERIFY(dialog.choice());
    QVERIFY(dialog.choice()->toPdf);
}

void TestPrintDialog::noPrinterOffersThePdf()
{
    PrintDialog dialog(QStringLiteral("sale-1"), nullptr);
    dialog.show();
    dialog.showPrinters({});
    // An empty printer list gives its own notice, not the count of printers found.
    QVERIFY(dialog.statusText().startsWith("No printer is installed"));
    QVERIFY(!child<QPushButton>(dialog, "printDialogPrint")->isEnabled());
    QCOMPARE(dialog.focusWidget(), child<QPushButton>(dialog, "printDialogSavePdf"));
}

void TestPrintDialog::noticesFitWithoutMovingAControl_data()
{
    QTest::addColumn<int>("notice");
    // Each row's number picks one branch in the slot below.
    QTest::newRow("the print server is silent") << 0;
    QTest::newRow("no printer is installed") << 1;
    QTest::newRow("the pages cannot be read") << 2;
    QTest::newRow("the pages are past the document's last") << 3;
}

// Each notice fits the room kept for it: the dialog keeps its size, and no control is
// squeezed below its own height or moved.
void TestPrintDialog::noticesFitWithoutMovingAControl()
{
    QFETCH(int, notice);
    PrintDialog dialog(QStringLiteral("sale-1"), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The size and the control places are taken before any notice, once the dialog is laid out on
    // screen.
    const QSize size = dialog.size();
    const QList<QWidget *> controls{
        child<QWidget>(dialog, "printDialogPrinter"), child<QWidget>(dialog, "printDialogPaper"),
        child<QWidget>(dialog, "printDialogCopies"), child<QWidget>(dialog, "printDialogPages"),
        child<QWidget>(dialog, "printDialogSavePdf")};
    QList<QRect> placed;
    for (const QWidget *control : controls)
        placed.append(control->geometry());
    if (notice == 0) {
        dialog.showServerSilent();
    } else if (notice == 1) {
        dialog.showPrinters({});
    } else if (notice == 2) {
        dialog.showPrinters(twoPrinters());
        QTest::keyClicks(child<QLineEdit>(dialog, "printDialogPages"), "5-2");
        child<QPushButton>(dialog, "printDialogPrint")->click();
    } else {
        dialog.showPrinters(twoPrinters());
        // Shows the past-the-last refusal directly, without typing in Pages.
        dialog.refusePagesBeyond(1234);
    }
    // activate applies any pending layout change now, so the sizes checked below are the ones the
    // notice causes.
    dialog.layout()->activate();
    QCOMPARE(dialog.size(), size);
    for (int i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls.at(i)->geometry(), placed.at(i));
        // A control shorter than its size hint would show that the notice squeezed it.
        QVERIFY2(controls.at(i)->height() >= controls.at(i)->sizeHint().height(),
                 qPrintable(controls.at(i)->objectName()));
    }
}

// Each value is what the box holds with twoPrinters listed and nothing touched: the chosen
// printer, A4, one copy and an empty Pages.
void TestPrintDialog::boxesAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("printer") << "printDialogPrinter"
                             << "Printer"
                             << "Office <b>Laser</b>";
    QTest::newRow("paper") << "printDialogPaper"
                           << "Paper"
                           << "A4";
    QTest::newRow("copies") << "printDialogCopies"
                            << "Copies"
                            << "1";
    QTest::newRow("pages") << "printDialogPages"
                           << "Pages"
                           << "";
}

// A screen reader names each box by its label and reads what it holds as its value.
void TestPrintDialog::boxesAreNamedByTheirLabels()
{
    QFETCH(QString, box);
    PrintDialog dialog(QStringLiteral("sale-1"), nullptr);
    // Printers are listed before showing, so the values are in place when the interface is
    // queried.
    dialog.showPrinters(twoPrinters());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The accessible interface is what a screen reader reads: Name should come from the label and
    // Value from what the box holds.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(dialog.findChild<QWidget *>(box));
    QVERIFY(face);
    QTEST(face->text(QAccessible::Name), "name");
    QTEST(face->text(QAccessible::Value), "value");
}

TESSARO_TEST(TestPrintDialog)
#include "tst_print_dialog.moc"
