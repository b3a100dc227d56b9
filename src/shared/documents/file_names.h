#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro::documents {

// A file name made safe for every file the client writes or suggests, whatever text it
// was built from (invoice numbers from the server or a scanned bill, party names):
// `/ \ : * ? " < > |` and control characters become "_", a name of "." or ".." or
// an empty name becomes "_", a device name that Windows reserves (CON, NUL, COM1...)
// gets a leading "_", trailing dots and blanks (which Windows drops) become "_", and
// the length is capped at `maxLength` characters, keeping a short extension.
QString safeFileName(const QString &name, int maxLength = 120);

// The outcome of writing a file: the full path written, or the reason it was not.
struct SavedFile
{
    QString path;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The user's Downloads folder, created when missing; empty when the system has none.
QString downloadsFolder();

// Writes `bytes` into the Downloads folder under `fileName` (passed through
// safeFileName, so the file always lies inside the folder). An existing file is never
// replaced: the new one is named "name (2).ext", "name (3).ext" and so on, and the
// path returned says which. Fails with "Could not access system Downloads directory"
// when there is no such folder.
SavedFile saveToDownloads(const QString &fileName, const QByteArray &bytes);

} // namespace tessaro::documents
