#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include "shared/documents/file_names.h"
#include "support/test_registry.h"

using namespace tessaro::documents;

class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void sanitises_data();
    void sanitises();
    void capsTheLengthKeepingTheExtension();
    void savesIntoDownloadsCreatingIt();
    void outsideTextNeverLeavesDownloads_data();
    void outsideTextNeverLeavesDownloads();
    void replacesAFileOfTheSameName();
};

void TestFileNames::sanitises_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "invoice-INV-2026-0042.pdf"
                           << "invoice-INV-2026-0042.pdf";
    QTest::newRow("slash in invoice number") << "invoice-INV/2026/42.pdf"
                                             << "invoice-INV_2026_42.pdf";
    QTest::newRow("backslash") << "purchase_A\\B.pdf"
                               << "purchase_A_B.pdf";
    QTest::newRow("colon star question") << "a:b*c?d.pdf"
                                         << "a_b_c_d.pdf";
    QTest::newRow("quotes angle pipe") << "\"x\"<y>|z.pdf"
                                       << "_x__y__z.pdf";
    QTest::newRow("control characters") << QStringLiteral("bill\n\t\x01\x7f.pdf") << "bill____.pdf";
    QTest::newRow("traversal") << "../../etc/passwd"
                               << ".._.._etc_passwd";
    QTest::newRow("dot") << "."
                         << "_";
    QTest::newRow("dot dot") << ".."
                             << "_";
    QTest::newRow("empty") << ""
                           << "_";
    QTest::newRow("blanks kept") << "City Pharma Ltd_report.pdf"
                                 << "City Pharma Ltd_report.pdf";
    QTest::newRow("non-ASCII kept") << QStringLiteral("श्री मेडिकल ₹.pdf") << QStringLiteral("श्री मेडिकल ₹.pdf");
    QTest::newRow("trailing dot") << "invoice."
                                  << "invoice_";
    QTest::newRow("reserved device") << "CON.pdf"
                                     << "_CON.pdf";
    QTest::newRow("reserved device lower case") << "nul"
                                                << "_nul";
}

void TestFileNames::sanitises()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(safeFileName(name), safe);
}

void TestFileNames::capsTheLengthKeepingTheExtension()
{
    const QString longName = QString(300, QLatin1Char('A')) + QStringLiteral(".pdf");
    const QString safe = safeFileName(longName);
    QCOMPARE(safe.size(), 120);
    QVERIFY(safe.endsWith(QStringLiteral("AAA.pdf")));
    QCOMPARE(safeFileName(QString(50, QLatin1Char('b')), 10), QString(10, QLatin1Char('b')));
    // A cut never leaves half of a surrogate pair.
    const QString emoji = QString(9, QLatin1Char('x')) + QStringLiteral("😀😀😀");
    const QString cut = safeFileName(emoji, 10);
    QCOMPARE(cut, QString(9, QLatin1Char('x')));
}

void TestFileNames::savesIntoDownloadsCreatingIt()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir(folder).removeRecursively();
    QVERIFY(!QDir(folder).exists());
    const SavedFile saved =
        saveToDownloads(QStringLiteral("medicine_stock_20260314_101500.pdf"), "%PDF-1.4 x");
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(QFileInfo(saved.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QFile file(saved.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 x"));
}

void TestFileNames::outsideTextNeverLeavesDownloads_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../escape.pdf";
    QTest::newRow("absolute") << "/tmp/escape.pdf";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("windows") << "..\\..\\escape.pdf";
}

void TestFileNames::outsideTextNeverLeavesDownloads()
{
    QFETCH(QString, name);
    const QString folder =
        QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absoluteFilePath();
    const SavedFile saved = saveToDownloads(name, "data");
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(QFileInfo(saved.path).absolutePath(), folder);
    QVERIFY(QFileInfo::exists(saved.path));
}

void TestFileNames::replacesAFileOfTheSameName()
{
    QVERIFY(saveToDownloads(QStringLiteral("invoice-7.pdf"), "first version, longer").ok());
    const SavedFile saved = saveToDownloads(QStringLiteral("invoice-7.pdf"), "second");
    QVERIFY(saved.ok());
    QFile file(saved.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second"));
}

TESSARO_TEST(TestFileNames)
#include "tst_file_names.moc"
