/*
 * Tests the doctors tab and the helpers that build its texts. The pure helpers come first: the
 * period label, server dates, rate badges, commission cards and summary figures. Then a DoctorTab
 * is built over a fake server through TabParts, with a clock and a date picker the test controls.
 * Those tests cover the first load, the no-doctor case, picking a period, settlement confirmation
 * and ignoring a late report for a doctor no longer selected. They also cover form checks in
 * register and edit modes, a refused registration, deletion and the layout of long rows. The whole
 * class runs in the Kolkata zone so that "today" and shown times stay fixed.
 */
#include <QJsonDocument>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <time.h>

#include "features/doctors/commission_list.h"
#include "features/doctors/commission_view.h"
#include "features/doctors/doctor_registration.h"
#include "features/doctors/doctor_tab.h"
#include "features/doctors/register_doctor_dialog.h"
#include "shared/widgets/date_range_dialog.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/fake_date_range_picker.h"
#include "support/replies_settled.h"
#include "support/scoped_time_zone.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"
#include "features/parties/parties_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

namespace {

// Kolkata is UTC+5:30, so a record at 09:00 UTC shows as 14:30 in cardTexts.
const QTimeZone india("Asia/Kolkata");

// Builds a commissions reply with a summary and one record. outstanding feeds outstandingValue,
// sales feeds totalSales and count feeds recordCount; settled is fixed at 25. Tests with two
// doctors tell the reports apart by outstanding and sales, for example 44/4400 against 55/5500.
QJsonObject report(double outstanding, double sales = 1000, int count = 2)
{
    return QJsonObject{{"summary", QJsonObject{{"totalSales", sales},
                                               {"outstandingCommissions", outstanding},
                                               {"settledCommissions", 25},
                                               {"recordCount", count}}},
                       {"records", QJsonArray{QJsonObject{{"invoiceNumber", "INV-1"},
                                                          {"date", "2025-03-05T09:00:00Z"},
                                                          {"totalAmount", 500},
                                                          {"doctorName", "Dr Rao"},
                                                          {"commissionRate", 5},
                                                          {"commissionAmount", 25},
                                                          {"commissionSettled", false}}}}};
}

struct TabParts : PartiesParts
{
    // 10:00 on 5 March 2025 in Kolkata. Tests may move it after open(), because the tab reads the
    // clock through the lambda, not a copy.
    QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(10, 0), india);
    // Shared with the container, so the tab's picker calls land here. answer sets what the picker
    // returns and calls records each call's options.
    std::shared_ptr<FakeDateRangePicker> picker = std::make_shared<FakeDateRangePicker>();
    std::unique_ptr<DoctorTab> tab;

    TabParts()
        : PartiesParts(false)
    {
        // Installed in the constructor, so the fake picker is already in the container when open()
        // builds the tab.
        container().overrideValue<DateRangePicker>(dateRangePickerProvider, picker);
        env.signIn(TestEnvironment::sampleSession());
        // Clears sign-in and setup traffic, so reportRequests counts only what the tab asks for.
        server.clearRequests();
    }

    void open()
    {
        // The lambda captures this and returns the member on each call. Changing now later, as
        // settledForTheDayShown does, changes what the tab sees.
        tab = std::make_unique<DoctorTab>(container(), [this] { return now; });
        tab->resize(1200, 700);
        tab->show();
    }

    // Tests count these GETs to tell whether the tab reloaded the report.
    RecordedRequests reportRequests() const { return server.requestsTo("GET", commissionsPath); }
    QString text(const char *name) const { return tab->findChild<QLabel *>(name)->text(); }
    bool settleShown() const
    {
        // isVisibleTo(tab) checks visibility within the tab, independent of whether the window
        // itself is exposed.
        return tab->findChild<QPushButton *>("settleOutstandingButton")->isVisibleTo(tab.get());
    }
};
using TabFixture = Served<TabParts>;

} // namespace

class TestDoctorTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void periodTexts_data();
    void periodTexts();
    void rateTexts_data();
    void rateTexts();
    void cardTexts();
    void noReportReadsZero();
    void firstOpenLoadsTheFirstDoctorForToday();
    void noDoctors();
    void pickedPeriodIsSent();
    void dismissedPickerChangesNothing();
    void settlement_data();
    void settlement();
    void reportOfAnotherDoctorIsNeverShown();
    void settledForTheDayShown();
    void doctorFormChecks_data();
    void doctorFormChecks();
    void doctorFormOpensWithTheRate();
    void failedRegisterKeepsTheDialog();
    void deleteTheSelectedDoctor();
    void longRowsNeverScrollTheListSideways();

private:
    // The process's own zone comes back at the end: later classes read local days too.
    std::optional<ScopedTimeZone> _india;
};

void TestDoctorTab::initTestCase()
{
    // Set once for the class, so every test computes local days and times in Kolkata.
    _india.emplace("Asia/Kolkata");
}

void TestDoctorTab::cleanupTestCase()
{
    _india.reset();
}

void TestDoctorTab::periodTexts_data()
{
    // A row with no picked period reads "Today" with the given date. A picked range reads "start –
    // end" in dd-MM-yyyy, even when both ends are the same day.
    QTest::addColumn<std::optional<CommissionDays>>("picked");
    QTest::addColumn<QString>("label");
    const QDate today(2025, 3, 5);
    QTest::newRow("today") << std::optional<CommissionDays>() << "Today (05-03-2025)";
    QTest::newRow("March") << std::optional(CommissionDays{QDate(2025, 3, 1), QDate(2025, 3, 31)})
                           << "01-03-2025 – 31-03-2025";
    QTest::newRow("one day") << std::optional(CommissionDays{today, today}) << "05-03-2025 – 05-03-2025";
}

void TestDoctorTab::periodTexts()
{
    QFETCH(std::optional<CommissionDays>, picked);
    QFETCH(QString, label);
    QCOMPARE(periodLabel(picked, QDate(2025, 3, 5)), label);
    // The server form is yyyy-MM-dd, as used in the report query and the settle body.
    QCOMPARE(serverDate(QDate(2025, 3, 1)), "2025-03-01");
}

void TestDoctorTab::rateTexts_data()
{
    QTest::addColumn<ExactAmount>("rate");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("doctor");
    // A whole rate still shows one decimal: 5 reads "5.0%". The record text says "COMM" and the
    // doctor badge says "Comm".
    QTest::newRow("whole") << exact("5") << "5.0% COMM"
                           << "5.0% Comm";
    QTest::newRow("half") << exact("2.5") << "2.5% COMM"
                          << "2.5% Comm";
}

void TestDoctorTab::rateTexts()
{
    QFETCH(ExactAmount, rate);
    QFETCH(QString, record);
    QFETCH(QString, doctor);
    QCOMPARE(recordRateText(rate), record);
    QCOMPARE(doctorRateText(rate), doctor);
}

void TestDoctorTab::cardTexts()
{
    // commissionSettled is left unset here and the card reads OUTSTANDING, so an unset record
    // counts as not settled.
    DoctorCommissionRecord record;
    record.invoiceNumber = "INV-7";
    record.doctorName = "Dr Rao";
    record.hospitalName = QString();
    record.totalAmount = 1200;
    record.commissionAmount = 60;
    record.commissionRate = 5;
    record.date = QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC);
    CommissionCardText text = commissionCardText(record);
    QCOMPARE(text.doctor, "Doctor: Dr Rao");
    // The amount shows two decimals after the rupee sign, and the 09:00 UTC time shows in Kolkata
    // time.
    QCOMPARE(text.sale, "Sale of ₹1200.00 on 05-03-2025 14:30");
    QCOMPARE(text.status, "OUTSTANDING");
    QCOMPARE(text.amountCaption, "COMMISSION DUE");
    record.hospitalName = "City Care";
    record.commissionSettled = true;
    text = commissionCardText(record);
    // With a hospital name, it follows the doctor in parentheses; without one, only the name
    // shows.
    QCOMPARE(text.doctor, "Doctor: Dr Rao (City Care)");
    QCOMPARE(text.status, "SETTLED");
    QCOMPARE(text.amountCaption, "COMMISSION PAID");
}

void TestDoctorTab::noReportReadsZero()
{
    // With no report at all, every figure reads as zero rather than blank.
    const CommissionFigures figures = commissionFigures(std::nullopt);
    QCOMPARE(figures.totalSales, "₹0.00");
    QCOMPARE(figures.outstanding, "₹0.00");
    QCOMPARE(figures.settled, "₹0.00");
    QCOMPARE(figures.count, "0");
}

void TestDoctorTab::firstOpenLoadsTheFirstDoctorForToday()
{
    TabFixture f;
    f.doctors = {doctor(4, "Dr Rao", 5), doctor(5, "Dr Iyer", 2.5)};
    f.server.setReply("GET", commissionsPath, data(report(40)));
    f.open();
    // Loading is asynchronous, so the test waits for a selected report before checking. The first
    // doctor, id 4, is selected.
    QVERIFY(waitUntil([&] { return f.doctorsState().fields().selectedCommissions().has_value(); }));
    QCOMPARE(f.doctorsState().fields().selectedDoctorId, 4);
    const RecordedRequest request = f.reportRequests().last();
    // On first open the period is today at both ends and the query carries the selected doctor.
    QCOMPARE(request.queryValue("startDate"), "2025-03-05");
    QCOMPARE(request.queryValue("endDate"), "2025-03-05");
    QCOMPARE(request.queryValue("doctorId"), "4");
    QCOMPARE(f.text("commissionPeriodLabel"), "Today (05-03-2025)");
    QCOMPARE(f.text("outstandingValue"), "₹40.00");
    QCOMPARE(f.text("billCountValue"), "2");
    QVERIFY(f.settleShown());
    // One row, from the single record that report() always holds.
    QCOMPARE(f.tab->findChild<CommissionListView *>()->commissionModel()->rowCount(), 1);
    // The first doctor row's badge, rate 5, reads "5.0% Comm".
    QCOMPARE(f.tab->findChildren<QLabel *>("doctorRateBadge").first()->text(), "5.0% Comm");
}

void TestDoctorTab::noDoctors()
{
    TabFixture f;
    // The reply data is null, so the tab has no report figures to show.
    f.server.setReply("GET", commissionsPath, data(QJsonValue()));
    f.open();
    QVERIFY(waitUntil(
        [&] { return f.reportRequests().size() == 1 && !f.doctorsState().fields().isCommissionsLoading; }));
    QVERIFY(f.tab->findChild<QWidget *>("noDoctors"));
    // With no doctor the report is still asked for once. The doctorId key is left out entirely,
    // not sent with an empty value, as the next line also checks.
    QVERIFY(!f.reportRequests().last().queryValue("doctorId").size());
    QVERIFY(!f.reportRequests().last().query.contains(qMakePair(QStringLiteral("doctorId"), QString())));
    QVERIFY(!f.settleShown());
    QCOMPARE(f.text("totalSalesValue"), "₹0.00");
}

void TestDoctorTab::pickedPeriodIsSent()
{
    TabFixture f;
    f.doctors = {doctor(4, "Dr Rao")};
    f.server.setReply("GET", commissionsPath, data(report(0)));
    f.open();
    // Waits for the first load so the count of 2 below is the reload after picking.
    QVERIFY(waitUntil([&] { return f.reportRequests().size() == 1; }));
    f.picker->answer = DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    // selectDateRange finishes once the picker answers, but the reload it starts is asynchronous,
    // hence the wait for a second request.
    await(f.tab->selectDateRange());
    QVERIFY(waitUntil([&] { return f.reportRequests().size() == 2; }));
    QCOMPARE(f.reportRequests().last().queryValue("startDate"), "2025-03-01");
    QCOMPARE(f.reportRequests().last().queryValue("endDate"), "2025-03-31");
    QCOMPARE(f.text("commissionPeriodLabel"), "01-03-2025 – 31-03-2025");
    // The bounds the tab passed to the picker are checked too.
    QCOMPARE(f.picker->calls.last().options.earliest, QDate(2024, 1, 1));
    QCOMPARE(f.picker->calls.last().options.today, QDate(2026, 1, 1));
}

void TestDoctorTab::dismissedPickerChangesNothing()
{
    TabFixture f;
    f.doctors = {doctor(4, "Dr Rao")};
    f.server.setReply("GET", commissionsPath, data(report(0)));
    f.open();
    QVERIFY(waitUntil([&] { return f.reportRequests().size() == 1; }));
    // answer is unset here, so the fake picker acts as a dismissed picker.
    await(f.tab->selectDateRange());
    QCOMPARE(f.picker->calls.size(), 1);
    // A reload would have reached the server by now.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QCOMPARE(f.reportRequests().size(), 1);
    QCOMPARE(f.text("commissionPeriodLabel"), "Today (05-03-2025)");
    // A dismissed picker leaves no picked period, so the label stays on Today.
    QVERIFY(!f.tab->pickedPeriod());
}

void TestDoctorTab::settlement_data()
{
    // With nothing outstanding the settle button is hidden and the row ends early. "outside"
    // rejects the box as a click away would. Only the confirm button should post.
    QTest::addColumn<double>("outstanding");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("nothing outstanding: no button") << 0.0 << QString() << false;
    QTest::newRow("cancel") << 40.0 << "settleCancel" << false;
    QTest::newRow("click outside") << 40.0 << "outside" << false;
    QTest::newRow("settle") << 40.0 << "settleConfirm" << true;
}

void TestDoctorTab::settlement()
{
    QFETCH(double, outstanding);
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    TabFixture f;
    f.doctors = {doctor(4, "Dr Rao")};
    f.server.setReply("GET", commissionsPath, data(report(outstanding)));
    f.server.setReply("POST", doctorPath(4) + "/settle", data(QJsonValue()));
    f.open();
    QVERIFY(waitUntil([&] { return f.doctorsState().fields().selectedCommissions().has_value(); }));
    QCOMPARE(f.settleShown(), outstanding > 0);
    // An empty answer ends the row after the button check, since there is no button to press.
    if (answer.isEmpty())
        return;
    // The returned flow waits on the confirmation box, which is found by object name while the
    // flow is pending.
    auto settling = f.tab->confirmSettlement();
    QMessageBox *box = nullptr;
    QVERIFY(waitUntil(
        [&] { return (box = f.tab->findChild<QMessageBox *>("confirmSettlementDialog")) != nullptr; }));
    // The message names the amount, the doctor and the current period, which is today at both
    // ends.
    QCOMPARE(box->text(),
             "Are you sure you want to settle the outstanding commission of ₹40.00 for Dr Rao?\n\n"
             "This will mark all unpaid referred bills in the current period (05-03-2025 to 05-03-2025) "
             "as settled.");
    if (answer == "outside")
        box->reject();
    else
        box->findChild<QPushButton *>(answer)->click();
    // Awaited after answering, so the posts are counted only once the flow is done.
    await(std::move(settling));
    const RecordedRequests posts = f.server.requestsTo("POST", doctorPath(4) + "/settle");
    QCOMPARE(posts.size(), sent ? 1 : 0);
    if (sent) {
        // The settle body carries the period's days in server form.
        QCOMPARE(posts.last().json().toObject().value("startDate"), "2025-03-05");
        QCOMPARE(posts.last().json().toObject().value("endDate"), "2025-03-05");
    }
}

void TestDoctorTab::reportOfAnotherDoctorIsNeverShown()
{
    TabFixture f;
    f.doctors = {doctor(4, "Dr A"), doctor(5, "Dr B")};
    // A's report comes last: once B's is shown.
    const auto firstReport = std::make_shared<FakeReplyGate>();
    // Doctor 4's reply is held by the gate until opened; any other doctor's reply comes straight
    // back.
    f.server.setHandler("GET", commissionsPath, [firstReport](const RecordedRequest &request) {
        if (request.queryValue("doctorId") == "4")
            return data(report(44, 4400)).heldBy(firstReport);
        return data(report(55, 5500));
    });
    f.open();
    QVERIFY(waitUntil([&] { return f.reportRequests().size() == 1; }));
    // Switching to doctor 5 and loading directly shows B's figures while A's reply is still held.
    f.doctorsState().selectDoctor(5);
    await(f.doctorsState().loadCommissionsReport("2025-03-05", "2025-03-05"));
    QCOMPARE(f.text("outstandingValue"), "₹55.00");
    // Opening the gate releases A's reply, and drain runs the work it queues.
    firstReport->open();
    f.env.drain();
    // A's report, held back by the server, has reached the tab by now.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    // The period stays B's and the figures stay B's, so the late reply for A is not shown.
    QCOMPARE(f.doctorsState().fields().commissionsPeriod->doctorId, 5);
    QCOMPARE(f.text("outstandingValue"), "₹55.00");
    QCOMPARE(f.text("totalSalesValue"), "₹5500.00");
}

void TestDoctorTab::settledForTheDayShown()
{
    TabFixture f;
    // The tab is opened at 23:59, so the report it loads covers 5 March.
    f.now = QDateTime(QDate(2025, 3, 5), QTime(23, 59), india);
    f.doctors = {doctor(4, "Dr Rao")};
    f.server.setReply("GET", commissionsPath, data(report(40)));
    f.server.setReply("POST", doctorPath(4) + "/settle", data(QJsonValue()));
    f.open();
    QVERIFY(waitUntil([&] { return f.doctorsState().fields().selectedCommissions().has_value(); }));
    // The clock crosses midnight before settling. The box and the post must still name 5 March,
    // the loaded period, not the new today.
    f.now = QDateTime(QDate(2025, 3, 6), QTime(0, 1), india);
    auto settling = f.tab->confirmSettlement();
    QMessageBox *box = nullptr;
    QVERIFY(waitUntil(
        [&] { return (box = f.tab->findChild<QMessageBox *>("confirmSettlementDialog")) != nullptr; }));
    QVERIFY(box->text().contains("(05-03-2025 to 05-03-2025)"));
    box->findChild<QPushButton *>("settleConfirm")->click();
    await(std::move(settling));
    const QJsonObject body = f.server.requestsTo("POST", doctorPath(4) + "/settle").last().json().toObject();
    QCOMPARE(body.value("startDate"), "2025-03-05");
    QCOMPARE(body.value("endDate"), "2025-03-05");
    // The days in the order the server documents, written as one text.
    QCOMPARE(f.server.requestsTo("POST", doctorPath(4) + "/settle").last().body,
             QByteArray(R"({"startDate":"2025-03-05","endDate":"2025-03-05"})"));
}

void TestDoctorTab::doctorFormChecks_data()
{
    // Register mode takes an empty rate as 0 and says "Enter a valid number" for letters. Edit
    // mode refuses a blank rate and says "Enter valid number", without "a". The range message is
    // the same in both, and sentRate is checked only when no errors come back.
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("nameError");
    QTest::addColumn<QString>("rateError");
    QTest::addColumn<double>("sentRate");
    QTest::newRow("blank name") << false << "   "
                                << "0.0"
                                << "Enter name" << QString() << 0.0;
    QTest::newRow("register 0.0") << false << "Dr A"
                                  << "0.0" << QString() << QString() << 0.0;
    QTest::newRow("register emptied") << false << "Dr A"
                                      << "" << QString() << QString() << 0.0;
    QTest::newRow("register letters") << false << "Dr A"
                                      << "ab" << QString() << "Enter a valid number" << 0.0;
    QTest::newRow("edit emptied") << true << "Dr A"
                                  << " " << QString() << "Enter valid number" << 0.0;
    QTest::newRow("edit letters") << true << "Dr A"
                                  << "x" << QString() << "Enter valid number" << 0.0;
    QTest::newRow("-5 refused") << false << "Dr A"
                                << "-5" << QString() << "Enter a rate between 0 and 100" << 0.0;
    QTest::newRow("100.01 refused") << true << "Dr A"
                                    << "100.01" << QString() << "Enter a rate between 0 and 100" << 0.0;
    QTest::newRow("0 passes") << true << "Dr A"
                              << "0" << QString() << QString() << 0.0;
    QTest::newRow("100 passes") << false << "Dr A"
                                << "100" << QString() << QString() << 100.0;
}

void TestDoctorTab::doctorFormChecks()
{
    QFETCH(bool, editing);
    QFETCH(QString, name);
    QFETCH(QString, rate);
    QFETCH(QString, nameError);
    QFETCH(QString, rateError);
    QFETCH(double, sentRate);
    // The optional text fields are blank or spaces, so the body must send each of them as null.
    DoctorRegistrationForm form{name, "  ", "", " ", rate};
    const DoctorRegistrationErrors errors =
        checkDoctorRegistration(form, editing ? DoctorFormMode::Edit : DoctorFormMode::Register);
    QCOMPARE(errors.name.value_or(QString()), nameError);
    QCOMPARE(errors.commissionRate.value_or(QString()), rateError);
    // A body is built only when the checks pass; refused rows stop at the messages.
    if (errors.isEmpty()) {
        const QJsonObject body = QJsonDocument::fromJson(doctorRegistrationBody(form)).object();
        QCOMPARE(body.value("commissionRate").toDouble(), sentRate);
        QVERIFY(body.value("hospitalName").isNull());
        QVERIFY(body.value("phone").isNull());
        QVERIFY(body.value("licenseId").isNull());
    }
}

void TestDoctorTab::doctorFormOpensWithTheRate()
{
    DoctorModel doctor;
    doctor.name = "Dr A";
    doctor.commissionRate = exact("12.5");
    // An exact 12.5 keeps its text, while a whole 10 is given with one decimal as "10.0".
    QCOMPARE(doctorFormOf(doctor).commissionRate, "12.5");
    doctor.commissionRate = 10;
    QCOMPARE(doctorFormOf(doctor).commissionRate, "10.0");
    // In edit mode the dialog is titled for editing and opens filled with that rate text.
    RegisterDoctorDialog dialog(DoctorFormMode::Edit, doctor);
    QCOMPARE(dialog.windowTitle(), "Edit Doctor");
    QCOMPARE(dialog.form().commissionRate, "10.0");
}

void TestDoctorTab::failedRegisterKeepsTheDialog()
{
    TabFixture f;
    f.server.setReply("GET", commissionsPath, data(QJsonValue()));
    // The register POST is refused with a 422 and a message, which the dialog must show.
    f.server.setReply("POST", doctorsPath, refusal(422, "Licence already registered"));
    f.open();
    auto flow = f.tab->showAddDoctorDialog();
    RegisterDoctorDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = f.tab->findChild<RegisterDoctorDialog *>()) != nullptr; }));
    dialog->findChild<QLineEdit *>("doctorNameInput")->setText("Dr New");
    dialog->save();
    // The wait ends when saving clears after the refusal. The dialog must still be open with the
    // notice and the typed name kept.
    QVERIFY(waitUntil([&] { return !dialog->isSaving(); }));
    QVERIFY(dialog->isVisible());
    QVERIFY(NoticeBar::of(dialog));
    QCOMPARE(NoticeBar::of(dialog)->currentText(), "Failed to register doctor: Licence already registered");
    QCOMPARE(dialog->form().name, "Dr New");
    // Rejecting the dialog ends the add flow, so awaiting it lets the flow finish within the test.
    dialog->reject();
    await(std::move(flow));
}

void TestDoctorTab::deleteTheSelectedDoctor()
{
    TabFixture f;
    f.doctors = {doctor(4, "Dr A"), doctor(5, "Dr B")};
    f.server.setReply("GET", commissionsPath, data(report(40)));
    f.server.setReply("DELETE", doctorPath(4), data(QJsonValue()));
    f.open();
    QVERIFY(waitUntil([&] { return f.doctorsState().fields().selectedCommissions().has_value(); }));
    // The served list now holds only B, so the tab sees B alone once the delete goes through.
    f.doctors = {doctor(5, "Dr B")};
    auto deleting = f.tab->confirmDeleteDoctor(DoctorModel{4, "Dr A", {}, {}, {}, 5, "Dr A"});
    QDialog *confirm = nullptr;
    QVERIFY(
        waitUntil([&] { return (confirm = f.tab->findChild<QDialog *>("partyDeleteDialog")) != nullptr; }));
    confirm->findChild<QPushButton *>("deleteConfirm")->click();
    await(std::move(deleting));
    // Selection moves to the remaining doctor, 5, and the old report is dropped.
    QCOMPARE(f.doctorsState().fields().selectedDoctorId, 5);
    QVERIFY(!f.doctorsState().fields().commissionsReport);
    // The report is not reloaded: zeros until the next load.
    QCOMPARE(f.reportRequests().size(), 1);
    QCOMPARE(f.text("outstandingValue"), "₹0.00");
    QVERIFY(f.tab->findChild<QWidget *>("noCommissionRecords")->isVisibleTo(f.tab.get()));
}

// Rows of long names, hospitals and licences in the narrow list: Tab through every
// row's Edit and Delete, and the list never scrolls sideways, each row fits, and the
// phone number shows whole from its first digit.
void TestDoctorTab::longRowsNeverScrollTheListSideways()
{
    TabFixture f;
    QJsonObject longDoctor = doctor(4, "Dr. Venkataraghavan Subramaniam Iyer (Interventional Cardiology)");
    longDoctor.insert("hospitalName", "Sri Jayadeva Institute of Cardiovascular Sciences and Research");
    longDoctor.insert("licenseId", "KMC-REG-2004-0987654321-CARDIO");
    longDoctor.insert("phone", "9845012345");
    f.doctors = {longDoctor, doctor(5, "Dr B")};
    f.server.setReply("GET", commissionsPath, data(report(40)));
    f.open();
    // Both rows are built once two delete buttons exist.
    QVERIFY(waitUntil([&] { return f.tab->findChildren<QToolButton *>("deleteDoctorButton").size() == 2; }));
    auto *list = f.tab->findChild<QWidget *>("doctorList");
    QVERIFY(list);
    // A QScrollArea puts its widget inside a viewport, so the list's grandparent is the scroll
    // area.
    auto *area = qobject_cast<QScrollArea *>(list->parentWidget()->parentWidget());
    QVERIFY(area);
    for (QToolButton *remove : f.tab->findChildren<QToolButton *>("deleteDoctorButton")) {
        // Focus moves inside a scroll area make it scroll the focused widget into view. Tab and
        // Backtab around each Delete button, then check the list never moved sideways and still
        // fits the viewport.
        remove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(remove, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(area->horizontalScrollBar()->value(), 0);
        QVERIFY2(list->width() <= area->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(list->width()).arg(area->viewport()->width())));
    }
    auto *phone = f.tab->findChild<QLabel *>("doctorRowPhone");
    QVERIFY(phone);
    // The phone text fits its label, and the label starts at or right of the viewport's left edge,
    // so the first digit shows.
    QVERIFY(phone->fontMetrics().horizontalAdvance(phone->text()) <= phone->contentsRect().width());
    QCOMPARE(phone->mapTo(area->viewport(), QPoint(0, 0)).x() >= 0, true);
    auto *name = qobject_cast<ElidedLabel *>(f.tab->findChild<QLabel *>("doctorRowName"));
    QVERIFY(name);
    // The name label elides its text, but its tooltip holds the full name.
    QCOMPARE(name->toolTip(), longDoctor.value("name").toString());
}

TESSARO_TEST(TestDoctorTab)
#include "tst_doctor_tab.moc"
