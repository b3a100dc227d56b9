#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "shared/utils/app_error.h"

// Helpers shared by the fuzz targets. Every target takes its input as the body of a
// server reply (or a stored row) and hands it to the client's own readers.
namespace tessaro::fuzz {

// The body as the HTTP client decodes it: empty gives null, a JSON object or list
// itself, anything else the raw text as a JSON string.
inline QJsonValue replyBody(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QString::fromUtf8(bytes));
    if (document.isArray())
        return document.array();
    return document.object();
}

// Runs one reader. A reply of the wrong shape is refused with TypeError on purpose,
// so that is no finding; any other exception escapes and stops the fuzzer.
template <typename Read> void read(Read &&reader)
{
    try {
        reader();
    } catch (const TypeError &) {
    }
}

// A property that must hold for every input the reader accepted.
inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "Property does not hold: %s\n", what);
        std::abort();
    }
}

} // namespace tessaro::fuzz
