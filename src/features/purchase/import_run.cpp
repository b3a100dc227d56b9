/*
 * A guard that claims the entry's single import slot through startImport and frees it through
 * endImport when destroyed. Moving it hands the claim over and empties the source, so only the
 * last holder ends the import.
 */
#include "features/purchase/import_run.h"

#include <utility>

#include <QFileInfo>

#include "features/purchase/purchase_entry_state.h"
#include "shared/session/page_host.h"

namespace tessaro {

std::optional<ImportRun> ImportRun::begin(PurchaseEntryState &state)
{
    if (!state.startImport()) {
        state.host().showMessage(QStringLiteral("An import is already running. Wait for it to finish."));
        return std::nullopt;
    }
    return ImportRun(state);
}

std::optional<ImportRun> ImportRun::beginWithFile(PurchaseEntryState &state, const QString &path)
{
    // Checked before the claim, so a missing file leaves the import slot free.
    if (!QFileInfo::exists(path)) {
        state.host().showMessage(QStringLiteral("Selected file does not exist."));
        return std::nullopt;
    }
    return begin(state);
}

ImportRun::ImportRun(PurchaseEntryState &state)
    : _state(&state)
{}

ImportRun::ImportRun(ImportRun &&other) noexcept
    : _state(std::exchange(other._state, nullptr))
{}

ImportRun::~ImportRun()
{
    if (_state)
        _state->endImport();
}

} // namespace tessaro
