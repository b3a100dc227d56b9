/*
 * Tests the update feature against a served fake backend: version comparison, the update check and
 * its skipped-version setting, the dialog's texts and dismissal rules, which download links reach
 * the opener, and the startup check. Before each test, init builds a fresh fixture, swaps in a
 * recording URL opener, signs in, and shows a host window; cleanup tears it all down. The
 * skipped-version setting is removed both before and after every test so QSettings state cannot
 * leak between rows. Each data-driven test pairs a _data method with a body that reads its row
 * through QFETCH.
 */
#include <optional>

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "features/update/startup_update_check.h"
#include "features/update/update_dialog.h"
#include "features/update/update_service.h"
#include "features/update/url_opener.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Records the addresses the dialog hands to the system instead of opening them.
class RecordingUrlOpener : public UrlOpener
{
public:
    // Addresses in the order the dialog asked to open them; tests only compare its size.
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        // Reports success every time, so only the recorded list tells tests what happened.
        return true;
    }
};

// Builds a well-formed success payload with a fixed download URL and empty notes by default; tests
// remove or retype single fields to produce malformed replies.
QJsonObject offer(const QString &version, bool mandatory = false, const QJsonArray &notes = {})
{
    return QJsonObject{{"success", true},
                       {"latestVersion", version},
                       {"downloadUrl", "https://downloads.example.com/client.exe"},
                       {"mandatory", mandatory},
                       {"releaseNotes", notes}};
}

// Endpoint the fake server answers and whose recorded requests the tests count.
const QString versionPath = QStringLiteral("/api/v1/app-version");

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void comparesVersions_data();
    void comparesVersions();
    void offersAnUpdate_data();
    void offersAnUpdate();
    void skippingHidesThatVersionOnly();
    void dialogTexts_data();
    void dialogTexts();
    void mandatoryDialogCannotBeDismissed();
    void optionalDialogClosesBesideTheCard_data();
    void optionalDialogClosesBesideTheCard();
    void opensOnlyWebAddresses_data();
    void opensOnlyWebAddresses();
    void skipButtonRemembersTheVersion();
    void startupCheckRunsOnceAfterTheFirstFrame();

private:
    // Reads from the current fixture's container, so it is only valid between init and cleanup
    // while _fixture holds a value.
    UpdateService &service() { return _fixture->env.container().read(updateServiceProvider); }
    // Opens the dialog over _window and waits for it to be exposed; a failed wait only warns,
    // leaving the caller's own checks to fail.
    UpdateDialog *dialogFor(const AppUpdateInfo &info);

    // Held in an optional so each test gets a newly constructed fixture and cleanup can destroy
    // it.
    std::optional<Served<ServedFixture>> _fixture;
    std::shared_ptr<RecordingUrlOpener> _opener;
    QWidget *_window = nullptr;
};

void TestUpdate::init()
{
    // Cleared before the fixture exists so a value left by an aborted earlier run cannot hide
    // offers.
    QSettings().remove(UpdateService::skippedVersionKey());
    _fixture.emplace();
    _opener = std::make_shared<RecordingUrlOpener>();
    // Installed before sign-in and before any dialog opens, so every later read of the opener
    // provider gets the recorder.
    _fixture->env.container().overrideValue<UrlOpener>(urlOpenerProvider, _opener);
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Drops the sign-in traffic, so request counts and requests().first() in the tests see only
    // calls the test itself caused.
    _fixture->server.clearRequests();
    // The window is owned by the fixture; _window stays valid only until the fixture is reset.
    _window = &_fixture->hold<QWidget>();
    _window->resize(900, 640);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window));
}

void TestUpdate::cleanup()
{
    // Nulled first because resetting the fixture destroys the window it points to.
    _window = nullptr;
    _fixture.reset();
    QSettings().remove(UpdateService::skippedVersionKey());
}

UpdateDialog *TestUpdate::dialogFor(const AppUpdateInfo &info)
{
    UpdateDialog *dialog = UpdateDialog::open(_fixture->env.container(), _window, info);
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("the update dialog did not show");
    return dialog;
}

void TestUpdate::comparesVersions_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("newer");
    // Each row is compared with the running version, which the dialog shows as 1.0.1.
    QTest::newRow("same") << "1.0.1" << false;
    QTest::newRow("patch") << "1.0.2" << true;
    QTest::newRow("two numbers") << "1.1" << true;
    QTest::newRow("one number") << "2" << true;
    QTest::newRow("older patch") << "1.0.0" << false;
    QTest::newRow("older major") << "0.9.9" << false;
    QTest::newRow("fourth number ignored") << "1.0.1.7" << false;
    QTest::newRow("piece not a number") << "1.0.x" << false;
    QTest::newRow("numbers not text order") << "1.0.10" << true;
    QTest::newRow("empty") << "" << false;
}

void TestUpdate::comparesVersions()
{
    QFETCH(QString, latest);
    QFETCH(bool, newer);
    QCOMPARE(UpdateService::isUpdateAvailable(latest), newer);
}

void TestUpdate::offersAnUpdate_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<bool>("offered");

    QTest::newRow("newer") << FakeReply::json(200, offer("1.0.2")) << "" << true;
    QTest::newRow("same version") << FakeReply::json(200, offer("1.0.1")) << "" << false;
    QTest::newRow("skipped") << FakeReply::json(200, offer("1.0.2")) << "1.0.2" << false;
    // A skip hides only the exact version stored: 1.0.2 skipped still lets 1.0.3 through.
    QTest::newRow("an older skip") << FakeReply::json(200, offer("1.0.3")) << "1.0.2" << true;
    // A mandatory update is offered even when its version was skipped.
    QTest::newRow("mandatory though skipped")
        << FakeReply::json(200, offer("1.0.2", true)) << "1.0.2" << true;
    // The next rows each break one rule a reply must keep: success present as a JSON boolean,
    // latestVersion present, every note a string, and the body an object.
    QJsonObject noSuccess = offer("2.0.0");
    noSuccess.remove("success");
    QTest::newRow("success absent") << FakeReply::json(200, noSuccess) << "" << false;
    QJsonObject noVersion = offer("2.0.0");
    noVersion.remove("latestVersion");
    QTest::newRow("version absent") << FakeReply::json(200, noVersion) << "" << false;
    QJsonObject textSuccess = offer("2.0.0");
    textSuccess["success"] = "true";
    QTest::newRow("success as text") << FakeReply::json(200, textSuccess) << "" << false;
    QTest::newRow("note not text") << FakeReply::json(200, offer("2.0.0", false, QJsonArray{"ok", 3})) << ""
                                   << false;
    QTest::newRow("not an object") << FakeReply::json(200, QJsonArray{offer("2.0.0")}) << "" << false;
    // A 500 status gives no offer even with a valid body; a dropped connection gives none either.
    QTest::newRow("server error") << FakeReply::json(500, offer("2.0.0")) << "" << false;
    QTest::newRow("no connection") << FakeReply::drop() << "" << false;
}

void TestUpdate::offersAnUpdate()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, skipped);
    QFETCH(bool, offered);
    // An empty column means no skip is stored, relying on init having removed it.
    if (!skipped.isEmpty())
        QSettings().setValue(UpdateService::skippedVersionKey(), skipped);
    _fixture->server.setReply("GET", versionPath, reply);

    const std::optional<AppUpdateInfo> update = await(service().checkForUpdates());
    QCOMPARE(update.has_value(), offered);
    // The client may try a dropped connection once more.
    QVERIFY(!_fixture->server.requestsTo("GET", versionPath).isEmpty());
    // The first request carries the sample session's bearer token; it is first only because init
    // cleared the sign-in requests.
    QCOMPARE(_fixture->server.requests().first().header("Authorization"),
             QByteArray("Bearer access-token-1"));
}

void TestUpdate::skippingHidesThatVersionOnly()
{
    _fixture->server.setReply("GET", versionPath, FakeReply::json(200, offer("1.0.2")));
    QVERIFY(await(service().checkForUpdates()));
    // Awaited so the setting is written before it is read; the raw key name is checked directly
    // below.
    await(service().skipVersion("1.0.2"));
    QCOMPARE(QSettings().value("skipped_app_version").toString(), "1.0.2");
    QVERIFY(!await(service().checkForUpdates()));

    // A newer version than the skipped one is offered again.
    _fixture->server.setReply("GET", versionPath, FakeReply::json(200, offer("1.0.3")));
    QVERIFY(await(service().checkForUpdates()));
}

void TestUpdate::dialogTexts_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("mainButton");
    QTest::newRow("optional with notes")
        << false << QStringList{"Faster search", "New reports"} << "New Update Available"
        << "Download Update";
    QTest::newRow("mandatory without notes") << true << QStringList{} << "Critical Update Required"
                                             << "Update Now";
}

void TestUpdate::dialogTexts()
{
    QFETCH(bool, mandatory);
    QFETCH(QStringList, notes);
    QFETCH(QString, title);
    QFETCH(QString, mainButton);
    // Built through fromJson from the same payload shape the server sends.
    AppUpdateInfo info =
        AppUpdateInfo::fromJson(offer("1.2.0", mandatory, QJsonArray::fromStringList(notes)));
    UpdateDialog *dialog = dialogFor(info);

    QCOMPARE(dialog->findChild<QLabel *>("updateTitle")->text(), title);
    QCOMPARE(dialog->findChild<QLabel *>("updateTagCurrent")->text(), "Current: 1.0.1");
    QCOMPARE(dialog->findChild<QLabel *>("updateTagLatest")->text(), "Latest: 1.2.0");
    QCOMPARE(dialog->findChild<QPushButton *>("updateDownloadButton")->text(), mainButton);
    // The notes heading exists only with notes, and the skip and later buttons only for optional
    // updates.
    QCOMPARE(dialog->findChild<QLabel *>("updateNotesHeading") != nullptr, !notes.isEmpty());
    QCOMPARE(dialog->findChild<QPushButton *>("updateSkipButton") != nullptr, !mandatory);
    QCOMPARE(dialog->findChild<QPushButton *>("updateLaterButton") != nullptr, !mandatory);
    // Every push button must carry an accessible name; the failing button's object name is
    // printed.
    for (QWidget *control : dialog->findChildren<QPushButton *>())
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    dialog->deleteLater();
}

void TestUpdate::mandatoryDialogCannotBeDismissed()
{
    // QPointer turns null if the dialog is deleted, which is what these checks look for.
    QPointer<UpdateDialog> dialog = dialogFor(AppUpdateInfo::fromJson(offer("1.1.0", true)));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Point (4, 4) lies outside the card, the same spot the optional test uses as a tap beside it.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    dialog->close();
    // Flushes posted events so any deferred close or deletion would have happened before the
    // checks.
    runPostedEvents();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());

    // Downloading leaves it on show too.
    QTest::mouseClick(dialog->findChild<QPushButton *>("updateDownloadButton"), Qt::LeftButton);
    runPostedEvents();
    // Download hands the link to the opener exactly once while the mandatory dialog stays up.
    QCOMPARE(_opener->opened.size(), 1);
    QVERIFY(dialog && dialog->isVisible());
    delete dialog;
}

void TestUpdate::optionalDialogClosesBesideTheCard_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tap beside the card") << "tap";
    QTest::newRow("escape") << "escape";
    QTest::newRow("later") << "later";
}

void TestUpdate::optionalDialogClosesBesideTheCard()
{
    QFETCH(QString, how);
    QPointer<UpdateDialog> dialog = dialogFor(AppUpdateInfo::fromJson(offer("1.1.0")));
    // A tap on the card itself is no tap outside.
    QTest::mouseClick(dialog->card(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(dialog && dialog->isVisible());
    // Three dismissal routes, each expected to delete an optional dialog.
    if (how == "tap")
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    else if (how == "escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->findChild<QPushButton *>("updateLaterButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
    // None of these routes may store a skipped version.
    QVERIFY(!QSettings().contains("skipped_app_version"));
}

void TestUpdate::opensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("refused");
    QTest::newRow("https") << "https://downloads.example.com/client.exe" << true << false;
    QTest::newRow("http") << "http://downloads.example.com/client.exe" << true << false;
    // The scheme check ignores case.
    QTest::newRow("upper-case scheme") << "HTTPS://downloads.example.com/c.exe" << true << false;
    QTest::newRow("local file") << "file:///usr/bin/xterm" << false << true;
    QTest::newRow("custom handler") << "ms-settings:windowsupdate" << false << true;
    QTest::newRow("script") << "javascript:alert(1)" << false << true;
    QTest::newRow("no scheme") << "downloads.example.com/client.exe" << false << true;
    // An empty link is neither opened nor reported as invalid.
    QTest::newRow("empty") << "" << false << false;
}

void TestUpdate::opensOnlyWebAddresses()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    QFETCH(bool, refused);
    QJsonObject json = offer("1.1.0");
    json["downloadUrl"] = link;
    QPointer<UpdateDialog> dialog = dialogFor(AppUpdateInfo::fromJson(json));
    QLabel *error = dialog->findChild<QLabel *>("updateLinkError");
    // The error label starts hidden, so a visible label afterwards is caused by the click.
    QVERIFY(error->isHidden());

    QTest::mouseClick(dialog->findChild<QPushButton *>("updateDownloadButton"), Qt::LeftButton);
    runPostedEvents();
    QCOMPARE(_opener->opened.size(), opened ? 1 : 0);
    QCOMPARE(error->isVisible(), refused);
    if (refused)
        QCOMPARE(error->text(), "The download link is not valid.");
    // The dialog stays open whether the link was opened or refused.
    QVERIFY(dialog && dialog->isVisible());
    delete dialog;
}

void TestUpdate::skipButtonRemembersTheVersion()
{
    QPointer<UpdateDialog> dialog = dialogFor(AppUpdateInfo::fromJson(offer("1.4.0")));
    // Skip both closes the dialog and stores its version.
    QTest::mouseClick(dialog->findChild<QPushButton *>("updateSkipButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
    QCOMPARE(QSettings().value("skipped_app_version").toString(), "1.4.0");
}

void TestUpdate::startupCheckRunsOnceAfterTheFirstFrame()
{
    // Mandatory, so the dialog is expected whatever skip setting exists.
    _fixture->server.setReply("GET", versionPath, FakeReply::json(200, offer("1.0.5", true)));
    auto &root = _fixture->hold<QWidget>();
    root.resize(800, 600);
    // Hooked onto the root before it is shown, so any request so far would come from the hook
    // alone.
    checkUpdatesAfterFirstFrame(_fixture->env.container(), &root);
    // Waiting for settled replies first proves that no request was pending before the root
    // painted.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // Nothing is asked before the root has painted.
    QCOMPARE(_fixture->server.requests().size(), 0);
    root.show();
    QVERIFY(waitUntil([&] { return root.findChild<UpdateDialog *>() != nullptr; }));
    // Forces another paint to show that a later frame does not start a second check.
    root.update();
    root.repaint();
    // A second check would start from a zero timer after this paint and be under way.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // One request and one dialog prove the check ran only for the first frame.
    QCOMPARE(_fixture->server.requestsTo("GET", versionPath).size(), 1);
    QCOMPARE(root.findChildren<UpdateDialog *>().size(), 1);
    QVERIFY(root.findChild<UpdateDialog *>()->info().mandatory);
}

TESSARO_TEST(TestUpdate)
#include "tst_update.moc"
