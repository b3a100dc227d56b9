#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace tessaro {

class LocalDb;

// Opens the program's database (LocalDb::init) at start. When it cannot, the user is
// told in plain words what is wrong and where the file is, and the file is left as it
// is. Where the user can be asked (`canAsk`), a dialog over `window` offers the way on:
// - a damaged file: a fresh database, with the old file (and its companions) moved
//   aside under a dated name, never deleted, and its queued bills recovered;
// - a full or failing disk, or a folder without rights: "Try again" once mended (the
//   file is healthy, and a fresh start would hide its queued bills);
// - a newer file: only the advice to update the client.
// "Quit" is always there. Without a display to ask on, the text goes to standard
// error. True when the database is open.
//
// Once open, bills still queued in files moved aside earlier are put back in the
// queue, and the user is told how many came from which file. Damage that a statement
// meets later (`LocalDb::damaged`) brings up the same damaged-file dialog.
QCoro::Task<bool> openDatabaseAtStart(LocalDb &db, bool canAsk, QWidget *window = nullptr);

} // namespace tessaro
