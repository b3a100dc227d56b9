#pragma once

#include <exception>

#include <QString>

namespace tessaro {

// "Failed to load customers" and the like, ": ", then the server's "message" when the
// failure is a reply that carries one, else the failure's own description. A write the
// server may have taken is told as not confirmed, never as failed.
QString partyErrorText(const QString &prefix, std::exception_ptr failure);

} // namespace tessaro
