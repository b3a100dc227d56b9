#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"

namespace tessaro {

// A booking whose request went out and got no answer that tells whether the server
// took it: it may be booked. Its key and body are what a safe second try must send.
struct PendingBooking
{
    QString action;
    // What it is, as the clerk knows it: "The payment of ₹250.00".
    QString description;
    QJsonValue body;
    QByteArray key;
    QDateTime sentAt;
    // The clerk had the subject reloaded since: dropping it is offered then.
    bool checked = false;

    // "The payment of ₹250.00 sent at 14:02 got no answer; the server may have recorded it."
    QString question() const;
};

// What the clerk decided about a pending booking before starting it again.
enum class PendingChoice {
    SendAgain,  // the same key and body: booked once whatever happened before
    CheckFirst, // reload the subject from the server and decide then
    Drop,       // the server shows it did not book it: forget it
    Leave,      // do nothing now
};

// Every user action of the signed-in session that books money or moves stock, each
// named by what it does to what ("customer-payment/12", "return-cancel/7"). One holder
// serves the whole session, so no dialog or page that closes takes a booking with it:
// - while an action runs it cannot start again;
// - its key is made once and kept until the outcome is known: a 2xx (booked) or a 4xx
//   other than 408 and 429 (refused);
// - a time-out, a dropped connection, 408, 429 or a 5xx leave it pending with its key
//   and body; starting it again first asks the clerk (the prompt), and a second try
//   sends the pending body under the pending key, never edited figures under it.
class BookingActions : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // One start of an action: what to call it and what it sends.
    struct Booking
    {
        QString action;
        QString description;
        QJsonValue body;
    };
    using Sender = std::function<QCoro::Task<void>(QByteArray key, QJsonValue body)>;
    using Prompt = std::function<QCoro::Task<PendingChoice>(PendingBooking pending)>;

    bool isRunning(const QString &action) const { return _running.contains(action); }
    std::optional<PendingBooking> pending(const QString &action) const;
    // Oldest first.
    QList<PendingBooking> pendingBookings() const;

    // Asks the clerk about a pending booking being started again. Without one, a second
    // try sends it again: that is safe, and leaves the clerk no worse off.
    void setPrompt(Prompt prompt) { _prompt = std::move(prompt); }

    // How a try ended, as far as the key is concerned.
    enum class Outcome {
        Booked,   // any 2xx: the next press is a new action
        Refused,  // a 4xx other than 408 and 429: nothing booked, a corrected try is new
        NoAnswer, // it may have been booked: the key and body wait for the clerk
    };
    // The outcome of a try that threw `failure`.
    static Outcome outcomeOf(std::exception_ptr failure);
    // What the clerk reads of a write that threw `failure` when the server may have taken
    // it (NoAnswer): never that it failed, and, for a booking kept to be sent again
    // (UnconfirmedBooking), that the next try asks first. Nothing for a read or a failure
    // that settled it: the caller tells that one as it did.
    static std::optional<QString> unconfirmedText(std::exception_ptr failure);

    // Runs the booking: false at once while it runs already, or when the clerk chose
    // not to send it now (the caller then reloads its subject from the server, which is
    // what "Check first" asks for). A pending one is asked about first, and a second try
    // sends the pending body. A failure is rethrown once the key is settled; one that
    // leaves the booking pending, as an UnconfirmedBooking.
    QCoro::Task<bool> run(Booking booking, Sender send);
    // The same for an action whose body the sender makes itself, the same on every try.
    QCoro::Task<bool> run(QString action, QString description,
                          std::function<QCoro::Task<void>(QByteArray key)> send);

    // The clerk has seen on the server that the pending booking was not booked.
    void drop(const QString &action);
    // The session ended: nothing of it is sent again under its keys.
    void clear();

signals:
    void runningChanged(const QString &action);
    // The server took `action`: whatever still offers it shows an old state.
    void booked(const QString &action);
    void pendingChanged();

private:
    void finish(const QString &action, Outcome outcome);

    QSet<QString> _running;
    QHash<QString, PendingBooking> _pending;
    Prompt _prompt;
    // Counts the sessions ended: a try still under way when its session ended leaves
    // nothing pending for the next one.
    quint64 _session = 0;
};

// The bookings of the signed-in session.
extern const Provider<BookingActions> bookingActionsProvider;

} // namespace tessaro
