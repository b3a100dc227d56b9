#pragma once

#include <functional>

#include <QString>

#include <qcoro/qcorotask.h>

class QDialog;

namespace tessaro {

// The one way a party dialog sends what it books. `setSaving(true)` while the request
// runs (its buttons do nothing and show the work); it closes once the server took it
// (`save` gives true); when the clerk chose not to send it now (false) it stays as it
// is; on a failure it stays open with the form as typed, so that "try again" is the
// same booking, and shows `failurePrefix`, ": " and the reason in a red notice.
QCoro::Task<void> saveFromDialog(QDialog *dialog, std::function<void(bool)> setSaving,
                                 std::function<QCoro::Task<bool>()> save, QString failurePrefix);

} // namespace tessaro
