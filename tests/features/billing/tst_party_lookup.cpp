/*
 * Checks the pure lookup helpers of party_lookup against two fixed lists: customers with ids 1 to
 * 5, where only id 4 is wholesale, and doctors 11 and 12. Each `_data` slot fills a table of rows,
 * and its paired slot fetches one row and compares the helper's result. `ids()` reduces a result
 * to its ids in order, so one QCOMPARE checks both which items came back and their order. The
 * matchers' tests depend on list order, so reordering `customers()` changes which item wins.
 */
#include <QTest>

#include "features/billing/party_lookup.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// The type defaults to "retail", so a wholesale customer must pass its type explicitly, as id 4
// and the trade desk do.
LookupItem customer(qint64 id, const QString &label, const QString &type = QStringLiteral("retail"))
{
    return LookupItem{id, label, type};
}

// Doctors carry no type at all, unlike customers.
LookupItem doctor(qint64 id, const QString &label)
{
    return LookupItem{id, label, std::nullopt};
}

// Built once on first call and shared by every row. Label 2 contains "Asha" and sits before label
// 3, which is exactly "Asha"; the matching rows below rely on that order.
const QList<LookupItem> &customers()
{
    static const QList<LookupItem> list{
        customer(1, QStringLiteral("Walk-in Customer (9845000000)")),
        customer(2, QStringLiteral("Asha Rao (9000000001)")),
        customer(3, QStringLiteral("Asha")),
        customer(4, QStringLiteral("City Medicals (080-1234)"), QStringLiteral("wholesale")),
        customer(5, QStringLiteral("Ravi Kumar")),
    };
    return list;
}

const QList<LookupItem> &doctors()
{
    static const QList<LookupItem> list{
        doctor(11, QStringLiteral("Dr. Mehta")),
        doctor(12, QStringLiteral("Dr. Iyer (Apollo)")),
    };
    return list;
}

// Keeps the input order, so an expected list of {2, 3} fails if the helper returns {3, 2}.
QList<qint64> ids(const QList<LookupItem> &items)
{
    QList<qint64> out;
    for (const LookupItem &item : items)
        out.append(item.id);
    return out;
}

} // namespace

class TestPartyLookup : public QObject
{
    Q_OBJECT

private slots:
    void cleanLabelDropsThePhonePart_data();
    void cleanLabelDropsThePhonePart();
    void patientOptionsOfferRetailCustomersContainingTheText_data();
    void patientOptionsOfferRetailCustomersContainingTheText();
    void matchPatientOnLeavingTheField_data();
    void matchPatientOnLeavingTheField();
    void matchDoctorOnLeavingTheField_data();
    void matchDoctorOnLeavingTheField();
    void walkInCustomerIsFoundByItsLabel();
};

void TestPartyLookup::cleanLabelDropsThePhonePart_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("clean");
    QTest::newRow("phone") << "Asha Rao (9000000001)"
                           << "Asha Rao";
    QTest::newRow("none") << "Asha Rao"
                          << "Asha Rao";
    // Only the text before the first " (" is expected to survive. A bracket with no blank before
    // it, as in "A(x)", is not treated as a phone part and is kept whole.
    QTest::newRow("first of two") << "A (x) (y)"
                                  << "A";
    QTest::newRow("bracket without blank") << "A(x)"
                                           << "A(x)";
}

void TestPartyLookup::cleanLabelDropsThePhonePart()
{
    QFETCH(QString, label);
    QFETCH(QString, clean);
    QCOMPARE(party_lookup::cleanLabel(label), clean);
}

void TestPartyLookup::patientOptionsOfferRetailCustomersContainingTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    // With no text, every retail customer is expected in list order: ids 1, 2, 3 and 5, without
    // wholesale id 4.
    QTest::newRow("empty offers every retail customer") << "" << QList<qint64>{1, 2, 3, 5};
    QTest::newRow("case ignored") << "ASHA" << QList<qint64>{2, 3};
    // Digits are matched inside the whole label, phone included. "9000" occurs only in
    // "(9000000001)", so id 1's number "9845000000" does not match.
    QTest::newRow("phone digits match the label") << "9000" << QList<qint64>{2};
    QTest::newRow("wholesale never offered") << "city" << QList<qint64>{};
}

void TestPartyLookup::patientOptionsOfferRetailCustomersContainingTheText()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    QCOMPARE(ids(party_lookup::patientOptions(customers(), text)), expected);
}

void TestPartyLookup::matchPatientOnLeavingTheField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected"); // 0: nobody
    // The first candidate meeting any test wins: Asha Rao contains "asha" before Asha equals it.
    QTest::newRow("contains wins by list order") << "asha" << qint64(2);
    // Surrounding blanks and letter case are expected not to matter: " ravi kumar " finds id 5,
    // "Ravi Kumar".
    QTest::newRow("clean label equals") << " ravi kumar " << qint64(5);
    QTest::newRow("wholesale never matched") << "City Medicals" << qint64(0);
    QTest::newRow("nobody") << "Nobody Known" << qint64(0);
    QTest::newRow("blank") << "   " << qint64(0);
}

void TestPartyLookup::matchPatientOnLeavingTheField()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    const std::optional<LookupItem> match = party_lookup::matchPatient(customers(), text);
    // A missing match is turned into 0, so one qint64 column covers both the found and not-found
    // rows.
    QCOMPARE(match ? match->id : 0, expected);
}

void TestPartyLookup::matchDoctorOnLeavingTheField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    // Doctors match only from the start of the label, unlike patients, which match anywhere inside
    // it; "mehta" alone therefore finds nobody.
    QTest::newRow("starts with, any case") << "dr. me" << qint64(11);
    QTest::newRow("inside the label is not enough") << "mehta" << qint64(0);
    QTest::newRow("clean label equals") << "dr. iyer" << qint64(12);
    QTest::newRow("full label") << "Dr. Iyer (Apollo)" << qint64(12);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestPartyLookup::matchDoctorOnLeavingTheField()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    const std::optional<LookupItem> match = party_lookup::matchDoctor(doctors(), text);
    QCOMPARE(match ? match->id : 0, expected);
}

void TestPartyLookup::walkInCustomerIsFoundByItsLabel()
{
    // Id 1 is found by its "Walk-in" label, which is not its first word match by id.
    QCOMPARE(party_lookup::walkInCustomer(customers())->id, 1);
    // A retail sale never goes to a trade account while the store lists retail customers.
    const LookupItem tradeDesk = customer(9, QStringLiteral("WALK-IN desk"), QStringLiteral("wholesale"));
    // A wholesale "WALK-IN" desk is skipped when retail customers exist, even though no retail
    // label names a walk-in. The next line shows that a retail walk-in wins over it whichever
    // comes first.
    QVERIFY(!party_lookup::walkInCustomer({customer(8, QStringLiteral("Ravi")), tradeDesk}));
    QCOMPARE(party_lookup::walkInCustomer({tradeDesk, customer(10, QStringLiteral("Walk-in"))})->id, 10);
    // With no retail customers at all, the wholesale desk is accepted, and its upper-case label
    // still matches.
    QCOMPARE(party_lookup::walkInCustomer({tradeDesk})->id, 9);
    QVERIFY(!party_lookup::walkInCustomer({customer(8, QStringLiteral("Ravi"))}));
}

TESSARO_TEST(TestPartyLookup)
#include "tst_party_lookup.moc"
