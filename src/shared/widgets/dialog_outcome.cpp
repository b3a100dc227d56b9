#include "shared/widgets/dialog_outcome.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include "shared/widgets/dialog_keys.h"

namespace tessaro {

QCoro::Task<int> awaitDialogOutcome(QDialog *dialog)
{
    // The outcome travels through a promise rather than the dialog's own signal: a
    // signal of a destroyed dialog would never arrive, and the caller would wait forever.
    auto outcome = std::make_shared<QPromise<int>>();
    outcome->start();
    QFuture<int> result = outcome->future();
    const auto settle = [outcome](int code) {
        if (outcome->future().isFinished())
            return;
        outcome->addResult(code);
        outcome->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, settle);
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QDialog::Rejected); });
    dialog->open();
    co_return co_await result;
}

QCoro::Task<bool> awaitAnswerOver(QWidget *host, QDialog *question)
{
    QPointer<QWidget> guard(host);
    const int outcome = co_await awaitDialogOutcome(question);
    // A screen closed over the question (a sign-out, an expired session) took with it
    // whatever asked: nobody is left to act on a yes.
    if (!guard)
        co_return false;
    giveKeysBack(guard);
    co_return outcome == QDialog::Accepted;
}

} // namespace tessaro
