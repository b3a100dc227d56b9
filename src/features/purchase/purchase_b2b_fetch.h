#pragma once

#include <exception>

#include <QString>

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace tessaro {

class PurchaseEntryState;

// The fetch icon of "Purchase Invoice No.": looks the typed number up as a partner
// distributor's invoice and, when found, fills the entry with it. Alerts and the
// progress dialog open over `parent`; when it goes while the server answers, nothing
// more happens.
QCoro::Task<void> fetchB2BInvoice(PurchaseEntryState &state, QWidget *parent);

// The progress dialog of a long import step: a spinner and `text`; modal, and an outside
// click does not close it. Already open; the caller deletes it.
QDialog *openBusyDialog(QWidget *parent, const QString &objectName, const QString &text);

// The alert for a failed fetch: its title and text. Without any reply (no connection, a
// time-out) the error's own description says what went wrong; an answer that is an
// error or cannot be read means the invoice is not there.
struct B2BFetchFailure
{
    QString title;
    QString text;
};
B2BFetchFailure b2bFetchFailure(const QString &invoiceNo, std::exception_ptr error);

} // namespace tessaro
