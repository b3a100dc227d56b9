#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tessaro {

// The ids the server gives its records. The client writes them back as JSON numbers
// (bodies) and as decimal text (paths), so an id is only an id when a double holds it
// exactly: from 2^53 on, neighbouring integers share a double, and a change meant for
// one record would reach another.
//
// An id is a whole JSON number or text of one ("17", blanks around it ignored), below
// 2^53 either way. A fraction, a bigger number, other text or another type is no id.
std::optional<qint64> serverId(const QJsonValue &value);

namespace json {

// `key` read as an id by a record whose fields must have their JSON type (see
// json_read.h): missing or null gives none; a JSON number that is an id gives it; text,
// a fraction, a number past the limit or another type throws TypeError naming the key,
// and the whole reply is refused.
std::optional<qint64> optionalId(const QJsonObject &object, const QString &key);

} // namespace json

} // namespace tessaro
