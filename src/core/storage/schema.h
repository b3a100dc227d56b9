#pragma once

#include <QSqlDatabase>

namespace tessaro::schema {

// Sets the connection's durability pragmas and brings the file to the current schema
// version: creates a new file, upgrades an older one, and leaves a newer one alone.
void openAtCurrentVersion(QSqlDatabase &db);

int userVersion(QSqlDatabase &db);

} // namespace tessaro::schema
