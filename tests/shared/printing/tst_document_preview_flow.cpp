/*
 * Checks DocumentPreviewFlow, which runs a preview dialog's slow work: a PDF build off the UI
 * thread, one user action at a time, a direct print job and a save through the file dialog. Each
 * test hands the flow an indicator and the buttons it must disable through showWorkOn, starts the
 * work, and checks the widgets while it runs and after it ends. Builds and jobs come back as QCoro
 * tasks that the test drives to their end with await or awaitFailure. HeldJobPrintService keeps a
 * print job open so the in-between state can be seen. The save test swaps the file dialog for a
 * hook and must remove it again.
 */
#include <atomic>
#include <memory>

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QScopeGuard>
#include <QThread>

#include "base/app_error.h"
#include "shared/printing/document_preview_flow.h"
#include "shared/widgets/file_dialog.h"
#include <qcoro/qcorotimer.h>

#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using tessaro::test::await;
using tessaro::test::awaitFailure;
using tessaro::test::waitUntil;

namespace {

// A printer whose job stays out until the test lets it go.
class HeldJobPrintService : public PrintService
{
public:
    // Polled by printPdf every 2 ms; until the test sets it, the job never ends.
    bool released = false;
    // The queue name of each finished job, in order, so a test sees which printer the flow passed
    // on.
    QStringList printedOn;

    // Lists no printers: the test here hands its printer straight to printDirect.
    QCoro::Task<QList<InstalledPrinter>> printers() override { co_return {}; }
    // Sleeps in 2 ms steps rather than blocking, so the event loop keeps running and the test can
    // look at the widgets while the job is out; the PDF bytes and the job name are ignored.
    QCoro::Task<bool> printPdf(QByteArray, QString printerName, QString) override
    {
        while (!released)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        printedOn.append(printerName);
        co_return true;
    }
    // Answers Cancelled at once: the tests here only print straight to a named printer.
    QCoro::Task<PrintOutcome> printWithDialog(QByteArray, QString, QWidget *) override
    {
        co_return PrintOutcome::Cancelled;
    }
};

} // namespace

// Each _data slot feeds its rows to the slot of the same name without the suffix.
class TestDocumentPreviewFlow : public QObject
{
    Q_OBJECT

private slots:
    void showsWorkWhileABuildRuns();
    void refusesABuildThatFailedOrWroteNothing_data();
    void refusesABuildThatFailedOrWroteNothing();
    void goingMidBuildWaitsForTheBuild();
    void oneActionAtATime();
    void keysComeBackToTheActionPressed_data();
    void keysComeBackToTheActionPressed();
    void aJobShowsItsStepUntilItEnds();
    void savesWhereTheDialogSaysOffTheUiThread_data();
    void savesWhereTheDialogSaysOffTheUiThread();
};

void TestDocumentPreviewFlow::showsWorkWhileABuildRuns()
{
    QWidget dialog;
    auto *indicator = new QProgressBar(&dialog);
    auto *save = new QPushButton(QStringLiteral("Save"), &dialog);
    dialog.show();
    DocumentPreviewFlow flow;
    // Before any build the indicator is hidden and the button answers.
    flow.showWorkOn(indicator, {save});
    QVERIFY(!indicator->isVisible());
    QVERIFY(save->isEnabled());

    // Two changes are expected: one as the build starts and one as it ends.
    QSignalSpy changes(&flow, &DocumentPreviewFlow::buildingChanged);
    QSemaphore gate;
    QThread *builtOn = nullptr;
    // The builder blocks on the gate inside the worker, so the checks below see the flow
    // mid-build; releasing the gate any earlier would race the worker to its end.
    QCoro::Task<QByteArray> running = flow.build([&] {
        builtOn = QThread::currentThread();
        gate.acquire();
        return QByteArray("%PDF-1.4");
    });
    QVERIFY(flow.isBuilding());
    QVERIFY(indicator->isVisible());
    QVERIFY(!save->isEnabled());
    gate.release();
    QCOMPARE(await(std::move(running)), QByteArray("%PDF-1.4"));
    // The builder ran on a thread other than the test's own, which is the UI thread here.
    QVERIFY(builtOn && builtOn != QThread::currentThread());
    QVERIFY(!flow.isBuilding());
    QVERIFY(!indicator->isVisible());
    QVERIFY(save->isEnabled());
    QCOMPARE(changes.size(), 2);
}

// Two ways a build fails: the builder throws an AppError, whose message must reach the caller
// unchanged, or it returns an empty array, which the flow turns into its own message.
void TestDocumentPreviewFlow::refusesABuildThatFailedOrWroteNothing_data()
{
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("message");
    QTest::newRow("cut at a page's foot") << true << "The document does not fit its paper";
    QTest::newRow("no bytes written") << false << "The PDF could not be written.";
}

void TestDocumentPreviewFlow::refusesABuildThatFailedOrWroteNothing()
{
    QFETCH(bool, throws);
    QFETCH(QString, message);
    QWidget dialog;
    auto *save = new QPushButton(QStringLiteral("Save"), &dialog);
    DocumentPreviewFlow flow;
    // No indicator: showWorkOn takes null for it and still disables and enables the buttons.
    flow.showWorkOn(nullptr, {save});
    // awaitFailure gives the AppError the task ended with, or nothing if the task finished without
    // one.
    const auto failure = awaitFailure<AppError>(flow.build([throws, message]() -> QByteArray {
        if (throws)
            throw AppError(message);
        return {};
    }));
    QVERIFY(failure);
    QCOMPARE(failure->message(), message);
    // The failure ends the work as a success would: the action answers again.
    QVERIFY(!flow.isBuilding());
    QVERIFY(save->isEnabled());
}

// The owner going in the middle of a build waits for it, and the build's end then
// touches nothing of the owner's.
void TestDocumentPreviewFlow::goingMidBuildWaitsForTheBuild()
{
    // Held by unique_ptr so that the test can destroy the flow while the build runs.
    auto flow = std::make_unique<DocumentPreviewFlow>();
    QSemaphore started;
    QSemaphore never;
    // Copied into the builder as a shared_ptr, so the flag lives as long as the builder needs it.
    auto finished = std::make_shared<std::atomic_bool>(false);
    QCoro::Task<QByteArray> running = flow->build([&started, &never, finished] {
        started.release();
        // Long enough that the owner surely goes while it runs.
        never.tryAcquire(1, 300);
        finished->store(true);
        return QByteArray("%PDF-1.4");
    });
    // Waits up to 5 s for the worker to begin, so that the reset below surely falls mid-build.
    QVERIFY(started.tryAcquire(1, 5000));
    // Destroying the flow must block until the builder returns; the flag checked next is set only
    // if it did.
    flow.reset();
    QVERIFY(finished->load());
    // The task still ends with the bytes after its flow is gone.
    QCOMPARE(await(std::move(running)), QByteArray("%PDF-1.4"));
}

// A press, or its key, while an action runs starts nothing; once it ends, the next may.
void TestDocumentPreviewFlow::oneActionAtATime()
{
    QWidget dialog;
    auto *print = new QPushButton(QStringLiteral("Print"), &dialog);
    DocumentPreviewFlow flow;
    flow.showWorkOn(nullptr, {print});
    // startAction gives an Action while none runs and an empty optional while one does; the action
    // lasts as long as that Action object.
    std::optional<DocumentPreviewFlow::Action> first = flow.startAction();
    QVERIFY(first);
    QVERIFY(flow.isActing());
    QVERIFY(!print->isEnabled());
    QVERIFY(!flow.startAction());
    {
        // Handed on, it is still the one action.
        const DocumentPreviewFlow::Action moved(std::move(*first));
        // Resetting the moved-from optional must not end the action: only the moved-to Action
        // holds it.
        first.reset();
        QVERIFY(flow.isActing());
    }
    // The moved-to Action went out of scope at the brace above, which ended the action and enabled
    // Print again.
    QVERIFY(!flow.isActing());
    QVERIFY(print->isEnabled());
    QVERIFY(flow.startAction());
}

void TestDocumentPreviewFlow::keysComeBackToTheActionPressed_data()
{
    QTest::addColumn<bool>("movedOnMeanwhile");
    QTest::newRow("left where the disabled action put them") << false;
    QTest::newRow("moved on by the clerk meanwhile") << true;
}

// The action pressed is disabled while it runs, which hands the keys on to the next
// control; once it is over they come back to it, so that Enter presses it again. Keys
// the clerk moved on meanwhile stay where the clerk put them.
void TestDocumentPreviewFlow::keysComeBackToTheActionPressed()
{
    QFETCH(bool, movedOnMeanwhile);
    QWidget dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *print = new QPushButton(QStringLiteral("Print"), &dialog);
    auto *save = new QPushButton(QStringLiteral("Save"), &dialog);
    auto *view = new QLineEdit(&dialog);
    auto *close = new QPushButton(QStringLiteral("Close"), &dialog);
    for (QWidget *control : std::initializer_list<QWidget *>{print, save, view, close})
        layout->addWidget(control);
    dialog.show();
    // Focus is only honoured in an active window, so the test waits for one before setting it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    DocumentPreviewFlow flow;
    flow.showWorkOn(nullptr, {print, save});
    print->setFocus();
    std::optional<DocumentPreviewFlow::Action> action = flow.startAction();
    QVERIFY(action);
    // Disabling Print and Save pushes focus down the layout past Save, which is disabled too, to
    // the line edit.
    QCOMPARE(dialog.focusWidget(), view);
    if (movedOnMeanwhile)
        close->setFocus();
    // Ending the action gives focus back to Print only where disabling left it; Close keeps it
    // otherwise.
    action.reset();
    QCOMPARE(dialog.focusWidget(), movedOnMeanwhile ? static_cast<QWidget *>(close) : print);
}

void TestDocumentPreviewFlow::aJobShowsItsStepUntilItEnds()
{
    QWidget dialog;
    // Made by the flow's own static helpers, with the dialog as their parent.
    QProgressBar *indicator = DocumentPreviewFlow::workIndicator(QStringLiteral("busy"), &dialog);
    QLabel *progress = DocumentPreviewFlow::progressLine(QStringLiteral("progress"), &dialog);
    auto *print = new QPushButton(QStringLiteral("Print"), &dialog);
    dialog.show();
    DocumentPreviewFlow flow;
    flow.showWorkOn(indicator, {print}, progress);
    // The progress line stays hidden until a job shows its step.
    QVERIFY(!progress->isVisible());
    HeldJobPrintService service;
    // The printer has a shown name with markup characters and a queue name; the job goes to the
    // queue name, as printedOn shows.
    QCoro::Task<bool> job = flow.printDirect(
        service, QByteArray("%PDF-1.4"),
        InstalledPrinter{QStringLiteral("Counter <b>Roll</b>"), QStringLiteral("Counter_Roll"), QString()},
        QStringLiteral("sale-1"));
    QVERIFY(indicator->isVisible());
    QVERIFY(progress->isVisible());
    // The printer's name comes from outside: shown as typed, never as markup.
    QCOMPARE(progress->textFormat(), Qt::PlainText);
    QCOMPARE(progress->text(), QStringLiteral("Sending to \"Counter <b>Roll</b>\"..."));
    QVERIFY(!print->isEnabled());
    // Only now may printPdf finish; every check above ran while the job was held.
    service.released = true;
    QVERIFY(await(std::move(job)));
    QCOMPARE(service.printedOn, QStringList{QStringLiteral("Counter_Roll")});
    QVERIFY(!indicator->isVisible());
    QVERIFY(!progress->isVisible());
    QVERIFY(print->isEnabled());
}

void TestDocumentPreviewFlow::savesWhereTheDialogSaysOffTheUiThread_data()
{
    // One path lies in the temporary folder, one under a folder never made there, where the save
    // must come back with a failed outcome rather than with none.
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("written");
    QTest::newRow("a folder that is there") << "report.csv" << true;
    QTest::newRow("a folder that is gone") << "gone/report.csv" << false;
}

void TestDocumentPreviewFlow::savesWhereTheDialogSaysOffTheUiThread()
{
    QFETCH(QString, place);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(place);
    QString offered;
    // The hook receives the file dialog: it records the name offered, types the test's path over
    // it and accepts, so no user is needed.
    FileDialog::setDialogHook([&](QFileDialog *fileDialog) {
        // fileNameEdit is the object name of the name box in Qt's own file dialog; without it,
        // offered stays empty and the comparison below fails.
        auto *nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        offered = nameBox ? nameBox->text() : QString();
        if (nameBox)
            nameBox->setText(path);
        static_cast<QDialog *>(fileDialog)->done(QDialog::Accepted);
    });
    // The hook is set through a static call and would outlive this test, so the guard clears it
    // even when a check returns early.
    const auto unhook = qScopeGuard([] { FileDialog::setDialogHook(nullptr); });
    DocumentPreviewFlow flow;
    // The suggested name holds a slash, so the dialog should be offered City_Pharma_report.csv.
    const std::optional<DocumentPreviewFlow::SaveOutcome> saved =
        await(flow.saveAs(QByteArray("a,b\n"), QStringLiteral("City/Pharma_report.csv"),
                          {QStringLiteral("csv")}, QStringLiteral("Export"), nullptr));
    QVERIFY(saved);
    // The name offered is made safe first.
    QCOMPARE(offered, QStringLiteral("City_Pharma_report.csv"));
    // ok() is false for the missing folder, and then no file may exist at the path.
    QCOMPARE(saved->ok(), written);
    QCOMPARE(QFile::exists(path), written);
    if (written) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a,b\n"));
    }
}

TESSARO_TEST(TestDocumentPreviewFlow)
#include "tst_document_preview_flow.moc"
