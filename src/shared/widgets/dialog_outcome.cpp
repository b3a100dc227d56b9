#include "shared/widgets/dialog_outcome.h"

#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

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

} // namespace tessaro
