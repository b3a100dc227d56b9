#pragma once

#include <QString>

namespace tessaro {

// Runs the client: configuration, local database, then the window. Returns the
// process exit status; a start-up failure is reported and gives a non-zero status.
int runClient(int argc, char **argv);

// The steps before the window, for the start-up and its tests: loads the configuration
// at `envPath`. Throws AppError with a text for the user when it cannot.
void loadConfiguration(const QString &envPath);

// How a start-up failure reaches the user: standard error always, a message box when
// the client has a real display.
void reportStartupFailure(const QString &text);

} // namespace tessaro
