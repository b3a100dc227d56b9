#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "core/state/state_holder.h"
#include "features/printers/printer_setup_state.h"

namespace tessaro {

class PrinterRepository;

// The state holder of the Printers page: the list as last loaded or changed, the busy
// flags and the one pending error or message. Built with the page and dropped with it,
// so every visit starts from an empty list.
class PrinterSetupNotifier : public StateHolder<PrinterSetupState>
{
    Q_OBJECT

public:
    explicit PrinterSetupNotifier(PrinterRepository &repository, QObject *parent = nullptr);

    QCoro::Task<void> load();
    // Creates a printer without an id, updates one with an id; gives the printer as the
    // server returned it, or nothing when the save failed (the error is then pending).
    QCoro::Task<std::optional<PrinterDevice>> save(PrinterDevice device);
    QCoro::Task<void> setDefault(qint64 id);
    QCoro::Task<void> remove(qint64 id);
    void clearFeedback();

private:
    // Default changes and removals keep the list as it is when they fail.
    void publishError(const QString &text);

    PrinterRepository &_repository;
    // A load that a newer one overtook publishes nothing.
    GenerationCounter _loads;
};

} // namespace tessaro
