#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/state/provider_container.h"

class QWidget;

namespace tessaro {

// Opens the on-screen preview of a customer's combined invoices ("All Invoices Print
// Preview - " and the name) and returns at once; a print from it is a job named by
// combinedInvoicesJobName(). The console opens it only through this, so a test can take
// its place and see the document it was given.
class CombinedInvoicesPreviewOpener
{
public:
    virtual ~CombinedInvoicesPreviewOpener() = default;

    // `invoiceNumbers`: the invoices the document holds, in its order.
    virtual void open(QWidget *parent, QByteArray pdfBytes, QString customerName,
                      QStringList invoiceNumbers) = 0;
};

// "combined-invoices-" and the name with blanks as "_", ".pdf".
QString combinedInvoicesFileName(const QString &customerName);

// The print queue's name for the document, after what it holds: "Invoice INV/1 - Kiran"
// for one, "Invoices INV/1–INV/9 (9) - Kiran" for more, first and last in the
// document's order; control characters of the name are left out.
QString combinedInvoicesJobName(const QString &customerName, const QStringList &invoiceNumbers);

extern const Provider<CombinedInvoicesPreviewOpener> combinedInvoicesPreviewOpenerProvider;

} // namespace tessaro
