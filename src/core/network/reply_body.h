#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace tessaro {

// A reply's body as every reader receives it: empty (or blanks) gives null, any JSON
// value itself (an object, a list, also a bare number, text or boolean), anything else
// the raw text as a JSON string. The fuzz targets decode their input with it too, so
// they hand the readers exactly what a reply would.
QJsonValue decodeBody(const QByteArray &raw);

} // namespace tessaro
