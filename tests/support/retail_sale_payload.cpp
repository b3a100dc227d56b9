/*
 * Checks the sale body a counter sends against one Qt builds itself. retailSalePayload builds the
 * expected body as a QJsonObject. differenceFromQtsBody takes the text retailSaleJson writes and
 * rejects it if it has an exponent, is not JSON, or orders its keys differently from Qt's compact
 * output. It then walks both values side by side and names the path of the first value that
 * differs, or returns an empty string when the two agree.
 */
#include "support/retail_sale_payload.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace tessaro::test {

namespace {

// An absent id is written as JSON null rather than left out, so the key is always present; 42
// becomes the number 42.
QJsonValue idOrNull(const std::optional<qint64> &id)
{
    return id ? QJsonValue(double(*id)) : QJsonValue(QJsonValue::Null);
}

// Where `ours` differs from `qt`, a value of Qt's body; `at` names the place.
QString differenceFromQtsBody(const QJsonValue &ours, const QJsonValue &qt, const QString &at)
{
    // The type is checked before anything else, so a string against a number, or null against a
    // number, is reported here and never compared by value.
    if (ours.type() != qt.type())
        return at + QStringLiteral(": another type");
    if (qt.isDouble()) {
        const double a = ours.toDouble();
        const double b = qt.toDouble();
        // Numbers may differ by a few units in the last place. The allowance is four epsilons of
        // the larger magnitude: 0.30000000000000004 against 0.3 differs by about 5.6e-17, under
        // the roughly 2.7e-16 allowed, so it passes.
        return std::abs(a - b)
                       <= 4 * std::numeric_limits<double>::epsilon() * std::max(std::abs(a), std::abs(b))
                   ? QString()
                   : at + QStringLiteral(": ") + QString::number(a, 'g', 17) + QStringLiteral(" against ")
                         + QString::number(b, 'g', 17);
    }
    if (qt.isObject()) {
        const QJsonObject a = ours.toObject();
        const QJsonObject b = qt.toObject();
        // keys() comes back sorted, so a missing or extra member is caught here before any values
        // are compared.
        if (a.keys() != b.keys())
            return at + QStringLiteral(": other members");
        for (const QString &key : b.keys()) {
            if (const QString difference = differenceFromQtsBody(a.value(key), b.value(key), at + "." + key);
                !difference.isEmpty())
                return difference;
        }
        return {};
    }
    if (qt.isArray()) {
        const QJsonArray a = ours.toArray();
        const QJsonArray b = qt.toArray();
        if (a.size() != b.size())
            return at + QStringLiteral(": another length");
        // Paths grow with each level, so a mismatch reads as, for example,
        // "body.items[0].quantity: 2 against 3".
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (const QString difference =
                    differenceFromQtsBody(a.at(i), b.at(i), at + "[" + QString::number(i) + "]");
                !difference.isEmpty())
                return difference;
        }
        return {};
    }
    return ours == qt ? QString() : at + QStringLiteral(": another value");
}

} // namespace

QJsonObject retailSalePayload(const RetailSaleParties &parties, PosPaymentMode mode,
                              const QList<PosCartLine> &lines)
{
    QJsonArray items;
    for (const PosCartLine &line : lines) {
        items.append(QJsonObject{
            {QStringLiteral("medicineId"), double(line.medicine.id)},
            {QStringLiteral("batchId"), idOrNull(line.medicine.batchId)},
            {QStringLiteral("quantity"), line.stockQuantity().toDouble()},
            {QStringLiteral("unitPrice"), line.tabletPrice().toDouble()},
            {QStringLiteral("gstRate"), line.gstPercent.toDouble()},
            {QStringLiteral("discountType"), QStringLiteral("PERCENT")},
            {QStringLiteral("discountValue"), line.discountPercent().toDouble()},
            {QStringLiteral("discountPercent"), line.discountPercent().toDouble()},
        });
    }
    // A sale with no branch or patient is sent with 1 for each, while a missing doctor is sent as
    // null.
    return QJsonObject{
        {QStringLiteral("branchId"), double(parties.branchId.value_or(1))},
        {QStringLiteral("customerId"), double(parties.patientId.value_or(1))},
        {QStringLiteral("doctorId"), idOrNull(parties.doctorId)},
        {QStringLiteral("gstType"), QStringLiteral("intra")},
        {QStringLiteral("paymentMode"), posPaymentModeName(mode)},
        {QStringLiteral("items"), items},
    };
}

QString differenceFromQtsBody(const RetailSaleParties &parties, PosPaymentMode mode,
                              const QList<PosCartLine> &lines)
{
    // The exponent check runs on the raw text, because once the text is parsed, 1e-05 and 0.00001
    // can no longer be told apart.
    const QByteArray written = retailSaleJson(parties, mode, lines);
    // Plain decimals: no exponent anywhere in the text.
    if (written.contains("e+") || written.contains("e-"))
        return QStringLiteral("an exponent in ") + QString::fromUtf8(written);
    QJsonParseError error;
    const QJsonDocument ours = QJsonDocument::fromJson(written, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("no JSON: ") + QString::fromUtf8(written);
    // Keys in the order Qt writes them.
    const QByteArray qtText =
        QJsonDocument(retailSalePayload(parties, mode, lines)).toJson(QJsonDocument::Compact);
    // The pattern matches only a quoted run of letters followed by a colon, which is a key in this
    // body. The keys of nested items therefore join one sequence in the order they are written.
    static const QRegularExpression keys(QStringLiteral("\"([A-Za-z]+)\":"));
    QStringList ourKeys, qtKeys;
    for (const auto &match : keys.globalMatch(QString::fromUtf8(written)))
        ourKeys << match.captured(1);
    for (const auto &match : keys.globalMatch(QString::fromUtf8(qtText)))
        qtKeys << match.captured(1);
    if (ourKeys != qtKeys)
        return QStringLiteral("keys in another order: ") + QString::fromUtf8(written);
    // Runs last, once the text is known to parse and to have Qt's key order, so any report here is
    // about a value.
    return differenceFromQtsBody(ours.object(), retailSalePayload(parties, mode, lines), QStringLiteral("body"));
}

} // namespace tessaro::test
