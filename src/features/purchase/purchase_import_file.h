#pragma once

#include <exception>

#include <QByteArray>
#include <QString>

namespace tessaro {

// The largest file an import reads.
inline constexpr qint64 maxImportFileBytes = 25LL * 1024 * 1024;
// The whole file at `path`; throws AppError when it is larger than the limit (before
// reading it) or cannot be read.
QByteArray readImportFile(const QString &path);
// The user text of a failed import: the server's "message", else its "error", else the
// status it answered with, else the error's own description.
QString cleanImportError(std::exception_ptr error);

} // namespace tessaro
