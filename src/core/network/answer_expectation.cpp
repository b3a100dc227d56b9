/*
 * Collects field checks on the "data" object of a write's reply and runs them when the expectation
 * is called on a reply body. The factories record and of choose whether "data" must be present and
 * seed id and name checks, and figure, id, anyId and text append more checks, returning the object
 * for chaining. operator() first requires the success envelope, then applies each check in order,
 * where a missing or null field fails only if required, and last runs the optional reader, turning
 * an AppError from it into a mismatch.
 */
#include "core/network/answer_expectation.h"

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>

#include "base/app_error.h"
#include "base/json_exact.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

AnswerExpectation::AnswerExpectation(Data data)
    : _data(data)
{}

AnswerExpectation AnswerExpectation::record(const QByteArray &sentText, std::optional<qint64> id)
{
    // Required: a create's answer without a record under "data" says nothing of which record was
    // made.
    AnswerExpectation expected(Data::Required);
    // An edit is named by its record's id; a new record, which has none yet, by the name
    // it was made with.
    if (id)
        return expected.id(QStringLiteral("id"), *id, true);
    expected.anyId(QStringLiteral("id"));
    // Text that is not a JSON object, or has no string "name", adds no name check, leaving only
    // the need for some id.
    const QJsonValue name = QJsonDocument::fromJson(sentText).object().value(QStringLiteral("name"));
    if (name.isString())
        expected.text(QStringLiteral("name"), name.toString(), false, Qt::CaseInsensitive);
    return expected;
}

AnswerExpectation AnswerExpectation::of(qint64 id)
{
    return AnswerExpectation(Data::Optional).id(QStringLiteral("id"), id);
}

AnswerExpectation &AnswerExpectation::figure(QString key, ExactAmount amount)
{
    // Always required, so an answer lacking the amount fails.
    _fields.append({Field::Kind::Figure, std::move(key), true, amount, std::nullopt, {}});
    return *this;
}

AnswerExpectation &AnswerExpectation::id(QString key, qint64 id, bool required)
{
    _fields.append({Field::Kind::Id, std::move(key), required, std::nullopt, id, {}});
    return *this;
}

AnswerExpectation &AnswerExpectation::anyId(QString key)
{
    _fields.append({Field::Kind::Id, std::move(key), true, std::nullopt, std::nullopt, {}});
    return *this;
}

AnswerExpectation &AnswerExpectation::text(QString key, QString text, bool required,
                                           Qt::CaseSensitivity sensitivity)
{
    // Trimmed once here, to match the trimming of the received value in matches.
    _fields.append({Field::Kind::Text, std::move(key), required, std::nullopt, std::nullopt, text.trimmed(),
                    sensitivity});
    return *this;
}

AnswerExpectation &AnswerExpectation::readBy(std::function<void(const QJsonObject &record)> read)
{
    _read = std::move(read);
    return *this;
}

bool AnswerExpectation::Field::matches(const QJsonValue &value) const
{
    switch (kind) {
    case Kind::Figure:
        return json::lenientExact(value) == amount;
    case Kind::Id: {
        // Ids come as JSON numbers, or as their digits from servers that write keys as text.
        std::optional<qint64> named;
        // A number with a fraction, such as 12.5, names no id; 12.0 reads as 12.
        if (value.isDouble() && std::trunc(value.toDouble()) == value.toDouble())
            named = qint64(value.toDouble());
        else if (bool ok = false; value.isString()) {
            // " 42 " reads as 42 after trimming; "42a" fails conversion and names no id.
            named = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                named.reset();
        }
        // With no expected id (anyId), any readable id passes.
        return named && (!id || *named == *id);
    }
    case Kind::Text:
        return value.isString() && value.toString().trimmed().compare(text, sensitivity) == 0;
    }
    return false;
}

bool AnswerExpectation::operator()(const QJsonValue &body) const
{
    if (!envelope::isSuccessEnvelope(body))
        return false;
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    // Missing or null "data" passes only under Data::Optional; any non-object value fails below.
    if (data.isUndefined() || data.isNull())
        return _data == Data::Optional;
    if (!data.isObject())
        return false;
    const QJsonObject record = data.toObject();
    for (const Field &field : _fields) {
        const QJsonValue value = record.value(field.key);
        if (value.isUndefined() || value.isNull()) {
            if (field.required)
                return false;
            continue;
        }
        if (!field.matches(value))
            return false;
    }
    if (_read) {
        try {
            _read(record);
        } catch (const AppError &) {
            return false;
        }
    }
    return true;
}

} // namespace tessaro
