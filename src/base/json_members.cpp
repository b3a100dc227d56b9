/*
 * Reads the top level of a JSON object without building any values. Scanner walks the bytes and
 * checks the grammar. For the outermost object only, it records each raw key with a view of its
 * value's bytes. read() drives it and then accepts only blanks after the object. jsonStringValue
 * decodes one string, directly when it has no escapes and through Qt otherwise.
 */
#include "base/json_members.h"

#include <cctype>

#include <QJsonArray>
#include <QJsonDocument>

namespace tessaro {

namespace {

// A reader of JSON text that checks its form and remembers where each value lies; it
// never builds the values. Nesting is bounded, so that hostile text cannot exhaust the
// stack.
class Scanner
{
public:
    // Only a view is kept; the bytes must outlive the scanner and every view it hands out.
    explicit Scanner(QByteArrayView text)
        : _text(text)
    {}

    // A false return can come without an error: word() fails silently, so value() adds the reason
    // itself.
    bool failed() const { return !_error.isEmpty(); }
    const QString &error() const { return _error; }
    qsizetype position() const { return _at; }
    // Trailing blanks are consumed here, so text ending in blanks or a newline still counts as at
    // its end.
    bool atEnd()
    {
        skipBlanks();
        return _at == _text.size();
    }

    // Only the four JSON blank characters are skipped; any other byte stops the scan.
    void skipBlanks()
    {
        while (_at < _text.size()) {
            const char c = _text[_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++_at;
        }
    }

    // Blanks are skipped first, so callers never skip them before a separator.
    bool expect(char c)
    {
        skipBlanks();
        if (_at < _text.size() && _text[_at] == c) {
            ++_at;
            return true;
        }
        return fail(QStringLiteral("'%1' expected").arg(QLatin1Char(c)));
    }

    bool peekIs(char c)
    {
        skipBlanks();
        return _at < _text.size() && _text[_at] == c;
    }

    // Skips one value; `start` and `end` say where it lies.
    bool value(qsizetype *start, qsizetype *end, int depth = 0)
    {
        skipBlanks();
        // Depth counts enclosing containers: members of the top object are at depth 1, and
        // anything past maxDepth is refused before recursing.
        if (_at >= _text.size())
            return fail(QStringLiteral("a value expected"));
        if (depth > maxDepth)
            return fail(QStringLiteral("nested too deeply"));
        *start = _at;
        const char c = _text[_at];
        bool ok = false;
        // Nested objects are checked but not collected (no members given), so only top-level keys
        // are recorded.
        if (c == '{')
            ok = object(depth, nullptr);
        else if (c == '[')
            ok = array(depth);
        else if (c == '"')
            ok = string();
        else if (c == '-' || (c >= '0' && c <= '9'))
            ok = number();
        else
            ok = word("true") || word("false") || word("null")
                 || fail(QStringLiteral("unexpected character at %1").arg(_at));
        *end = _at;
        return ok;
    }

    // An object; its members go to `members` when given.
    bool object(int depth, JsonMembers *members)
    {
        if (!expect('{'))
            return false;
        if (peekIs('}'))
            return expect('}');
        for (;;) {
            skipBlanks();
            const qsizetype keyStart = _at;
            // string() stops just past the closing quote, so the key is the bytes between the
            // quotes: for "ab" starting at 10, _at ends at 14 and the slice is 2 bytes from 11.
            // Escapes stay undecoded.
            if (!peekIs('"') || !string())
                return fail(QStringLiteral("a key expected at %1").arg(keyStart));
            const QByteArrayView key = _text.sliced(keyStart + 1, _at - keyStart - 2);
            if (!expect(':'))
                return false;
            qsizetype start = 0;
            qsizetype end = 0;
            if (!value(&start, &end, depth + 1))
                return false;
            if (members)
                members->values.insert(key.toByteArray(), _text.sliced(start, end - start));
            // After a comma the loop demands a key, so a trailing comma before '}' fails.
            if (peekIs(','))
                expect(',');
            else
                return expect('}');
        }
    }

private:
    static constexpr int maxDepth = 256;

    // Only the first reason is kept: outer callers call fail() again after an inner failure, and
    // the innermost reason must survive.
    bool fail(const QString &reason)
    {
        if (_error.isEmpty())
            _error = reason;
        return false;
    }

    bool array(int depth)
    {
        if (!expect('['))
            return false;
        if (peekIs(']'))
            return expect(']');
        for (;;) {
            qsizetype start = 0;
            qsizetype end = 0;
            if (!value(&start, &end, depth + 1))
                return false;
            if (peekIs(','))
                expect(',');
            else
                return expect(']');
        }
    }

    bool string()
    {
        // Callers have already checked that this byte is the quote.
        ++_at; // the opening quote
        while (_at < _text.size()) {
            const auto c = static_cast<unsigned char>(_text[_at]);
            if (c == '"') {
                ++_at;
                return true;
            }
            // Raw control bytes are forbidden; bytes of 0x80 and above pass unchecked, so UTF-8 is
            // not validated here.
            if (c < 0x20)
                return fail(QStringLiteral("a control character in a string at %1").arg(_at));
            if (c == '\\') {
                ++_at;
                if (_at >= _text.size())
                    break;
                const char escaped = _text[_at];
                if (escaped == 'u') {
                    // Checks the four bytes after 'u'. Moving on by 4 leaves _at on the last hex
                    // digit, and the step at the end of the loop passes it.
                    for (int i = 1; i <= 4; ++i) {
                        if (_at + i >= _text.size()
                            || !std::isxdigit(static_cast<unsigned char>(_text[_at + i])))
                            return fail(QStringLiteral("a bad escape at %1").arg(_at));
                    }
                    _at += 4;
                } else if (!QByteArrayView("\"\\/bfnrt").contains(escaped)) {
                    return fail(QStringLiteral("a bad escape at %1").arg(_at));
                }
            }
            ++_at;
        }
        return fail(QStringLiteral("a string without its end"));
    }

    bool digits()
    {
        const qsizetype from = _at;
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9')
            ++_at;
        return _at > from;
    }

    bool number()
    {
        const qsizetype from = _at;
        if (_text[_at] == '-')
            ++_at;
        // A lone 0 ends the integer part, so in "01" the 1 is left over and the caller's separator
        // check fails.
        if (_at < _text.size() && _text[_at] == '0')
            ++_at;
        else if (!digits())
            return fail(QStringLiteral("a bad number at %1").arg(from));
        if (_at < _text.size() && _text[_at] == '.') {
            ++_at;
            if (!digits())
                return fail(QStringLiteral("a bad number at %1").arg(from));
        }
        if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
            ++_at;
            if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-'))
                ++_at;
            if (!digits())
                return fail(QStringLiteral("a bad number at %1").arg(from));
        }
        // A number too large or too small for a double is refused by Qt's reader, and
        // so here: what this takes must read back as the same JSON.
        bool fits = false;
        _text.sliced(from, _at - from).toByteArray().toDouble(&fits);
        if (!fits)
            return fail(QStringLiteral("a number out of range at %1").arg(from));
        return true;
    }

    bool word(const char *literal)
    {
        const QByteArrayView expected(literal);
        if (_text.sliced(_at).startsWith(expected)) {
            _at += expected.size();
            return true;
        }
        return false;
    }

    QByteArrayView _text;
    qsizetype _at = 0;
    QString _error;
};

} // namespace

std::optional<QByteArrayView> JsonMembers::value(const QByteArray &key) const
{
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<JsonMembers> JsonMembers::read(QByteArrayView text, QString *error)
{
    Scanner scanner(text);
    JsonMembers members;
    // Text not starting with '{' after blanks fails with no scanner error and reads as "not a JSON
    // object".
    const bool ok = scanner.peekIs('{') ? scanner.object(0, &members) : false;
    QString reason;
    if (!ok)
        reason = scanner.failed() ? scanner.error() : QStringLiteral("not a JSON object");
    else if (!scanner.atEnd())
        reason = QStringLiteral("text after the object at %1").arg(scanner.position());
    if (reason.isEmpty())
        return members;
    if (error)
        *error = reason;
    return std::nullopt;
}

std::optional<QString> jsonStringValue(QByteArrayView text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    const QByteArrayView inside = text.sliced(1, text.size() - 2);
    // Most references are plain: no escape to read.
    if (!inside.contains('\\') && !inside.contains('"'))
        return QString::fromUtf8(inside);
    QJsonParseError error{};
    // The text is read as the only element of a list, and Qt decodes the escapes.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + text.toByteArray() + QByteArray("]"), &error);
    // Text such as "a","b" parses as two elements and is refused.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1
        || !document.array().at(0).isString())
        return std::nullopt;
    return document.array().at(0).toString();
}

} // namespace tessaro
