#include <QTest>

#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro::test;

namespace {

// A page a fixture holds: notes, as it goes, whether the fake server still answered.
struct Page
{
    FakeHttpServer &server;
    bool &serverStoppedFirst;

    ~Page() { serverStoppedFirst = server.isStopped(); }
};

struct PageParts : ServedFixture
{
    explicit PageParts(bool &serverStoppedFirst)
        : page{server, serverStoppedFirst}
    {}

    Page page;
};

} // namespace

class TestServedFixture : public QObject
{
    Q_OBJECT

private slots:
    void stopsTheServerBeforeItsPagesGo();
};

void TestServedFixture::stopsTheServerBeforeItsPagesGo()
{
    bool serverStoppedFirst = false;
    {
        Served<PageParts> fixture(serverStoppedFirst);
        QVERIFY(!fixture.server.isStopped());
    }
    QVERIFY(serverStoppedFirst);
}

TESSARO_TEST(TestServedFixture)
#include "tst_served_fixture.moc"
