#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace tessaro {

class ProviderContainer;

// Runs the update check once, after `root` has painted its first frame, and offers a
// newer version over whatever screen is on show by then.
void checkUpdatesAfterFirstFrame(ProviderContainer &container, QWidget *root);

// The check itself: opens the dialog over `root` when there is an update and the root
// still exists.
QCoro::Task<void> checkUpdates(ProviderContainer &container, QWidget *root);

} // namespace tessaro
