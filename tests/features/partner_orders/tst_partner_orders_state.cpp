/*
 * Tests when PartnerOrdersState emits changed, using a shell fixture whose server answers the four
 * partner lists with fixed rows. setPanel signals only when the panel differs from the current
 * one, loadPartnersAndRequests signals for the spinner and for each list whose contents change,
 * and loadOnFirstShow loads only the first time it is called.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "features/lookups/shared_lookups.h"
#include "features/partner_orders/partner_order_rules.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Members are built in declaration order after the ShellParts base, so lookups exists before state
// is given it, and both use the shell's container.
struct PartnerStateParts : shell::ShellParts
{
    // A named reference to the base part, used to reach its container and server without casts.
    shell::ShellParts &base = *this;
    SharedLookups lookups{base.container()};
    PartnerOrdersState state{base.container(), lookups};

    PartnerStateParts()
    {
        // Registers a GET reply at the shell's API path for one list, wrapping the rows as the
        // server's data reply.
        const auto list = [this](const QString &path, const QJsonArray &rows) {
            base.server.setReply("GET", shell::api(path), shell::dataReply(rows));
        };
        list(PartnerOrdersRepository::partnersPath, {QJsonObject{{"id", 9}, {"name", "Apex Pharma"}}});
        list(PartnerOrdersRepository::pendingPartnersPath,
             {QJsonObject{{"id", 31}, {"name", "City Chemist"}}});
        list(PartnerOrdersRepository::outgoingPath, {QJsonObject{{"id", 101}, {"status", "PENDING"}}});
        // Incoming is left empty, so a first load changes only the other three lists.
        list(PartnerOrdersRepository::incomingPath, {});
    }
};
using PartnerStateFixture = Served<PartnerStateParts>;

} // namespace

class TestPartnerOrdersState : public QObject
{
    Q_OBJECT

private slots:
    void panelOnShowSendsNothing()
    {
        PartnerStateFixture f;
        QSignalSpy changes(&f.state, &PartnerOrdersState::changed);
        f.state.setPanel(b2b::retailerPanel);
        // No signal here shows the state already starts on the retailer panel.
        QCOMPARE(changes.size(), 0);
    }

    void otherPanelSendsOnce()
    {
        PartnerStateFixture f;
        QSignalSpy changes(&f.state, &PartnerOrdersState::changed);
        f.state.setPanel(b2b::networkPanel);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(f.state.fields().b2bPanel, b2b::networkPanel);
        f.state.setPanel(b2b::networkPanel);
        QCOMPARE(changes.size(), 1);
    }

    // The first load tells of the spinner and of each list it fills; a reload that finds
    // the lists as they are tells of the spinner alone.
    void reloadOfTheSameListsMovesOnlyTheSpinner()
    {
        PartnerStateFixture f;
        QSignalSpy changes(&f.state, &PartnerOrdersState::changed);
        await(f.state.loadPartnersAndRequests());
        // Five changes: the spinner going on and off, plus one for each of the three non-empty
        // lists; the empty incoming list changes nothing.
        QCOMPARE(changes.size(), 5);
        QCOMPARE(f.state.fields().b2bPartners.size(), 1);
        QCOMPARE(f.state.fields().b2bPendingPartners.size(), 1);
        QCOMPARE(f.state.fields().b2bOutgoingRequests.size(), 1);

        changes.clear();
        await(f.state.loadPartnersAndRequests());
        // The second load finds the same rows, so only the spinner's two changes remain.
        QCOMPARE(changes.size(), 2);
        QVERIFY(!f.state.fields().b2bLoading);
    }

    void firstShowLoadsOnce()
    {
        PartnerStateFixture f;
        f.state.loadOnFirstShow();
        // loadOnFirstShow starts the load without returning it to await, so the test polls until
        // loading has ended.
        QVERIFY(waitUntil([&] { return !f.state.fields().b2bLoading; }));
        f.state.loadOnFirstShow();
        QVERIFY(!f.state.fields().b2bLoading);
        // A single GET of the partners list shows the second call started no load.
        QCOMPARE(f.base.server.requestsTo("GET", shell::api(PartnerOrdersRepository::partnersPath)).size(),
                 1);
    }
};

TESSARO_TEST(TestPartnerOrdersState)
#include "tst_partner_orders_state.moc"
