#pragma once

#include <exception>

#include <QString>

namespace tessaro {

// "Failed to load customers" and the like, ": ", then the server's "message" when the
// failure is a reply that carries one, else the failure's own description.
QString partyErrorText(const QString &prefix, std::exception_ptr failure);

} // namespace tessaro
