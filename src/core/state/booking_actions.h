#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tessaro {

// The user actions of one page that book money or move stock, each named by what it
// does to what ("cancel/12", "invoice/7"). While an action runs it cannot start again,
// and its idempotency key is the same from its first try until the server took it: a
// try whose reply was lost and that the user starts again is booked once. Held by the
// page, not by a dialog, so a dialog closed and opened again finds its action running.
class BookingActions : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isRunning(const QString &action) const { return _running.contains(action); }

    // Marks `action` running and gives the key to send: the one of its last try that
    // failed, else a new one. None while it runs already: a second press does nothing.
    std::optional<QByteArray> start(const QString &action);

    // How a try ended, as far as the key is concerned.
    enum class Outcome {
        Booked,   // any 2xx: the next press is a new action
        Refused,  // the server answered and took nothing: a corrected retry is new too
        NoAnswer, // it may have been booked: the key waits for the user's retry
    };
    // The outcome of a try that threw `failure`.
    static Outcome outcomeOf(std::exception_ptr failure);

    void finish(const QString &action, Outcome outcome);

    // Runs `send` with the key of `action`, from start to finish: false at once while
    // the action runs already; a failure is rethrown once the key is settled.
    QCoro::Task<bool> run(QString action, std::function<QCoro::Task<void>(QByteArray key)> send);

signals:
    void runningChanged(const QString &action);
    // The server took `action`: whatever still offers it shows an old state.
    void booked(const QString &action);

private:
    QSet<QString> _running;
    QHash<QString, QByteArray> _keys;
};

} // namespace tessaro
