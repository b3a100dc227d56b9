// The purchase submit reply, and the reader of the numbers keyed into a purchase
// (quantities, rates, the bill discount, tablets per strip), which imports also fill
// from a bill's text: what a cell's check takes is the value the purchase sends.

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "features/purchase/purchase_line.h"
#include "features/purchase/purchase_payload.h"
#include "features/purchase/purchase_submit_result.h"
#include "base/rupee_format.h"
#include "base/typed_number.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

// The line's part of the body as the server reads it.
QJsonObject sentItem(const PurchaseLine &line)
{
    return QJsonDocument::fromJson(purchaseItemText(line)).object();
}

// What a number keyed into a purchase may consist of: sign, digits, point, exponent.
bool onlyNumberCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.' && c != u'e' && c != u'E')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const PurchaseSubmitResult result = PurchaseSubmitResult::fromReply(body);
        // The server's message is shown as sent: a "%1" in it is text, never a place
        // for the figures that follow it.
        const QString notice = result.notice();
        fuzz::require(notice.startsWith(result.message), "the notice starts with the message");
        fuzz::require(
            notice.mid(result.message.size())
                == QStringLiteral(" · %1 line(s) · INR %2")
                       .arg(QString::number(result.lineCount), amountText(result.grandTotal)),
            "the figures follow the message unchanged");
    });

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ExactAmount number = readPurchaseNumber(text);
    fuzz::require(number.isZero() || onlyNumberCharacters(text.trimmed()),
                  "only a sign, digits, a point and an exponent read as a number");
    const std::optional<ExactAmount> figure = readTypedFigure(text);
    fuzz::require(number == figure.value_or(ExactAmount()),
                  "a purchase reads a number as every typed figure is read");
    if (figure) {
        // The exact value is the decimal typed: written back to its places, it is the
        // same figure, and Qt's own reading, which takes more forms, agrees with it.
        if (const std::optional<int> places = figure->decimalPlaces())
            fuzz::require(ExactAmount::fromDecimalText(figure->fixedText(*places).toStdString()) == *figure,
                          "a figure is the decimal typed");
        else
            fuzz::require(false, "a typed figure is a decimal");
        bool ok = false;
        const double qt = text.trimmed().toDouble(&ok);
        fuzz::require(!ok || !std::isfinite(qt) || qt == figure->toDouble() || qt == 0,
                      "a figure reads as Qt reads it");
    }

    PurchaseLine line;
    line.fill(PurchaseLineField::tabsPerStrip, text);
    fuzz::require(line.tabsPerStripValue() > 0, "a strip holds at least one tablet");
    // What the check lets through is the pack sent: "15.0" and "1.5e1" are 15, never
    // the default of 10.
    if (!text.trimmed().isEmpty() && !purchaseCellProblem(PurchaseLineField::tabsPerStrip, text)) {
        fuzz::require(line.tabsPerStripValue() == readTypedWhole(text), "the pack checked is the pack sent");
        line.fill(PurchaseLineField::medicineName, QStringLiteral("Azee"));
        line.fill(PurchaseLineField::quantity, QStringLiteral("3"));
        fuzz::require(sentItem(line).value(QStringLiteral("unitsPerPack")).toInteger()
                          == line.tabsPerStripValue(),
                      "the payload carries the pack checked");
    }
    // Every number cell: a text the check takes is the figure the line uses.
    for (const PurchaseLineField field : {PurchaseLineField::quantity, PurchaseLineField::purchasePrice,
                                          PurchaseLineField::mrp, PurchaseLineField::gstPercent}) {
        if (text.trimmed().isEmpty() || purchaseCellProblem(field, text))
            continue;
        fuzz::require(figure.has_value(), "a number cell takes only a figure");
    }
    return 0;
}
