#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/real_client.h"
#include "support/required_program.h"
#include "support/test_registry.h"

using namespace tessaro::test;

// A program the tests start that is not installed fails the test with its name, not
// with whatever its absence looks like further on (an empty screen grab reads as "the
// page did not change").
class TestRequiredPrograms : public QObject
{
    Q_OBJECT

private slots:
    void namesTheMissingProgram();
    void theVirtualDisplayNamesAMissingProgram();
};

void TestRequiredPrograms::namesTheMissingProgram()
{
    QCOMPARE(missingProgram({QStringLiteral("sh"), QStringLiteral("tessaro-no-such-tool")}),
             QStringLiteral("tessaro-no-such-tool is not installed: run scripts/install-deps.sh"));
    QCOMPARE(missingProgram({QStringLiteral("sh")}), QString());
}

void TestRequiredPrograms::theVirtualDisplayNamesAMissingProgram()
{
    // A PATH that holds everything but xdotool.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    for (const QString &name : VirtualDisplay::requiredPrograms()) {
        const QString found = findProgram(name);
        if (name == QLatin1String("xdotool"))
            continue;
        if (found.isEmpty())
            QFAIL(qPrintable(missingProgram({name})));
        QVERIFY(QFile::link(found, bin.filePath(name)));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    VirtualDisplay display;
    QString error;
    const bool started = display.start(&error);
    qputenv("PATH", path);

    QVERIFY(!started);
    QCOMPARE(error, QStringLiteral("xdotool is not installed: run scripts/install-deps.sh"));
}

TESSARO_TEST(TestRequiredPrograms)
#include "tst_required_programs.moc"
