#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "base/app_error.h"
#include "core/state/provider_container.h"

namespace tessaro {

// The credential store could not be reached or refused the operation.
class SecretStoreError : public AppError
{
public:
    using AppError::AppError;
};

// Where secrets (the session's tokens) are kept: the operating system's credential
// store in the program, an in-memory store in tests. Every operation throws
// SecretStoreError when the store cannot be used.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret under `key`, or none when nothing is stored there.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString secret) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

extern const Provider<SecretStore> secretStoreProvider;

} // namespace tessaro
