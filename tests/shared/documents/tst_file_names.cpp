/*
 * Tests the name rules of safeFileName and saveToDownloads. They check how names are cleaned, how
 * long names are cut while keeping their extension, that saved files land in the writable download
 * location, that duplicate names are numbered, and that a cut name never ends in a dot or blank.
 * Each data-driven slot reads the columns its _data function declares, by name. The save tests
 * write into the real download folder, and one of them deletes that folder, so saveToDownloads
 * must cope with the folder being missing or already full.
 */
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
    void neverReplacesAFileOfTheSameName();
    void numbersALongNameWithinTheCap();
    void aCutNameNeverEndsInADot_data();
    void aCutNameNeverEndsInADot();
};

// Each path separator, forbidden character or control character becomes one underscore. ".", ".."
// and empty become "_", a trailing dot becomes "_", and reserved device names get a leading
// underscore in any case. Blanks and non-ASCII text pass through unchanged.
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
    // Four control characters give four underscores: newline, tab, 0x01 and 0x7f.
    QTest::newRow("control characters") << QStringLiteral("bill\n\t\x01\x7f.pdf") << "bill____.pdf";
    // Only the slashes are replaced and the dots are kept, so the result is one plain name with no
    // separator left to climb out of the folder.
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
    // The name is 300 + 4 = 304 characters and the default cap is 120, so the result keeps ".pdf"
    // and 116 of the A's.
    const QString longName = QString(300, QLatin1Char('A')) + QStringLiteral(".pdf");
    const QString safe = safeFileName(longName);
    QCOMPARE(safe.size(), 120);
    QVERIFY(safe.endsWith(QStringLiteral("AAA.pdf")));
    // With an explicit cap and no extension, the name is simply cut to the cap.
    QCOMPARE(safeFileName(QString(50, QLatin1Char('b')), 10), QString(10, QLatin1Char('b')));
    // A cut never leaves half of a surrogate pair.
    const QString emoji = QString(9, QLatin1Char('x')) + QStringLiteral("😀😀😀");
    // Each emoji is two UTF-16 units, so a cap of 10 would fall between the halves of the first
    // one; the whole emoji is dropped, leaving 9 characters.
    const QString cut = safeFileName(emoji, 10);
    QCOMPARE(cut, QString(9, QLatin1Char('x')));
}

void TestFileNames::savesIntoDownloadsCreatingIt()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Deleting the folder first proves that saveToDownloads creates it. This also wipes anything
    // already in the test's download location.
    QDir(folder).removeRecursively();
    QVERIFY(!QDir(folder).exists());
    const SavedFile saved =
        saveToDownloads(QStringLiteral("medicine_stock_20260314_101500.pdf"), "%PDF-1.4 x");
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    // The saved file's parent must be the folder itself, not a subfolder, with both paths made
    // absolute before comparing.
    QCOMPARE(QFileInfo(saved.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QFile file(saved.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes must come back exactly as given, with nothing added or converted.
    QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 x"));
    // It names customers and figures: its user's alone, whatever the umask.
    QCOMPARE(QFile::permissions(saved.path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

// Each row is a name that would point outside the folder if used as written. It must still save
// successfully, under a cleaned name directly inside the folder.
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

namespace {

// Returns a marker instead of failing when the file can't be opened, so a missing file shows up as
// a content mismatch.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Two suppliers' bills of the same number: each keeps its own file.
void TestFileNames::neverReplacesAFileOfTheSameName()
{
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // Clears leftovers from earlier runs, numbered copies included, so the first save gets the
    // plain name.
    for (const QString &name : folder.entryList({"purchase_INV-1*"}, QDir::Files))
        QVERIFY(folder.remove(name));
    const SavedFile first = saveToDownloads(QStringLiteral("purchase_INV-1.pdf"), "first supplier");
    const SavedFile second = saveToDownloads(QStringLiteral("purchase_INV-1.pdf"), "second supplier");
    const SavedFile third = saveToDownloads(QStringLiteral("purchase_INV-1.pdf"), "third supplier");
    QVERIFY(first.ok() && second.ok() && third.ok());
    QCOMPARE(first.path, folder.absoluteFilePath("purchase_INV-1.pdf"));
    // The plain name counts as the first copy, so numbering starts at 2 and goes before the
    // extension.
    QCOMPARE(second.path, folder.absoluteFilePath("purchase_INV-1 (2).pdf"));
    QCOMPARE(third.path, folder.absoluteFilePath("purchase_INV-1 (3).pdf"));
    QCOMPARE(contentOf(first.path), QByteArray("first supplier"));
    QCOMPARE(contentOf(second.path), QByteArray("second supplier"));
    QCOMPARE(contentOf(third.path), QByteArray("third supplier"));
}

void TestFileNames::numbersALongNameWithinTheCap()
{
    const QString longName = QString(300, QLatin1Char('L')) + QStringLiteral(".pdf");
    const SavedFile first = saveToDownloads(longName, "1");
    const SavedFile second = saveToDownloads(longName, "2");
    QVERIFY(first.ok() && second.ok());
    const QString name = QFileInfo(second.path).fileName();
    // The number takes room from the stem, not the extension: 112 L's, plus " (2)", plus ".pdf"
    // makes 120.
    QVERIFY2(name.endsWith(QStringLiteral("LLL (2).pdf")), qPrintable(name));
    QCOMPARE(name.size(), 120);
    QCOMPARE(contentOf(first.path), QByteArray("1"));
}

void TestFileNames::aCutNameNeverEndsInADot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxLength");
    // A cap of 10 cuts just after the dot, giving "aaaaaaaaa." before the trailing dot is dealt
    // with.
    QTest::newRow("dot at the cut") << QString(9, QLatin1Char('a')) + QStringLiteral(".bbbbbbbbbbbbbbbbbbbb")
                                    << 10;
    // The first 11 characters are "Rao Medica ", which ends in a blank.
    QTest::newRow("blank at the cut") << QStringLiteral("Rao Medica ls and sons") << 11;
}

void TestFileNames::aCutNameNeverEndsInADot()
{
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    const QString safe = safeFileName(name, maxLength);
    QVERIFY2(safe.size() <= maxLength, qPrintable(safe));
    // The test checks only the bound and the last character, so any trimming that satisfies both
    // passes.
    QVERIFY2(!safe.endsWith(QLatin1Char('.')) && !safe.endsWith(QLatin1Char(' ')), qPrintable(safe));
}

TESSARO_TEST(TestFileNames)
#include "tst_file_names.moc"
