#pragma once

#include <QSqlDatabase>

namespace tessaro::schema {

// Sets the connection's durability pragmas and brings the file to the current schema
// version: creates a new file and upgrades an older one. A newer one is refused with
// NewerDatabaseError before anything is written to it.
void openAtCurrentVersion(QSqlDatabase &db);

int userVersion(QSqlDatabase &db);

} // namespace tessaro::schema
