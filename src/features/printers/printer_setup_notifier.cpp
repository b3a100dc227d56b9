/*
 * Holds the Printers page state and changes it only after the repository's server call returns.
 * Every operation copies the current state, edits the copy and publishes it with setState, so
 * listeners always see whole snapshots. After each co_await a QPointer check stops the coroutine
 * if the page has destroyed the notifier in the meantime. Loads are numbered so only the newest
 * publishes. setDefault and remove patch the local list instead of reloading it. A std::exception
 * from the repository becomes a pending error text rather than reaching the caller.
 */
#include "features/printers/printer_setup_notifier.h"

#include <QPointer>

#include "base/app_error.h"
#include "core/bookings/booking_actions.h"
#include "features/printers/printer_repository.h"

namespace tessaro {

namespace {

// Called while `error` is being handled. A change the server may have made is told as
// not confirmed, in the server's words when it gave some, never as failed.
QString changeFailureText(const QString &prefix, const std::exception &error)
{
    // std::current_exception is only meaningful inside a catch block. When unconfirmedText gives
    // nothing, the text is the prefix plus the error's text, e.g. "Failed to save: " followed by
    // errorText(error).
    return BookingActions::unconfirmedText(std::current_exception()).value_or(prefix + errorText(error));
}

} // namespace

PrinterSetupNotifier::PrinterSetupNotifier(PrinterRepository &repository, QObject *parent)
    : StateHolder<PrinterSetupState>(PrinterSetupState{})
    , _repository(repository)
{
    // The parent is set after the base is built, so the owning page deletes the notifier along
    // with itself.
    setParent(parent);
}

QCoro::Task<void> PrinterSetupNotifier::load()
{
    QPointer<PrinterSetupNotifier> self(this);
    // The ticket is taken before the request. Any later load() moves the counter on, so this
    // load's result or error is then dropped.
    const GenerationCounter::Ticket ticket = _loads.next();
    PrinterSetupState next = state();
    // Loading is turned on and the old error cleared before the request starts, so the page shows
    // its spinner at once.
    next.loading = true;
    next.error.reset();
    setState(next);
    try {
        QList<PrinterDevice> printers = co_await _repository.list();
        if (!self || !_loads.isCurrent(ticket))
            co_return;
        // The state is read again rather than reusing next, because a save or another change may
        // have published while the request was waiting.
        next = state();
        next.printers = std::move(printers);
        next.loading = false;
        setState(next);
    } catch (const std::exception &error) {
        if (!self || !_loads.isCurrent(ticket))
            co_return;
        next = state();
        next.loading = false;
        next.error = errorText(error);
        setState(next);
    }
}

QCoro::Task<std::optional<PrinterDevice>> PrinterSetupNotifier::save(PrinterDevice device)
{
    QPointer<PrinterSetupNotifier> self(this);
    PrinterSetupState next = state();
    next.saving = true;
    next.error.reset();
    next.message.reset();
    setState(next);
    try {
        // The presence of an id alone decides between create and update.
        const bool isNew = !device.id.has_value();
        PrinterDevice saved;
        if (isNew)
            saved = co_await _repository.create(device);
        else
            saved = co_await _repository.update(*device.id, device);
        // There is no generation check here, unlike load: every save that finishes publishes its
        // result.
        if (!self)
            co_return std::nullopt;
        next = state();
        if (isNew) {
            // A new printer goes to the end of the list; the screen reloads afterwards to get the
            // server's order.
            next.printers.append(saved);
        } else {
            for (PrinterDevice &printer : next.printers) {
                // Only entries that have an id can match. A saved printer that is missing from the
                // list is not added.
                if (printer.id && printer.id == saved.id) {
                    printer = saved;
                    break;
                }
            }
        }
        next.saving = false;
        next.message = isNew ? tr("Printer added successfully") : tr("Printer updated successfully");
        setState(next);
        co_return saved;
    } catch (const std::exception &error) {
        if (!self)
            co_return std::nullopt;
        next = state();
        next.saving = false;
        // On failure only the busy flag and the error change; the list stays as it was.
        next.error = changeFailureText(tr("Failed to save: "), error);
        setState(next);
        co_return std::nullopt;
    }
}

QCoro::Task<void> PrinterSetupNotifier::setDefault(qint64 id)
{
    QPointer<PrinterSetupNotifier> self(this);
    try {
        const PrinterDevice chosen = co_await _repository.setDefault(id);
        if (!self)
            co_return;
        // One default for the whole store: every other printer loses its mark,
        // whatever its role.
        PrinterSetupState next = state();
        for (PrinterDevice &printer : next.printers)
            printer = (printer.id && printer.id == chosen.id) ? chosen : printer.copyWith();
        next.message = chosen.name + tr(" set as default");
        setState(next);
    } catch (const std::exception &error) {
        if (self)
            publishError(changeFailureText(tr("Failed to set default: "), error));
    }
}

QCoro::Task<void> PrinterSetupNotifier::remove(qint64 id)
{
    QPointer<PrinterSetupNotifier> self(this);
    try {
        co_await _repository.remove(id);
        if (!self)
            co_return;
        PrinterSetupState next = state();
        // Removes every entry with that id. An id that is not in the list changes nothing, but the
        // message is still set.
        next.printers.removeIf([id](const PrinterDevice &printer) { return printer.id == id; });
        next.message = tr("Printer removed");
        setState(next);
    } catch (const std::exception &error) {
        if (self)
            publishError(changeFailureText(tr("Failed to delete: "), error));
    }
}

void PrinterSetupNotifier::publishError(const QString &text)
{
    PrinterSetupState next = state();
    next.error = text;
    setState(next);
}

// Called by the page after it has shown a notice, so the same feedback is not carried into later
// states.
void PrinterSetupNotifier::clearFeedback()
{
    PrinterSetupState next = state();
    next.error.reset();
    next.message.reset();
    setState(next);
}

} // namespace tessaro
