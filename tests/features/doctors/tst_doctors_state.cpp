/*
 * Settling doctors' commissions for a March date range on a fresh parties fixture must change no
 * state. Once every reply has settled, it must also have sent no request to the fake server.
 */
#include <QTest>

#include "features/parties/parties_fixture.h"
#include "support/async.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

class TestDoctorsState : public QObject
{
    Q_OBJECT

private slots:
    void settleWithoutADoctorSendsNothing();
};

void TestDoctorsState::settleWithoutADoctorSendsNothing()
{
    PartiesFixture f;
    StateLog log(f.doctorsState());
    await(f.doctorsState().settleCommissions("2025-03-01", "2025-03-31"));
    QVERIFY(log.states.isEmpty());
    // Waits for any reply still in flight, so an empty request list means nothing was sent, not
    // that nothing has arrived yet.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QVERIFY(f.server.requests().isEmpty());
}

TESSARO_TEST(TestDoctorsState)
#include "tst_doctors_state.moc"
