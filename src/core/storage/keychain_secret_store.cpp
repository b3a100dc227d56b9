/*
 * Keeps secrets in the operating system's credential store through QtKeychain, under the service
 * name "Tessaro", which secretStoreProvider sets. Each method makes a job held by a unique_ptr,
 * awaits its finished signal through runJob and then reads its error: a missing entry reads as no
 * value, and removing one counts as done. Any other error throws SecretStoreError.
 */
#include "core/storage/keychain_secret_store.h"

#include <memory>

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

namespace tessaro {

const Provider<SecretStore> secretStoreProvider("secretStoreProvider", [](ProviderContainer &) {
    return std::static_pointer_cast<SecretStore>(
        std::make_shared<KeychainSecretStore>(QStringLiteral("Tessaro")));
});

namespace {

template <typename JobType> QCoro::Task<void> runJob(JobType &job)
{
    // With auto-delete off the job outlives its finished signal, so its error and data can still
    // be read; the caller's unique_ptr frees it.
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

SecretStoreError storeError(const QKeychain::Job &job)
{
    // errorString() describes the store's failure; it never holds the secret.
    return SecretStoreError(QStringLiteral("Credential store: %1").arg(job.errorString()));
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : _service(std::move(service))
{}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(_service);
    job->setKey(key);
    co_await runJob(*job);
    // No entry for the key is no failure: it reads as no secret.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw storeError(*job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecretStore::write(QString key, QString secret)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(_service);
    job->setKey(key);
    job->setTextData(secret);
    co_await runJob(*job);
    if (job->error() != QKeychain::NoError)
        throw storeError(*job);
}

QCoro::Task<void> KeychainSecretStore::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(_service);
    job->setKey(key);
    co_await runJob(*job);
    // Removing a key that is already absent succeeds.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw storeError(*job);
}

} // namespace tessaro
