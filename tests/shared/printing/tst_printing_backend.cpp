/*
 * Tests loadPrintingLibrary against libraries that sit beside the test executable. A library from
 * the program's own build must load with an empty refusal. Libraries from another build, or from a
 * build without a stamp, must give no backend and a refusal message whose fixed opening, library
 * name, build description and closing are checked one piece at a time.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "shared/printing/printing_backend.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Resolves a bare name against the executable's directory rather than the working directory, so
// the libraries are found wherever the tests are run from.
QString besideTheProgram(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

class TestPrintingBackend : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheLibraryOfItsOwnBuild();
    void refusesALibraryOfAnotherBuild_data();
    void refusesALibraryOfAnotherBuild();
};

void TestPrintingBackend::loadsTheLibraryOfItsOwnBuild()
{
    const LoadedPrinting printing = loadPrintingLibrary(besideTheProgram(QStringLiteral("tessaro_printing")));

    // The refusal is the failure message, so a missing backend reports why it was refused.
    QVERIFY2(printing.backend, qPrintable(printing.refusal));
    QCOMPARE(printing.refusal, QString());
}

void TestPrintingBackend::refusesALibraryOfAnotherBuild_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("madeBy");

    // madeBy holds only the start of the build description, because the program's own build text
    // follows it, so the test checks it with contains rather than an exact match.
    QTest::newRow("another build") << "tessaro_printing_of_another_build"
                                   << "+another-build, the program is build ";
    QTest::newRow("a build from before the stamp") << "tessaro_printing_without_stamp"
                                                   << "(it is from an older build, the program is build ";
}

void TestPrintingBackend::refusesALibraryOfAnotherBuild()
{
    QFETCH(QString, library);
    QFETCH(QString, madeBy);

    const LoadedPrinting printing = loadPrintingLibrary(besideTheProgram(library));

    QCOMPARE(printing.backend, nullptr);
    QVERIFY2(
        printing.refusal.startsWith(QStringLiteral("Printing is not available: the printing library \"")),
        qPrintable(printing.refusal));
    QVERIFY2(printing.refusal.contains(library), qPrintable(printing.refusal));
    QVERIFY2(printing.refusal.contains(QStringLiteral("is not the one built with this program (")),
             qPrintable(printing.refusal));
    QVERIFY2(printing.refusal.contains(madeBy), qPrintable(printing.refusal));
    QVERIFY2(printing.refusal.endsWith(QStringLiteral("). Install the program again.")),
             qPrintable(printing.refusal));
}

TESSARO_TEST(TestPrintingBackend)
#include "tst_printing_backend.moc"
