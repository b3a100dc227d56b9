#pragma once

#include <optional>

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>

namespace tessaro {

// The pages of a database file as they lie on disk, read without SQLite: what is left
// of a damaged file, page by page, whatever SQLite would make of it.
class AsidePages
{
public:
    explicit AsidePages(const QString &path);

    // Whether the file starts as a database whose pages can be read this way: a page
    // size SQLite can write, and text in UTF-8 (the only text this client writes).
    bool isReadable() const { return _pageSize > 0; }
    int pageSize() const { return _pageSize; }
    // The bytes of each page that its cells may use: the page less what lies reserved
    // at its end.
    int usableSize() const { return _usableSize; }
    // How many whole pages the file holds: a page cut short at the file's end is none.
    quint32 pageCount() const { return _pageCount; }
    // Page `number` (from 1), or nothing when the file holds no such page whole.
    std::optional<QByteArray> page(quint32 number);
    // The number of `width` bytes at `at` of a page, high byte first, as SQLite writes
    // its numbers.
    static quint32 bigEndian(const QByteArray &bytes, int at, int width = 4);

    // The pages on the file's list of free pages, as far as that list can be followed:
    // rows they still hold were taken out.
    QSet<quint32> freePages();

private:
    QFile _file;
    int _pageSize = 0;
    int _usableSize = 0;
    quint32 _pageCount = 0;
    quint32 _firstFreeTrunk = 0;
};

} // namespace tessaro
