/*
 * Serves the secret store from the public `secrets` hash; each operation first calls check(),
 * which throws SecretStoreError when `reachable` is false, before it touches the hash.
 */
#include "support/memory_secret_store.h"

namespace tessaro::test {

void MemorySecretStore::check() const
{
    if (!reachable)
        throw SecretStoreError(QStringLiteral("Credential store: no backend available"));
}

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    check();
    const auto found = secrets.constFind(key);
    // An absent key gives nullopt rather than an empty text.
    co_return found == secrets.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<void> MemorySecretStore::write(QString key, QString secret)
{
    check();
    secrets.insert(key, secret);
    co_return;
}

QCoro::Task<void> MemorySecretStore::remove(QString key)
{
    check();
    secrets.remove(key);
    co_return;
}

} // namespace tessaro::test
