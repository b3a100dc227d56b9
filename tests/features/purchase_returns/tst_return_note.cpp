/*
 * Checks the purchase return note PDF and the preview that shows it. Each test builds a
 * PurchaseReturn from JSON fixtures, renders it with buildPurchaseReturnNotePdf or a
 * ReturnNotePreview, and reads the result back through PdfReader to check page text, page sizes
 * and where strings sit on a page. The helpers below give a fixed store and returns whose first
 * items carry a full expiry date, a malformed one and none, so every note with several items
 * exercises the expiry cell. A note too tall for its paper must fail with an AppError, or, in the
 * preview, show the error instead of pages.
 */
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "features/purchase_returns/return_note.h"
#include "features/purchase_returns/return_note_preview.h"
#include "features/settings/company_profile.h"
#include "base/app_error.h"
#include "return_fixtures.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "shared/printing/print_service.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/seeded_bills.h"
#include "support/server_copies.h"
#include "support/no_printing.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::returns;

namespace {

// Fixed store details; partiesItemsAndTotals expects each of them on the note, the name
// upper-cased both in the FROM block and after "For".
ReturnNoteStore store()
{
    return {"Morvane Pharmacy", "4 Market Road, Pune, Maharashtra", "020 4000 1000", "27ABCDE1234F1Z5",
            "MH-PZ-1234"};
}

// Builds return number 7, printed as "PR-0007", with itemCount items named from "Medicine 1". Item
// 1 expires "2026-03-31", which the note prints as "2026-03"; item 2 has "2026-3", printed as
// given; later items have no expiry and show "-".
PurchaseReturn returnOf(const QString &status, int itemCount)
{
    QJsonArray items;
    // Counts from 1 so the names match the "Medicine %1" checks of the sixty-item test.
    for (int i = 1; i <= itemCount; ++i)
        items.append(itemJson(i, QStringLiteral("Medicine %1").arg(i),
                              i == 1   ? QJsonValue("2026-03-31")
                              : i == 2 ? QJsonValue("2026-3")
                                       : QJsonValue()));
    return PurchaseReturn::fromJson(returnJson(7, status, items));
}

// Height in PDF points: for A4 it is 841.89, so the foot checks need a bottom past 841.89 - 16 -
// 12 = 813.89.
double pageHeight(const PdfReader &pdf, int page)
{
    return pdf.pageSize(page).height();
}

} // namespace

class TestReturnNote : public QObject
{
    Q_OBJECT

private slots:
    void badgePrintsTheRealStatus_data();
    void badgePrintsTheRealStatus();
    void partiesItemsAndTotals();
    void printsTheServersFiguresAndAddsUp_data();
    void printsTheServersFiguresAndAddsUp();
    void withoutSupplierReasonRemarksOrStore();
    void footStandsAtThePageFoot();
    void longReturnContinuesWithTheHeaderRepeated();
    void refusesAnItemTallerThanAPage();
    void storeLinesFromTheCompanyProfile();
    void letterStaysA4();
    void previewSaysWhyANoteCannotBeMade();
};

void TestReturnNote::badgePrintsTheRealStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("badge");
    QTest::newRow("completed") << "COMPLETED"
                               << "COMPLETED";
    QTest::newRow("cancelled") << "CANCELLED"
                               << "CANCELLED";
    QTest::newRow("pending") << "PENDING"
                             << "PENDING";
    QTest::newRow("approved") << "APPROVED"
                              << "APPROVED";
}

// The badge must be on page one and none of the other three status words anywhere on it, so a
// fixed or default status printed beside the real one fails the row.
void TestReturnNote::badgePrintsTheRealStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, badge);
    const PdfReader pdf(buildPurchaseReturnNotePdf(store(), returnOf(status, 2)));
    QVERIFY(pdf.isReady());
    const QString text = pdf.pageText(0);
    QVERIFY(text.contains(badge));
    for (const QString other : {"COMPLETED", "CANCELLED", "PENDING", "APPROVED"}) {
        if (other != badge)
            QVERIFY2(!text.contains(other), qPrintable(other));
    }
}

void TestReturnNote::printsTheServersFiguresAndAddsUp_data()
{
    addServerCopyRows();
}

// serverFigures gives per-line figures and a total from the row's amounts and rounding mode. Each
// item gets quantity 1 and the same figure as purchase price and return value, so a printed row
// reads "Medicine N, its batch, -, 1" and then that figure twice.
void TestReturnNote::printsTheServersFiguresAndAddsUp()
{
    QFETCH(QList<ExactAmount>, lines);
    QFETCH(int, rounding);
    const ServerFigures figures = serverFigures(lines, ServerRounding(rounding));
    QJsonArray items;
    for (int i = 0; i < figures.lines.size(); ++i) {
        QJsonObject item = itemJson(i + 1, QStringLiteral("Medicine %1").arg(i + 1), QJsonValue(), 1);
        item.insert("purchasePrice", jsonFigure(figures.lines.at(i)));
        item.insert("returnValue", jsonFigure(figures.lines.at(i)));
        items.append(item);
    }
    QJsonObject json = returnJson(7, "COMPLETED", items);
    json.insert("totalAmount", jsonFigure(figures.total));
    const QString text =
        PdfReader(buildPurchaseReturnNotePdf(store(), PurchaseReturn::fromJson(json))).allText().simplified();

    // Captures one printed amount: an optional minus, the rupee sign, digits with thousands commas
    // and exactly two decimals, e.g. "-₹1,234.50".
    const QString rupees = QStringLiteral(R"((-?₹[\d,]+\.\d\d))");
    // The "-" is the empty expiry and the 1 the quantity set above; %1 twice makes both price
    // cells match an amount.
    const QRegularExpression lineRow(QStringLiteral(R"(Medicine (\d) B\d+ - 1 %1 %1)").arg(rupees));
    const PrintedLines printed = readPrintedLines(text, lineRow, figures.lines);
    QVERIFY2(printed.wrong.isEmpty(), qPrintable(printed.wrong.join(QStringLiteral("; "))));
    QCOMPARE(printed.count, figures.lines.size());
    // The Round Off group is optional, so capture 1 is empty when no rounding line prints; capture
    // 2 is always the total.
    const QRegularExpressionMatch totals =
        QRegularExpression(QStringLiteral(R"(Total Qty: 3 (?:Round Off: %1 )?TOTAL RETURN VALUE: %1)").arg(rupees))
            .match(text);
    QVERIFY2(totals.hasMatch(), qPrintable(text));
    // Both sides are compared as whole paise, not as doubles.
    QCOMPARE(paise(totals.captured(2)), paiseOf(figures.total));
    // The printed line figures plus the printed round off must add to the printed total, so the
    // note agrees with itself and not only with the server's total.
    QCOMPARE(printed.lastFigures + paise(totals.captured(1)), paise(totals.captured(2)));
}

// Expected text not set by store() and returnOf, such as the supplier, date, reason and amounts,
// comes from returnJson and itemJson; three items fit on one page.
void TestReturnNote::partiesItemsAndTotals()
{
    const PdfReader pdf(buildPurchaseReturnNotePdf(store(), returnOf("COMPLETED", 3)));
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.pageText(0);
    for (const QString expected : {"PURCHASE RETURN NOTE",
                                   "FROM (OUR STORE)",
                                   "MORVANE PHARMACY",
                                   "4 Market Road, Pune, Maharashtra",
                                   "PHONE: 020 4000 1000",
                                   "GSTIN:",
                                   "27ABCDE1234F1Z5",
                                   "D.L.:",
                                   "MH-PZ-1234",
                                   "SUPPLIER (RETURN TO)",
                                   "SUNRISE PHARMA",
                                   "RETURN NO:",
                                   "PR-0007",
                                   "05-03-2025",
                                   "REASON",
                                   "Expired",
                                   "S.N",
                                   "Batch No.",
                                   "Purchase Price",
                                   "Return Value",
                                   "2026-03",
                                   "2026-3",
                                   "₹25.50",
                                   "₹306.00",
                                   "Total Items:",
                                   "Total Qty:",
                                   "36",
                                   "TOTAL RETURN VALUE:",
                                   "₹1,234.50",
                                   "Authorised Signatory",
                                   "For MORVANE PHARMACY",
                                   "This is a computer generated Purchase Return Note."})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The full date must be shortened, not printed next to its year-month form.
    QVERIFY(!text.contains("2026-03-31"));
    // The item without an expiry has "-" in its Expiry cell, after its batch.
    QVERIFY(text.contains(QRegularExpression("B3\\s+-\\s+12")));
}

void TestReturnNote::withoutSupplierReasonRemarksOrStore()
{
    QJsonObject json = returnJson(9, "COMPLETED", {itemJson(1, "Crocin")});
    json.remove("supplierName");
    json.remove("reason");
    // A default store and a record without supplier or reason: the SUPPLIER heading still prints
    // alone, REASON goes, the PHONE and GSTIN labels go, remarks show "-", and "For" stands with
    // no name after it.
    const PdfReader pdf(buildPurchaseReturnNotePdf(ReturnNoteStore{}, PurchaseReturn::fromJson(json)));
    const QString text = pdf.pageText(0);
    QVERIFY(text.contains("SUPPLIER\n") || text.contains(QRegularExpression("\\bSUPPLIER\\s")));
    QVERIFY(!text.contains("REASON"));
    QVERIFY(!text.contains("PHONE:"));
    QVERIFY(!text.contains("GSTIN:"));
    QVERIFY(text.contains(QRegularExpression("Remarks:\\s+-")));
    QVERIFY(text.contains(QRegularExpression("For\\s")));
}

// One item leaves the totals in the upper half while the foot line ends within 28 points of the
// page bottom, so the foot is pinned to the page and does not follow the totals.
void TestReturnNote::footStandsAtThePageFoot()
{
    const PdfReader pdf(buildPurchaseReturnNotePdf(store(), returnOf("COMPLETED", 1)));
    const QRectF footLine = pdf.find(0, "This is a computer generated Purchase Return Note.");
    QVERIFY(!footLine.isEmpty());
    QVERIFY(footLine.bottom() > pageHeight(pdf, 0) - 16 - 12);
    const QRectF totals = pdf.find(0, "TOTAL RETURN VALUE:");
    QVERIFY(totals.bottom() < pageHeight(pdf, 0) / 2);
}

// Sixty items overflow one page: every page repeats the column header and stays A4 (595.28 by
// 841.89 points, compared after toSize rounds), and only the last carries the totals and the
// signatory.
void TestReturnNote::longReturnContinuesWithTheHeaderRepeated()
{
    const PurchaseReturn record = returnOf("COMPLETED", 60);
    const PdfReader pdf(buildPurchaseReturnNotePdf(store(), record));
    QVERIFY(pdf.pageCount() >= 2);
    const int last = pdf.pageCount() - 1;
    for (int page = 0; page < pdf.pageCount(); ++page) {
        QVERIFY(pdf.pageText(page).contains("Return Value"));
        QVERIFY(pdf.pageText(page).contains("Purchase Price"));
        QCOMPARE(pdf.pageText(page).contains("TOTAL RETURN VALUE:"), page == last);
        QCOMPARE(pdf.pageText(page).contains("Authorised Signatory"), page == last);
        QCOMPARE(pdf.pageSize(page).toSize(), QSizeF(595.28, 841.89).toSize());
    }
    const QString all = pdf.allText();
    // The lookahead stops "Medicine 1" from matching inside "Medicine 10" to "Medicine 19", so
    // each number is checked on its own.
    for (int i = 1; i <= 60; ++i)
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("Medicine %1(?!\\d)").arg(i))),
                 qPrintable(QString::number(i)));
    QVERIFY(pdf.pageText(last).contains("Total Items:"));
    QVERIFY(pdf.pageText(last).contains(QRegularExpression("Total Items:\\s+60")));
    const QRectF footLine = pdf.find(last, "This is a computer generated Purchase Return Note.");
    QVERIFY(footLine.bottom() > pageHeight(pdf, last) - 16 - 12);
}

// An item whose name alone is taller than a page would be cut at the page's foot: the
// note with the rest of it missing is an error, not a file.
void TestReturnNote::refusesAnItemTallerThanAPage()
{
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    const PurchaseReturn record =
        PurchaseReturn::fromJson(returnJson(7, "COMPLETED", {itemJson(1, words.join(QLatin1Char(' ')))}));
    // QFAIL runs only if the build returns; an exception other than AppError is not caught here.
    try {
        buildPurchaseReturnNotePdf(store(), record);
        QFAIL("a cut return note was returned");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("The document does not fit its paper")),
                 qPrintable(error.message()));
    }
}

void TestReturnNote::storeLinesFromTheCompanyProfile()
{
    CompanyProfile profile;
    profile.name = "Morvane";
    profile.city = "Pune";
    profile.state = "Maharashtra";
    // Only name, city and state are set, and the address is the city and state joined by ", "; a
    // default profile gives an empty address, not a lone separator.
    QCOMPARE(returnNoteStore(profile).address, QStringLiteral("Pune, Maharashtra"));
    QCOMPARE(returnNoteStore(CompanyProfile{}).address, QString());
}

// Picking Letter in the format box rebuilds the note, yet the rebuilt PDF is still A4, one page,
// with the CANCELLED badge.
void TestReturnNote::letterStaysA4()
{
    NoPrinting printing;
    ReturnNotePreview preview(store(), returnOf("CANCELLED", 2), printing);
    // The first build starts with the preview; waiting for it makes the format change start a new
    // one.
    QVERIFY(test::waitUntil([&] { return !preview.isBuilding(); }));
    preview.formatChoice()->setCurrentText("Letter");
    QCOMPARE(preview.formatChoice()->currentText(), QStringLiteral("Letter"));
    // The note is made again off the UI thread; the format waits meanwhile.
    QVERIFY(preview.isBuilding());
    QVERIFY(!preview.formatChoice()->isEnabled());
    QVERIFY(test::waitUntil([&] { return !preview.isBuilding(); }));
    QVERIFY(preview.formatChoice()->isEnabled());
    const PdfReader pdf(preview.pdf());
    QCOMPARE(pdf.pageSize(0).toSize(), QSizeF(595.28, 841.89).toSize());
    QVERIFY(preview.preview());
    QCOMPARE(preview.preview()->pageCount(), 1);
    QVERIFY(pdf.pageText(0).contains("CANCELLED"));
}

// A note that would be cut shows why in place of its pages, with nothing to print or
// save.
void TestReturnNote::previewSaysWhyANoteCannotBeMade()
{
    NoPrinting printing;
    const PurchaseReturn record = PurchaseReturn::fromJson(
        returnJson(7, "COMPLETED", {itemJson(1, QStringLiteral("word ").repeated(1500))}));
    ReturnNotePreview preview(store(), record, printing);
    QVERIFY(test::waitUntil([&] { return !preview.isBuilding(); }));
    QVERIFY2(preview.errorText().startsWith(QStringLiteral("The document does not fit its paper")),
             qPrintable(preview.errorText()));
    // The label named noteMessage shows the same error text after the "Error generating PDF: "
    // prefix.
    QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("noteMessage"))->text(),
             QStringLiteral("Error generating PDF: ") + preview.errorText());
    QVERIFY(!preview.preview());
    QVERIFY(preview.pdf().isEmpty());
}

TESSARO_TEST(TestReturnNote)

#include "tst_return_note.moc"
