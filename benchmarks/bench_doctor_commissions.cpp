/*
 * Benchmarks the doctor commission card list over 5,000 generated referral records in two ways:
 * turning a reply's data into the model's rows and painting the first frame, and scrolling one
 * page with its paint. yearOfCommissions builds the JSON that both tests read, and the records
 * reach the view through DoctorCommissionsResult::fromJson and the model's setRecords.
 */
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>

#include "features/billing/doctor_commissions_result.h"
#include "features/doctors/commission_list.h"

using namespace tessaro;

namespace {

// A busy pharmacy's year of referred bills, as the server sends them.
QJsonObject yearOfCommissions(int count)
{
    QJsonArray records;
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    // Records are 6,300 s (1 h 45 min) apart, so 5,000 of them span about 365 days. Doctor names
    // repeat every 40 records, every third record has an empty hospital name, and every fourth is
    // settled.
    for (int i = 0; i < count; ++i) {
        records.append(
            QJsonObject{{"invoiceNumber", QStringLiteral("INV-2025-%1").arg(i, 5, 10, QLatin1Char('0'))},
                        {"date", start.addSecs(qint64(i) * 6300).toString(Qt::ISODate)},
                        {"totalAmount", 250 + i % 900},
                        {"doctorName", QStringLiteral("Dr Doctor %1").arg(i % 40)},
                        {"hospitalName", i % 3 ? QStringLiteral("City Care %1").arg(i % 7) : QString()},
                        {"commissionRate", 2.5 + i % 5},
                        {"commissionAmount", (250 + i % 900) * 0.05},
                        {"commissionSettled", i % 4 == 0}});
    }
    // The summary figures are fixed; only recordCount follows the argument.
    return QJsonObject{{"summary", QJsonObject{{"totalSales", 1000000},
                                               {"outstandingCommissions", 40000},
                                               {"settledCommissions", 10000},
                                               {"recordCount", count}}},
                       {"records", records}};
}

} // namespace

class BenchDoctorCommissions : public QObject
{
    Q_OBJECT

private slots:
    void shownAfterTheReply();
    void scrollOnePage();
};

// From the reply's "data" to the first frame of cards: read the records, hand them to
// the model, and paint the visible cards.
void BenchDoctorCommissions::shownAfterTheReply()
{
    const QJsonObject data = yearOfCommissions(5000);
    CommissionListView view;
    view.resize(900, 640);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Parsing sits inside the timed block because the measure runs from the reply's data, not from
    // ready records.
    QBENCHMARK
    {
        const DoctorCommissionsResult report = DoctorCommissionsResult::fromJson(data);
        view.commissionModel()->setRecords(report.records);
        view.viewport()->grab();
    }
    // This is checked after the repeated passes: the model must hold exactly the 5,000 records,
    // not a multiple of them.
    QCOMPARE(view.commissionModel()->rowCount(), 5000);
}

// One page down and its paint, as a wheel or Page Down gives it.
void BenchDoctorCommissions::scrollOnePage()
{
    CommissionListView view;
    view.resize(900, 640);
    // The records are loaded before the view is shown, so the first exposure already lays out the
    // full list and the timing covers scrolling alone.
    view.commissionModel()->setRecords(DoctorCommissionsResult::fromJson(yearOfCommissions(5000)).records);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.verticalScrollBar();
    // The scroll wraps to the top once the next page step would reach the maximum, so each pass
    // scrolls to a new position.
    QBENCHMARK
    {
        int next = bar->value() + bar->pageStep();
        if (next >= bar->maximum())
            next = 0;
        bar->setValue(next);
        view.viewport()->grab();
    }
}

QTEST_MAIN(BenchDoctorCommissions)
#include "bench_doctor_commissions.moc"
