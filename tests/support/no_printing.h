#pragma once

#include "shared/printing/print_service.h"

namespace tessaro::test {

// A print service without printers that prints nothing: for screens whose printing a
// test does not look at.
class NoPrinting : public PrintService
{
public:
    QCoro::Task<QList<InstalledPrinter>> printers() override { co_return {}; }
    QCoro::Task<bool> printPdf(QByteArray, QString, QString) override { co_return false; }
    QCoro::Task<PrintOutcome> printWithDialog(QByteArray, QString, QWidget *) override
    {
        co_return PrintOutcome::Cancelled;
    }
};

} // namespace tessaro::test
