#pragma once

#include <QHash>

#include "core/storage/secret_store.h"

namespace tessaro::test {

// A credential store in memory. `reachable = false` makes every operation fail as an
// absent or locked system store does.
class MemorySecretStore : public SecretStore
{
public:
    QHash<QString, QString> secrets;
    bool reachable = true;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    void check() const;
};

} // namespace tessaro::test
