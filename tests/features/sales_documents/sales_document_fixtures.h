#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include "features/billing/pos_receipt_line.h"
#include "features/sales_documents/sales_preview_state.h"
#include "support/pdf_reader.h"

namespace tessaro::test {

// A store registered in Karnataka and two buyers: one in Hosur, across the border in
// Tamil Nadu, one in Bengaluru, within the store's state.
inline const QString karnatakaStore = QStringLiteral("29ABCDE1234F1Z5");
inline const QString hosurBuyer = QStringLiteral("33HOSUR1234H1Z3");
inline const QString bangaloreBuyer = QStringLiteral("29LAKES1234L1Z9");

// A document's text with every run of blanks and line breaks made one blank, so a
// test reads a row of cells ("GST 12.00% 500.00 50.00") as one phrase.
inline QString flatText(const PdfReader &pdf)
{
    return pdf.allText().simplified();
}

// The flat text of the document the print preview makes of `fields` in `state`, as
// printed on 14 December 2026 at 18:05.
inline QString printedText(const SalesReceiptPreviewFields &fields,
                           const sales_documents::SalesPreviewState &state)
{
    const QDateTime moment(QDate(2026, 12, 14), QTime(18, 5));
    return flatText(PdfReader(sales_documents::salesDocumentPdf(fields, state, moment)));
}

inline QString flatPage(const PdfReader &pdf, int page)
{
    return pdf.pageText(page).simplified();
}

// "Medicine 001" ... a name no other line's name contains.
inline QString bulkName(int n)
{
    return QStringLiteral("Medicine-%1").arg(n, 3, 10, QLatin1Char('0'));
}

// `count` retail lines of 10 tablets at 5.00, 12 % GST, with names bulkName(1...).
inline QList<PosReceiptLine> bulkLines(int count, bool wholesale = false)
{
    QList<PosReceiptLine> lines;
    for (int i = 1; i <= count; ++i) {
        PosReceiptLine line;
        line.name = bulkName(i);
        line.qtyLabel = wholesale ? QStringLiteral("2") : QStringLiteral("1 Str");
        line.qty = wholesale ? 2 : 10;
        line.rate = wholesale ? 50 : 5;
        line.gstRate = 12;
        line.gstAmount = 6;
        line.lineTotal = 56;
        line.mrp = 60;
        line.hsnCode = QStringLiteral("300490");
        line.packSize = QStringLiteral("1×10");
        line.companyName = QStringLiteral("Cipla");
        line.batchNumber = QStringLiteral("B%1").arg(i);
        line.expiryDate = QStringLiteral("2027-06-30");
        lines.append(line);
    }
    return lines;
}

// 10 strips at 50.00 with 10 % off: 450.00 taxable, 54.00 GST at 12 %, with the
// columns a tax invoice prints.
inline PosReceiptLine discountedLine()
{
    PosReceiptLine line;
    line.name = QStringLiteral("Pan 40");
    line.qtyLabel = QStringLiteral("10");
    line.qty = 10;
    line.rate = 50;
    line.discountPercent = 10;
    line.gstRate = 12;
    line.gstAmount = 54;
    line.lineTotal = 504;
    line.mrp = 65;
    line.hsnCode = QStringLiteral("300490");
    line.packSize = QStringLiteral("1×15");
    line.companyName = QStringLiteral("Alkem");
    line.batchNumber = QStringLiteral("PN0912");
    line.expiryDate = QStringLiteral("2027-06-30");
    return line;
}

} // namespace tessaro::test
