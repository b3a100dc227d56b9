#include "base/json_text_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tessaro {

namespace {

// The writer's bytes as the helpers below write them, a byte or a run at a time, into
// the room allocated ahead; QByteArray's own append() would check for sharing and grow
// on every call.
class Text
{
public:
    Text(QByteArray &bytes, qsizetype &length)
        : _bytes(bytes)
        , _length(length)
    {}

    void push_back(char c)
    {
        if (_length == _bytes.size())
            grow(1);
        _bytes.data()[_length++] = c;
    }
    // Room for `count` bytes more, which the caller writes and then counts (wrote()).
    char *room(qsizetype count)
    {
        if (_length + count > _bytes.size())
            grow(count);
        return _bytes.data() + _length;
    }
    void wrote(qsizetype count) { _length += count; }
    void append(const char *data, std::size_t count)
    {
        if (_length + qsizetype(count) > _bytes.size())
            grow(qsizetype(count));
        std::memcpy(_bytes.data() + _length, data, count);
        _length += qsizetype(count);
    }

private:
    void grow(qsizetype count)
    {
        _bytes.resize(std::max({_bytes.size() * 2, _length + count, qsizetype(64)}));
    }

    QByteArray &_bytes;
    qsizetype &_length;
};

char hexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xf];
}

void appendUnicodeEscape(Text &text, char16_t unit)
{
    const char escape[] = {'\\',          'u', hexDigit(unit >> 12), hexDigit(unit >> 8), hexDigit(unit >> 4),
                           hexDigit(unit)};
    text.append(escape, sizeof escape);
}

bool needsEscape(char16_t unit)
{
    return unit < 0x20 || unit == u'"' || unit == u'\\';
}

// A character below 0x80 as JSON text: the quote, the backslash and control characters
// escaped, short forms where JSON has them.
void appendAscii(Text &text, char16_t unit)
{
    if (!needsEscape(unit)) {
        text.push_back(char(unit));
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

void appendUtf8(Text &text, char32_t code)
{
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

void appendWholeNumber(Text &text, qint64 number)
{
    char digits[24];
    char *const end = digits + sizeof digits;
    char *first = end;
    quint64 rest = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    do {
        *--first = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0)
        *--first = '-';
    text.append(first, size_t(end - first));
}

// Printable ASCII without quote or backslash: written as it is.
bool isPlainAscii(QLatin1StringView latin1)
{
    for (const char c : latin1) {
        const auto unit = uchar(c);
        // Below the space or beyond ASCII, in one comparison.
        if (unit - 0x20u >= 0x60u || unit == '"' || unit == '\\')
            return false;
    }
    return true;
}

void appendQuoted(Text &text, QLatin1StringView latin1)
{
    text.push_back('"');
    if (isPlainAscii(latin1)) {
        // Keys and fixed words: nothing to escape, copied whole.
        text.append(latin1.data(), size_t(latin1.size()));
    } else {
        for (const char c : latin1) {
            const auto unit = char16_t(uchar(c));
            if (unit < 0x80)
                appendAscii(text, unit);
            else
                appendUtf8(text, unit);
        }
    }
    text.push_back('"');
}

void appendQuoted(Text &text, QStringView utf16)
{
    text.push_back('"');
    const char16_t *unit = utf16.utf16();
    const char16_t *const end = unit + utf16.size();
    while (unit != end) {
        const char16_t first = *unit++;
        if (first < 0x80) {
            appendAscii(text, first);
        } else if (!QChar::isSurrogate(first)) {
            appendUtf8(text, first);
        } else if (QChar::isHighSurrogate(first) && unit != end && QChar::isLowSurrogate(*unit)) {
            appendUtf8(text, QChar::surrogateToUcs4(first, *unit++));
        } else {
            // A surrogate without its partner has no UTF-8 form; Qt writes it as an escape,
            // and so it reads back as the same text.
            appendUnicodeEscape(text, first);
        }
    }
    text.push_back('"');
}

// A word checked when the program was built, quoted into room made for it; gives the
// end of what it wrote.
char *quotedPlain(char *out, JsonTextWriter::PlainWord word)
{
    *out++ = '"';
    std::memcpy(out, word.data(), std::size_t(word.size()));
    out += word.size();
    *out++ = '"';
    return out;
}

} // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedSize)
    : _text(std::max(expectedSize, qsizetype(0)), Qt::Uninitialized)
{}

void JsonTextWriter::beforeValue()
{
    if (_afterKey)
        _afterKey = false;
    else if (_hasMember)
        Text(_text, _length).push_back(',');
    _hasMember = true;
}

void JsonTextWriter::beginObject()
{
    beforeValue();
    Text(_text, _length).push_back('{');
    _hasMember = false;
}

void JsonTextWriter::endObject()
{
    Text(_text, _length).push_back('}');
    _hasMember = true;
}

void JsonTextWriter::beginArray()
{
    beforeValue();
    Text(_text, _length).push_back('[');
    _hasMember = false;
}

void JsonTextWriter::endArray()
{
    Text(_text, _length).push_back(']');
    _hasMember = true;
}

void JsonTextWriter::key(PlainWord name)
{
    Text text(_text, _length);
    char *const start = text.room(name.size() + 4);
    char *out = start;
    if (_hasMember)
        *out++ = ',';
    out = quotedPlain(out, name);
    *out++ = ':';
    text.wrote(out - start);
    _afterKey = true;
}

void JsonTextWriter::key(QLatin1StringView name)
{
    Text text(_text, _length);
    if (_hasMember)
        text.push_back(',');
    appendQuoted(text, name);
    text.push_back(':');
    _afterKey = true;
}

void JsonTextWriter::key(QStringView name)
{
    Text text(_text, _length);
    if (_hasMember)
        text.push_back(',');
    appendQuoted(text, name);
    text.push_back(':');
    _afterKey = true;
}

void JsonTextWriter::whole(qint64 number)
{
    beforeValue();
    Text text(_text, _length);
    appendWholeNumber(text, number);
}

void JsonTextWriter::value(const ExactAmount &amount, int places)
{
    beforeValue();
    Text text(_text, _length);
    // The decimal text rounds once, from the exact value, and writes no exponent.
    char small[64];
    if (const int length = amount.smallDecimalText(small, places)) {
        text.append(small, std::size_t(length));
        return;
    }
    const QString decimal = amount.decimalText(places);
    for (const QChar c : decimal)
        text.push_back(char(c.unicode()));
}

void JsonTextWriter::figure(const ExactAmount &amount)
{
    constexpr int significantDigits = 17;
    // How many digits stand before the point (or, below 1, how many zeros after it):
    // the places left for the remaining significant digits.
    int places = significantDigits;
    if (!amount._big) {
        // The same count on the small form's integers, without a division of amounts.
        const auto denominator = quint64(amount._denominator);
        const quint64 size =
            amount._numerator < 0 ? quint64(0) - quint64(amount._numerator) : quint64(amount._numerator);
        if (size != 0) {
            for (quint64 whole = size / denominator; whole != 0 && places > 0; whole /= 10)
                --places;
            // Below 1: one place more for each zero after the point.
            for (auto scaled = static_cast<unsigned __int128>(size) * 10; scaled < denominator; scaled *= 10)
                ++places;
        }
        value(amount, places);
        return;
    }
    const ExactAmount size = amount.abs();
    if (!size.isZero()) {
        ExactAmount scaled = size;
        while (scaled >= 1 && places > 0) {
            scaled /= 10;
            --places;
        }
        while (scaled < ExactAmount::fraction(1, 10)) {
            scaled *= 10;
            ++places;
        }
    }
    value(amount, places);
}

void JsonTextWriter::value(PlainWord text)
{
    beforeValue();
    Text out(_text, _length);
    char *const start = out.room(text.size() + 2);
    out.wrote(quotedPlain(start, text) - start);
}

void JsonTextWriter::value(QStringView text)
{
    beforeValue();
    Text out(_text, _length);
    appendQuoted(out, text);
}

void JsonTextWriter::value(QLatin1StringView text)
{
    beforeValue();
    Text out(_text, _length);
    appendQuoted(out, text);
}

void JsonTextWriter::null()
{
    beforeValue();
    Text(_text, _length).append("null", 4);
}

void JsonTextWriter::rawValue(QByteArrayView json)
{
    beforeValue();
    Text(_text, _length).append(json.data(), std::size_t(json.size()));
}

QByteArray JsonTextWriter::take()
{
    // Cut to the text written, which keeps its bytes where they are.
    _text.truncate(_length);
    _length = 0;
    _hasMember = false;
    _afterKey = false;
    return std::exchange(_text, QByteArray());
}

} // namespace tessaro
