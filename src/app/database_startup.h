#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace tessaro {

class LocalDb;

// Opens the program's database (LocalDb::init) at start. When the file is damaged, on
// a full or failing disk, not writable, or written by a newer client, the user is told
// in plain words what is wrong and where the file is, and the file is left as it is.
// Where the user can be asked (`canAsk`), a dialog offers the one safe way on: a fresh
// database, with the old file (and its companions) moved aside under a dated name,
// never deleted; a newer file only gets the advice to update the client. Without a
// display to ask on, the text goes to standard error. True when the database is open.
// A `window` already on show is hidden while the problem is, so that nothing but the
// question can be answered, and shown again once a fresh database is open.
QCoro::Task<bool> openDatabaseAtStart(LocalDb &db, bool canAsk, QWidget *window = nullptr);

} // namespace tessaro
