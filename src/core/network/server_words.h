#pragma once

#include <exception>

#include <QString>

namespace tessaro::server_words {

// `told` about a write whose 2xx was not its answer, led by what that answer said (a
// gateway's "success": false with its "message"), so that the clerk reads the server's
// own words beside what became of the booking. `told` as it is when the failure is
// anything else, or already carries those words.
QString toldWith(const QString &told, std::exception_ptr failure);

} // namespace tessaro::server_words
