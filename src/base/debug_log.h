#pragma once

#include <QString>

namespace tessaro {

// Writes one diagnostic line exactly as given (no quotes, no added prefix), so the
// fixed prefixes the support staff search for ("DEBUG: ", "Failed to set window
// title: ", ...) stand at the start of the line.
void debugLine(const QString &line);

// The same for warnings that an operator should notice (e.g. no credential store).
void warningLine(const QString &line);

} // namespace tessaro
