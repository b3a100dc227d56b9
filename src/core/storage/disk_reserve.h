#pragma once

#include <QHash>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include "core/storage/sql.h"

namespace tessaro {

// Room kept on the database's disk for the writes that settle a bill (its refusal, its
// booking, its reopening), so that a full disk never leaves the clerk told something
// the file does not hold. The room is a file of its own beside the database, its owner's
// alone: given up when such a write meets a full disk, and taken again after it.
//
// Its first bytes are also the one record the disk can always take: notes of what the
// database itself could not hold (a refusal whose row could not be marked), written over
// room the file already owns, so that they need no new space. A note is a line
// appended where the notes end; a crash part way through one loses that line alone.
//
// Not thread-safe: the database's worker thread alone uses it.
class DiskReserve
{
public:
    static constexpr qint64 defaultBytes = 512 * 1024;
    // The first bytes of the room, never given up: a note written on a full disk lands on
    // blocks the file already owns, however often the rest was given up and not taken back.
    static constexpr qint64 noteRoomBytes = 16 * 1024;

    // The reserve of the database at `databasePath`, of `bytes`; nothing is touched yet.
    explicit DiskReserve(const QString &databasePath, qint64 bytes = defaultBytes);
    ~DiskReserve();
    DiskReserve(const DiskReserve &) = delete;
    DiskReserve &operator=(const DiskReserve &) = delete;

    // The reserve file of the database at `databasePath`.
    static QString pathFor(const QString &databasePath);

    // The notes the reserve of the database at `databasePath` holds on the disk.
    static QHash<QString, QString> notesOnDisk(const QString &databasePath);

    // Reads the notes a run before this one left, and takes the room. False when the
    // room could not all be taken (the disk full): then it holds what it could.
    bool open();
    // Takes the room that is missing; true at once when it is all held.
    bool makeWhole();
    // Whether it could not take the room because the disk is full (rather than because
    // the file cannot be written at all), as the last makeWhole() found.
    bool outOfSpace() const { return _outOfSpace; }
    // Gives the room back to the disk, but for the notes' own room; the notes stay.
    void release();

    // Whether a statement failed for want of room on the disk (a full disk may also
    // report itself as failing to write).
    static bool isOutOfRoom(const DbError &error);
    // Runs `write`, a write that settles a bill; when it meets a full disk, gives the
    // room up for it, runs it once more (a failed statement changed nothing), and takes
    // the room again as far as the disk lets it.
    template <typename Write> auto settle(Write write) -> decltype(write());

    // Notes what the database could not hold, under `key` (one note per key); true once
    // it is on the disk. A note that could not be written is still held for this run.
    bool note(const QString &key, const QString &text);
    // Takes the notes of `keys` back once the database holds what they said.
    void forget(const QStringList &keys);
    // Every note, on the disk or held for this run alone.
    const QHash<QString, QString> &notes() const { return _notes; }

private:
    // The bytes of the notes, up to the zero that ends them.
    static QByteArray readNotes(int fd);
    static QHash<QString, QString> parseNotes(const QByteArray &notes);
    bool appendLine(const QByteArray &line);
    bool openFile();
    qint64 fileSize() const;

    QString _path;
    qint64 _bytes;
    int _fd = -1;
    // Where the notes end: the next note is written here.
    qint64 _notesEnd = 0;
    bool _whole = false;
    bool _outOfSpace = false;
    QHash<QString, QString> _notes;
};

template <typename Write> auto DiskReserve::settle(Write write) -> decltype(write())
{
    try {
        return write();
    } catch (const DbError &error) {
        if (!isOutOfRoom(error))
            throw;
    }
    release();
    const auto takeAgain = qScopeGuard([this] { makeWhole(); });
    return write();
}

} // namespace tessaro
