/*
 * Reads a SQLite database file page by page through QFile, without SQLite. The constructor checks
 * the 100-byte file header, then sets the page size, the usable size, the page count and the first
 * free-list trunk. If any check fails the sizes stay 0, and page() then returns nothing for every
 * number. freePages follows the free-list trunks from that first trunk.
 */
#include "core/sync/aside_pages.h"

#include <algorithm>
#include <limits>

namespace tessaro {

quint32 AsidePages::bigEndian(const QByteArray &bytes, int at, int width)
{
    quint32 value = 0;
    // For example, bytes 0x01 0x00 with width 2 give 256.
    for (int i = 0; i < width; ++i)
        value = (value << 8) | uchar(bytes.at(at + i));
    return value;
}

AsidePages::AsidePages(const QString &path)
    : _file(path)
{
    if (!_file.open(QIODevice::ReadOnly))
        return;
    const QByteArray header = _file.read(100);
    // A file without the SQLite header string leaves the object unreadable.
    if (header.size() < 100 || !header.startsWith("SQLite format 3"))
        return;
    constexpr int utf8 = 1;
    // Offset 56 holds the text encoding, and only UTF-8 files are read.
    if (bigEndian(header, 56) != utf8)
        return;
    const int size = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    // A stored page size of 1 stands for 65536, which does not fit in two bytes.
    const int pageSize = size == 1 ? 65536 : size;
    const int reserved = uchar(header.at(20));
    // A power of two from 512 on, with room for cells.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || pageSize - reserved < 480)
        return;
    _pageSize = pageSize;
    _usableSize = pageSize - reserved;
    // Only whole pages are counted, so a trailing partial page is left out; the count is capped to
    // fit 32 bits.
    _pageCount = quint32(std::min<qint64>(_file.size() / pageSize, std::numeric_limits<quint32>::max()));
    _firstFreeTrunk = bigEndian(header, 32);
}

std::optional<QByteArray> AsidePages::page(quint32 number)
{
    // Pages are numbered from 1, so page n starts at (n - 1) times the page size.
    if (_pageSize == 0 || number == 0 || number > _pageCount || !_file.seek(qint64(number - 1) * _pageSize))
        return std::nullopt;
    QByteArray bytes = _file.read(_pageSize);
    if (bytes.size() != _pageSize)
        return std::nullopt;
    return bytes;
}

QSet<quint32> AsidePages::freePages()
{
    QSet<quint32> free;
    // Each trunk names the next and a list of free pages; a damaged list ends here.
    for (quint32 trunk = _firstFreeTrunk; trunk != 0 && !free.contains(trunk);) {
        const std::optional<QByteArray> bytes = page(trunk);
        if (!bytes)
            break;
        free.insert(trunk);
        const quint32 count = bigEndian(*bytes, 4);
        // A trunk holds the next trunk's number and a count in its first eight bytes, then four
        // bytes per listed page. With 4096 usable bytes at most 1022 fit, and a larger count ends
        // the walk.
        if (count > quint32(_usableSize / 4 - 2))
            break;
        for (quint32 at = 0; at < count; ++at)
            free.insert(bigEndian(*bytes, 8 + int(at) * 4));
        trunk = bigEndian(*bytes, 0);
    }
    return free;
}

} // namespace tessaro
