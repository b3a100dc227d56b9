#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/sync/aside_bill_recovery.h"

namespace tessaro {

// Reads every file moved aside beside the database at `databasePath` that the open
// database `db` has not read whole, and puts the furthest copy of each row still to
// settle into its queue, once; remembers in `db` what the files settled and what was
// carried, and which files were read whole (see recoverAsideBills).
AsideBillRecovery mergeAsideFiles(QSqlDatabase &db, const QString &databasePath);

} // namespace tessaro
