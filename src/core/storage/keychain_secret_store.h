#pragma once

#include "core/storage/secret_store.h"

namespace tessaro {

// Secrets in the operating system's credential store (Windows Credential Manager,
// macOS Keychain, the Secret Service on Linux) through QtKeychain.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString _service;
};

} // namespace tessaro
