#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/purchase/purchase_import_fill.h"

class QWidget;

namespace tessaro {

class PurchaseEntryState;

// An import's result put on the entry in one change (see PurchaseEntryState::applyImport);
// the grid of the Purchase Entry `page` takes the figures filled with the lines. False
// when a submit runs.
bool placeImport(PurchaseEntryState &state, QWidget *page, const QString &supplierName,
                 const QString &invoiceNumber, std::optional<ExactAmount> invoiceTotal, ImportedLines lines);

// The import error dialog: `title`, then "An error occurred during import:" and `message`.
QCoro::Task<void> showImportErrorDialog(QWidget *parent, QString title, QString message);

} // namespace tessaro
