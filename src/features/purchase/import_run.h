#pragma once

#include <optional>

#include <QPointer>
#include <QString>

namespace tessaro {

class PurchaseEntryState;

// Marks the entry of `state` as being imported into until the returned guard goes; the
// guard does nothing once the state has gone. None, after a notice, while another
// import runs.
class ImportRun
{
public:
    static std::optional<ImportRun> begin(PurchaseEntryState &state);
    // The same for an import of the file at `path`; none, after a notice, when there is no
    // such file.
    static std::optional<ImportRun> beginWithFile(PurchaseEntryState &state, const QString &path);
    ImportRun(ImportRun &&other) noexcept;
    ImportRun &operator=(ImportRun &&) = delete;
    ~ImportRun();

private:
    explicit ImportRun(PurchaseEntryState &state);
    QPointer<PurchaseEntryState> _state;
};

} // namespace tessaro
