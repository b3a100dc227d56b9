#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// What the 2xx answering one write must say for the write to count as booked: the
// server's envelope (envelope::isSuccessEnvelope), and, where its "data" carries the
// booking, that it is this booking: its subject and its figures as they were sent. A
// gateway's "{}", a "success": false, or the answer to another write fails it, and the
// write stays unknown: kept, and sent again under its key. Used as a write's AnswerCheck.
class AnswerExpectation
{
public:
    enum class Data {
        // The server may answer with the envelope alone; what "data" carries is checked.
        Optional,
        // The answer is the record under "data": without it nothing says what was booked.
        Required,
    };

    explicit AnswerExpectation(Data data);

    // The answer to an edit of record `id`, or to a create (no `id`) of the record whose
    // JSON text went as `sentText`: the record under "data", with the id edited, or with
    // an id and the name sent.
    static AnswerExpectation record(const QByteArray &sentText, std::optional<qint64> id);
    // The answer to a change of record `id` that carries no record back (a delete, a
    // switch): the envelope, and this record wherever "data" names one.
    static AnswerExpectation of(qint64 id);

    // "data"'s `key` is `amount`, exactly, however it is written (a number, a decimal
    // text): a figure the server books differently is not this booking.
    AnswerExpectation &figure(QString key, ExactAmount amount);
    // "data"'s `key` is the record `id`, when it names one (or must, when `required`).
    AnswerExpectation &id(QString key, qint64 id, bool required = false);
    // "data"'s `key` names a record, whichever.
    AnswerExpectation &anyId(QString key);
    // "data"'s `key` is `text`, blanks around it aside, when it carries one (or must,
    // when `required`). Names are compared without case: a server may capitalise them.
    AnswerExpectation &text(QString key, QString text, bool required = false,
                            Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

    // The record under "data" is one `read` takes without an error (an AppError): a
    // booking's answer read after it was booked must not fail then.
    AnswerExpectation &readBy(std::function<void(const QJsonObject &record)> read);

    bool operator()(const QJsonValue &body) const;

private:
    struct Field
    {
        enum class Kind {
            Figure,
            Id,
            Text,
        };
        Kind kind;
        QString key;
        bool required;
        std::optional<ExactAmount> amount;
        std::optional<qint64> id;
        QString text;
        Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;

        bool matches(const QJsonValue &value) const;
    };

    Data _data;
    QList<Field> _fields;
    std::function<void(const QJsonObject &)> _read;
};

} // namespace tessaro
