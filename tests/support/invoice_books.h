#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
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
    // Until heal(), every sale not booked yet is refused with `reason`, by either road:
    // a 422 to its POST, a refused result to its push. Nothing is booked.
    void refuseWith(const QString &reason) { _refusal = reason; }
    void heal()
    {
        _fault = Fault::none;
        _refusal.clear();
    }

    const QList<Entry> &entries() const { return _entries; }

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

    FakeReply post(const RecordedRequest &request)
    {
        const QString key = QString::fromUtf8(request.header("idempotency-key"));
        if (_fault == Fault::dropUnbooked)
            return FakeReply::drop();
        if (_fault == Fault::holdUnbooked)
            return FakeReply::silence();
        int number = _byKey.value(key);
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
        default:
            return saved(number);
        }
    }

    FakeReply push(const RecordedRequest &request)
    {
        QJsonArray results;
        for (const QJsonValue &value : request.json().toObject().value(QStringLiteral("bills")).toArray()) {
            const QJsonObject bill = value.toObject();
            const QString ref = bill.value(QStringLiteral("clientRef")).toString();
            if (!_byClientRef.contains(ref) && !_refusal.isEmpty()) {
                results.append(QJsonObject{{"clientRef", ref}, {"ok", false}, {"error", _refusal}});
                continue;
            }
            if (!_byClientRef.contains(ref))
                _byClientRef.insert(ref, book(QStringLiteral("push"), ref,
                                              bill.value(QStringLiteral("invoice")).toObject()));
            results.append(QJsonObject{{"clientRef", ref}, {"ok", true}});
        }
        return FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"results", results}}}});
    }

    int _lateMs;
    Fault _fault = Fault::none;
    QString _refusal;
    QHash<QString, int> _byKey;
    QHash<QString, int> _byClientRef;
    QList<Entry> _entries;
};

} // namespace tessaro::test
