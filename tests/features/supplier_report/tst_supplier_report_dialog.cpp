/*
 * Drives SupplierReportPreviewDialog against a fake server answering for supplier 3. Each case
 * queues or sets replies for the report path, opens the dialog through open() with a clock fixed
 * at 15-03-2025 14:30, and waits for the load. It then checks the date buttons and the query they
 * send, the tables and summary, when print, PDF and CSV are enabled, overlapping loads, printing,
 * saving, the preview's paper and layout, and accessible names. init gives each case a new
 * fixture, a recording print service, a signed-in session and a shown host widget; cleanup drops
 * the fixture and the file-dialog hook. Notices the dialog shows are gathered in _notices for
 * lastNotice and saveThrough.
 */
#include <optional>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QPdfDocument>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPdfView>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QTest>

#include "features/supplier_report/supplier_report_csv.h"
#include "features/supplier_report/supplier_report_preview_dialog.h"
#include "features/supplier_report/supplier_report_table_model.h"
#include "features/supplier_report/supplier_report_table_model.h"
#include "features/printers/print_service_provider.h"
#include "base/app_error.h"
#include "shared/printing/print_dialog.h"
#include "shared/widgets/file_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "supplier_report_fixtures.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/silent_print_server.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "support/ui_stall_watch.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::supplier_report;

namespace {

// Supplier 3 is the id that open() gives the dialog's supplier.
const QString reportPath = QStringLiteral("/api/v1/suppliers/3/items-report");

// Replaces printing for most cases. printWithDialog records each job name and PDF, then throws
// AppError with failWith when that is set. printers lists none, and printPdf reports false.
class RecordingPrintService : public PrintService
{
public:
    QCoro::Task<QList<InstalledPrinter>> printers() override { co_return {}; }
    QCoro::Task<bool> printPdf(QByteArray, QString, QString) override { co_return false; }
    QCoro::Task<PrintOutcome> printWithDialog(QByteArray pdf, QString jobName, QWidget *) override
    {
        jobs.append(jobName);
        documents.append(pdf);
        // The job is recorded before the throw, so jobs and documents include failed prints too.
        if (failWith)
            throw AppError(*failWith);
        co_return PrintOutcome::Printed;
    }

    QStringList jobs;
    QList<QByteArray> documents;
    std::optional<QString> failWith;
};

// Wraps a report in the success envelope under "data", with status 200.
FakeReply reportReply(const QJsonObject &report = reportJson())
{
    return FakeReply::json(200, QJsonObject{{"success", true}, {"data", report}});
}

// Status 500 with a message. The tests check only that the shown error starts with "Error loading
// report: ".
FakeReply failure()
{
    return FakeReply::json(500, QJsonObject{{"message", "Report service down"}});
}

// Walks every ancestor, so the calendar's nested parts are found at any depth.
bool insideCalendar(const QWidget *control)
{
    for (const QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QCalendarWidget *>(parent))
            return true;
    }
    return false;
}

QList<QPair<QString, QString>> queryOf(const RecordedRequest &request)
{
    return request.query;
}

} // namespace

class TestSupplierReportDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnTheMonthSoFar();
    void clearDatesThenPickAStartAlone();
    void purchasesOnlyShowsNoReturns();
    void namesAndFiguresWholeAtTheCountersWidth();
    void tableCellsAndSummary();
    void actionsFollowTheHeldReport();
    void overlappingLoadsEndOnTheLastStarted_data();
    void overlappingLoadsEndOnTheLastStarted();
    void printsTheHeldReportAndShowsAFailure();
    void silentPrintServerLeavesTheReportLive();
    void savePdfKeepsTheLoadedPeriod();
    void exportsTheCsv();
    void previewShowsTheHeldReportOnTheCountrysPaper_data();
    void previewShowsTheHeldReportOnTheCountrysPaper();
    void previewSettlesAtEveryHeight();
    void everyControlIsNamed();

private:
    SupplierReportPreviewDialog *open(const QString &name = QStringLiteral("City Pharma Ltd"),
                                      QLocale locale = QLocale(QLocale::English, QLocale::India));
    bool waitForLoad();
    QPushButton *button(const char *name) const;
    bool actionsEnabled() const;
    QString lastNotice() const;
    // Presses `buttonName`, answers the save dialog with `path` and waits for the
    // notice; gives the file name the dialog offered.
    QString saveThrough(const char *buttonName, const QString &path);

    // Optional, so init can build a fresh fixture for each case and cleanup can destroy it.
    std::optional<Served<ServedFixture>> _fixture;
    std::shared_ptr<RecordingPrintService> _printer;
    QWidget *_host = nullptr;
    // Turns null once the dialog is destroyed, which the silent print test relies on after Esc.
    QPointer<SupplierReportPreviewDialog> _dialog;
    // Every notice text shown after open() returns, in order.
    QStringList _notices;
    std::unique_ptr<QTemporaryDir> _dir;
};

void TestSupplierReportDialog::init()
{
    _fixture.emplace();
    _printer = std::make_shared<RecordingPrintService>();
    // The recording service goes in before any dialog is opened.
    _fixture->env.container().overrideValue<PrintService>(printServiceProvider, _printer);
    _fixture->env.signIn(TestEnvironment::sampleSession());
    _host = &_fixture->hold<QWidget>();
    _host->resize(1100, 800);
    _host->show();
    _notices.clear();
    _dir = std::make_unique<QTemporaryDir>();
    // Requests made while signing in are cleared, so waitForRequests counts only the dialog's own.
    _fixture->env.drain();
    _fixture->server.clearRequests();
}

void TestSupplierReportDialog::cleanup()
{
    // TESSARO_TEST_HOLD_MS keeps the dialog on show after each case, to take a
    // screenshot of it under a virtual display.
    if (const int hold = qEnvironmentVariableIntValue("TESSARO_TEST_HOLD_MS"))
        QTest::qWait(hold);
    _host = nullptr;
    // The server stops first; the host goes after it, and the dialog with it.
    _fixture.reset();
    // The hook is a static setting; clearing it keeps one case's lambda, with its references to
    // that case's locals, out of the next.
    FileDialog::setDialogHook(nullptr);
}

SupplierReportPreviewDialog *TestSupplierReportDialog::open(const QString &name, QLocale locale)
{
    SupplierModel supplier;
    supplier.id = 3;
    supplier.name = name;
    SupplierReportOptions options;
    // The fixed clock puts today at 15 March 2025. The default period is therefore 01-03-2025 to
    // 15-03-2025, and the PDF stamp reads 15-03-2025 14:30.
    options.clock = [] { return QDateTime(QDate(2025, 3, 15), QTime(14, 30)); };
    options.locale = locale;
    _dialog = openSupplierReport(_host, _fixture->env.container(), supplier, options);
    // A notice is shown and dismissed before connecting, and the list is then cleared, so _notices
    // holds only what the dialog shows after opening.
    NoticeBar::show(_dialog, "ready", NoticeKind::Neutral, 1);
    connect(NoticeBar::of(_dialog), &NoticeBar::noticeShown, this,
            [this](const QString &text) { _notices.append(text); });
    NoticeBar::of(_dialog)->dismissCurrent();
    _notices.clear();
    return _dialog;
}

bool TestSupplierReportDialog::waitForLoad()
{
    // Also waits while the server holds a reply delayed with after(), so a late answer is not
    // missed.
    return waitUntil(
        [this] { return _dialog && !_dialog->isLoading() && _fixture->server.delayedReplies() == 0; });
}

QPushButton *TestSupplierReportDialog::button(const char *name) const
{
    return _dialog->findChild<QPushButton *>(QLatin1String(name));
}

bool TestSupplierReportDialog::actionsEnabled() const
{
    // The three actions are expected to switch together; a mismatch warns and reads as not
    // enabled.
    const bool print = button("printReportButton")->isEnabled();
    const bool save = button("savePdfButton")->isEnabled();
    const bool csv = button("exportCsvButton")->isEnabled();
    if (print != save || save != csv)
        qWarning("the three actions disagree");
    return print && save && csv;
}

QString TestSupplierReportDialog::lastNotice() const
{
    return _notices.isEmpty() ? QString() : _notices.last();
}

QString TestSupplierReportDialog::saveThrough(const char *buttonName, const QString &path)
{
    QString suggested;
    // The hook runs in place of showing the file dialog: it keeps the offered name, types the path
    // over it and accepts.
    FileDialog::setDialogHook([&](QFileDialog *fileDialog) {
        auto *nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        suggested = nameBox ? nameBox->text() : QString();
        // The user confirmed the system's own "replace?" question already.
        if (nameBox)
            nameBox->setText(path);
        static_cast<QDialog *>(fileDialog)->done(QDialog::Accepted);
    });
    _notices.clear();
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    // Without a notice the result is "(no notice)", which fails any comparison of file names.
    if (!waitUntil([&] { return !_notices.isEmpty(); }))
        return QStringLiteral("(no notice)");
    return suggested;
}

void TestSupplierReportDialog::opensOnTheMonthSoFar()
{
    // The 300 ms delay keeps the dialog loading while its first state is checked.
    _fixture->server.enqueue("GET", reportPath, reportReply().after(300));
    open(QStringLiteral(" City  Pharma Ltd "));
    // The title keeps the name's blanks exactly as given.
    QCOMPARE(_dialog->windowTitle(), QStringLiteral("Supplier Detailed Report:  City  Pharma Ltd "));
    QVERIFY(_dialog->isLoading());
    QVERIFY(!actionsEnabled());
    QVERIFY(_dialog->findChild<QProgressBar *>("loadingIndicator")->isVisible());
    QCOMPARE(button("fromDateButton")->text(), QStringLiteral("From: 01-03-2025"));
    QCOMPARE(button("toDateButton")->text(), QStringLiteral("To: 15-03-2025"));
    QVERIFY(_fixture->server.waitForRequests(1));
    const RecordedRequest request = _fixture->server.requestsTo("GET", reportPath).last();
    // Dates go to the server as ISO dates, "from" before "to", while the buttons show
    // day-month-year.
    QCOMPARE(queryOf(request),
             (QList<QPair<QString, QString>>{{"from", "2025-03-01"}, {"to", "2025-03-15"}}));
    QVERIFY(waitForLoad());
    QVERIFY(actionsEnabled());
    QVERIFY(_dialog->findChild<QTableView *>("purchasesTable")->isVisible());
}

void TestSupplierReportDialog::clearDatesThenPickAStartAlone()
{
    _fixture->server.setReply("GET", reportPath, reportReply());
    open();
    QVERIFY(waitForLoad());
    _fixture->server.clearRequests();

    // Clearing both dates reloads at once, with no query at all.
    QTest::mouseClick(button("clearDatesButton"), Qt::LeftButton);
    QCOMPARE(button("fromDateButton")->text(), QStringLiteral("From Date"));
    QCOMPARE(button("toDateButton")->text(), QStringLiteral("To Date"));
    QVERIFY(_fixture->server.waitForRequests(1));
    QVERIFY(_fixture->server.requestsTo("GET", reportPath).last().query.isEmpty());
    QVERIFY(waitForLoad());
    _fixture->server.clearRequests();

    QTest::mouseClick(button("fromDateButton"), Qt::LeftButton);
    QDialog *picker = nullptr;
    QVERIFY(waitUntil([&] {
        picker = _dialog->findChild<QDialog *>("supplierReportDatePicker");
        return picker && picker->isVisible();
    }));
    auto *calendar = picker->findChild<QCalendarWidget *>("datePickerCalendar");
    // The picker allows dates from 2020-01-01 to 2030-01-01.
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2030, 1, 1));
    // No start yet: the picker opens on today.
    QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 15));
    calendar->setSelectedDate(QDate(2025, 3, 10));
    picker->accept();
    // Picking a start alone reloads with "from" only, and the end button stays empty.
    QVERIFY(_fixture->server.waitForRequests(1));
    QCOMPARE(queryOf(_fixture->server.requestsTo("GET", reportPath).last()),
             (QList<QPair<QString, QString>>{{"from", "2025-03-10"}}));
    QCOMPARE(button("fromDateButton")->text(), QStringLiteral("From: 10-03-2025"));
    QCOMPARE(button("toDateButton")->text(), QStringLiteral("To Date"));
    QVERIFY(waitForLoad());

    // Closing the picker without a pick changes nothing and asks for nothing.
    _fixture->server.clearRequests();
    QTest::mouseClick(button("toDateButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] {
        picker = _dialog->findChild<QDialog *>("supplierReportDatePicker");
        return picker && picker->isVisible();
    }));
    picker->reject();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(_fixture->server.requests().isEmpty());
    QCOMPARE(button("toDateButton")->text(), QStringLiteral("To Date"));
}

void TestSupplierReportDialog::purchasesOnlyShowsNoReturns()
{
    // Two purchases and no returns: the returns table gives way to its empty text, while the
    // purchases table shows both lines.
    _fixture->server.setReply("GET", reportPath,
                              reportReply(reportJson({sampleLines().at(0), sampleLines().at(1)})));
    open();
    QVERIFY(waitForLoad());
    auto *returnsEmpty = _dialog->findChild<QLabel *>("returnsEmptyText");
    QVERIFY(returnsEmpty->isVisible());
    QCOMPARE(returnsEmpty->text(), QStringLiteral("No transactions recorded in this date range."));
    QVERIFY(!_dialog->findChild<QTableView *>("returnsTable")->isVisible());
    QVERIFY(!_dialog->findChild<QLabel *>("purchasesEmptyText")->isVisible());
    QCOMPARE(_dialog->findChild<QTableView *>("purchasesTable")->model()->rowCount(), 2);
    // Every caption fits its column in the bold the header draws it in.
    auto *table = _dialog->findChild<QTableView *>("purchasesTable");
    QFont bold = table->horizontalHeader()->font();
    bold.setBold(true);
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QString caption = table->model()->headerData(column, Qt::Horizontal).toString();
        // Each header section must be at least the bold caption's width plus 8 pixels.
        QVERIFY2(table->horizontalHeader()->sectionSize(column)
                     >= QFontMetrics(bold).horizontalAdvance(caption) + 8,
                 qPrintable(caption));
    }
}

// On a 1366 by 768 screen the dialog is 1000 wide and the lines take three fifths of
// it: long invoice numbers and rupee figures once left the medicine column narrower
// than its caption, its names cut to a letter or two, and squeezed the figures.
void TestSupplierReportDialog::namesAndFiguresWholeAtTheCountersWidth()
{
    const QString longest =
        QStringLiteral("Amoxicillin and Potassium Clavulanate 625 Tablets IP (Strip of 6)");
    QJsonArray lines;
    // Long invoice numbers, large quantities and amounts up to 1481400 fill the figure columns.
    lines.append(lineJson("purchase_in", "2025-03-05T10:00:00Z", "PUR/2024-25/000123", "Paracetamol 500 mg",
                          "BATCH-2025-0001", "2027-06", 1200, 1234.5, 1481400));
    lines.append(lineJson("purchase_in", "2025-03-06T10:00:00Z", "PUR/2024-25/000124",
                          "Pantoprazole 40 mg Gastro-resistant Tab", "B2", "2026-03", 12, 99.5, 1194));
    lines.append(lineJson("purchase_in", "2025-03-07T10:00:00Z", "PUR/2024-25/000125", longest, "B3",
                          std::nullopt, 1, 2.5, 2.5));
    _fixture->server.setReply("GET", reportPath, reportReply(reportJson(lines)));
    open();
    _dialog->resize(1000, 720);
    QVERIFY(waitForLoad());
    QCoreApplication::processEvents();
    // The dialog keeps the 1000 width it was given. Later, a visible horizontal bar must mean the
    // header is longer than the viewport; with no bar, the sections must fill the viewport
    // exactly.
    QCOMPARE(_dialog->width(), 1000);
    auto *table = _dialog->findChild<QTableView *>("purchasesTable");
    QAbstractItemModel *model = table->model();
    QFont bold = table->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics cells(table->font());
    using M = SupplierReportTableModel;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString caption = model->headerData(column, Qt::Horizontal).toString();
        const int width = table->horizontalHeader()->sectionSize(column);
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(caption) + 8, qPrintable(caption));
        for (int row = 0; row < model->rowCount(); ++row) {
            // Every figure whole; a name at least its first words.
            QString text = model->index(row, column).data().toString();
            // Only a medicine name's first 24 characters must fit. Every other cell must fit
            // whole, with 6 pixels to spare.
            if (column == M::MedicineColumn)
                text = text.left(24);
            QVERIFY2(width >= cells.horizontalAdvance(text) + 6,
                     qPrintable(caption + QStringLiteral(": ") + text + QStringLiteral(" in ")
                                + QString::number(width)));
        }
    }
    // The names take the room the figures leave; past that the table scrolls sideways
    // (these figures alone are wider than the pane), never wider than it needs.
    if (table->horizontalScrollBar()->isVisible())
        QVERIFY(table->horizontalHeader()->length() > table->viewport()->width());
    else
        QCOMPARE(table->horizontalHeader()->length(), table->viewport()->width());
    // A name that is cut is whole where it can be read.
    const QModelIndex last = model->index(2, M::MedicineColumn);
    // A cut medicine name is given in full in both the tool tip and the accessible text.
    QCOMPARE(last.data(Qt::ToolTipRole).toString(), longest);
    QCOMPARE(last.data(Qt::AccessibleTextRole).toString(), longest);
    // Every row shows: the table is as tall as its rows and the scroll bar it may need.
    const int bar = table->horizontalScrollBar()->isVisible() ? table->horizontalScrollBar()->height() : 0;
    QVERIFY(table->viewport()->height() >= 3 * table->rowHeight(0));
    QCOMPARE(table->height() - bar - table->horizontalHeader()->height() - 2 * table->frameWidth(),
             3 * table->rowHeight(0));
}

void TestSupplierReportDialog::tableCellsAndSummary()
{
    QJsonArray lines = sampleLines();
    QJsonObject twelve = lines.at(0).toObject();
    // Quantity 12.0 shows as "12", and the second line's 2.6 rounds to "3".
    twelve.insert("quantity", 12.0);
    lines.replace(0, twelve);
    _fixture->server.setReply("GET", reportPath, reportReply(reportJson(lines)));
    open();
    QVERIFY(waitForLoad());
    const QAbstractItemModel *purchases = _dialog->findChild<QTableView *>("purchasesTable")->model();
    const QAbstractItemModel *returns = _dialog->findChild<QTableView *>("returnsTable")->model();
    // The line of another type is in neither table.
    QCOMPARE(purchases->rowCount(), 2);
    QCOMPARE(returns->rowCount(), 2);
    const auto cell = [](const QAbstractItemModel *model, int row, int column, int role = Qt::DisplayRole) {
        return model->data(model->index(row, column), role);
    };
    using M = SupplierReportTableModel;
    QCOMPARE(cell(purchases, 0, M::DateColumn).toString(), QStringLiteral("05-03-2025"));
    QCOMPARE(cell(purchases, 0, M::NumberColumn).toString(), QStringLiteral("INV-7"));
    QCOMPARE(cell(purchases, 0, M::ExpiryColumn).toString(), QStringLiteral("-"));
    QCOMPARE(cell(purchases, 0, M::QuantityColumn).toString(), QStringLiteral("12"));
    QCOMPARE(cell(purchases, 0, M::RateColumn).toString(), QStringLiteral("\u20B92.50"));
    QCOMPARE(cell(purchases, 1, M::ExpiryColumn).toString(), QStringLiteral("2026-03"));
    QCOMPARE(cell(purchases, 1, M::QuantityColumn).toString(), QStringLiteral("3"));
    QCOMPARE(purchases->headerData(M::NumberColumn, Qt::Horizontal).toString(), QStringLiteral("Invoice No"));
    QCOMPARE(returns->headerData(M::NumberColumn, Qt::Horizontal).toString(), QStringLiteral("Return No"));
    QCOMPARE(cell(returns, 0, M::AmountColumn).toString(), QStringLiteral("\u20B9120.00"));
    QVERIFY(!cell(returns, 0, M::AmountColumn, Qt::ForegroundRole).isValid());
    // The cancelled return's amount shows as negative in a red foreground; the plain return sets
    // no foreground at all.
    QCOMPARE(cell(returns, 1, M::AmountColumn).toString(), QStringLiteral("-\u20B9120.00"));
    QCOMPARE(cell(returns, 1, M::AmountColumn, Qt::ForegroundRole).value<QColor>(), QColor(0xB7, 0x1C, 0x1C));

    QCOMPARE(_dialog->findChild<QLabel *>("summaryName")->text(), QStringLiteral("City Pharma Ltd"));
    // The contact line is the GSTIN and then the mobile number, joined by a middle dot.
    QCOMPARE(_dialog->findChild<QLabel *>("summaryContact")->text(),
             QStringLiteral("GSTIN: 29ABCDE1234F1Z5 \u00B7 Mobile: 98450 12345"));
    // The figure labels are found by object names equal to their captions. Money shows with the
    // rupee sign and two decimals.
    QCOMPARE(_dialog->findChild<QLabel *>("Total Purchases")->text(), QStringLiteral("\u20B91234.50"));
    QCOMPARE(_dialog->findChild<QLabel *>("Outstanding Dues")->text(), QStringLiteral("\u20B9560.00"));
}

void TestSupplierReportDialog::actionsFollowTheHeldReport()
{
    // A first load that fails shows the error and leaves all three actions off, as no report is
    // held.
    _fixture->server.enqueue("GET", reportPath, failure());
    open();
    QVERIFY(waitForLoad());
    auto *error = _dialog->findChild<QLabel *>("reportError");
    QVERIFY(error->isVisible());
    QVERIFY(error->text().startsWith(QStringLiteral("Error loading report: ")));
    QVERIFY(!actionsEnabled());

    _fixture->server.enqueue("GET", reportPath, reportReply());
    QTest::mouseClick(_dialog->findChild<QAbstractButton *>("refreshButton"), Qt::LeftButton);
    // Two requests in all: the failed one and the refresh.
    QVERIFY(waitUntil([&] { return _fixture->server.requests().size() == 2 && !_dialog->isLoading(); }));
    QVERIFY(!error->isVisible());
    QVERIFY(actionsEnabled());

    // A failure after a success keeps the report and its actions.
    _fixture->server.enqueue("GET", reportPath, failure().after(100));
    QTest::mouseClick(_dialog->findChild<QAbstractButton *>("refreshButton"), Qt::LeftButton);
    QVERIFY(_dialog->isLoading());
    QVERIFY(actionsEnabled());
    QVERIFY(waitForLoad());
    QVERIFY(error->isVisible());
    QVERIFY(actionsEnabled());
    // The earlier report is still held after the failed reload.
    QVERIFY(_dialog->report().has_value());
}

void TestSupplierReportDialog::overlappingLoadsEndOnTheLastStarted_data()
{
    QTest::addColumn<bool>("olderLast");
    QTest::newRow("older answers last") << true;
    QTest::newRow("older answers first") << false;
}

void TestSupplierReportDialog::overlappingLoadsEndOnTheLastStarted()
{
    QFETCH(bool, olderLast);
    _fixture->server.enqueue("GET", reportPath, reportReply());
    open();
    QVERIFY(waitForLoad());
    // Both answers are held; the one meant to come first is taken in before the other
    // is sent.
    const auto older = std::make_shared<FakeReplyGate>();
    const auto newer = std::make_shared<FakeReplyGate>();
    // The refresh sends the older request and clearing the dates sends the newer one, making three
    // requests with the first load.
    _fixture->server.enqueue("GET", reportPath,
                             reportReply(reportJson(sampleLines(), summaryJson("Older"))).heldBy(older));
    _fixture->server.enqueue("GET", reportPath, reportReply(reportJson({}, summaryJson("Newer"))).heldBy(newer));
    QTest::mouseClick(_dialog->findChild<QAbstractButton *>("refreshButton"), Qt::LeftButton);
    QVERIFY(_fixture->server.waitForRequests(2));
    QTest::mouseClick(button("clearDatesButton"), Qt::LeftButton);
    QVERIFY(_fixture->server.waitForRequests(3));
    const auto client = _fixture->env.container().readShared(apiClientProvider);
    (olderLast ? newer : older)->open();
    // The answer meant to come first is taken in, leaving at most one request under way, before
    // the other gate opens.
    QVERIFY(waitUntil([&] { return client->requestsUnderWay() <= 1; }));
    (olderLast ? older : newer)->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(waitForLoad());
    // The older answer, however late, has come and been dropped.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    runPostedEvents();
    // Either order ends on the newer answer: its supplier name, the cleared period and its empty
    // list of lines.
    QCOMPARE(_dialog->report()->summary.supplierName, QStringLiteral("Newer"));
    QCOMPARE(_dialog->reportPeriod(), SupplierReportPeriod{});
    QCOMPARE(_dialog->findChild<QTableView *>("purchasesTable")->model()->rowCount(), 0);
    QVERIFY(!_dialog->isLoading());
}

void TestSupplierReportDialog::printsTheHeldReportAndShowsAFailure()
{
    _fixture->server.setReply("GET", reportPath, reportReply());
    open(QStringLiteral("City Pharma Ltd"));
    QVERIFY(waitForLoad());
    QTest::mouseClick(button("printReportButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _printer->jobs.size() == 1; }));
    QCOMPARE(_printer->jobs.last(), QStringLiteral("supplier-report-City Pharma Ltd"));
    const PdfReader printed(_printer->documents.last());
    // With the India locale the page is A4, 595.28 by 841.89 points.
    QCOMPARE(printed.pageSize(0).toSize(), QSizeF(595.28, 841.89).toSize());
    QVERIFY(printed.allText().contains(QStringLiteral("INV-7")));
    QVERIFY(_notices.isEmpty());

    _printer->failWith = QStringLiteral("printer offline");
    QTest::mouseClick(button("printReportButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !_notices.isEmpty(); }));
    // A failed print shows "Print failed: " and the error's text, and leaves the report open.
    QCOMPARE(lastNotice(), QStringLiteral("Print failed: printer offline"));
    QVERIFY(_dialog->isVisible());
}

// The print server takes the connection and never answers: the print dialog opens at
// once and says so once the server's time is out, the window never stands still, and
// Esc closes the dialog, then the report.
void TestSupplierReportDialog::silentPrintServerLeavesTheReportLive()
{
    const SilentPrintServer silent;
    QVERIFY(!silent.server().isEmpty());
    // The real SystemPrintService replaces the recording one, so printing goes through PrintDialog
    // to the silent server.
    _fixture->env.container().overrideValue<PrintService>(printServiceProvider,
                                                          std::make_shared<SystemPrintService>());
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    // The guard clears the static hook on every way out, early returns from QVERIFY included.
    const auto unhook = qScopeGuard([] { SystemPrintService::setDialogHook(nullptr); });
    _fixture->server.setReply("GET", reportPath, reportReply());
    open(QStringLiteral("City Pharma Ltd"));
    QVERIFY(waitForLoad());
    QTest::mouseClick(button("printReportButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return opened && opened->isVisible(); }));
    // The report was built before the dialog opened, on a worker that shares the font
    // database with the screen: the print server's part is timed from here.
    UiStallWatch watch;
    // Watches the report from the moment the print dialog shows until after the print dialog has
    // closed.
    watch.start(_dialog);
    QVERIFY(waitUntil([&] { return !opened->isLooking(); }));
    QVERIFY(opened->statusText().startsWith(QStringLiteral("The print server did not answer")));
    QTest::keyClick(opened, Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !opened; }));
    QVERIFY2(watch.stayedLive("supplier report with a silent print server"), "the window stood still");
    QTest::keyClick(_dialog, Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !_dialog || !_dialog->isVisible(); }));
    // The silent server must have taken a connection, so the timeout was really reached through
    // it.
    QVERIFY(silent.connectionsTaken() > 0);
}

void TestSupplierReportDialog::savePdfKeepsTheLoadedPeriod()
{
    _fixture->server.enqueue("GET", reportPath, reportReply());
    open();
    QVERIFY(waitForLoad());
    // A reload for another period fails: the held report keeps its own period.
    _fixture->server.enqueue("GET", reportPath, failure());
    // Clearing the dates starts a reload that fails, so the held report keeps the period it was
    // loaded for.
    QTest::mouseClick(button("clearDatesButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->server.requests().size() == 2 && !_dialog->isLoading(); }));
    QCOMPARE(button("fromDateButton")->text(), QStringLiteral("From Date"));

    QStringList offered;
    // The first save is cancelled, and it must leave no file and no notice.
    FileDialog::setDialogHook([&](QFileDialog *fileDialog) {
        offered.append(fileDialog->windowTitle());
        static_cast<QDialog *>(fileDialog)->reject();
    });
    QTest::mouseClick(button("savePdfButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !offered.isEmpty(); }));
    watchNothingMoreHappens();
    QCOMPARE(offered.last(), QStringLiteral("Save PDF Report"));
    QVERIFY(QDir(_dir->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(_notices.isEmpty());

    const QString path = _dir->filePath(QStringLiteral("report.pdf"));
    {
        // A larger file already at the path must be replaced whole: none of its 200000 bytes of
        // 'x' may remain, checked as no run of 64.
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(QByteArray(200000, 'x'));
    }
    const QString suggested = saveThrough("savePdfButton", path);
    QCOMPARE(lastNotice(), QStringLiteral("PDF saved successfully to ") + path);
    // The offered name follows supplierReportFileName for the dialog's supplier name.
    QCOMPARE(suggested, QStringLiteral("City_Pharma_Ltd_report.pdf"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(!bytes.contains(QByteArray(64, 'x')));
    const QString text = PdfReader(bytes).allText();
    // The PDF states the period of the held report, not the dates that were cleared.
    QVERIFY2(text.contains(QStringLiteral("Date Range: 01-03-2025 to 15-03-2025")),
             qPrintable(text.left(300)));
    QVERIFY(text.contains(QStringLiteral("Report Generated: 15-03-2025 14:30")));
}

void TestSupplierReportDialog::exportsTheCsv()
{
    _fixture->server.setReply("GET", reportPath, reportReply());
    open();
    QVERIFY(waitForLoad());
    int asked = 0;
    // The first export is cancelled, and it must ask exactly once and write nothing.
    FileDialog::setDialogHook([&](QFileDialog *fileDialog) {
        ++asked;
        QCOMPARE(fileDialog->windowTitle(), QStringLiteral("Export Supplier Items Report"));
        static_cast<QDialog *>(fileDialog)->reject();
    });
    QTest::mouseClick(button("exportCsvButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return asked == 1; }));
    watchNothingMoreHappens();
    QVERIFY(_notices.isEmpty());
    QVERIFY(QDir(_dir->path()).entryList(QDir::Files).isEmpty());

    const QString path = _dir->filePath(QStringLiteral("report.csv"));
    const QString suggested = saveThrough("exportCsvButton", path);
    QCOMPARE(lastNotice(), QStringLiteral("Report exported successfully to ") + path);
    QCOMPARE(suggested, QStringLiteral("City_Pharma_Ltd_report.csv"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // No UTF-8 byte order mark is written, and the content equals supplierReportCsv for the same
    // report and name.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes), supplierReportCsv(report(), QStringLiteral("City Pharma Ltd")));
}

void TestSupplierReportDialog::previewShowsTheHeldReportOnTheCountrysPaper_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QSizeF>("paper");
    // India gets A4, 595.28 by 841.89 points, and the United States gets Letter, 612 by 792.
    QTest::newRow("India: A4") << QLocale(QLocale::English, QLocale::India) << QSizeF(595.28, 841.89);
    QTest::newRow("United States: Letter")
        << QLocale(QLocale::English, QLocale::UnitedStates) << QSizeF(612, 792);
}

void TestSupplierReportDialog::previewShowsTheHeldReportOnTheCountrysPaper()
{
    QFETCH(QLocale, locale);
    QFETCH(QSizeF, paper);
    _fixture->server.setReply("GET", reportPath, reportReply());
    open(QStringLiteral("City Pharma Ltd"), locale);
    // The spy is made before waiting, so a preview finished early is still caught.
    QSignalSpy shown(_dialog.data(), &SupplierReportPreviewDialog::previewShown);
    QVERIFY(shown.wait(defaultAwaitMs));
    const PdfReader preview(_dialog->previewPdf());
    QCOMPARE(preview.pageSize(0).toSize(), paper.toSize());
    QVERIFY(preview.allText().contains(QStringLiteral("INV-7")));
    auto *view = _dialog->findChild<QPdfView *>("reportPreview");
    // The view shows the same document the dialog holds, page for page.
    QCOMPARE(view->document()->pageCount(), preview.pageCount());

    // A new load gives a new preview of the new report.
    _fixture->server.setReply("GET", reportPath, reportReply(reportJson({sampleLines().at(2)})));
    QTest::mouseClick(_dialog->findChild<QAbstractButton *>("refreshButton"), Qt::LeftButton);
    QVERIFY(shown.wait(defaultAwaitMs));
    const QString text = PdfReader(_dialog->previewPdf()).allText();
    QVERIFY(!text.contains(QStringLiteral("INV-7")));
    QVERIFY(text.contains(QStringLiteral("PR-1")));
}

// The preview fits the page to its width. Where the page is about as tall as the view,
// a vertical scroll bar that came and went changed that width, and each change called
// the bar back: the view never settled and the client froze. At every height around
// that one the view settles.
void TestSupplierReportDialog::previewSettlesAtEveryHeight()
{
    _fixture->server.setReply("GET", reportPath, reportReply());
    open();
    QSignalSpy shown(_dialog.data(), &SupplierReportPreviewDialog::previewShown);
    QVERIFY(shown.wait(defaultAwaitMs));
    auto *view = _dialog->findChild<QPdfView *>("reportPreview");
    QScrollBar *bar = view->verticalScrollBar();
    QStringList unsettled;
    // 171 heights, from 560 to 900 in steps of 2. At each, five rounds of events let the layout
    // settle, and ten more rounds must leave the bar's visibility unchanged.
    for (int height = 560; height <= 900; height += 2) {
        _dialog->resize(1000, height);
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        int changes = 0;
        bool shownBar = bar->isVisible();
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::processEvents();
            changes += bar->isVisible() != shownBar ? 1 : 0;
            shownBar = bar->isVisible();
        }
        if (changes > 0)
            unsettled << QString::number(height);
    }
    QVERIFY2(unsettled.isEmpty(), qPrintable(QStringLiteral("unsettled at ") + unsettled.join(' ')));
}

void TestSupplierReportDialog::everyControlIsNamed()
{
    _fixture->server.setReply("GET", reportPath, reportReply());
    open();
    QVERIFY(waitForLoad());
    // The date picker is opened, so its own controls outside the calendar are checked as well.
    QTest::mouseClick(button("fromDateButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _dialog->findChild<QDialog *>("supplierReportDatePicker"); }));
    int checked = 0;
    // Only buttons, item views, PDF views, progress bars and calendars are checked.
    for (QWidget *control : _dialog->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QAbstractItemView *>(control)
            || qobject_cast<QPdfView *>(control) || qobject_cast<QProgressBar *>(control)
            || qobject_cast<QCalendarWidget *>(control)) {
            // The calendar's own parts, the tables' header rows and the shared notice bar
            // (which names its action when it shows one) are not this dialog's.
            if (insideCalendar(control) || qobject_cast<QHeaderView *>(control)
                || qobject_cast<NoticeBar *>(control->parentWidget()))
                continue;
            ++checked;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName() + QLatin1Char(' ')
                                                                      + control->metaObject()->className()));
        }
    }
    // At least 12 controls must have been checked, so a search that found nothing cannot pass.
    QVERIFY(checked >= 12);
    // The picker is closed before cleanup.
    _dialog->findChild<QDialog *>("supplierReportDatePicker")->reject();
}

TESSARO_TEST(TestSupplierReportDialog)

#include "tst_supplier_report_dialog.moc"
