#pragma once

#include <optional>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include "support/fake_http_server.h"

namespace tessaro::test {

// A server's books of sales, kept as a real one may keep them: a POST "/invoices" is
// booked once per idempotency key (the same key again is answered as the first time),
// a pushed bill once per client reference, and the two are kept apart: nothing says
// they are one namespace. Each booking takes its items' quantities from stock.
class InvoiceBooks
{
public:
    enum class Fault {
        none,
        // The connection closes before the server reads the sale.
        dropUnbooked,
        // Booked, then the connection closes without a reply.
        loseReply,
        // Booked, then answered 502.
        errorAfterBooking,
        // Booked, answered only after `lateMs`.
        answerLate,
        // Never answered, nothing booked: the sale never got through.
        holdUnbooked,
        // Booked and never answered.
        holdBooked,
        // Booked, then the connection closes without a reply and the next connections
        // are refused until the server is reopened (a restart of the server or of its
        // gateway).
        bookThenRefuseConnections,
        // Refused (422), nothing booked; a push refuses each of its bills.
        refuse,
    };

    struct Entry
    {
        // "post" or "push".
        QString road;
        QString ref;
        QJsonObject invoice;
    };

    InvoiceBooks(FakeHttpServer &server, int lateMs)
        : _lateMs(lateMs)
    {
        server.setHandler("POST", QStringLiteral("/api/v1/invoices"),
                          [this](const RecordedRequest &request) { return post(request); });
        server.setHandler("POST", QStringLiteral("/api/v1/sync/push/offline-invoices"),
                          [this](const RecordedRequest &request) { return push(request); });
    }

    // The fault every POST "/invoices" meets until heal().
    void setFault(Fault fault) { _fault = fault; }
    // The fault every push meets until heal(): only loseReply, errorAfterBooking and
    // refuse.
    void setPushFault(Fault fault) { _pushFault = fault; }
    // Every answer, of either road, waits for `gate` until heal(); the bills are
    // booked (or not) as they arrive.
    void holdAnswersBy(std::shared_ptr<FakeReplyGate> gate) { _gate = std::move(gate); }
    // Until heal(), a POST under a key already booked is answered with `reply` instead of
    // as the first time: a server still working on the first copy (409), one that lost its
    // keys (a fresh database), or a gateway or an auth layer in front of it. A push under
    // a key already heard is answered so too.
    void answerBookedKeysWith(FakeReply reply) { _bookedKeyAnswer = std::move(reply); }
    // Until heal(), every request of either road is answered with `reply` by a gateway in
    // front of the server, which never hears it: nothing is booked.
    void answerUnforwardedWith(FakeReply reply) { _unforwardedAnswer = std::move(reply); }
    // Until heal(), every sale not booked yet is refused with `reason`, by either road:
    // a 422 to its POST, a refused result to its push. Nothing is booked.
    void refuseWith(const QString &reason) { _refusal = reason; }
    void heal()
    {
        _fault = Fault::none;
        _pushFault = Fault::none;
        _gate.reset();
        _refusal.clear();
        _bookedKeyAnswer.reset();
        _unforwardedAnswer.reset();
    }

    // How many times the bill of reference (or key) `ref` was booked, by either road.
    int timesBooked(const QString &ref) const
    {
        int times = 0;
        for (const Entry &entry : _entries)
            times += entry.ref == ref ? 1 : 0;
        return times;
    }

    const QList<Entry> &entries() const { return _entries; }
    // How many copies met the answer of answerBookedKeysWith().
    int bookedKeyAnswers() const { return _bookedKeyAnswers; }

    // The bookings holding batch `batchId`.
    QList<Entry> bookedWith(qint64 batchId) const
    {
        QList<Entry> found;
        for (const Entry &entry : _entries) {
            for (const QJsonValue &item : entry.invoice.value(QStringLiteral("items")).toArray()) {
                if (item.toObject().value(QStringLiteral("batchId")).toInteger() == batchId) {
                    found.append(entry);
                    break;
                }
            }
        }
        return found;
    }

    // The quantity of batch `batchId` the bookings took from stock.
    double stockTaken(qint64 batchId) const
    {
        double taken = 0;
        for (const Entry &entry : _entries) {
            for (const QJsonValue &item : entry.invoice.value(QStringLiteral("items")).toArray()) {
                const QJsonObject line = item.toObject();
                if (line.value(QStringLiteral("batchId")).toInteger() == batchId)
                    taken += line.value(QStringLiteral("quantity")).toDouble();
            }
        }
        return taken;
    }

private:
    static FakeReply saved(int number)
    {
        return FakeReply::json(201, QJsonObject{{"data", QJsonObject{{"invoiceId", number},
                                                                     {"invoiceNumber", QStringLiteral("INV-%1")
                                                                                           .arg(number)}}}});
    }

    int book(const QString &road, const QString &ref, const QJsonObject &invoice)
    {
        _entries.append({road, ref, invoice});
        return int(_entries.size());
    }

    FakeReply held(FakeReply reply) const { return _gate ? reply.heldBy(_gate) : reply; }

    FakeReply post(const RecordedRequest &request)
    {
        return _unforwardedAnswer ? *_unforwardedAnswer : held(postNow(request));
    }

    FakeReply postNow(const RecordedRequest &request)
    {
        const QString key = QString::fromUtf8(request.header("idempotency-key"));
        if (_fault == Fault::dropUnbooked)
            return FakeReply::drop();
        if (_fault == Fault::holdUnbooked)
            return FakeReply::silence();
        if (_fault == Fault::refuse)
            return FakeReply::json(422, QJsonObject{{"message", "Insufficient stock"}});
        int number = _byKey.value(key);
        if (number && _bookedKeyAnswer) {
            ++_bookedKeyAnswers;
            return *_bookedKeyAnswer;
        }
        if (!number && !_refusal.isEmpty())
            return FakeReply::json(422, QJsonObject{{"message", _refusal}});
        if (key.isEmpty() || !number) {
            number = book(QStringLiteral("post"), key, request.json().toObject());
            if (!key.isEmpty())
                _byKey.insert(key, number);
        }
        switch (_fault) {
        case Fault::loseReply:
            return FakeReply::drop();
        case Fault::errorAfterBooking:
            return FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}});
        case Fault::answerLate:
            return saved(number).after(_lateMs);
        case Fault::holdBooked:
            return FakeReply::silence();
        case Fault::bookThenRefuseConnections:
            return FakeReply::dropAndRefuse();
        default:
            return saved(number);
        }
    }

    FakeReply push(const RecordedRequest &request)
    {
        if (_unforwardedAnswer)
            return *_unforwardedAnswer;
        const QByteArray key = request.header("idempotency-key");
        if (_bookedKeyAnswer && _pushKeys.contains(key)) {
            ++_bookedKeyAnswers;
            return *_bookedKeyAnswer;
        }
        _pushKeys.insert(key);
        QJsonArray results;
        for (const QJsonValue &value : request.json().toObject().value(QStringLiteral("bills")).toArray()) {
            const QJsonObject bill = value.toObject();
            const QString ref = bill.value(QStringLiteral("clientRef")).toString();
            if (_pushFault == Fault::refuse) {
                results.append(
                    QJsonObject{{"clientRef", ref}, {"ok", false}, {"error", "Insufficient stock"}});
                continue;
            }
            if (!_byClientRef.contains(ref) && !_refusal.isEmpty()) {
                results.append(QJsonObject{{"clientRef", ref}, {"ok", false}, {"error", _refusal}});
                continue;
            }
            if (!_byClientRef.contains(ref))
                _byClientRef.insert(ref, book(QStringLiteral("push"), ref,
                                              bill.value(QStringLiteral("invoice")).toObject()));
            results.append(QJsonObject{{"clientRef", ref}, {"ok", true}});
        }
        if (_pushFault == Fault::errorAfterBooking)
            return held(FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}));
        if (_pushFault == Fault::loseReply)
            return FakeReply::drop();
        return held(FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"results", results}}}}));
    }

    int _lateMs;
    Fault _fault = Fault::none;
    Fault _pushFault = Fault::none;
    std::shared_ptr<FakeReplyGate> _gate;
    QString _refusal;
    std::optional<FakeReply> _bookedKeyAnswer;
    std::optional<FakeReply> _unforwardedAnswer;
    QHash<QString, int> _byKey;
    QHash<QString, int> _byClientRef;
    QSet<QByteArray> _pushKeys;
    int _bookedKeyAnswers = 0;
    QList<Entry> _entries;
};

} // namespace tessaro::test
