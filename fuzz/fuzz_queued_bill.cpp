// The stored text of a queued bill, as a push reads it: the members are cut from the
// text as written and sent on without being written again. Whatever the scanner takes
// must be JSON to Qt too, each member's text must read as that member's value, and the
// bill a push builds from it must be JSON.

#include <QHash>
#include <QJsonDocument>

#include "base/json_members.h"
#include "core/sync/queued_bill.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The row's text is read from the database as a QString: always valid UTF-8.
    const QByteArray text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).toUtf8();
    const std::optional<JsonMembers> members = JsonMembers::read(text);
    if (members) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        fuzz::require(error.error == QJsonParseError::NoError && document.isObject(),
                      "what the scanner takes is a JSON object to Qt");
        // Read through the members rather than QJsonObject::value: Qt 6.4 fails to find
        // some keys that hold both Latin-1 and other characters, though it lists them.
        const QJsonObject object = document.object();
        QHash<QString, QJsonValue> qtValues;
        for (auto it = object.begin(); it != object.end(); ++it)
            qtValues.insert(it.key(), it.value());
        for (auto it = members->values.cbegin(); it != members->values.cend(); ++it) {
            // Keys with escapes are compared as written, which Qt does not.
            if (it.key().contains('\\'))
                continue;
            const QJsonDocument value = QJsonDocument::fromJson("[" + it.value().toByteArray() + "]");
            fuzz::require(value.isArray() && value.array().size() == 1, "each member's text is one value");
            fuzz::require(value.array().at(0) == qtValues.value(QString::fromUtf8(it.key())),
                          "each member's text reads as the member's value");
        }
    }

    // Kept under the reference the text names, when it names one: the row a sale writes.
    sql::Row row;
    row.insert(QStringLiteral("payload_json"), QString::fromUtf8(text));
    const QJsonValue named = QJsonDocument::fromJson(text).object().value(QStringLiteral("clientRef"));
    row.insert(QStringLiteral("request_key"),
               named.isString() ? named.toString() : QStringLiteral("fuzz-row"));
    const QueuedBill bill = QueuedBill::read(row);
    if (bill.canBeSent()) {
        const QByteArray sent = "{\"clientRef\":" + bill.referenceText + ",\"invoice\":"
                                + (bill.invoiceText.isEmpty() ? QByteArray("null") : bill.invoiceText) + "}";
        const QJsonDocument document = QJsonDocument::fromJson(sent);
        fuzz::require(document.isObject(), "the bill a push sends is JSON");
        fuzz::require(document.object().value(QStringLiteral("clientRef")).toString() == bill.reference,
                      "the reference sent is the one the reply is matched with");
    } else {
        fuzz::require(!bill.problem.isEmpty(), "a bill that is not sent says why");
    }
    return 0;
}
