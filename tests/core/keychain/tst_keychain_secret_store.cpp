#include <QTest>

#include "core/storage/keychain_secret_store.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

// Talks to a real Secret Service. CTest runs it under a private D-Bus session with an
// unlocked gnome-keyring (tests/support/run_with_keyring.sh); anywhere else it skips.
class TestKeychainSecretStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storesReadsAndRemovesSecrets();
};

void TestKeychainSecretStore::initTestCase()
{
    if (qEnvironmentVariable("TESSARO_KEYRING") != QLatin1String("1"))
        QSKIP("needs the private keyring session of run_with_keyring.sh");
}

void TestKeychainSecretStore::storesReadsAndRemovesSecrets()
{
    KeychainSecretStore store(QStringLiteral("TessaroTests"));
    const QString key = QStringLiteral("session/access_token");
    await(store.remove(key)); // removing nothing succeeds
    QCOMPARE(await(store.read(key)), std::nullopt);
    await(store.write(key, QStringLiteral("tok-'\"$`-1")));
    QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("tok-'\"$`-1")));
    await(store.write(key, QStringLiteral("tok-2")));
    QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("tok-2")));
    await(store.remove(key));
    QCOMPARE(await(store.read(key)), std::nullopt);
}

TESSARO_TEST(TestKeychainSecretStore)
#include "tst_keychain_secret_store.moc"
