/*
 * Drives ReportPreviewDialog end to end against a fake HTTP server and checks the PDF bytes, the
 * visible controls, and the files written into the temporary downloads folder. Each test opens the
 * dialog through PreviewParts, which supplies a fixed clock, and waits for the asynchronous build
 * to finish. The company name printed in the PDF comes from the settings endpoint the fixture
 * serves. When that request fails, the name comes from the company name provider's state instead.
 * Seams replace the clock and the font loader, so a throwing font seam drives the error path.
 * settle must return true before pdfBytes or download are used.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "features/reports/report_preview_dialog.h"
#include "features/settings/company_name_provider.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "base/app_error.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/pdf_reader.h"
#include "support/served_fixture.h"
#include "support/temp_folders.h"
#include "support/test_environment.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Fixed instant fed to the dialog's now seam. The header date and the download file names below
// are both derived from it, so changing it means changing those expected strings.
const QDateTime at(QDate(2025, 3, 5), QTime(14, 7, 9));
// Endpoint the dialog reads the company name from. Tests override its reply to make it fail or to
// delay it.
const QString companyPath = QStringLiteral("/api/v1/settings/company");

// Minimal GST export. An empty GstReport is enough to build a PDF, and the period text is printed
// after "Period: " exactly as given.
ReportExport gstExport()
{
    ReportExport report;
    report.reportType = "gst";
    report.periodText = "05-03-2025 to 12-03-2025";
    report.gst = GstReport();
    return report;
}

// Setup shared by every test: a signed-in session, a successful company reply, and an emptied
// downloads folder, so that no test sees files from an earlier one.
struct PreviewParts : ServedFixture
{
    PreviewParts()
    {
        env.signIn(TestEnvironment::sampleSession());
        server.setReply("GET", companyPath,
                        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"name", "Asha Pharma"}}}}));
        // removeRecursively also deletes the folder itself, which is why
        // aMissingDownloadsFolderIsCreated can assert that the folder is absent.
        QDir(TempFolders::downloads()).removeRecursively();
    }

    // Builds and shows a dialog. The caller's seams are kept, but a missing clock is filled with
    // the fixed instant so file names and header dates stay predictable. The caller owns the
    // dialog through the returned pointer.
    std::unique_ptr<ReportPreviewDialog> open(ReportExport report, ReportPreviewDialog::Seams seams = {})
    {
        if (!seams.now)
            seams.now = [] { return at; };
        auto dialog =
            std::make_unique<ReportPreviewDialog>(env.container(), std::move(report), nullptr, seams);
        dialog->show();
        return dialog;
    }

    // Waits up to 15 seconds for loading to end, whether the build succeeds or fails. A false
    // result means a timeout, and the caller's QVERIFY then fails.
    static bool settle(ReportPreviewDialog &dialog)
    {
        return waitUntil([&] { return !dialog.isLoading(); }, 15000);
    }
};
using PreviewFixture = Served<PreviewParts>;

// Looks up the download button by object name. The result is null if the name changes, and the
// tests that dereference it would then crash rather than fail.
QPushButton *downloadButton(ReportPreviewDialog &dialog)
{
    return dialog.findChild<QPushButton *>("downloadPdf");
}

} // namespace

class TestReportPreviewDialog : public QObject
{
    Q_OBJECT

private slots:
    void titlesByType_data();
    void titlesByType();
    void previewsTheDocument();
    void escInThePreviewClosesTheDialog();
    void aFailedProfileStillPreviews();
    void aFailedBuildShowsItsError();
    void downloadsIntoDownloads();
    void aMissingDownloadsFolderIsCreated();
    void noDownloadsLocationShowsARedNotice();
    void closingWhileBuildingWritesNothing();
    void everyControlHasAName();
    void screenshot();
};

// Each row pairs a report type with the dialog title and with the title of the embedded PDF
// preview, which is the type followed by _report.pdf.
void TestReportPreviewDialog::titlesByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("document");
    QTest::newRow("gst") << "gst"
                         << "GST Report Preview"
                         << "gst_report.pdf";
    QTest::newRow("top medicines") << "topMedicines"
                                   << "Medicine Sales & Referral Report Preview"
                                   << "topMedicines_report.pdf";
}

// The dialog and its heading are checked before settling, so the title must be set at
// construction. The embedded preview is looked up only after settle returns.
void TestReportPreviewDialog::titlesByType()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, document);
    PreviewFixture f;
    ReportExport report;
    report.reportType = type;
    auto dialog = f.open(report);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->findChild<QLabel *>("reportPreviewTitle")->text(), title);
    QVERIFY(PreviewFixture::settle(*dialog));
    auto *preview = dialog->findChild<PdfPreviewDialog *>();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), document);
}

// The download button stays hidden until a PDF exists. The header text checks three things: the
// served company name in upper case, the fixed clock as dd-MM-yyyy HH:mm with seconds dropped, and
// the export's period text.
void TestReportPreviewDialog::previewsTheDocument()
{
    PreviewFixture f;
    auto dialog = f.open(gstExport());
    QVERIFY(!downloadButton(*dialog)->isVisible());
    QVERIFY(PreviewFixture::settle(*dialog));
    QVERIFY(dialog->pdfBytes());
    QVERIFY(downloadButton(*dialog)->isVisible());
    const QString text = PdfReader(*dialog->pdfBytes()).allText();
    QVERIFY(text.contains("ASHA PHARMA"));
    QVERIFY(text.contains("Date: 05-03-2025 14:07"));
    QVERIFY(text.contains("Period: 05-03-2025 to 12-03-2025"));
}

// Esc with the focus in the preview closes the whole dialog, never the preview alone,
// which left an empty dialog behind.
void TestReportPreviewDialog::escInThePreviewClosesTheDialog()
{
    PreviewFixture f;
    auto dialog = f.open(gstExport());
    QVERIFY(PreviewFixture::settle(*dialog));
    auto *preview = dialog->findChild<PdfPreviewDialog *>();
    QVERIFY(preview && preview->isVisible());
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    auto *view = preview->findChild<QWidget *>(QStringLiteral("pdfView"));
    QVERIFY(view);
    // The key is sent to the preview's inner view, so Esc starts inside the preview. A single
    // rejected signal on the outer dialog shows the whole dialog closed, and closed only once.
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(rejected.size(), 1);
    QVERIFY(!dialog->isVisible());
}

// When the company endpoint answers 500, the build still succeeds. The name comes from the company
// name provider, appears upper-cased in the PDF, and the failure is only logged. LogCapture is
// created before open so that the log line is recorded.
void TestReportPreviewDialog::aFailedProfileStillPreviews()
{
    PreviewFixture f;
    f.server.setReply("GET", companyPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    f.env.container().read(companyNameProvider).setState(QStringLiteral("Sai Medicals"));
    LogCapture log;
    auto dialog = f.open(gstExport());
    QVERIFY(PreviewFixture::settle(*dialog));
    QVERIFY(dialog->pdfBytes());
    QVERIFY(log.hasLineStartingWith("Failed to load company profile for report: "));
    const QString text = PdfReader(*dialog->pdfBytes()).allText();
    QVERIFY(text.contains("SAI MEDICALS"));
    QVERIFY(!text.contains("HALCYRA"));
}

// A font seam that throws AppError makes the build fail. No bytes are kept, the message label
// shows the error text after "Error generating PDF: ", and the download button stays hidden.
void TestReportPreviewDialog::aFailedBuildShowsItsError()
{
    PreviewFixture f;
    ReportPreviewDialog::Seams seams;
    seams.fonts = []() -> QString { throw AppError(QStringLiteral("fonts unavailable")); };
    auto dialog = f.open(gstExport(), seams);
    QVERIFY(PreviewFixture::settle(*dialog));
    QVERIFY(!dialog->pdfBytes());
    QCOMPARE(dialog->findChild<QLabel *>("reportPreviewMessage")->text(),
             "Error generating PDF: fonts unavailable");
    QVERIFY(!downloadButton(*dialog)->isVisible());
}

// The file name joins the report type, "_report_", and the clock formatted as yyyyMMdd_HHmmss. The
// success notice quotes the path with native separators, offers an OK action and uses the given
// background colour. The dialog stays open afterwards.
void TestReportPreviewDialog::downloadsIntoDownloads()
{
    PreviewFixture f;
    auto dialog = f.open(gstExport());
    QVERIFY(PreviewFixture::settle(*dialog));
    await(dialog->download());
    const QString path = QDir(TempFolders::downloads()).filePath("gst_report_20250305_140709.pdf");
    QVERIFY(QFile::exists(path));
    QCOMPARE(NoticeBar::of(dialog.get())->currentText(),
             "Report downloaded to: " + QDir::toNativeSeparators(path));
    QCOMPARE(NoticeBar::of(dialog.get())->currentActionLabel(), "OK");
    QCOMPARE(NoticeBar::of(dialog.get())->currentBackground(), QColor(0x0f, 0x76, 0x6e));
    // A second download in the same second keeps the first and takes the next name.
    await(dialog->download());
    // Two files prove the first was not overwritten. The clash name adds " (2)" before the
    // extension, and both files hold exactly the dialog's bytes.
    QCOMPARE(QDir(TempFolders::downloads()).entryList(QDir::Files).size(), 2);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), *dialog->pdfBytes());
    QFile second(QDir(TempFolders::downloads()).filePath("gst_report_20250305_140709 (2).pdf"));
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), *dialog->pdfBytes());
    QVERIFY(dialog->isVisible());
}

void TestReportPreviewDialog::aMissingDownloadsFolderIsCreated()
{
    PreviewFixture f;
    // The fixture removed the folder, so this shows that download creates the downloads folder
    // when it is missing.
    QVERIFY(!QDir(TempFolders::downloads()).exists());
    auto dialog = f.open(gstExport());
    QVERIFY(PreviewFixture::settle(*dialog));
    await(dialog->download());
    QVERIFY(QFile::exists(QDir(TempFolders::downloads()).filePath("gst_report_20250305_140709.pdf")));
}

void TestReportPreviewDialog::noDownloadsLocationShowsARedNotice()
{
    PreviewFixture f;
    // A file where the folder should be: the folder can be neither found nor made.
    QFile blocker(TempFolders::downloads());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto dialog = f.open(gstExport());
    QVERIFY(PreviewFixture::settle(*dialog));
    // The failed download is reported through an error notice, and the preview stays on show
    // instead of closing.
    await(dialog->download());
    QCOMPARE(NoticeBar::of(dialog.get())->currentText(),
             "Download failed: Could not access system Downloads directory");
    QCOMPARE(NoticeBar::of(dialog.get())->currentKind(), NoticeKind::Error);
    QVERIFY(dialog->findChild<PdfPreviewDialog *>()->isVisible());
    // Removes the blocking file so it does not outlive this test.
    QFile::remove(TempFolders::downloads());
}

void TestReportPreviewDialog::closingWhileBuildingWritesNothing()
{
    PreviewFixture f;
    // The company reply is delayed by 200 ms, so the dialog is still loading when it is destroyed.
    f.server.setReply("GET", companyPath,
                      FakeReply::json(200, QJsonObject{{"data", QJsonObject()}}).after(200));
    auto dialog = f.open(gstExport());
    QVERIFY(dialog->isLoading());
    // Destroys the dialog mid-build. After all replies settle, the downloads folder must be absent
    // or empty, so the late reply wrote nothing.
    dialog.reset();
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QVERIFY(!QDir(TempFolders::downloads()).exists() || QDir(TempFolders::downloads()).isEmpty());
}

void TestReportPreviewDialog::everyControlHasAName()
{
    PreviewFixture f;
    auto dialog = f.open(gstExport());
    QVERIFY(PreviewFixture::settle(*dialog));
    // findChildren searches all descendants, so buttons inside the embedded preview must carry an
    // accessible name too. A failure names the offending button by its object name.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
}

// The dialog for review; only when TESSARO_SCREENSHOT_DIR names a folder.
void TestReportPreviewDialog::screenshot()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("TESSARO_SCREENSHOT_DIR not set");
    PreviewFixture f;
    auto dialog = f.open(gstExport());
    QVERIFY(PreviewFixture::settle(*dialog));
    QTest::qWait(500); // for a picture only (never run in CI): the motion comes to rest
    QVERIFY(dialog->grab().save(folder + "/report_preview_dialog.png"));
    // A second dialog, built with the throwing font seam, captures the error state. Both dialogs
    // stay open until the function returns.
    ReportPreviewDialog::Seams seams;
    seams.fonts = []() -> QString { throw AppError(QStringLiteral("fonts unavailable")); };
    auto failed = f.open(gstExport(), seams);
    QVERIFY(PreviewFixture::settle(*failed));
    QVERIFY(failed->grab().save(folder + "/report_preview_error.png"));
}

TESSARO_TEST(TestReportPreviewDialog)
#include "tst_report_preview_dialog.moc"
