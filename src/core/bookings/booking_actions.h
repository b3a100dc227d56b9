#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPromise>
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
    // What "Check first" found of it on the server, in the clerk's words; empty until
    // a check told something.
    QString found;
    // The clerk said the figures on screen are another booking, to go under a new key
    // once this one is booked; not kept on disk: the next press asks again.
    bool anotherWaits = false;
    // What its last try heard: no reply at all, a reply that does not settle it (a
    // gateway's 502, a 503), or, for one kept from an earlier session, nothing known.
    enum class Heard {
        Unknown,
        NoReply,
        Reply,
    };
    Heard heard = Heard::Unknown;
    // The status of that reply.
    int status = 0;
    // Why this computer cannot read it as a booking (its text, or whose it is); empty
    // for one it can. Such a one names no subject and is sent again by nothing: it
    // stays kept, and is told, so that nobody enters it again unknowing.
    QString unreadable;

    // "The payment of ₹250.00 sent at 14:02 got no answer; the server may have recorded
    // it.", told by what was heard: a reply is named by its status, and never called no
    // answer.
    QString question() const;
    // The same, told as a session begins with it still waiting: the question, and that
    // the next try asks about it first.
    QString keptNotice() const;
};

// Where each booking is kept from before its request leaves until its answer is known,
// so that a crash or a sign-out forgets none (BookingJournal, on this computer).
class BookingStore
{
public:
    virtual ~BookingStore() = default;
    // Completes once `booking` (its key, action, description, body and the time it is
    // sent) is written for business `tenantId`; `again` for a second try under a key
    // written before. Throws when it cannot be written: the booking is then not sent.
    virtual QCoro::Task<void> write(PendingBooking booking, std::optional<qint64> tenantId, bool again) = 0;
    // The answer of the booking under `key` is known: it is forgotten.
    virtual QCoro::Task<void> remove(QByteArray key) = 0;
    // Every booking of `tenantId` whose answer never came, oldest first: a subject may
    // have more than one.
    virtual QCoro::Task<QList<PendingBooking>> unanswered(std::optional<qint64> tenantId) = 0;
};

// What the clerk decided about a pending booking before starting it again.
enum class PendingChoice {
    SendAgain,  // "The same one": the kept key and body, booked once whatever happened
                // before; the figures on screen do not go
    AnotherOne, // the kept key and body, then, once that is booked, the figures on screen
                // under a new key: two bookings
    CheckFirst, // ask the server about it (or reload the subject) and decide then
    Drop,       // the server shows it did not book it: forget it
    Leave,      // do nothing now
    ReadAgain,  // the kept bookings could not be read: try reading them again
};

struct KeptVersusTyped;

// Every user action of the signed-in session that books money or moves stock, each
// named by what it does to what ("customer-payment/12", "return-cancel/7"). One holder
// serves the whole session, so no dialog or page that closes takes a booking with it:
// - while an action runs it cannot start again;
// - its key is made once and kept until the outcome is known: a 2xx carrying the
//   write's answer (booked) or the server's own refusal (see verdictOf);
// - any other answer (a time-out, a dropped connection, 409, 423, a redirect, a
//   gateway's page, a 2xx that is not the answer, a 5xx) leaves it pending with its key
//   and body; starting it again first asks the clerk (the prompt), even when the figures
//   on screen are the same: equal figures are one booking only when the clerk says so.
//   A second try sends the pending body under the pending key, never edited figures
//   under it; "Another one" sends the figures on screen next, under a new key, and only
//   once the kept one is booked and no other of the subject is kept. A subject with
//   several kept is asked about each, oldest first, one press at a time;
// - with a store, every booking is written there before it is sent and stays there until
//   its answer is known: a session of the same business that begins later (after a crash,
//   or a sign-out) finds it pending as it was, and tells the clerk of it once.
class BookingActions : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~BookingActions() override;

    // What the server shows of a kept booking, as "Check first" tells the clerk after
    // "Checked on the server: ": that it holds it, or not yet. Throws when it cannot tell.
    using Check = std::function<QCoro::Task<QString>(PendingBooking kept)>;

    // One start of an action: what to call it and what it sends.
    struct Booking
    {
        QString action;
        QString description;
        QJsonValue body;
        // None: "Check first" leaves the caller to reload the subject for the clerk.
        Check check = {};
    };
    using Sender = std::function<QCoro::Task<void>(QByteArray key, QJsonValue body)>;
    // Asked with the kept booking and what is on screen now (see KeptVersusTyped).
    using Prompt = std::function<QCoro::Task<PendingChoice>(KeptVersusTyped question)>;

    bool isRunning(const QString &action) const { return _running.contains(action); }
    // The oldest pending booking of `action`: the one its next press asks about.
    std::optional<PendingBooking> pending(const QString &action) const;
    // Every pending booking, each under its own key, oldest first.
    QList<PendingBooking> pendingBookings() const;

    // Asks the clerk about a pending booking being started again. Without one, a second
    // try sends it again: that is safe, and leaves the clerk no worse off. Without one,
    // while the kept bookings could not be read, nothing is sent.
    void setPrompt(Prompt prompt) { _prompt = std::move(prompt); }
    // Where bookings are kept until their answer is known; without one they live in
    // memory only.
    void setStore(std::shared_ptr<BookingStore> store) { _store = std::move(store); }

    // How a try ended, as far as the key is concerned.
    enum class Outcome {
        Booked,   // a 2xx with the write's answer: the next press is a new action
        Refused,  // the server's own refusal: nothing booked, a corrected try is new
        NoAnswer, // it may have been booked: the key and body wait for the clerk
    };
    // The outcome of a try that threw `failure`, by what its answer says (verdictOf):
    // the same for a first press as for a resend, as Qt may have sent any of them twice.
    static Outcome outcomeOf(std::exception_ptr failure);
    // What the clerk reads of a write that threw `failure` when the server may have taken
    // it (NoAnswer): never that it failed, and, for a booking kept to be sent again
    // (UnconfirmedBooking), that the next try asks first. Nothing for a read or a failure
    // that settled it: the caller tells that one as it did.
    static std::optional<QString> unconfirmedText(std::exception_ptr failure);

    // Runs the booking: false at once while it runs already, or when the clerk chose
    // not to send it now (the caller then reloads its subject from the server, which is
    // what "Check first" asks for of a booking without a check). A pending one is asked
    // about first, the oldest of the action; "Check first" with a check asks the server
    // and then the clerk again, telling what it found. A second try sends the pending
    // body. A failure is rethrown once the key is settled; one that leaves the booking
    // pending, as an UnconfirmedBooking.
    QCoro::Task<bool> run(Booking booking, Sender send);
    // The same for an action whose body the sender makes itself, the same on every try.
    QCoro::Task<bool> run(QString action, QString description,
                          std::function<QCoro::Task<void>(QByteArray key)> send);

    // The clerk has seen on the server that the pending booking under `key` was not booked.
    void drop(const QByteArray &key);
    // A session of business `tenantId` began (a sign-in, or the start of the program with
    // a session kept), ending the one before: the bookings of that business that the
    // store kept unanswered are pending again, as they were, and a booking started
    // meanwhile waits for them.
    void begin(std::optional<qint64> tenantId);
    // The session ended: its pending bookings leave memory. The store keeps them for the
    // next session of their business; none is sent again under its key before that.
    void clear();
    // The bookings begin() found kept that the clerk was not told of yet, oldest first;
    // taking them counts as telling.
    QList<PendingBooking> takeUntold() { return std::exchange(_untold, {}); }
    // Why the kept bookings of the session could not be read; none once they were. While
    // they are not read, every action asks before it is sent, and sends nothing under a
    // new key: one of them may be kept.
    const std::optional<QString> &unreadReason() const { return _unread; }

signals:
    void runningChanged(const QString &action);
    // The server took `action`: whatever still offers it shows an old state.
    void booked(const QString &action);
    void pendingChanged();
    // begin() found kept bookings to tell of (takeUntold), or could not read them
    // (unreadReason).
    void untoldChanged();

private:
    // What `check` finds of `kept`, or why it could not tell.
    static QCoro::Task<QString> checkOnServer(Check check, PendingBooking kept);
    // Settles `action` under `key`; it stops running when the try `ends` it.
    void finish(const QString &action, const QByteArray &key, Outcome outcome, bool ends);
    // One try of `attempt` (its key, action, description and body) in session `session`:
    // written to the store, sent, settled. Nothing when the session ended before it went;
    // a failure is rethrown as run() does. The action keeps running after a booked try
    // that is not the `last`.
    QCoro::Task<std::optional<Outcome>> sendOne(PendingBooking attempt, bool again, quint64 session,
                                                Sender send, bool last);
    QCoro::Task<void> restore(quint64 session, std::optional<qint64> tenantId);
    // Reads the kept bookings of the session again, after a failed read.
    QCoro::Task<void> readAgain();
    // Holds `kept` pending, and tells of those not held already.
    void hold(const QList<PendingBooking> &kept);
    // Forgets the stored booking under `key`; a failure is only logged: the booking is
    // then asked about again by a later session, which is safe.
    void forget(QByteArray key);
    static QCoro::Task<void> forgetIn(std::shared_ptr<BookingStore> store, QByteArray key);
    // Takes the stored booking under `key` out; gives why it could not, when it could not.
    static QCoro::Task<std::optional<QString>> removeFrom(std::shared_ptr<BookingStore> store,
                                                          QByteArray key);
    void endRestoring();

    // Where the booking under `key` is in _pending; -1 when it is not pending.
    qsizetype indexUnder(const QByteArray &key) const;
    // The kept booking under `key`, if it is pending.
    PendingBooking *keptUnder(const QByteArray &key);

    QSet<QString> _running;
    // In the order they were kept: an action may have several, asked about oldest first.
    QList<PendingBooking> _pending;
    QList<PendingBooking> _untold;
    std::optional<QString> _unread;
    Prompt _prompt;
    std::shared_ptr<BookingStore> _store;
    std::optional<qint64> _tenant;
    // Finished once the bookings of the session's business are loaded back: a booking
    // started before must not miss one pending for its action.
    std::unique_ptr<QPromise<void>> _restoring;
    QFuture<void> _restored;
    // Counts the sessions ended: a try still under way when its session ended leaves
    // nothing pending in memory for the next one; the store keeps it for its business.
    quint64 _session = 0;
};

// The bookings of the signed-in session.
extern const Provider<BookingActions> bookingActionsProvider;

} // namespace tessaro
