#pragma once

#include <functional>

#include <QString>

#include <qcoro/qcorotask.h>

class QDialog;

namespace tessaro {

// The one way a party dialog sends what it books. `setSaving(true)` while the request
// runs (its buttons do nothing and show the work); it closes once the server took it;
// on a failure it stays open with the form as typed and the dialog's own idempotency
// key, so that "try again" is the same payment, and shows `failurePrefix`, ": " and
// the reason in a red notice.
QCoro::Task<void> saveFromDialog(QDialog *dialog, std::function<void(bool)> setSaving,
                                 std::function<QCoro::Task<void>()> save, QString failurePrefix);

} // namespace tessaro
