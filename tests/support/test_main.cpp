#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "support/temp_folders.h"
#include "support/test_registry.h"

#ifdef TESSARO_TEST_CLIENT_KEYS
#include "shared/widgets/button_enter_keys.h"
#include "shared/widgets/labelled_combo_box_accessible.h"
#endif

namespace {

// QCoreApplication::exit() called while the application's own loop is not running
// stays pending: every event loop started afterwards ends at once, so each later wait
// gives up in a few milliseconds and the failures land far from their cause.
bool eventLoopsStillRun()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(0); });
    return loop.exec() == 0;
}

} // namespace

// Runs every test class registered in this executable. Arguments are passed to each
// class; "-class Name" (first) runs one class only.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test process gets its own home, so Documents, Downloads, settings and the
    // error log never touch the real user's folders.
    tessaro::test::TempFolders home;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TessaroTests"));
    QApplication::setApplicationName(QStringLiteral("TessaroTests"));
#ifdef TESSARO_TEST_CLIENT_KEYS
    // The client's keys and the names it gives its boxes hold for every window it opens,
    // so its widgets are tested with them.
    tessaro::useEnterOnFocusedButtons(app);
    tessaro::nameComboBoxesByLabel();
#endif

    const char *only = nullptr;
    QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("-class")) {
        only = argv[2];
        args.remove(1, 2);
    }
    // Qt Test's own handler of fatal signals, installed afresh by each class's run, once
    // printed its "Received signal" line in an endless loop here for an abort or a
    // SIGTERM in any class after the first: the process never ended, and ctest waited out
    // its limit while the log grew by gigabytes. Without it, an abort or a kill ends the
    // process at once; the sanitizers and std::terminate still say what happened.
    args << QStringLiteral("-nocrashhandler");
    int failures = 0;
    for (const auto &[name, factory] : tessaro::test::registeredTests()) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        auto test = factory();
        failures += QTest::qExec(test.get(), args);
        if (!eventLoopsStillRun()) {
            std::fprintf(stderr,
                         "FAIL!  : %s asked the application to quit outside its own loop; no later "
                         "test can wait for anything, so the run ends here\n",
                         name);
            return 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
