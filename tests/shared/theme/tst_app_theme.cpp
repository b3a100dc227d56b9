#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include "shared/theme/app_theme.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestAppTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { theme::apply(*qApp); }

    // The client's font names first the face it shows: a family this machine lacks is
    // not asked for, which would cost fontconfig a sort of every face per script.
    void firstFamilyIsTheFaceShown()
    {
        const QFont font = QApplication::font();
        QVERIFY(!font.families().isEmpty());
        QCOMPARE(QFontInfo(font).family(), font.families().constFirst());
        const QStringList onThisMachine = QFontDatabase::families();
        QVERIFY2(onThisMachine.contains(font.families().constFirst(), Qt::CaseInsensitive),
                 qPrintable(font.families().join(QLatin1Char(','))));
    }

    void showsNamesInIndianScripts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("Devanagari") << QStringLiteral("सुनीता देवी")
                                    << QStringLiteral("Noto Sans Devanagari UI");
        QTest::newRow("Tamil") << QStringLiteral("முருகன் மருந்தகம்") << QStringLiteral("Noto Sans Tamil UI");
        QTest::newRow("Kannada") << QStringLiteral("ರಾಮು ಮೆಡಿಕಲ್ಸ್") << QStringLiteral("Noto Sans Kannada UI");
        QTest::newRow("Bengali") << QStringLiteral("অমিত দাস") << QStringLiteral("Noto Sans Bengali UI");
    }

    // A label set in the client's font draws every letter of a name in an Indian script
    // from a face that has it: the faces the documents bring stand behind the screen's.
    void showsNamesInIndianScripts()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QLabel label(name);
        QTextLayout layout(name, label.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(run.rawFont().familyName()));
            families.append(run.rawFont().familyName());
        }
        QVERIFY2(families.contains(family), qPrintable(families.join(QLatin1Char(','))));
    }
};

TESSARO_TEST(TestAppTheme)
#include "tst_app_theme.moc"
