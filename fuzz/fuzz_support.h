#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "base/app_error.h"
#include "core/network/reply_body.h"

// Helpers shared by the fuzz targets. Every target takes its input as the body of a
// server reply (or a stored row) and hands it to the client's own readers.
namespace tessaro::fuzz {

// The body exactly as the HTTP client decodes a reply (a bare number or boolean stays
// one), so the readers see what a server could really send them.
inline QJsonValue replyBody(const uint8_t *data, size_t size)
{
    return decodeBody(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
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
