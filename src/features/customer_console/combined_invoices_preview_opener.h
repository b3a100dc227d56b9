#pragma once

#include <QByteArray>
#include <QString>

#include "core/state/provider_container.h"

class QWidget;

namespace tessaro {

// Opens the on-screen preview of a customer's combined invoices ("All Invoices Print
// Preview - " and the name) and returns at once. The console opens it only through
// this, so a test can take its place and see the document it was given.
class CombinedInvoicesPreviewOpener
{
public:
    virtual ~CombinedInvoicesPreviewOpener() = default;

    virtual void open(QWidget *parent, QByteArray pdfBytes, QString customerName) = 0;
};

// "combined-invoices-" and the name with blanks as "_", ".pdf".
QString combinedInvoicesFileName(const QString &customerName);

extern const Provider<CombinedInvoicesPreviewOpener> combinedInvoicesPreviewOpenerProvider;

} // namespace tessaro
