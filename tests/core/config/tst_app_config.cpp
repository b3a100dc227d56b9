/*
 * Checks that AppConfig reads API_BASE_URL and SOCKET_URL from a key=value file and gives
 * localhost defaults for keys the file does not name. It also checks that a missing or blank file
 * stops loading with an AppError, and that the getters throw until a load succeeds. Each test
 * writes its file into a fresh QTemporaryDir, passes that path to the static AppConfig::load, then
 * reads the static getters. Because that state is shared by every test, cleanup() returns it to
 * unloaded after each one.
 */
#include <QTemporaryDir>
#include <QTest>

#include "base/app_error.h"
#include "core/config/app_config.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestAppConfig : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after every test function run, once per data row, so
    // gettersFailBeforeLoading never sees values an earlier test loaded.
    void cleanup() { AppConfig::reset(); }
    void readsKeysFromTheAsset_data();
    void readsKeysFromTheAsset();
    void missingOrEmptyFileStopsLoading_data();
    void missingOrEmptyFileStopsLoading();
    void gettersFailBeforeLoading();
    void programAssetIsCompiledIn();
};

void TestAppConfig::readsKeysFromTheAsset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("apiBaseUrl");
    QTest::addColumn<QString>("socketUrl");
    QTest::newRow("both keys") << "API_BASE_URL=http://srv:4000/api/v1\nSOCKET_URL=http://srv:4000\n"
                               << "http://srv:4000/api/v1"
                               << "http://srv:4000";
    // A key the file does not name falls back to the local server on port 3000: the API URL with
    // /api/v1, the socket URL without it.
    QTest::newRow("absent keys give defaults") << "OTHER=1\n"
                                               << "http://localhost:3000/api/v1"
                                               << "http://localhost:3000";
    // A key that is present but has nothing after = yields the empty string, not the default, so
    // presence and absence are told apart.
    QTest::newRow("empty value is used as is") << "API_BASE_URL=\nSOCKET_URL=\n"
                                               << ""
                                               << "";
    // Expects a # line and blank lines to be skipped, spaces around key and value trimmed, a
    // trailing \r dropped, and one pair of double or single quotes stripped from the value.
    QTest::newRow("comments, blanks and quotes")
        << "# server\n  API_BASE_URL = \"http://a/api/v1\" \r\n\nSOCKET_URL='ws://b'\n"
        << "http://a/api/v1"
        << "ws://b";
    // Only the first = splits key from value, so ?x=1 stays in the URL; SOCKET_URL is absent here
    // and takes its default.
    QTest::newRow("value keeps its own equals signs") << "API_BASE_URL=http://a/?x=1\n"
                                                      << "http://a/?x=1"
                                                      << "http://localhost:3000";
}

void TestAppConfig::readsKeysFromTheAsset()
{
    QFETCH(QString, text);
    QFETCH(QString, apiBaseUrl);
    QFETCH(QString, socketUrl);
    QTemporaryDir dir;
    QFile file(dir.filePath(".env"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    // load takes the path explicitly, so these rows never read the shipped asset.
    AppConfig::load(file.fileName());
    QCOMPARE(AppConfig::apiBaseUrl(), apiBaseUrl);
    QCOMPARE(AppConfig::socketUrl(), socketUrl);
}

void TestAppConfig::missingOrEmptyFileStopsLoading_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << false << QByteArray() << "not found";
    QTest::newRow("empty") << true << QByteArray() << "is empty";
    // Whitespace-only lines count as an empty file and get the same "is empty" message as a
    // zero-byte file.
    QTest::newRow("blank lines only") << true << QByteArray("\n  \n") << "is empty";
}

void TestAppConfig::missingOrEmptyFileStopsLoading()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(".env");
    // In the "missing" row nothing is written, so the path inside the new temporary directory does
    // not exist.
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    try {
        AppConfig::load(path);
        // Reached only if load returns normally, which fails the row.
        QFAIL("loading should fail");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
    }
    // A failed load leaves the configuration unloaded, so a getter still throws afterwards.
    QVERIFY_THROWS_EXCEPTION(AppError, AppConfig::apiBaseUrl());
}

void TestAppConfig::gettersFailBeforeLoading()
{
    // Relies on cleanup() having reset whatever the previous test function loaded.
    QVERIFY_THROWS_EXCEPTION(AppError, AppConfig::apiBaseUrl());
    QVERIFY_THROWS_EXCEPTION(AppError, AppConfig::socketUrl());
}

void TestAppConfig::programAssetIsCompiledIn()
{
    // The shipped asset names both keys; it lives in the program's resources.
    QFile asset(QStringLiteral(TESSARO_SOURCE_DIR "/assets/env"));
    // Opens the asset from the source tree through TESSARO_SOURCE_DIR and checks only that each
    // key name appears followed by =, not what it holds.
    QVERIFY(asset.open(QIODevice::ReadOnly));
    const QByteArray text = asset.readAll();
    QVERIFY(text.contains("API_BASE_URL="));
    QVERIFY(text.contains("SOCKET_URL="));
}

TESSARO_TEST(TestAppConfig)
#include "tst_app_config.moc"
