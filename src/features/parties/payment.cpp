/*
 * Writes a payment's request body as JSON text with its keys in a fixed order, and reads the
 * amount back out of a kept body. kept() hands the bytes bodyText() writes to keptBody(), and
 * amountOf() reads "amount" from a kept body with keptFigure().
 */
#include "features/parties/payment.h"

#include "base/json_text_writer.h"
#include "core/network/kept_body.h"

namespace tessaro {

namespace {

void writeTextOrNull(JsonTextWriter &writer, const QString &text)
{
    if (text.isEmpty())
        writer.null();
    else
        writer.value(QStringView(text));
}

} // namespace

QByteArray Payment::bodyText() const
{
    using namespace Qt::Literals::StringLiterals;
    // Keys in the order the server has always received them.
    JsonTextWriter writer;
    writer.beginObject();
    writer.key("amount"_L1);
    writer.value(amount, 2);
    // Only a payment with an invoice carries invoiceId and referenceNo; notes and paymentMode are
    // written in every case, which is why their keys sit between these two.
    if (invoiceId) {
        writer.key("invoiceId"_L1);
        writer.whole(*invoiceId);
    }
    writer.key("notes"_L1);
    writeTextOrNull(writer, notes);
    writer.key("paymentMode"_L1);
    writer.value(QStringView(paymentMode));
    if (invoiceId) {
        writer.key("referenceNo"_L1);
        writeTextOrNull(writer, referenceNo);
    }
    writer.endObject();
    return writer.take();
}

QJsonValue Payment::kept() const
{
    return keptBody(bodyText());
}

ExactAmount Payment::amountOf(const QJsonValue &kept)
{
    return keptFigure(kept, QByteArrayLiteral("amount")).value_or(ExactAmount());
}

} // namespace tessaro
