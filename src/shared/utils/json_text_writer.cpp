/*
 * Builds JSON text straight into a UTF-8 byte array as the caller walks its data: begin and end
 * calls bracket objects and arrays, key names a member, and each value call writes one value. Two
 * flags place the commas: _hasMember says the current container already holds something, _afterKey
 * that a key was just written and its value follows bare. take hands the text over and resets the
 * writer.
 */
#include "shared/utils/json_text_writer.h"

#include <cmath>
#include <utility>

#include <QLocale>

namespace tessaro {

namespace {

char hexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xf];
}

void appendUnicodeEscape(QByteArray &text, char16_t unit)
{
    const char escape[] = {'\\',          'u', hexDigit(unit >> 12), hexDigit(unit >> 8), hexDigit(unit >> 4),
                           hexDigit(unit)};
    text.append(escape, sizeof escape);
}

// A character below 0x80 as JSON text: the quote, the backslash and control characters
// escaped, short forms where JSON has them.
void appendAscii(QByteArray &text, char16_t unit)
{
    if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
        text.append(char(unit));
        return;
    }
    switch (unit) {
    case u'"':
        text.append("\\\"", 2);
        break;
    case u'\\':
        text.append("\\\\", 2);
        break;
    case u'\b':
        text.append("\\b", 2);
        break;
    case u'\f':
        text.append("\\f", 2);
        break;
    case u'\n':
        text.append("\\n", 2);
        break;
    case u'\r':
        text.append("\\r", 2);
        break;
    case u'\t':
        text.append("\\t", 2);
        break;
    default:
        appendUnicodeEscape(text, unit);
    }
}

void appendUtf8(QByteArray &text, char32_t code)
{
    // Meant for code points of 0x80 and over; below that the two-byte form would be overlong. For
    // example 0xE9 gives the bytes 0xC3 0xA9.
    if (code < 0x800) {
        const char bytes[] = {char(0xc0 | (code >> 6)), char(0x80 | (code & 0x3f))};
        text.append(bytes, sizeof bytes);
    } else if (code < 0x10000) {
        const char bytes[] = {char(0xe0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3f)),
                              char(0x80 | (code & 0x3f))};
        text.append(bytes, sizeof bytes);
    } else {
        const char bytes[] = {char(0xf0 | (code >> 18)), char(0x80 | ((code >> 12) & 0x3f)),
                              char(0x80 | ((code >> 6) & 0x3f)), char(0x80 | (code & 0x3f))};
        text.append(bytes, sizeof bytes);
    }
}

void appendWholeNumber(QByteArray &text, qint64 number)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *first = end;
    // Negating through quint64 copes with the most negative qint64. Digits fill the buffer from
    // its end backwards: -305 writes '5', '0', '3', then '-'; 24 bytes hold 20 digits and the
    // sign.
    quint64 rest = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    do {
        *--first = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0)
        *--first = '-';
    text.append(first, end - first);
}

void appendQuoted(QByteArray &text, QLatin1StringView latin1)
{
    text.append('"');
    for (const char c : latin1) {
        // Through uchar so Latin-1 bytes of 0x80 and over are not sign-extended; each is a code
        // point below 0x100 and takes two UTF-8 bytes.
        const auto unit = char16_t(uchar(c));
        if (unit < 0x80)
            appendAscii(text, unit);
        else
            appendUtf8(text, unit);
    }
    text.append('"');
}

} // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedSize)
{
    _text.reserve(expectedSize);
}

void JsonTextWriter::beforeValue()
{
    // A value right after its key takes no comma; otherwise a comma goes before every member but
    // the first.
    if (_afterKey)
        _afterKey = false;
    else if (_hasMember)
        _text.append(',');
    _hasMember = true;
}

void JsonTextWriter::beginObject()
{
    beforeValue();
    _text.append('{');
    _hasMember = false;
}

void JsonTextWriter::endObject()
{
    _text.append('}');
    // The closed container counts as a member of the one around it, so its next sibling gets a
    // comma.
    _hasMember = true;
}

void JsonTextWriter::beginArray()
{
    beforeValue();
    _text.append('[');
    _hasMember = false;
}

void JsonTextWriter::endArray()
{
    _text.append(']');
    _hasMember = true;
}

void JsonTextWriter::key(QLatin1StringView name)
{
    // The key marks no member itself; the value after it sets _hasMember through beforeValue.
    if (_hasMember)
        _text.append(',');
    appendQuoted(_text, name);
    _text.append(':');
    _afterKey = true;
}

void JsonTextWriter::key(QStringView name)
{
    if (_hasMember)
        _text.append(',');
    appendEscaped(name);
    _text.append(':');
    _afterKey = true;
}

void JsonTextWriter::value(double number)
{
    beforeValue();
    // QJsonValue keeps a whole number that a double holds exactly as an integer, and
    // Qt writes integers without exponent or fraction.
    constexpr double wholeLimit = 9007199254740992.0; // 2^53
    // Whole numbers up to 2^53 either way print as integers: 3.0 gives "3" and -0.0 gives "0"; the
    // limit keeps the qint64 cast exact.
    if (std::isfinite(number) && std::abs(number) <= wholeLimit && std::trunc(number) == number)
        appendWholeNumber(_text, qint64(number));
    else if (std::isfinite(number))
        _text.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
    else {
        // NaN and infinities have no JSON form: null is written, and _allFinite stays false until
        // take.
        _allFinite = false;
        _text.append("null", 4);
    }
}

void JsonTextWriter::value(QStringView text)
{
    beforeValue();
    appendEscaped(text);
}

void JsonTextWriter::value(QLatin1StringView text)
{
    beforeValue();
    appendQuoted(_text, text);
}

void JsonTextWriter::null()
{
    beforeValue();
    _text.append("null", 4);
}

void JsonTextWriter::rawValue(QByteArrayView json)
{
    beforeValue();
    _text.append(json);
}

QByteArray JsonTextWriter::take()
{
    _hasMember = false;
    _afterKey = false;
    _allFinite = true;
    // The text leaves by move, and the writer starts empty with its flags reset, so it can be used
    // again.
    return std::exchange(_text, QByteArray());
}

void JsonTextWriter::appendEscaped(QStringView text)
{
    _text.append('"');
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        const char16_t first = *unit++;
        if (first < 0x80) {
            appendAscii(_text, first);
        } else if (!QChar::isSurrogate(first)) {
            appendUtf8(_text, first);
        } else if (QChar::isHighSurrogate(first) && unit != end && QChar::isLowSurrogate(*unit)) {
            appendUtf8(_text, QChar::surrogateToUcs4(first, *unit++));
        } else {
            // A surrogate without its partner has no UTF-8 form; Qt writes it as an escape,
            // and so it reads back as the same text.
            appendUnicodeEscape(_text, first);
        }
    }
    _text.append('"');
}

} // namespace tessaro
