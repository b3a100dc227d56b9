#pragma once

#include <qcoro/qcorotask.h>

class QString;
class QWidget;

namespace tessaro {

// Asks, over `host`, whether the refused bill told by `billText` ("₹112.00 for ...
// (ref 1a2b3c4d)") goes back on its counter ("retail" or "wholesale"). It opens on
// "Keep it listed": a quick Enter reopens nothing. True only for "Reopen on counter".
QCoro::Task<bool> askToReopen(QWidget *host, const QString &billText, const QString &counter);

} // namespace tessaro
