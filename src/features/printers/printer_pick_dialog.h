#pragma once

#include <optional>

#include <QDialog>
#include <QList>

#include "shared/printing/print_service.h"

class QListWidget;

namespace tessaro {

// "Select Local Printer": the printers installed on this computer, one row each; a
// click on a row closes the dialog with that printer.
class PrinterPickDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterPickDialog(QList<InstalledPrinter> printers, QWidget *parent = nullptr);

    std::optional<InstalledPrinter> picked() const { return _picked; }
    QListWidget *list() const { return _list; }

    // The line under a row's name: the location, else the system's address, else
    // "Local Print Spooler".
    static QString rowSubtitle(const InstalledPrinter &printer);

    // The operating system the client runs on, as the dialog and its notices name it
    // ("Linux", "Windows", "macOS").
    static QString systemName();

private:
    QList<InstalledPrinter> _printers;
    QListWidget *_list;
    std::optional<InstalledPrinter> _picked;
};

} // namespace tessaro
