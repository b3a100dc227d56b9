/*
 * Checks writeOwnerOnlyFile, which writes bytes to a path and reports the result as a FileWrite
 * whose ok() and error are read here. The written file ends with mode 0600 whatever the umask or
 * the mode of a file it replaces. The new file takes the name instead of being written over the
 * old one, so a reader that has the old file open keeps its content. On failure the error names
 * the path and the system's reason, the old content stays, and no half-written file is left in the
 * folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "base/owner_only_file.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A placeholder text when the file can't be opened makes a content check fail, instead of
    // matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The mode bits of owner, group and others.
int modeOf(const QString &path)
{
    struct stat info = {};
    // Masking with 0777 keeps only the permission bits and drops the file type; -1 marks a failed
    // stat.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

class TestOwnerOnlyFile : public QObject
{
    Q_OBJECT

private slots:
    void writesForItsOwnerOnly_data();
    void writesForItsOwnerOnly();
    void replacesTheFileWhole();
    void reportsAFailureAndKeepsWhatWasThere_data();
    void reportsAFailureAndKeepsWhatWasThere();
};

void TestOwnerOnlyFile::writesForItsOwnerOnly_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("modeBefore");

    // -1 means no file exists before the write; any other value makes a file with that mode first.
    QTest::newRow("new file, open umask") << 0 << -1;
    QTest::newRow("new file, usual umask") << 022 << -1;
    QTest::newRow("file readable by all") << 022 << 0644;
    QTest::newRow("file writable by all") << 0 << 0666;
}

void TestOwnerOnlyFile::writesForItsOwnerOnly()
{
    QFETCH(int, umask);
    QFETCH(int, modeBefore);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bill.pdf"));
    if (modeBefore >= 0) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        // The wider mode is set explicitly, since the umask would otherwise narrow the mode the
        // file is created with.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(modeBefore)), 0);
    }

    // umask is process-wide, so it is changed only around the write and restored straight after.
    const mode_t oldMask = ::umask(mode_t(umask));
    const FileWrite written = writeOwnerOnlyFile(path, QByteArray("%PDF-1.4 whole"));
    ::umask(oldMask);

    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(contentOf(path), QByteArray("%PDF-1.4 whole"));
    QCOMPARE(modeOf(path), 0600);
}

// A reader that opened the old file still reads the old content: the new one took the
// name instead of being written over it. Nothing is left beside it.
void TestOwnerOnlyFile::replacesTheFileWhole()
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("error_log.txt"));
    QFile old(path);
    // The old file stays open through the write and is flushed, so its content is on disk before
    // it is replaced.
    QVERIFY(old.open(QIODevice::ReadWrite) && old.write("the old log") == 11);
    QVERIFY(old.flush());

    const FileWrite written = writeOwnerOnlyFile(path, QByteArray("the new log"));

    QVERIFY2(written.ok(), qPrintable(written.error));
    QVERIFY(old.seek(0));
    QCOMPARE(old.readAll(), QByteArray("the old log"));
    QCOMPARE(contentOf(path), QByteArray("the new log"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("error_log.txt")}));
}

void TestOwnerOnlyFile::reportsAFailureAndKeepsWhatWasThere_data()
{
    QTest::addColumn<QString>("blocker");

    // Each holds even for an administrator, who may write into a read-only folder.
    QTest::newRow("no such folder") << "missing";
    QTest::newRow("a folder has the name") << "folder";
    QTest::newRow("folder takes no file") << "proc";
    QTest::newRow("read-only folder") << "read-only";
}

void TestOwnerOnlyFile::reportsAFailureAndKeepsWhatWasThere()
{
    QFETCH(QString, blocker);
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("report.pdf"));
    if (blocker == QLatin1String("missing")) {
        path = folder.filePath(QStringLiteral("gone/report.pdf"));
    } else if (blocker == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/kept")));
    } else if (blocker == QLatin1String("proc")) {
        // A link to /proc/self gives a folder where no new file can be made, even by root.
        QVERIFY(QFile::link(QStringLiteral("/proc/self"), folder.filePath(QStringLiteral("proc"))));
        path = folder.filePath(QStringLiteral("proc/report.pdf"));
    } else {
        if (::geteuid() == 0)
            QSKIP("An administrator writes into a read-only folder");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        // The owner may list and enter the folder but not create or rename entries in it.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    const FileWrite written = writeOwnerOnlyFile(path, QByteArray("new"));
    const QStringList left =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Write permission is given back before any check, so a failed check that returns early still
    // leaves a folder QTemporaryDir can remove.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!written.ok());
    // The path, and the system's reason after it.
    const QString named = QStringLiteral("Could not write \"") + path + QStringLiteral("\": ");
    QVERIFY2(written.error.startsWith(named) && written.error.size() > named.size(),
             qPrintable(written.error));
    if (blocker == QLatin1String("folder"))
        QVERIFY(QFileInfo(path + QStringLiteral("/kept")).isDir());
    if (blocker == QLatin1String("read-only"))
        QCOMPARE(contentOf(path), QByteArray("old"));
    // No half-written file is left behind.
    QCOMPARE(left.filter(QStringLiteral(".report")), QStringList());
}

TESSARO_TEST(TestOwnerOnlyFile)
#include "tst_owner_only_file.moc"
