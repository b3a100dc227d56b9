#pragma once

#include <optional>

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace tessaro {

// The members of a JSON object written as text, each value as the very bytes it takes
// in that text: a value can be sent on as it was written, without decoding it and
// writing it again. Keys are read as written (Qt never escapes a plain key).
struct JsonMembers
{
    QHash<QByteArray, QByteArrayView> values;

    // The text of `key`'s value, or none when the object has no such member.
    std::optional<QByteArrayView> value(const QByteArray &key) const;

    // Reads the object in `text` (blanks around it allowed). Text that is not one JSON
    // object gives none, with the reason in `error` when one is given. The views point
    // into `text`, which must outlive them.
    static std::optional<JsonMembers> read(QByteArrayView text, QString *error = nullptr);
};

// The value of a JSON string written as `text` (quotes included), or none when `text`
// is not one string.
std::optional<QString> jsonStringValue(QByteArrayView text);

} // namespace tessaro
