#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tessaro {

class PurchaseEntryState;

// The spreadsheet at `path` imported over the Purchase Entry `page`: its headers read by
// the server, the columns mapped in the mapping dialog, then the import put on the page.
QCoro::Task<void> processSpreadsheetImport(PurchaseEntryState &state, QWidget *page, QString path);

} // namespace tessaro
