// Generated GST reports through the report document: the PDF is built by the program's
// own builder, its text read back, and the printed figures checked against each other.
// The figures are the server's, kept in paise as its ledger keeps them; the report
// must print every one of them by the same rounding, so that what adds up on the
// server adds up on paper. support/seeded_bills.h says how to run more reports or one
// failing seed alone.

#include <optional>

#include <QRegularExpression>
#include <QTest>

#include "features/reports/report_pdf.h"
#include "shared/documents/document_painter.h"
#include "support/pdf_reader.h"
#include "support/seeded_bills.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

const QString money = QStringLiteral(R"((-?\d+\.\d\d))");
const QList<int> gstRates{0, 5, 12, 18, 28};

double rupeesOf(qint64 paise)
{
    return double(paise) / 100.0;
}

// Invoices of the period at every GST class, within the state (halves) or across a
// border (IGST), with the summary and the slabs the server works out of them.
GstReport generatedReport(quint64 seed)
{
    BillRandom random(seed);
    GstReport report;
    QMap<int, QList<qint64>> slabs;
    qint64 taxable = 0, cgst = 0, sgst = 0, igst = 0, gross = 0;
    const int invoices = random.between(1, 25);
    for (int i = 0; i < invoices; ++i) {
        const int rate = random.pick(gstRates);
        const qint64 value = random.between(100, 5000000);
        const qint64 tax = (value * rate + 50) / 100;
        const bool interstate = random.chance(30);
        const qint64 half = interstate ? 0 : tax / 2;
        const qint64 otherHalf = interstate ? 0 : tax - half;
        // A bill's grand total as the server books it: less its bill discount, with its
        // CR/DR of either sign, rounded to the rupee on some bills.
        const qint64 discount = random.chance(40) ? random.between(1, value / 5 + 1) : 0;
        const qint64 adjustment = random.chance(30) ? random.between(-5000, 5000) : 0;
        qint64 grand = value + tax - discount + adjustment;
        if (random.chance(50))
            grand = (grand + 50) / 100 * 100;
        taxable += value;
        gross += grand;
        cgst += half;
        sgst += otherHalf;
        igst += interstate ? tax : 0;
        QList<qint64> &slab = slabs[rate];
        slab.resize(2);
        slab[0] += value;
        slab[1] += tax;
        report.invoices.append(
            QJsonObject{{"invoice_number", QStringLiteral("INV-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                        {"date", "2025-03-05"},
                        {"customer_name", "Buyer"},
                        {"customer_gstin", interstate ? "33HOSUR1234H1Z3" : ""},
                        {"taxable_value", rupeesOf(value)},
                        {"cgst_amount", rupeesOf(half)},
                        {"sgst_amount", rupeesOf(otherHalf)},
                        {"igst_amount", rupeesOf(interstate ? tax : 0)},
                        {"total_gst", rupeesOf(tax)},
                        {"gross_total", rupeesOf(grand)}});
    }
    for (auto slab = slabs.cbegin(); slab != slabs.cend(); ++slab)
        report.slabs.append(QJsonObject{{"gst_rate", slab.key()},
                                        {"taxable_value", rupeesOf(slab.value().at(0))},
                                        {"tax_amount", rupeesOf(slab.value().at(1))},
                                        {"gross_value", rupeesOf(slab.value().at(0) + slab.value().at(1))}});
    report.summary.invoiceCount = invoices;
    report.summary.taxableValue = ExactAmount::fraction(taxable, 100);
    report.summary.cgstTotal = ExactAmount::fraction(cgst, 100);
    report.summary.sgstTotal = ExactAmount::fraction(sgst, 100);
    report.summary.igstTotal = ExactAmount::fraction(igst, 100);
    report.summary.totalGst = ExactAmount::fraction(cgst + sgst + igst, 100);
    report.summary.grossTotal = ExactAmount::fraction(gross, 100);
    return report;
}

std::optional<qint64> tile(const QString &text, const QString &label,
                           const QString &prefix = QStringLiteral(" Rs. "))
{
    const QRegularExpression pattern(QStringLiteral("\\b") + QRegularExpression::escape(label) + prefix
                                     + money);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return paise(match.captured(1));
}

} // namespace

class TestGeneratedGstReports : public QObject
{
    Q_OBJECT

private slots:
    void printedFiguresAddUp();
};

void TestGeneratedGstReports::printedFiguresAddUp()
{
    // "Inv No Date Customer GSTIN Taxable CGST SGST IGST Total Tax Gross Total"; a long GSTIN
    // wraps in its narrow cell.
    const QRegularExpression registerRow(
        QStringLiteral(R"(INV-\d{5} 05-03-2025 Buyer (?:B2C|33[A-Z0-9 ]+?) %1 %1 %1 %1 %1 %1)").arg(money));
    // "GST Rate % Taxable Value Tax Amount Gross Value".
    const QRegularExpression slabRow(QStringLiteral(R"(\b(?:0|5|12|18|28)% %1 %1 %1)").arg(money));
    for (int n = 0; n < generatedBillCount(); ++n) {
        const quint64 seed = firstGeneratedSeed() + quint64(n);
        ReportPdfInput input;
        input.reportType = QStringLiteral("gst");
        input.periodText = QStringLiteral("01-03-2025 to 31-03-2025");
        input.generatedAt = QDateTime(QDate(2025, 4, 1), QTime(9, 0));
        input.fallbackName = QStringLiteral("Sai Medicals");
        input.gst = generatedReport(seed);
        const QString text =
            PdfReader(documents::renderPdf(reportpdf::reportDocument(input)).bytes).allText().simplified();

        const qint64 cgst = tile(text, QStringLiteral("CGST TOTAL")).value_or(-1);
        const qint64 sgst = tile(text, QStringLiteral("SGST TOTAL")).value_or(-1);
        const qint64 igst = tile(text, QStringLiteral("IGST TOTAL")).value_or(-1);
        const qint64 total = tile(text, QStringLiteral("TOTAL GST TAX")).value_or(-1);
        const qint64 taxable = tile(text, QStringLiteral("TAXABLE VALUE")).value_or(-1);
        const std::optional<qint64> gross = tile(text, QStringLiteral("GROSS SALES"));
        const std::optional<qint64> roundOff =
            tile(text,
                 QStringLiteral("TOTAL BILLS ") + QString::number(input.gst->invoices.size())
                     + QStringLiteral(" ROUND OFF"),
                 QStringLiteral(" "));
        const qint64 adjustments = tile(text, QStringLiteral("BILL ADJUSTMENTS")).value_or(0);
        CHECK_BILL(cgst >= 0 && sgst >= 0 && igst >= 0 && total >= 0 && taxable >= 0 && gross && roundOff,
                   seed, QStringLiteral("the summary"), text);
        CHECK_BILL(cgst + sgst + igst == total, seed, QStringLiteral("the summary's GST"), text);
        // The bills' discounts and CR/DR are named as such: a round-off is only rounding.
        CHECK_BILL(*roundOff == 0, seed, QStringLiteral("a round-off of figures that need no rounding"),
                   text);
        CHECK_BILL(taxable + total + *roundOff + adjustments == *gross, seed,
                   QStringLiteral("the summary adding up with named rows"), text);
        CHECK_BILL(text.contains(QStringLiteral("BILL ADJUSTMENTS")) == (taxable + total != *gross), seed,
                   QStringLiteral("bill adjustments shown only when there are some"), text);

        QList<qint64> sums(6);
        int rows = 0;
        for (const QRegularExpressionMatch &row : registerRow.globalMatch(text)) {
            QList<qint64> c;
            for (int i = 1; i <= 6; ++i)
                c.append(paise(row.captured(i)));
            CHECK_BILL(c[1] + c[2] + c[3] == c[4], seed,
                       QStringLiteral("the register row ") + row.captured(0), text);
            for (int i = 0; i < 6; ++i)
                sums[i] += c[i];
            ++rows;
        }
        CHECK_BILL(rows == input.gst->invoices.size(), seed, QStringLiteral("every invoice printed"), text);
        CHECK_BILL(sums == (QList<qint64>{taxable, cgst, sgst, igst, total, *gross}), seed,
                   QStringLiteral("the register against the summary"), text);

        qint64 slabTaxable = 0, slabTax = 0;
        for (const QRegularExpressionMatch &row : slabRow.globalMatch(text)) {
            CHECK_BILL(paise(row.captured(1)) + paise(row.captured(2)) == paise(row.captured(3)), seed,
                       QStringLiteral("the slab ") + row.captured(0), text);
            slabTaxable += paise(row.captured(1));
            slabTax += paise(row.captured(2));
        }
        CHECK_BILL(slabTaxable == taxable && slabTax == total, seed,
                   QStringLiteral("the slabs against the summary"), text);
    }
}

TESSARO_TEST(TestGeneratedGstReports)
#include "tst_generated_gst_reports.moc"
