#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/printers/printer_device.h"

namespace tessaro {

// What the Printers page shows of the store's printer list. `error` and `message` wait
// to be shown once; the page clears them right after showing them.
struct PrinterSetupState
{
    QList<PrinterDevice> printers;
    bool loading = false;
    bool saving = false;
    std::optional<QString> error;
    std::optional<QString> message;

    bool operator==(const PrinterSetupState &other) const = default;
};

} // namespace tessaro
