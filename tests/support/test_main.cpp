#include <cstring>

#include <QApplication>
#include <QTest>

#include "support/temp_folders.h"
#include "support/test_registry.h"

#ifdef TESSARO_TEST_CLIENT_KEYS
#include "shared/widgets/button_enter_keys.h"
#include "shared/widgets/labelled_combo_box_accessible.h"
#endif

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
    int failures = 0;
    for (const auto &[name, factory] : tessaro::test::registeredTests()) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        auto test = factory();
        failures += QTest::qExec(test.get(), args);
    }
    return failures == 0 ? 0 : 1;
}
