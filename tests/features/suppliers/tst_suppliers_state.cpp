/*
 * Checks that reloading suppliers after the selected one has disappeared moves the selection to
 * the first remaining supplier and refreshes its payments.
 */
#include <QTest>

#include "features/parties/parties_fixture.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

class TestSuppliersState : public QObject
{
    Q_OBJECT

private slots:
    void vanishedSupplierIsDeselected();
};

void TestSuppliersState::vanishedSupplierIsDeselected()
{
    PartiesFixture f;
    f.suppliers = {supplier(6, "Medline"), supplier(7, "Acme")};
    f.servePayments({6, 7});
    await(f.suppliersState().loadSuppliers());
    await(f.suppliersState().selectSupplier(7));
    // Acme went away on another terminal: the first supplier takes over, with its payments.
    f.suppliers = {supplier(6, "Medline")};
    // The reload sees only Medline; payment id 60 is the one served for supplier 6, so payments
    // were fetched again rather than kept from Acme.
    await(f.suppliersState().loadSuppliers());
    QCOMPARE(f.suppliersState().fields().selectedSupplierId, 6);
    QCOMPARE(f.suppliersState().fields().selectedSupplierPayments().size(), 1);
    QCOMPARE(f.suppliersState().fields().selectedSupplierPayments().first().id, 60);
}

TESSARO_TEST(TestSuppliersState)
#include "tst_suppliers_state.moc"
