#include <QDir>
#include <QFile>
#include <QTest>

#include "support/fake_http_server.h"
#include "support/real_client.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro::test;

// The libraries a start never needs stay unloaded until something prints or shows a PDF:
// the real client on a virtual display, once it has opened its database, has mapped
// none of them.
class TestStartLibraries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printingIsNotLoadedAtStart_data();
    void printingIsNotLoadedAtStart();

private:
    VirtualDisplay _display;
    QByteArray _maps;
};

void TestStartLibraries::initTestCase()
{
    QString error;
    QVERIFY2(_display.start(&error, QSize(1366, 768)), qPrintable(error));
    // The served fixture answers the real client; its own client in this process idles.
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    RealClient client(_display, server.baseUrl());
    QVERIFY2(client.start(&error), qPrintable(error));
    // Open: in WAL mode, its "-wal" lives as long as the connection. By then the first
    // frame is long shown and the start's deferred work is under way.
    const QString wal = QDir(client.homePath()).filePath(QStringLiteral("Documents/tessaro.db-wal"));
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(wal); }, 20000), qPrintable(client.output()));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(client.pid()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    _maps = maps.readAll();
    QVERIFY(_maps.contains("libQt6Widgets"));
}

void TestStartLibraries::printingIsNotLoadedAtStart_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::newRow("printing library") << QByteArray("libtessaro_printing");
    QTest::newRow("QtPdf") << QByteArray("libQt6Pdf");
    QTest::newRow("QtPrintSupport") << QByteArray("libQt6PrintSupport");
    QTest::newRow("CUPS") << QByteArray("libcups");
    QTest::newRow("GnuTLS, of CUPS") << QByteArray("libgnutls");
}

void TestStartLibraries::printingIsNotLoadedAtStart()
{
    QFETCH(QByteArray, library);
    QVERIFY2(!_maps.contains("/" + library), library.constData());
}

TESSARO_TEST(TestStartLibraries)
#include "tst_start_libraries.moc"
