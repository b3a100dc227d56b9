/*
 * Drives FileDialog's open and save dialogs without a user. A hook is installed that receives each
 * QFileDialog before it runs and accepts or rejects it, and await from the test support waits for
 * the asynchronous result. The tests check the filter text, that cancelling gives an empty
 * optional, that picked paths come back intact for awkward names, that the title and default name
 * are shown literally, and that both dialogs start in the documents folder. cleanup clears the
 * hook so that no hook carries over into the next test.
 */
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "shared/widgets/file_dialog.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void filterListsTheTypesThenAllFiles();
    void cancelGivesNone_data();
    void cancelGivesNone();
    void pickReturnsTheChosenPath_data();
    void pickReturnsTheChosenPath();
    void saveShowsTitleAndNameLiterally_data();
    void saveShowsTitleAndNameLiterally();
    void bothDialogsStartInTheDocuments_data();
    void bothDialogsStartInTheDocuments();
};

void TestFileDialog::cleanup()
{
    // QTest calls cleanup after each test function and each data row; nullptr removes the hook.
    FileDialog::setDialogHook(nullptr);
}

void TestFileDialog::filterListsTheTypesThenAllFiles()
{
    // The first filter names the extensions upper-cased and joined by slashes, then lists each as
    // a *.ext pattern; an all-files entry always follows.
    QCOMPARE(FileDialog::nameFilters({QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("xls")}),
             (QStringList{QStringLiteral("CSV/XLSX/XLS files (*.csv *.xlsx *.xls)"),
                          QStringLiteral("All Files (*)")}));
    QCOMPARE(FileDialog::nameFilters({QStringLiteral("pdf")}),
             (QStringList{QStringLiteral("PDF files (*.pdf)"), QStringLiteral("All Files (*)")}));
}

void TestFileDialog::cancelGivesNone_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

void TestFileDialog::cancelGivesNone()
{
    QFETCH(bool, save);
    // Counting the hook's calls shows that the dialog was shown once before the cancel.
    int shown = 0;
    FileDialog::setDialogHook([&](QFileDialog *dialog) {
        ++shown;
        // reject() ends the dialog as a cancel by the user would.
        dialog->reject();
    });
    // One hook serves both branches, and the row's save flag picks between them.
    const auto result =
        save ? await(FileDialog::saveFile(QStringLiteral("Ravi_Traders_report.pdf"), {QStringLiteral("pdf")},
                                          QStringLiteral("Save PDF Report")))
             : await(FileDialog::pickFile({QStringLiteral("pdf"), QStringLiteral("png")},
                                          QStringLiteral("Select Scanned Invoice Bill")));
    QCOMPARE(shown, 1);
    QVERIFY(!result.has_value());
}

void TestFileDialog::pickReturnsTheChosenPath_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << QStringLiteral("bill.pdf");
    // Double spaces and Devanagari and accented letters must survive the round trip through the
    // dialog unchanged.
    QTest::newRow("spaces and non-ASCII") << QStringLiteral("बिल  March ä.pdf");
    // A double quote cannot be part of a name picked in the dialog (it separates names
    // there, and Windows forbids it in file names); the other shell characters can.
    QTest::newRow("shell characters") << QStringLiteral("a $HOME `id`; c.pdf");
}

void TestFileDialog::pickReturnsTheChosenPath()
{
    QFETCH(QString, fileName);
    // The file is really created and left empty, so the dialog in ExistingFile mode, checked in
    // the hook, has an existing file to pick.
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QString title;
    FileDialog::setDialogHook([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        // When QCOMPARE fails inside the lambda, it returns from the lambda rather than from the
        // test, but the failure is still recorded.
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->setDirectory(dir.path());
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    const auto result =
        await(FileDialog::pickFile({QStringLiteral("pdf")}, QStringLiteral("Select Scanned Invoice Bill")));
    QCOMPARE(title, QStringLiteral("Select Scanned Invoice Bill"));
    QVERIFY(result.has_value());
    QCOMPARE(QFileInfo(*result).fileName(), fileName);
    // Comparing QDir objects checks the folder apart from the file name, whatever characters the
    // name holds.
    QCOMPARE(QFileInfo(*result).absoluteDir(), QDir(dir.path()));
}

void TestFileDialog::saveShowsTitleAndNameLiterally_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("chosenName");
    // In the quotes row the chosen name drops the quote, which cannot be picked in the dialog, but
    // the default name must still be shown with it.
    QTest::newRow("quotes") << QStringLiteral("Save \"PDF\" Report") << QStringLiteral("O\"Brien_report.pdf")
                            << QStringLiteral("OBrien_report.pdf");
    QTest::newRow("dollar") << QStringLiteral("Save $env:USERNAME Report")
                            << QStringLiteral("$(whoami)_report.pdf")
                            << QStringLiteral("$(whoami)_report.pdf");
    QTest::newRow("backquotes") << QStringLiteral("Save `n Report")
                                << QStringLiteral("A`B; rm -rf x_report.pdf")
                                << QStringLiteral("A`B; rm -rf x_report.pdf");
}

void TestFileDialog::saveShowsTitleAndNameLiterally()
{
    QFETCH(QString, title);
    QFETCH(QString, defaultName);
    QFETCH(QString, chosenName);
    QTemporaryDir dir;
    QString shownTitle;
    QString shownName;
    FileDialog::setDialogHook([&](QFileDialog *dialog) {
        shownTitle = dialog->windowTitle();
        // The name box is looked up by object name; if none is found, shownName stays empty and
        // the comparison below fails.
        if (auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shownName = nameBox->text();
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath(chosenName));
        static_cast<QDialog *>(dialog)->accept();
    });
    // The title and default name carry shell and quote characters, and they must reach the dialog
    // as typed.
    const auto result = await(FileDialog::saveFile(defaultName, {QStringLiteral("pdf")}, title));
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownName, defaultName);
    QVERIFY(result.has_value());
    QCOMPARE(QFileInfo(*result).fileName(), chosenName);
    // The dialog only names the place; nothing is written there.
    QVERIFY(!QFile::exists(*result));
}

void TestFileDialog::bothDialogsStartInTheDocuments_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

void TestFileDialog::bothDialogsStartInTheDocuments()
{
    QFETCH(bool, save);
    // The documents folder for this user, as QStandardPaths reports it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath makes sure the folder exists, so the dialog can open in it.
    QVERIFY(QDir().mkpath(documents));
    // If the documents folder were the current directory, a dialog that merely opened in the
    // working directory would pass.
    QVERIFY(QDir(documents) != QDir::current());
    QString shownFolder;
    FileDialog::setDialogHook([&](QFileDialog *dialog) {
        shownFolder = dialog->directory().absolutePath();
        dialog->reject();
    });
    // The result is dropped; only the folder the hook saw matters.
    if (save)
        await(FileDialog::saveFile(QStringLiteral("report.pdf"), {QStringLiteral("pdf")},
                                   QStringLiteral("Save")));
    else
        await(FileDialog::pickFile({QStringLiteral("csv")}, QStringLiteral("Open")));
    QCOMPARE(QDir(shownFolder), QDir(documents));
}

TESSARO_TEST(TestFileDialog)
#include "tst_file_dialog.moc"
