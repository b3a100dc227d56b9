#pragma once

#include <string>

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

namespace tessaro {

// Writes compact JSON text straight from values, byte for byte as
// QJsonDocument::toJson(QJsonDocument::Compact) writes a QJsonObject holding the same
// values, without building that object first: a bill written this way costs a small
// fraction of building and writing a QJsonObject, and its text can be sent and stored
// as it is.
//
// Qt's text is kept only when the caller writes as a QJsonObject would hold things:
// - an object's keys in QJsonObject's order (sorted, compared as UTF-16), each once;
// - a number given as double is what QJsonValue(double) holds: a whole number within
//   2^53 is written as an integer ("-0" too becomes "0"), any other finite number in
//   the shortest form that reads back the same, and NaN or infinity as null.
class JsonTextWriter
{
public:
    // `expectedSize`: about how long the text will be, to spare growing it bit by bit.
    explicit JsonTextWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The next member's key; its value follows with one of the calls below.
    void key(QLatin1StringView name);
    void key(QStringView name);

    void value(double number);
    void value(QStringView text);
    void value(QLatin1StringView text);
    void null();
    // JSON text written before (an object or array in compact form, or a scalar), put in
    // as it is.
    void rawValue(QByteArrayView json);

    // No NaN or infinity was given to value(double): JSON cannot carry them, and the
    // text holds null in their place.
    bool allFinite() const { return _allFinite; }

    // The text written so far; the writer is empty afterwards.
    QByteArray take();

private:
    void beforeValue();

    // Grown a character at a time, which a std::string does inline and QByteArray does not.
    std::string _text;
    // The open object or array already holds a member, so the next one needs a comma.
    bool _hasMember = false;
    // A key was written and waits for its value.
    bool _afterKey = false;
    bool _allFinite = true;
};

} // namespace tessaro
