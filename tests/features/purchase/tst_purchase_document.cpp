/*
 * Checks the purchase entry's printed document: the expiry and HSN helpers, the GST breakup by
 * rate, the paisa round-off of the line figures and the PDF built by buildPurchaseEntryPdf, read
 * back as text through PdfReader. The helpers in the anonymous namespace build print lines and an
 * entry whose totals follow the entry's own rule, so every expected figure can be worked out by
 * hand. Data-driven slots pair such an entry with strings that must, or must not, appear in the
 * squeezed text. Other slots check paging, paper size, the embedded font and the refusal of a page
 * too small for the footer.
 */
#include <algorithm>

#include <QTest>

#include "base/app_error.h"
#include "features/purchase/purchase_document.h"
#include "shared/documents/amount_in_words.h"
#include "support/exact_figures.h"
#include "support/pdf_reader.h"
#include "support/server_copies.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Builds one print line from a name, quantity in strips, rate, GST percentage and pack size; the
// batch, expiry, manufacturer and MRP follow from these, so an expected row can be spelled out
// from the arguments alone.
PurchaseLinePrintData printLine(const QString &name, double qty, double rate, double gst, qint64 pack = 10)
{
    PurchaseLinePrintData line;
    line.medicineName = name;
    // The batch is "B-" and the name's first three characters in capitals: a name starting "Zinc"
    // gives "B-ZIN", which the printed rows look for.
    line.batchNumber = QStringLiteral("B-") + name.left(3).toUpper();
    line.expiryDate = QStringLiteral("2027-06");
    line.quantity = ExactAmount::fromNumber(qty);
    line.rate = ExactAmount::fromNumber(rate);
    // MRP is the rate times 1.4 done exactly: a rate of 12.5 gives the 17.50 and a rate of 7 the
    // 9.80 that the document rows expect.
    line.mrp = line.rate * exact("1.4");
    line.gstPercent = ExactAmount::fromNumber(gst);
    line.manufacturer = QStringLiteral("Cipla");
    // The pack is the tablets per strip; it prints as "10's" and decides how a fractional quantity
    // splits into strips and loose tablets.
    line.pack = pack;
    return line;
}

// Totals as the entry works them out: GST lowered by the discount, never below 0.
PurchasePrintInputs entryOf(QList<PurchaseLinePrintData> lines, double discount,
                            const QString &supplier = QStringLiteral("Apex Distributors"))
{
    // Only the fields the document prints are filled; the supplier's GST number stays unset unless
    // a test sets it.
    PurchasePrintInputs inputs;
    inputs.supplierName = supplier;
    inputs.invoiceNo = QStringLiteral("SUP-77");
    ExactAmount gst;
    for (const PurchaseLinePrintData &line : lines) {
        // The subtotal sums quantity times rate with ExactAmount, so no double rounding enters the
        // expected figures.
        inputs.subtotal += line.quantity * line.rate;
        // GST is first taken on the full line amounts; the discount lowers it afterwards.
        gst += line.quantity * line.rate * line.gstPercent / ExactAmount(100);
    }
    inputs.lines = std::move(lines);
    inputs.discount = ExactAmount::fromNumber(discount);
    // The subtotal-0 branch avoids dividing by zero; the max with 0 keeps GST from going negative
    // when the discount exceeds the subtotal. For the breakup example, 92 of GST times 1 −
    // 100/1000 gives 82.80.
    inputs.gst = inputs.subtotal.sign() > 0
                     ? gst * max(ExactAmount(), ExactAmount(1) - inputs.discount / inputs.subtotal)
                     : ExactAmount();
    // Floored at 0: a subtotal of 100 with a discount of 150 and no GST gives a grand total of 0,
    // not −50.
    inputs.grandTotal = max(ExactAmount(), inputs.subtotal - inputs.discount + inputs.gst);
    return inputs;
}

// Subtotal 1000, discount 100: 600 at 12 % and 400 at 5 %.
PurchasePrintInputs breakupExample()
{
    // GST is 72 + 20 = 92 before the discount and 82.80 after it; the grand total is 1000 − 100 +
    // 82.80 = 982.80.
    return entryOf({printLine("Azee 500", 6, 100, 12), printLine("Dolo 650", 4, 100, 5)}, 100);
}

// Every profile field is filled, so each label on the document has a value to look for.
CompanyProfile fullProfile()
{
    CompanyProfile profile;
    profile.name = QStringLiteral("Rao Medicals");
    profile.address = QStringLiteral("12 MG Road, Dunmere");
    profile.phone = QStringLiteral("9845012345");
    profile.drugLicenseNumber = QStringLiteral("KA-DL-2041");
    profile.gstNumber = QStringLiteral("29AAACR5055K1Z5");
    profile.panNumber = QStringLiteral("AAACR5055K");
    profile.bankName = QStringLiteral("Canara Bank");
    profile.bankAccountNo = QStringLiteral("0412101009876");
    profile.bankIfsc = QStringLiteral("CNRB0000412");
    profile.bankBranch = QStringLiteral("Jayanagar");
    return profile;
}

// Prints one entry and returns the text of all its pages. The store's last known name and the
// print time are fixed, so the "none" profile case can look for them; the paper defaults to A4.
QString pdfText(const PurchasePrintInputs &entry, const std::optional<CompanyProfile> &company = std::nullopt,
                const documents::PageFormat &format = documents::PageFormat::a4())
{
    PurchaseDocumentInputs inputs;
    inputs.entry = entry;
    inputs.company = company;
    inputs.knownStoreName = QStringLiteral("Morvane plus");
    inputs.printedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
    inputs.format = format;
    const PdfReader reader(buildPurchaseEntryPdf(inputs));
    return reader.allText();
}

// QtPdf gives the runs of a line with single blanks; the labels are padded with several.
QString squeezed(const QString &text)
{
    // simplified also trims both ends, so the expected strings carry single blanks and no padding.
    return text.simplified();
}

} // namespace

// QTest::addColumn and QFETCH can carry only types registered with the meta-type system.
Q_DECLARE_METATYPE(tessaro::PurchasePrintInputs)
Q_DECLARE_METATYPE(std::optional<tessaro::CompanyProfile>)
Q_DECLARE_METATYPE(QList<PurchaseRateRow>)

class PurchaseDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // In these rows, a dash-separated text whose first part has four characters prints as the
    // month without its leading zero, a slash and the year's last two digits. Any day part is
    // dropped, and the month is not checked as a number. Other texts print as typed, and an empty
    // one prints as "-".
    void formatsTheExpiry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("printed");
        QTest::newRow("empty") << ""
                               << "-";
        QTest::newRow("dash") << "-"
                              << "-";
        QTest::newRow("single-digit month") << "2026-3"
                                            << "3/26";
        QTest::newRow("leading zero") << "2026-03"
                                      << "3/26";
        QTest::newRow("full date") << "2026-12-31"
                                   << "12/26";
        QTest::newRow("month not a number") << "2026-ab"
                                            << "ab/26";
        QTest::newRow("month first") << "03/2026"
                                     << "03/2026";
        QTest::newRow("short year part") << "7-03"
                                         << "7-03";
    }
    void formatsTheExpiry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, printed);
        QCOMPARE(formatExpiry(typed), printed);
    }

    void printsTheHsnOrTheMedicamentsHeading()
    {
        // A blank or null code falls back to the default heading code, and blanks alone count as
        // empty.
        QCOMPARE(getHsnCode(QStringLiteral("   ")), QStringLiteral("300490"));
        QCOMPARE(getHsnCode(QString()), QStringLiteral("300490"));
        // A code that is given is trimmed, not replaced.
        QCOMPARE(getHsnCode(QStringLiteral(" 30042019 ")), QStringLiteral("30042019"));
    }

    // Rows list gstPercent, subtotal, discount and gst, in the order the comparisons below read
    // them.
    void breaksTheGstUpByRate_data()
    {
        QTest::addColumn<PurchasePrintInputs>("entry");
        QTest::addColumn<QList<PurchaseRateRow>>("rows");
        QTest::newRow("discount shared by amount")
            << breakupExample() << QList<PurchaseRateRow>{{12, 600, 60, exact("64.8")}, {5, 400, 40, 18}};
        QTest::newRow("rows in order of first rate")
            << entryOf({printLine("A", 1, 100, 12), printLine("B", 1, 50, 5), printLine("C", 2, 10, 12)}, 0)
            << QList<PurchaseRateRow>{{12, 120, 0, exact("14.4")}, {5, 50, 0, exact("2.5")}};
        QTest::newRow("subtotal 0 gives no shares")
            << entryOf({printLine("A", 0, 100, 12), printLine("B", 3, 0, 5)}, 50)
            << QList<PurchaseRateRow>{{12, 0, 0, 0}, {5, 0, 0, 0}};
        QTest::newRow("discount above subtotal")
            << entryOf({printLine("A", 1, 60, 12), printLine("B", 1, 40, 5)}, 150)
            << QList<PurchaseRateRow>{{12, 60, 90, 0}, {5, 40, 60, 0}};
    }
    void breaksTheGstUpByRate()
    {
        QFETCH(PurchasePrintInputs, entry);
        QFETCH(QList<PurchaseRateRow>, rows);
        const QList<PurchaseRateRow> got = purchaseRateBreakup(entry.lines, entry.subtotal, entry.discount);
        QCOMPARE(got.size(), rows.size());
        ExactAmount gst;
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(got.at(i).gstPercent, rows.at(i).gstPercent);
            QCOMPARE(got.at(i).subtotal, rows.at(i).subtotal);
            QCOMPARE(got.at(i).discount, rows.at(i).discount);
            QCOMPARE(got.at(i).gst, rows.at(i).gst);
            gst += got.at(i).gst;
        }
        // The rows always add up, exactly, to what the entry charges.
        QCOMPARE(gst, entry.gst);
    }

    // roundOff is in paise. Each printed line rounds its own amount to the paisa, the subtotal
    // rounds the exact sum once, and the round-off is the difference. In "half paisas", the lines
    // print 0.01 + 2.68 + 1.01 = 3.70, but 3.685 rounds to 3.69, so the round-off is −1.
    void linesAddUpToTheSubTotal_data()
    {
        QTest::addColumn<QList<ExactAmount>>("amounts");
        QTest::addColumn<qint64>("roundOff");
        // Each line one strip at the amount; a half paisa rounds each line up apart.
        QTest::newRow("half paisas") << QList<ExactAmount>{exact("0.005"), exact("2.675"), exact("1.005")}
                                     << qint64(-1);
        QTest::newRow("the same half thrice")
            << QList<ExactAmount>{exact("1.005"), exact("1.005"), exact("1.005")} << qint64(-1);
        // 99999.99 + 0.005 + 12.345 is exactly 100012.34, while the lines print 99999.99 + 0.01 +
        // 12.35 = 100012.35: one paisa over again.
        QTest::newRow("large") << QList<ExactAmount>{exact("99999.99"), exact("0.005"), exact("12.345")}
                               << qint64(-1);
        // Here the rounding goes the other way: each 0.004 prints as 0.00, but the sum 0.012
        // rounds to 0.01, so the round-off is +1.
        QTest::newRow("below the half")
            << QList<ExactAmount>{exact("0.004"), exact("0.004"), exact("0.004")} << qint64(1);
        QTest::newRow("whole paise") << QList<ExactAmount>{exact("10.50"), exact("2.25")} << qint64(0);
    }
    void linesAddUpToTheSubTotal()
    {
        QFETCH(QList<ExactAmount>, amounts);
        QFETCH(qint64, roundOff);
        QList<PurchaseLinePrintData> lines;
        for (int i = 0; i < amounts.size(); ++i) {
            // Each line is one strip at 12 % with a pack of 10, and the rate is replaced by the
            // amount under test, so the line amount equals that amount.
            PurchaseLinePrintData line = printLine(QStringLiteral("L%1").arg(i + 1), 1, 1, 12);
            line.rate = amounts.at(i);
            lines.append(line);
        }
        const PurchasePrintInputs entry = entryOf(lines, 0);
        // ExactAmount::fraction(roundOff, 100) turns the paise of the data row into rupees.
        QCOMPARE(purchaseLinesRoundOff(entry), ExactAmount::fraction(roundOff, 100));
        const QString text = squeezed(pdfText(entry, fullProfile()));
        const qsizetype breakup = text.indexOf(QStringLiteral("GST BREAKUP SUMMARY"));
        QVERIFY(breakup > 0);
        // Only the text before the breakup heading holds the line rows; the GST rows after it
        // would otherwise match the row pattern.
        const QString linesPart = text.left(breakup);
        const QRegularExpression row(
            QStringLiteral(R"(L(\d) 10's CIPLA B-L\d 6/27 1 0 \S+ \S+ 0\.00 12\.00 (-?\d+\.\d\d))"));
        const PrintedLines printed = readPrintedLines(linesPart, row, amounts);
        QVERIFY2(printed.wrong.isEmpty(), qPrintable(printed.wrong.join(QStringLiteral("; "))));
        QVERIFY2(printed.count == amounts.size(), qPrintable(linesPart));
        const QRegularExpressionMatch printedRoundOff =
            QRegularExpression(QStringLiteral(R"(ROUND OFF (-?\d+\.\d\d))")).match(linesPart);
        // A round-off row is printed only when it is not zero, so "whole paise" must show none.
        QCOMPARE(printedRoundOff.hasMatch(), roundOff != 0);
        const QRegularExpressionMatch subTotal =
            QRegularExpression(QStringLiteral(R"(SUB TOTAL (\d+\.\d\d))")).match(text);
        QVERIFY2(subTotal.hasMatch(), qPrintable(text));
        // The printed subtotal is the exact subtotal rounded once, not the sum of the rounded
        // lines.
        QCOMPARE(paise(subTotal.captured(1)), paiseOf(entry.subtotal));
        // The line figures read from the page plus any printed round-off must reach the printed
        // subtotal, paisa for paisa.
        QCOMPARE(printed.lastFigures + (printedRoundOff.hasMatch() ? paise(printedRoundOff.captured(1)) : 0),
                 paise(subTotal.captured(1)));
    }

    void printsTheDocument_data()
    {
        QTest::addColumn<PurchasePrintInputs>("entry");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("breakup example") << breakupExample()
                                         << QStringList{"GST 12.00% 600.00 60.00 32.40 32.40 64.80",
                                                        "GST 5.00% 400.00 40.00 9.00 9.00 18.00",
                                                        "SUB TOTAL 1000.00",
                                                        "DISCOUNT 100.00",
                                                        "GST PAYABLE 82.80",
                                                        "ROUND OFF 0.00",
                                                        "G.TOTAL INR 982.80",
                                                        "Rs. Nine Hundred Eighty Two Only"};
        // 54.01 of GST: two halves of 27.005 printed 27.01 each, a paisa above the total.
        QTest::newRow("an odd paisa of GST") << entryOf({printLine("Odd", 1, 450.0833333, 12)}, 0)
                                             << QStringList{"GST 12.00% 450.08 0.00 27.00 27.01 54.01"};
        QTest::newRow("subtotal 0") << entryOf({printLine("A", 0, 100, 12)}, 20)
                                    << QStringList{"GST 12.00% 0.00 0.00 0.00 0.00 0.00", "G.TOTAL INR 0.00",
                                                   "Zero Rupees Only"};
        QTest::newRow("discount above subtotal")
            << entryOf({printLine("A", 1, 60, 12), printLine("B", 1, 40, 5)}, 150)
            << QStringList{"GST 12.00% 60.00 90.00 0.00 0.00 0.00", "GST 5.00% 40.00 60.00 0.00 0.00 0.00",
                           "GST PAYABLE 0.00", "ROUND OFF 50.00", "G.TOTAL INR 0.00"};
        PurchasePrintInputs crore = entryOf({printLine("Bulk", 1, 10000500, 0)}, 0);
        // Words group by crore and lakh; the figure itself prints without separators.
        QTest::newRow("words") << crore << QStringList{"Rs. One Crore Five Hundred Only", "10000500.00"};
        // 2.6 strips of 15 are 39 tablets, once printed as "3".
        QTest::newRow("pack and cells") << entryOf({printLine("Pan 40", 2.6, 12.5, 12, 15)}, 0)
                                        << QStringList{"300490",
                                                       "PAN 40",
                                                       "15's",
                                                       "CIPLA",
                                                       "B-PAN",
                                                       "6/27",
                                                       "2 + 9 Tab 0 17.50 12.50 0.00 12.00 32.50"};
        // 61 tablets received at 7 a strip, once printed as "9".
        QTest::newRow("strips and loose tablets as received")
            << entryOf({printLine("Zinc", 61.0 / 7, 7, 12, 7)}, 0)
            << QStringList{"8 + 5 Tab 0 9.80 7.00 0.00 12.00 61.00"};
        QTest::newRow("whole strips print alone") << entryOf({printLine("Zinc", 9, 7, 12, 7)}, 0)
                                                  << QStringList{"ZINC 7's CIPLA B-ZIN 6/27 9 0 9.80"};
        // A supplier in another state than the store bills IGST.
        PurchasePrintInputs interstate = breakupExample();
        // With the supplier's GST number set, the breakup drops the two halves for a single IGST
        // column, and the table heads change with it.
        interstate.supplierGst = QStringLiteral("33HOSUR1234H1Z3");
        QTest::newRow("supplier across the border")
            << interstate
            << QStringList{"CLASS SUB TOTAL DISC IGST TOTAL GST", "IGST 12.00% 600.00 60.00 64.80 64.80",
                           "IGST 5.00% 400.00 40.00 18.00 18.00", "IGST PAYABLE 82.80"};
    }
    void printsTheDocument()
    {
        QFETCH(PurchasePrintInputs, entry);
        QFETCH(QStringList, expected);
        // The full profile gives the store a GST number; the supplier's number decides the split.
        const QString text = squeezed(pdfText(entry, fullProfile()));
        for (const QString &part : expected)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
        // The tax is split one way only: IGST across a border, else the two halves.
        const bool interstate = entry.supplierGst.has_value();
        QCOMPARE(text.contains(QStringLiteral("SGST")), !interstate);
        QCOMPARE(text.contains(QStringLiteral("IGST")), interstate);
    }

    void printsTheStoreFromTheProfileOnly_data()
    {
        QTest::addColumn<std::optional<CompanyProfile>>("company");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // With a profile, the store's name and the bank name print in capitals, the address as
        // typed, and the last known store name does not appear.
        QTest::newRow("profile") << std::optional(fullProfile())
                                 << QStringList{"RAO MEDICALS",
                                                "12 MG Road, Dunmere",
                                                "PHONE.: 9845012345",
                                                "D.L. NO. : KA-DL-2041",
                                                "GSTIN : 29AAACR5055K1Z5",
                                                "PAN NO. : AAACR5055K",
                                                "BANK NAME : CANARA BANK",
                                                "A/C NO : 0412101009876",
                                                "IFSC CODE : CNRB0000412",
                                                "BRANCH : JAYANAGAR"}
                                 << QStringList{"MORVANE PLUS"};
        // Not loaded: the store's last known name and nothing of anybody else's.
        QTest::newRow("none") << std::optional<CompanyProfile>()
                              << QStringList{"MORVANE PLUS", "PHONE.:", "Invoice No : SUP-77",
                                             "Date Time : 14-12-2026 09:05", "BANK NAME :"}
                              << QStringList{"RAO MEDICALS", "CANARA", "29AAACR"};
        QTest::newRow("empty fields")
            << std::optional(CompanyProfile{})
            << QStringList{"PHONE.:", "D.L. NO. :", "GSTIN :", "PAN NO. :", "BANK NAME :", "IFSC CODE :"}
            << QStringList{"MORVANE PLUS", "RAO MEDICALS"};
    }
    void printsTheStoreFromTheProfileOnly()
    {
        QFETCH(std::optional<CompanyProfile>, company);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString text = squeezed(pdfText(breakupExample(), company));
        for (const QString &part : present)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
        for (const QString &part : absent)
            QVERIFY2(!text.contains(part), qPrintable(part));
    }

    void printsNoOtherFirmForTheSupplier_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::newRow("plain") << "Apex Distributors";
        QTest::newRow("karnataka") << "Karnataka Pharma Agencies";
    }
    void printsNoOtherFirmForTheSupplier()
    {
        QFETCH(QString, supplier);
        // No profile is given, so every "PHONE" counted below comes from the document's own
        // labels.
        const QString text = squeezed(pdfText(entryOf({printLine("Azee 500", 1, 10, 12)}, 0, supplier)));
        QVERIFY(text.contains(supplier.toUpper()));
        // The supplier's name is also the signature line, after "For".
        QVERIFY(text.contains(QStringLiteral("For ") + supplier.toUpper()));
        // The labels stand with nothing after them: the next text is the next label.
        QVERIFY2(text.contains(QStringLiteral("PHONE NO.: D.L. NO. : FSSAI NO. : GSTIN :")),
                 qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("PHONE")), 2); // the supplier's and the store's
    }

    void continuesLongPurchasesOnMorePages()
    {
        QList<PurchaseLinePrintData> lines;
        // Names are padded to three digits so each search finds only its own line: "MEDICINE 012"
        // is no prefix of another name, while "MEDICINE 12" would be a prefix of "MEDICINE 120".
        for (int i = 1; i <= 120; ++i)
            lines.append(printLine(QStringLiteral("Medicine %1").arg(i, 3, 10, QLatin1Char('0')), i, 10,
                                   i % 2 ? 12 : 5));
        PurchaseDocumentInputs inputs;
        inputs.entry = entryOf(lines, 0);
        inputs.printedAt = QDateTime::currentDateTime();
        const PdfReader reader(buildPurchaseEntryPdf(inputs));
        const int pages = reader.pageCount();
        // 120 lines cannot fit on fewer than three pages of this layout.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QString all = reader.allText();
        for (int i = 1; i <= 120; ++i)
            QVERIFY(all.contains(QStringLiteral("MEDICINE %1").arg(i, 3, 10, QLatin1Char('0'))));
        for (int page = 0; page < pages; ++page) {
            const QString text = reader.pageText(page);
            QVERIFY(text.contains(QStringLiteral("TAX INVOICE")));
            QVERIFY(text.contains(QStringLiteral("CREDIT")));
            // Every page with lines heads them with the columns; only the footer band may
            // run onto a page of its own.
            const bool hasLines = text.contains(QStringLiteral("MEDICINE "));
            QVERIFY(hasLines || page == pages - 1);
            // simplified joins the header's runs, which the PDF text may split with line breaks.
            QCOMPARE(text.simplified().contains(QStringLiteral("Product Name")), hasLines);
            QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages)));
            // The footer band once, after the last line.
            const bool last = page == pages - 1;
            QCOMPARE(text.contains(QStringLiteral("GST BREAKUP SUMMARY")), last);
            QCOMPARE(text.contains(QStringLiteral("G.TOTAL")), last);
        }
        QCOMPARE(all.count(QStringLiteral("G.TOTAL")), 1);
        // On the last page, the footer comes after the last line, not beside or above it.
        QVERIFY(reader.pageText(pages - 1).indexOf(QStringLiteral("MEDICINE 120"))
                < reader.pageText(pages - 1).indexOf(QStringLiteral("GST BREAKUP SUMMARY")));
    }

    void laysOutOnThePaperGiven()
    {
        PurchaseDocumentInputs inputs;
        inputs.entry = breakupExample();
        inputs.format = documents::PageFormat::letter();
        const PdfReader reader(buildPurchaseEntryPdf(inputs));
        QCOMPARE(reader.pageCount(), 1);
        // Letter paper is 612 by 792 points, and the page takes that size.
        QCOMPARE(reader.pageSize(0).toSize(), QSize(612, 792));
        // The bold font is embedded in the file, not left to the reader's system.
        QVERIFY(reader.embeddedFonts().contains(QStringLiteral("Roboto-Bold")));
    }

    void keepsEachFigureWholeOnSmallerPaper_data()
    {
        QTest::addColumn<QSizeF>("paper");
        // A5 in points.
        QTest::newRow("A5") << QSizeF(419.53, 595.28);
        QTest::newRow("Letter") << documents::PageFormat::letter().size;
    }

    void keepsEachFigureWholeOnSmallerPaper()
    {
        // A narrower page must not break a rate, a GST percentage or a column's name over
        // two lines: "12.0" above "0" reads as another figure.
        QFETCH(QSizeF, paper);
        QList<PurchaseLinePrintData> lines;
        for (int i = 1; i <= 6; ++i)
            lines.append(printLine(QStringLiteral("Medicine %1").arg(i), 10 + i, 45.5, 12));
        // Six lines carry the same rate and GST, so each figure appears several times on both
        // papers.
        const PurchasePrintInputs entry = entryOf(lines, 0);
        const QString onA4 = pdfText(entry);
        const QString onPaper = pdfText(entry, std::nullopt, documents::PageFormat{paper});
        // The counts on A4 are the reference, so the check does not depend on how often the layout
        // prints each figure; a figure broken over two lines would lower the count on the smaller
        // paper.
        for (const QString &figure : {QStringLiteral("12.00"), QStringLiteral("45.50"), QStringLiteral("Free"),
                                      QStringLiteral("Gst%"), QStringLiteral("Disc%")})
            QCOMPARE(onPaper.count(figure), onA4.count(figure));
    }

    void refusesAPaperTooSmallForTheTotals()
    {
        // A cut-off footer would file a purchase without its totals: the caller reports it.
        PurchaseDocumentInputs inputs;
        inputs.entry = breakupExample();
        // 300 by 200 points leaves too little room for the footer band, so the build throws
        // instead of cutting it off.
        inputs.format = documents::PageFormat{QSizeF(300, 200)};
        QVERIFY_THROWS_EXCEPTION(AppError, buildPurchaseEntryPdf(inputs));
    }
};

TESSARO_TEST(PurchaseDocumentTest)
#include "tst_purchase_document.moc"
