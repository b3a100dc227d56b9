#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/disk_reserve.h"
#include "support/small_disk.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

constexpr qint64 room = 256 * 1024;

// Fills the rest of the disk at `folder` with a file of its own, up to `bytes`; gives
// how many it took.
qint64 writeUpTo(const QString &folder, const QString &name, qint64 bytes)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 0;
    const QByteArray block(4096, 'x');
    qint64 written = 0;
    while (written < bytes && file.write(block) == block.size())
        written += block.size();
    return written;
}

// A reserve on a small disk of its own, to fill.
struct ReserveOnASmallDisk
{
    SmallDisk disk{2 * 1024 * 1024};
    QString database = QDir(disk.path()).filePath("tessaro.db");
    DiskReserve reserve{database, room};
};

} // namespace

class TestDiskReserve : public QObject
{
    Q_OBJECT

private slots:
    void notesOutliveTheRunAndTheRoomGivenUp();
    void aNoteCutShortLosesItselfAlone();
    void roomIsTakenAndGivenBackOnAFullDisk();
    void notesKeepTheirOwnRoomOnAFullDisk();
};

// What the database could not hold is on the disk: read by the next run, whatever
// room was given up meanwhile, until it is forgotten; the file is its owner's alone.
void TestDiskReserve::notesOutliveTheRunAndTheRoomGivenUp()
{
    QTemporaryDir dir;
    const QString database = dir.filePath("tessaro.db");
    {
        DiskReserve reserve(database, room);
        QVERIFY(reserve.open());
        QVERIFY(reserve.note("bill-1", "Insufficient stock"));
        QVERIFY(reserve.note("bill-2", "Batch expired"));
        reserve.release();
    }
    const QFileInfo file(DiskReserve::pathFor(database));
    QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
    const QHash<QString, QString> both{{"bill-1", "Insufficient stock"}, {"bill-2", "Batch expired"}};
    QCOMPARE(DiskReserve::notesOnDisk(database), both);

    DiskReserve again(database, room);
    QVERIFY(again.open());
    QCOMPARE(again.notes(), both);
    QCOMPARE(QFileInfo(file.filePath()).size(), room);
    again.forget({"bill-1"});
    QCOMPARE(DiskReserve::notesOnDisk(database), (QHash<QString, QString>{{"bill-2", "Batch expired"}}));
    again.forget({"bill-2"});
    QVERIFY(DiskReserve::notesOnDisk(database).isEmpty());
    QVERIFY(again.note("bill-3", "Refused"));
    QCOMPARE(DiskReserve::notesOnDisk(database), (QHash<QString, QString>{{"bill-3", "Refused"}}));
}

// A crash part way through a note leaves the notes before it whole, and the next note
// reads apart from the torn one.
void TestDiskReserve::aNoteCutShortLosesItselfAlone()
{
    QTemporaryDir dir;
    const QString database = dir.filePath("tessaro.db");
    QFile file(DiskReserve::pathFor(database));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"key":"bill-1","note":"Insufficient stock"})"
               "\n"
               R"({"key":"bill-2","no)");
    file.write(QByteArray(room, '\0'));
    file.close();

    DiskReserve reserve(database, room);
    QVERIFY(reserve.open());
    QCOMPARE(reserve.notes(), (QHash<QString, QString>{{"bill-1", "Insufficient stock"}}));
    QVERIFY(reserve.note("bill-3", "Refused"));
    QCOMPARE(DiskReserve::notesOnDisk(database),
             (QHash<QString, QString>{{"bill-1", "Insufficient stock"}, {"bill-3", "Refused"}}));
}

// The room is really taken: on a full disk, what it gives up is what another write
// finds, and it is taken again only as the disk allows.
void TestDiskReserve::roomIsTakenAndGivenBackOnAFullDisk()
{
    ReserveOnASmallDisk small;
    if (!small.disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + small.disk.error()));
    SmallDisk &disk = small.disk;
    const QString &database = small.database;
    DiskReserve &reserve = small.reserve;
    QVERIFY(reserve.open());
    QVERIFY(disk.fill());
    QCOMPARE(writeUpTo(disk.path(), "other", room), 0);

    reserve.release();
    QVERIFY(reserve.note("bill-1", "Insufficient stock"));
    QVERIFY(writeUpTo(disk.path(), "other", room / 2) >= room / 2);
    QVERIFY(!reserve.makeWhole());
    QVERIFY(reserve.outOfSpace());

    disk.free();
    QVERIFY(reserve.makeWhole());
    QCOMPARE(QFileInfo(DiskReserve::pathFor(database)).size(), room);
    QCOMPARE(DiskReserve::notesOnDisk(database), (QHash<QString, QString>{{"bill-1", "Insufficient stock"}}));
}

// The room is given up and a full disk keeps it from being taken back: a refusal's note
// still lands on blocks the file owns, given up again or not; past that room, a note that
// cannot be written is held for the run and not said to be on the disk.
void TestDiskReserve::notesKeepTheirOwnRoomOnAFullDisk()
{
    ReserveOnASmallDisk small;
    if (!small.disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + small.disk.error()));
    SmallDisk &disk = small.disk;
    const QString &database = small.database;
    DiskReserve &reserve = small.reserve;
    QVERIFY(reserve.open());
    reserve.release();
    QVERIFY(disk.fill());
    QVERIFY(!reserve.makeWhole());
    QVERIFY(reserve.outOfSpace());

    QVERIFY(reserve.note("bill-0", "Insufficient stock"));
    reserve.release();
    const QString reason(200, QLatin1Char('r'));
    int written = 1;
    while (reserve.note(QStringLiteral("bill-%1").arg(written), reason))
        QVERIFY2(++written < 1000, "the notes found room the disk does not have");
    QVERIFY2(written > 20, qPrintable(QString::number(written)));
    const QString unwritten = QStringLiteral("bill-%1").arg(written);
    QCOMPARE(reserve.notes().value(unwritten), reason);
    const QHash<QString, QString> onDisk = DiskReserve::notesOnDisk(database);
    QCOMPARE(onDisk.size(), written);
    QCOMPARE(onDisk.value("bill-0"), "Insufficient stock");
    QVERIFY(!onDisk.contains(unwritten));
}

TESSARO_TEST(TestDiskReserve)
#include "tst_disk_reserve.moc"
