#pragma once

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace tessaro {

// Opens `dialog` (window-modal, without a nested event loop) and completes with its
// result code once it is closed. A dialog destroyed before it was closed, e.g. with the
// screen that showed it, counts as rejected, so the waiting caller always goes on.
// The dialog is left to its owner; nothing here deletes it.
QCoro::Task<int> awaitDialogOutcome(QDialog *dialog);

// A yes-or-no question open over `host`: true only when it was accepted with the host
// still there, whose window then takes the keys back.
QCoro::Task<bool> awaitAnswerOver(QWidget *host, QDialog *question);

} // namespace tessaro
