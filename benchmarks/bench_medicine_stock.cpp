#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "features/medicine_stock/stock_index.h"
#include "features/medicine_stock/stock_row_delegate.h"
#include "features/medicine_stock/stock_rules.h"
#include "features/medicine_stock/stock_table_model.h"

using namespace tessaro;

namespace {

const QDateTime now(QDate(2026, 3, 14), QTime(15, 0));

// A mixed catalogue: every schedule, some out of stock, some low, expiries spread over
// two years, categories and barcodes on most rows.
QList<MedicineItem> catalogue(int count)
{
    static const char *const schedules[] = {"OTC", "H", "H1", "X", "G"};
    static const char *const categories[] = {"Tablets", "Syrups", "Capsules", "Drops", "Ointments"};
    QList<MedicineItem> items;
    items.reserve(count);
    for (int i = 1; i <= count; ++i) {
        MedicineItem item;
        item.id = i;
        item.batchId = i * 10;
        item.tenantId = 7;
        item.medicineName = QStringLiteral("Medicine %1 %2mg").arg(i).arg(100 + i % 9 * 50);
        item.genericName = QStringLiteral("Generic %1").arg(i % 997);
        item.barcode = QStringLiteral("890%1").arg(i, 9, 10, QLatin1Char('0'));
        item.batchNumber = QStringLiteral("B%1").arg(i);
        item.category = QString::fromLatin1(categories[i % 5]);
        item.drugSchedule = QString::fromLatin1(schedules[i % 5]);
        item.stockQty = i % 11 == 0 ? 0 : i % 7 * 12;
        item.reorderLevel = 10;
        item.salePrice = 20 + i % 30;
        item.mrp = 25 + i % 30;
        item.minMrp = item.mrp;
        item.maxMrp = *item.mrp + i % 3;
        item.activeBatches = i % 4;
        const QString expiry = now.date().addDays(i % 730 - 60).toString(Qt::ISODate);
        item.expiryDate = expiry;
        item.nearestExpiry = expiry;
        items.append(item);
    }
    return items;
}

struct Table
{
    StockTableModel model;
    QTableView view;

    Table()
    {
        view.setModel(&model);
        view.setItemDelegate(new StockRowDelegate(&view));
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(StockRowDelegate::rowHeight);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.resize(1400, 700);
        view.show();
        model.setNow(now);
    }
};

// What the page does on a keystroke: the filter and sort, the banner's counts, and one
// model reset that the view takes in.
void apply(Table &table, const std::shared_ptr<const StockIndex> &index, const StockChoices &choices)
{
    const stock::StockCounts counts = stock::stockCounts(index->medicines());
    Q_UNUSED(counts);
    table.model.setRows(index, index->shownRows(choices, now));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

// The stock table at 30, 5,000 and 50,000 medicines. Goal at 50,000, one core: a
// keystroke and a sort change within one frame (16 ms), a new list within 50 ms.
class BenchMedicineStock : public QObject
{
    Q_OBJECT

private slots:
    void keystroke_data() { sizes(); }
    void keystroke();
    void sortChange_data() { sizes(); }
    void sortChange();
    void newList_data() { sizes(); }
    void newList();

private:
    static void sizes()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("30") << 30;
        QTest::newRow("5000") << 5000;
        QTest::newRow("50000") << 50000;
    }
};

void BenchMedicineStock::keystroke()
{
    QFETCH(int, count);
    Table table;
    const auto index = std::make_shared<const StockIndex>(catalogue(count));
    StockChoices choices{QString(), stock::allCategories, stock::filterInStock, stock::sortAToZ};
    apply(table, index, choices);
    int typed = 0;
    const QStringList texts{QStringLiteral("m"), QStringLiteral("me"), QStringLiteral("med"),
                            QStringLiteral("medicine 1"), QStringLiteral("generic 4")};
    QBENCHMARK
    {
        choices.search = texts.at(typed++ % texts.size());
        apply(table, index, choices);
    }
}

void BenchMedicineStock::sortChange()
{
    QFETCH(int, count);
    Table table;
    const auto index = std::make_shared<const StockIndex>(catalogue(count));
    StockChoices choices{QString(), stock::allCategories, stock::filterAll, stock::sortAToZ};
    apply(table, index, choices);
    // The first choice of an order for this list, the worst case: later choices of the
    // same order reuse its sorted rows.
    choices.sortOrder = QStringLiteral("Z-A");
    QBENCHMARK_ONCE {
        apply(table, index, choices);
    }
}

void BenchMedicineStock::newList()
{
    QFETCH(int, count);
    Table table;
    const QList<MedicineItem> items = catalogue(count);
    const StockChoices choices{QString(), stock::allCategories, stock::filterInStock, stock::sortAToZ};
    QBENCHMARK
    {
        // Nothing folded for the old list carries over to a new one.
        const auto index = std::make_shared<const StockIndex>(items);
        const QStringList categories = stock::categoryChoices(index->medicines(), stock::allCategories);
        Q_UNUSED(categories);
        apply(table, index, choices);
    }
}

QTEST_MAIN(BenchMedicineStock)
#include "bench_medicine_stock.moc"
