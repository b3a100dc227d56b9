#pragma once

#include <functional>
#include <memory>

class QObject;

namespace tessaro {

class AuthStateNotifier;

// Runs `reset` whenever another user or tenant signs in, or nobody is signed in any
// more, while `context` lives: a renewed token or accepted terms keep a tab's parties.
void resetWithSession(const std::shared_ptr<AuthStateNotifier> &auth, QObject *context,
                      std::function<void()> reset);

} // namespace tessaro
