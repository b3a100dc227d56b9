// The pages of a damaged database file moved aside, read without SQLite, as recovery
// reads them: whatever the bytes, the walk of the queue's b-tree ends, every cell of
// every leaf it reaches (or finds among the other pages) is read or named, and a row
// read whole has all a row to carry has.

#include <QTemporaryFile>

#include "core/sync/aside_leaf_read.h"
#include "core/sync/aside_page_walk.h"
#include "core/sync/aside_pages.h"
#include "core/sync/aside_stored_row.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The queue's columns, and its root page, as the seed files hold them.
    static const QStringList columns{QStringLiteral("id"),
                                     QStringLiteral("sync_type"),
                                     QStringLiteral("request_key"),
                                     QStringLiteral("payload_json"),
                                     QStringLiteral("status"),
                                     QStringLiteral("created_at"),
                                     QStringLiteral("failure_reason"),
                                     QStringLiteral("settled_note"),
                                     QStringLiteral("reopened_as")};
    constexpr quint32 root = 2;
    QTemporaryFile file;
    if (!file.open() || file.write(reinterpret_cast<const char *>(data), qsizetype(size)) != qint64(size)
        || !file.flush())
        return 0;
    AsidePages pages(file.fileName());
    if (!pages.isReadable())
        return 0;
    const AsidePageWalk walk = AsidePageWalk::walk(pages, root);
    fuzz::require(!walk.leaves.isEmpty() || !walk.damage.isEmpty(), "a walk finds leaves or names damage");
    QList<AsideLeaf> leaves = walk.leaves;
    leaves << walk.lostLeaves(pages, [&pages](quint32 page, const QByteArray &bytes) {
        return readLeafCells(pages, page, bytes).has_value();
    });
    for (const AsideLeaf &leaf : std::as_const(leaves)) {
        const std::optional<QByteArray> bytes = pages.page(leaf.page);
        fuzz::require(bytes.has_value(), "a leaf found is a page of the file");
        const std::optional<QList<AsideCell>> cells = readLeafCells(pages, leaf.page, *bytes);
        if (!cells)
            continue;
        // A leaf read as SQLite's check reads it: whatever its bytes, the check ends and
        // names no fault on a leaf SQLite itself wrote cleanly.
        tablePageFault(pages, leaf.page, *bytes);
        for (const AsideCell &cell : *cells) {
            fuzz::require(cell.why.isEmpty() || cell.values.isEmpty(),
                          "a cell named unreadable holds no values");
            if (!cell.why.isEmpty())
                continue;
            fuzz::require(cell.id.has_value(), "a cell read whole has its id");
            const auto row = AsideStoredRow::read(*cell.id, columns, cell.values);
            if (const AsideStoredRow *read = std::get_if<AsideStoredRow>(&row)) {
                fuzz::require(!read->ref.isEmpty() && !read->syncType.isEmpty()
                                  && !read->requestKey.isEmpty(),
                              "a row read whole has its reference, kind and key");
                fuzz::require(queue_moves::stateOf(read->status).has_value(),
                              "a row read whole has a status this client knows");
            } else {
                fuzz::require(!std::get<QString>(row).isEmpty(), "a row not read says why");
            }
        }
    }
    return 0;
}
