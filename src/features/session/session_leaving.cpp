#include "features/session/session_leaving.h"

#include <memory>
#include <utility>

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "features/session/signed_in_session.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/pending_booking_prompt.h"

namespace tessaro {

SessionLeaving::SessionLeaving(SignedInSession &session, QObject *parent)
    : QObject(parent)
    , _session(session)
{}

QCoro::Task<SessionLeaving::Answer> SessionLeaving::ask(QWidget *parent, Leaving leaving)
{
    if (_asking)
        co_return Answer::alreadyAsking;
    QPointer<SessionLeaving> self(this);
    QPointer<QWidget> over(parent);
    _asking = true;
    // The count is bounded, but on a busy disk the clerk sees it take its time.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const WaitingWork work = co_await _session.waitingWork();
    QGuiApplication::restoreOverrideCursor();
    if (!self)
        co_return Answer::ended;
    QPointer<QDialog> question = over ? leavingQuestion(over, leaving, work) : nullptr;
    if (!question) {
        _asking = false;
        co_return over ? Answer::leave : Answer::stay;
    }
    // The clerk who stays may ask again at once, before the answer reaches the caller;
    // one who goes is on the way out, and nothing else asks meanwhile. Done once: a
    // leaving asked for right after a "stay" is guarded in its turn.
    auto done = std::make_shared<bool>(false);
    const auto finish = [this, done] {
        if (!std::exchange(*done, true))
            _asking = false;
    };
    connect(question, &QDialog::finished, this, [finish](int outcome) {
        if (outcome != QDialog::Accepted)
            finish();
    });
    const int outcome = co_await awaitDialogOutcome(question);
    if (question)
        question->deleteLater();
    // The session's questions go with it, unanswered (see closeSessionDialogs).
    if (!self)
        co_return Answer::stay;
    finish();
    co_return outcome == QDialog::Accepted ? Answer::leave : Answer::stay;
}

} // namespace tessaro
