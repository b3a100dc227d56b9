#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tessaro {

class HostWindow;
class LocalDb;

// Runs the client: configuration, local database, then the window. Returns the
// process exit status; a start-up failure is reported and gives a non-zero status.
int runClient(int argc, char **argv);

// The steps before the window, for the start-up and its tests: loads the configuration
// at `envPath`. Throws AppError with a text for the user when it cannot.
void loadConfiguration(const QString &envPath);

// The rest of the start once `window` (whose root waits to follow the session) is on
// show: its first frame, then the database, then the stored session. The sign-in screen
// of the first frame reads nothing stored, and nothing can be done on it before the
// server answers, so the database is not opened before that frame is on screen. False
// when the database cannot be opened (the user has been told) or the window is gone;
// throws AppError when the start cannot go on.
QCoro::Task<bool> openDatabaseAfterFirstFrame(HostWindow &window, LocalDb &db, bool canAsk);

// How a start-up failure reaches the user: standard error always, a message box when
// the client has a real display.
void reportStartupFailure(const QString &text);

} // namespace tessaro
