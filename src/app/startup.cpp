#include "app/startup.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include "shared/theme/app_theme.h"
#include "app/client_files.h"
#include "shared/widgets/button_enter_keys.h"
#include "shared/widgets/labelled_combo_box_accessible.h"
#include "app/database_startup.h"
#include "app/first_frame.h"
#include "app/first_frame_report.h"
#include "app/host_window.h"
#include "app/provider_wiring.h"
#include "app/single_instance.h"
#include "core/config/app_config.h"
#include "core/state/provider_container.h"
#include "core/storage/local_db.h"
#include "shared/documents/document_fonts.h"
#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/owner_only.h"

namespace tessaro {

namespace {

struct Running
{
    SingleInstance *instance = nullptr;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<HostWindow> window;
};

// The configuration compiled into the program, unless TESSARO_ENV_FILE names a file of
// the same form: tests and measurements point the client at a server of their own that
// way without a build of their own. Read once, at start.
QString configurationPath()
{
    const QString path = qEnvironmentVariable("TESSARO_ENV_FILE");
    if (path.isEmpty())
        return QStringLiteral(":/.env");
    debugLine(QStringLiteral("DEBUG: configuration from %1 (TESSARO_ENV_FILE)").arg(path));
    return path;
}

// Whether a window can be shown to the user: not under the offscreen or minimal
// platforms of tests and scripts, where nobody could answer it.
bool hasRealDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The faces the program brings are registered once the first frame is on the screen:
// fontconfig reads each of them, and the first frame has no text that needs them.
// Watched before the database's open, so that the open starts first.
QCoro::Task<void> registerBundledFacesAfterFirstFrame(QWidget *window)
{
    co_await FirstFrame(window, std::chrono::seconds(1));
    documents::documentFontFamily();
}

void failStart(const std::exception &error)
{
    reportStartupFailure(QStringLiteral("The client cannot start: %1").arg(errorText(error)));
    QCoreApplication::exit(1);
}

QCoro::Task<void> start(Running &running)
{
    try {
        loadConfiguration(configurationPath());
    } catch (const std::exception &error) {
        failStart(error);
        co_return;
    }
    running.container = std::make_unique<ProviderContainer>();
    wireProviders(*running.container);
    running.window =
        std::make_unique<HostWindow>(*running.container, nullptr, TessaroApp::SessionFollowing::Later);
    running.window->showAsLastLeft();
    registerBundledFacesAfterFirstFrame(running.window.get());
    if (running.instance) {
        QPointer<HostWindow> window(running.window.get());
        QObject::connect(running.instance, &SingleInstance::showRequested, window, [window] {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->activateWindow();
        });
    }
    try {
        QCoro::Task<bool> opening =
            openDatabaseAfterFirstFrame(*running.window, LocalDb::instance(), hasRealDisplay());
        // Watched after the open's own watch, so that it sees the first frame before the
        // open starts: the one watched last hears first.
        exitAfterFirstFrameWhenAsked(running.window.get());
        if (!co_await std::move(opening) && running.window)
            QCoreApplication::exit(1);
    } catch (const std::exception &error) {
        failStart(error);
    }
}

} // namespace

QCoro::Task<bool> openDatabaseAfterFirstFrame(HostWindow &window, LocalDb &db, bool canAsk)
{
    QPointer<HostWindow> guard(&window);
    // Resumed before whatever else the first frame starts (the update check reads the
    // session): once the open is under way, every statement waits behind it.
    co_await FirstFrame(&window, std::chrono::seconds(1));
    if (!guard)
        co_return false;
    // A problem with the file itself has been told by now, with the way on if any.
    if (!co_await openDatabaseAtStart(db, canAsk, guard))
        co_return false;
    if (!guard)
        co_return false;
    guard->app()->followSession();
    co_return true;
}

void loadConfiguration(const QString &envPath)
{
    AppConfig::load(envPath);
}

void reportStartupFailure(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (!hasRealDisplay())
        return;
    // Paths and SQLite's words are shown as they are, never read as markup.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Morvane plus"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

namespace {

// A start on a data folder that another client holds: the user is told, and that
// client's window comes to the front once the notice is closed. Returns the exit status.
int tellAlreadyRunning(QApplication &app, SingleInstance &instance, const QString &folder)
{
    const QString text =
        QStringLiteral("Morvane plus is already running on this computer with the data folder %1. Its window "
                       "is brought to the front; a second copy is not started, so that the two never write "
                       "the same database.")
            .arg(QDir::toNativeSeparators(folder));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (!hasRealDisplay()) {
        instance.askToShow();
        return 0;
    }
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Morvane plus — already running"),
                                text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("alreadyRunningNotice"));
    box->setTextFormat(Qt::PlainText);
    QObject::connect(box, &QDialog::finished, &app, [&instance] {
        if (!instance.askToShow())
            std::fprintf(stderr, "%s\n", "The running client could not be reached to show its window.");
        QCoreApplication::quit();
    });
    box->open();
    return app.exec();
}

} // namespace

int runClient(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    theme::apply(app);
    useEnterOnFocusedButtons(app);
    nameComboBoxesByLabel();

    keepClientFilesToOwner();

    // The database's folder (see LocalDb::init), made here when missing so that the
    // lock can be taken in it before anything else is read or written.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::unique_ptr<SingleInstance> instance;
    if (!folder.isEmpty() && makeOwnerOnlyFolder(QFileInfo(folder).absoluteFilePath())) {
        instance = std::make_unique<SingleInstance>(folder);
        const SingleInstance::Claim claimed = instance->claim();
        if (claimed == SingleInstance::Claim::Taken)
            return tellAlreadyRunning(app, *instance, folder);
        if (claimed == SingleInstance::Claim::Blocked) {
            reportStartupFailure(instance->problem());
            return 1;
        }
    }

    Running running;
    running.instance = instance.get();
    // Started from the event loop, so that a failure's exit() ends the loop.
    QTimer::singleShot(0, &app, [&running] { start(running); });
    const int status = app.exec();
    running.window.reset();
    running.container.reset();
    LocalDb::instance().close();
    return status;
}

} // namespace tessaro
