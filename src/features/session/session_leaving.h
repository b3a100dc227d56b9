#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tessaro {

class SignedInSession;
enum class Leaving;

// The one road out of a signed-in session, taken by a sign-out and by a close of the
// window alike: it counts what the session leaves waiting and asks about it when
// anything does. One leaving at a time: while one is counting or asking, another asks
// nothing, so that the clerk never meets two stacked questions, nor the answer of one
// acting after the other already ended the session or the window.
class SessionLeaving : public QObject
{
    Q_OBJECT

public:
    enum class Answer {
        // Nothing waits, or the clerk said to leave all the same.
        leave,
        // The clerk chose to stay.
        stay,
        // Another leaving is being counted or asked about: this one asked nothing.
        alreadyAsking,
        // The session ended before anything was asked: nothing of it is left to ask
        // about. One that ends while its question is open takes the question with it,
        // unanswered: the clerk stays.
        ended,
    };

    explicit SessionLeaving(SignedInSession &session, QObject *parent = nullptr);

    // Counts, then asks over `parent` when anything waits, in the words of `leaving`.
    QCoro::Task<Answer> ask(QWidget *parent, Leaving leaving);

private:
    SignedInSession &_session;
    // From a leaving asked for until its answer (or the clerk's "stay").
    bool _asking = false;
};

} // namespace tessaro
