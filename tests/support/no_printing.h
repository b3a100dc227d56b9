#pragma once

#include "shared/printing/print_service.h"

namespace tessaro::test {

// A print service without printers that prints nothing: for screens whose printing a
// test does not look at.
class NoPrinting : public PrintService
{
public:
    QList<InstalledPrinter> printers() const override { return {}; }
    bool printPdf(const QByteArray &, const QString &, const QString &) override { return false; }
    QCoro::Task<bool> printWithDialog(QByteArray, QString, QWidget *) override { co_return false; }
};

} // namespace tessaro::test
