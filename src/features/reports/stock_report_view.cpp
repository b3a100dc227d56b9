/*
 * Lays out the stock report page. It shows five summary tiles, then the category share chart
 * beside the inventory table, with a "Low stock only" check box placed in the inventory card. The
 * box starts from the caller's flag, and a click only runs the callback. A null report shows the
 * placeholder and creates no box, so lowStockSwitch stays null.
 */
#include "features/reports/stock_report_view.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "features/reports/report_card.h"
#include "features/reports/report_charts.h"
#include "features/reports/report_format.h"
#include "features/reports/report_table_view.h"
#include "features/reports/report_tables.h"
#include "features/reports/report_view_parts.h"

namespace tessaro {

using namespace reportformat;
using namespace reportparts;
using reporttables::Medium;

StockReportView::StockReportView(const StockReport *report, bool lowStockOnly,
                                 std::function<void()> onToggleLowStock, QWidget *parent)
    : ReportView(parent)
{
    setObjectName(QStringLiteral("stockReportView"));
    if (!report) {
        showPlaceholder();
        return;
    }
    const StockSummary &s = report->summary;
    addTiles(
        {tile(QStringLiteral("Total Products"), fmtN(s.totalProducts), LineIcon::Medication, teal),
         tile(QStringLiteral("Stock Value (Cost)"), fmtC(s.totalStockValueCost), LineIcon::Payments, sky),
         tile(QStringLiteral("Stock Value (MRP)"), fmtC(s.totalStockValueMrp), LineIcon::Wallet, violet),
         tile(QStringLiteral("Low Stock"), fmtN(s.lowStockCount), LineIcon::Warning, amberTone),
         tile(QStringLiteral("Expiring (30d)"), fmtN(s.expiringIn30Days), LineIcon::EventBusy, rose)},
        5);
    // Created before the card so it can be handed to the inventory card as its extra widget, and
    // kept in _switch for lowStockSwitch.
    _switch = new QCheckBox(QStringLiteral("Low stock only"));
    _switch->setObjectName(QStringLiteral("lowStockSwitch"));
    _switch->setAccessibleName(QStringLiteral("Low stock only"));
    _switch->setChecked(lowStockOnly);
    // The page flips its own flag and reloads; the new position itself is not passed.
    connect(_switch, &QCheckBox::clicked, this, [callback = std::move(onToggleLowStock)] {
        // An empty callback is skipped. The box still changes its tick, but nothing reloads.
        if (callback)
            callback();
    });
    // Category chart and inventory table share one row with weights 2 and 3, so the table gets the
    // wider part.
    addSideBySide(
        new ReportCard(QStringLiteral("Category Breakdown"), QStringLiteral("Stock value by category"),
                       new ReportShareChart(ReportShareChart::Kind::Categories,
                                            reportshares::categories(report->categoryBreakdown))),
        2,
        new ReportCard(QStringLiteral("Inventory List"), QStringLiteral("All medicines with stock & value"),
                       new ReportTableView(reporttables::stockList(report->medicines, Medium::Screen),
                                           QStringLiteral("Inventory List")),
                       _switch),
        3);
    // The stretch keeps the cards at the top of a taller page.
    column()->addStretch(1);
}

} // namespace tessaro
