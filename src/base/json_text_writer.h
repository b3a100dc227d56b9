#pragma once

#include <cstddef>
#include <type_traits>

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

#include "base/exact_amount.h"

namespace tessaro {

// Writes compact JSON text straight from values, byte for byte as
// QJsonDocument::toJson(QJsonDocument::Compact) writes a QJsonObject holding the same
// values, without building that object first: a bill written this way costs a small
// fraction of building and writing a QJsonObject, and its text can be sent and stored
// as it is.
//
// Qt's text is kept only when the caller writes an object's keys in QJsonObject's order
// (sorted, compared as UTF-16), each once. Numbers are whole numbers or exact figures,
// never doubles: a figure goes as the decimal it is, which a double would change past
// its fifteenth digit.
class JsonTextWriter
{
public:
    // `expectedSize`: about how long the text will be, to spare growing it bit by bit.
    explicit JsonTextWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // A key or a fixed word spelled out in the program as a literal ("batchId"):
    // printable ASCII without a quote or a backslash, which JSON writes as it is.
    // Checked when the program is built, so that writing it is one copy; a word that
    // fails the check does not compile, and goes as a QStringView instead. Taken
    // implicitly from the literal, so that a call reads as the text it writes.
    class PlainWord
    {
    public:
        template <std::size_t size>
        consteval PlainWord(const char (&word)[size])
            : _word(word)
            , _size(qsizetype(size) - 1)
        {
            for (std::size_t i = 0; i + 1 < size; ++i) {
                const auto unit = static_cast<unsigned char>(word[i]);
                if (unit < 0x20 || unit > 0x7f || unit == '"' || unit == '\\')
                    throw "This word needs an escape: write it as a QStringView.";
            }
        }
        const char *data() const { return _word; }
        qsizetype size() const { return _size; }

    private:
        const char *_word;
        qsizetype _size;
    };

    // The next member's key; its value follows with one of the calls below.
    void key(PlainWord name);
    void key(QLatin1StringView name);
    void key(QStringView name);

    // A number goes by whole() or figure(), never as a double, which changes a figure
    // past its fifteenth digit; nor as a bare 0, which would read as an empty text.
    template <typename Number>
    requires std::is_arithmetic_v<Number>
    void value(Number) = delete;
    // A whole number (an id, a count), as QJsonValue writes one within 2^53.
    void whole(qint64 number);
    // An exact figure as a JSON number in plain decimal text, never with an exponent:
    // rounded once to `places` decimals, halves away from zero, its trailing zeros and
    // point dropped (41.305 at 2 places is 41.31, 100.50 is 100.5, 7 is 7), as
    // QJsonValue(double) writes the same decimal. A sign never stands before 0.
    void value(const ExactAmount &amount, int places);
    // A figure sent unrounded: a decimal of up to 17 significant digits as it is (a
    // typed quantity or discount percent), any other figure, such as a quotient no
    // decimal writes (a strip's price over its pack, 180.85 / 15), rounded once to 17
    // significant digits (12.056666666666667). Seventeen digits are what a double needs
    // to come back to itself: a server that reads the number as a double gets the one
    // nearest to the exact quotient, as it always has, quantity times it is the strip's
    // amount to far less than half a paisa, and the text reads back as the exact
    // quotient (ExactAmount::fromSentQuotient()).
    void figure(const ExactAmount &amount);
    void value(PlainWord text);
    void value(QStringView text);
    void value(QLatin1StringView text);
    void null();
    // JSON text written before (an object or array in compact form, or a scalar), put in
    // as it is.
    void rawValue(QByteArrayView json);

    // The text written so far; the writer is empty afterwards.
    QByteArray take();

private:
    void beforeValue();

    // The text is written straight into the bytes that take() hands over, allocated once
    // at the expected size (grown only past it): _text's first _length bytes.
    QByteArray _text;
    qsizetype _length = 0;
    // The open object or array already holds a member, so the next one needs a comma.
    bool _hasMember = false;
    // A key was written and waits for its value.
    bool _afterKey = false;
};

} // namespace tessaro
