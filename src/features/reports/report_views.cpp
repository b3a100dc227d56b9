/*
 * Builds the four report views of the reports page from a loaded report, or only a "No data"
 * placeholder when the report pointer is null. Each view constructor adds, in order, a grid of
 * figure tiles, side-by-side cards of charts and tables, and full-width cards, then a stretch that
 * keeps them at the top. Cards are ReportCard frames with a title, a subtitle, content and an
 * optional trailing widget. Tables come from the reporttables builders in the Screen medium and
 * are shown through ReportTableView. ReportView supplies the column and the spacing between parts.
 */
#include "features/reports/report_views.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/reports/report_charts.h"
#include "features/reports/report_format.h"
#include "features/reports/report_table_view.h"
#include "features/reports/report_tables.h"
#include "shared/theme/palette.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

using namespace reportformat;
using reporttables::Medium;

// Accent colours for the tiles, charts and summary items; each view picks one per figure.
const QColor teal = palette::teal700;
const QColor green(0x10, 0xb9, 0x81);
const QColor sky(0x0e, 0xa5, 0xe9);
const QColor amberTone(0xf5, 0x9e, 0x0b);
const QColor violet(0x7c, 0x3a, 0xed);
const QColor rose(0xef, 0x44, 0x44);

// A figure tile: the icon in a tinted square at the top left, the figure below it in
// large heavy type of the accent colour, the caption under that. Stacked, the figure
// keeps the tile's whole width, six tiles to a row included.
QWidget *tile(const QString &label, const QString &value, LineIcon icon, const QColor &color)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("reportTile"));
    // Fill and border are the accent at 5% and 25% opacity, and the icon's square at 12%, so the
    // whole tile keeps one hue.
    QColor tint = color;
    tint.setAlphaF(0.05f);
    QColor edge = color;
    edge.setAlphaF(0.25f);
    card->setStyleSheet(
        QStringLiteral("#reportTile { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(tint.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    auto *badge = plainLabel();
    badge->setFixedSize(30, 30);
    badge->setAlignment(Qt::AlignCenter);
    QColor badgeTint = color;
    badgeTint.setAlphaF(0.12f);
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(badgeTint.name(QColor::HexArgb)));
    // The 18-pixel icon is drawn at the card's device pixel ratio.
    badge->setPixmap(lineIconPixmap(icon, 18, color, card->devicePixelRatioF()));
    auto *figure = plainLabel(value);
    figure->setObjectName(QStringLiteral("tileValue"));
    figure->setStyleSheet(QStringLiteral("color: %1; font-size: 19px; font-weight: 800;").arg(color.name()));
    auto *caption = plainLabel(label);
    caption->setObjectName(QStringLiteral("tileLabel"));
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    layout->addWidget(badge);
    layout->addWidget(figure);
    layout->addWidget(caption);
    // The accessible name joins caption and figure, so a screen reader reads both at once.
    card->setAccessibleName(label + QStringLiteral(": ") + value);
    return card;
}

// A grey one-line note that stands in for a table with nothing to list; its accessible name is its
// text.
QLabel *greyNote(const QString &text)
{
    auto *label = plainLabel(text);
    label->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
    label->setAccessibleName(text);
    return label;
}

ReportBarChart *barChart(const QList<QJsonObject> &rows, const QString &labelKey, const QString &valueKey,
                         const QColor &color, const QString &name)
{
    auto *chart = new ReportBarChart;
    chart->setObjectName(QStringLiteral("reportBarChart"));
    chart->setAccessibleName(name);
    // The chart reads only the two keys given, so callers build rows with just those fields, as
    // trendRows, monthlyRows and chartRowsOf do.
    chart->setData(rows, labelKey, valueKey, color);
    return chart;
}

// One equal-width tile of the GSTR summary: the full amount over its label.
QWidget *summaryItem(const QString &label, double value, const QColor &color)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("gstSummaryItem"));
    QColor tint = color;
    tint.setAlphaF(0.08f);
    box->setStyleSheet(QStringLiteral("#gstSummaryItem { background: %1; border-radius: 8px; }")
                           .arg(tint.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(box);
    // fmt writes the amount, where the tiles use fmtC. The accessible name reuses this label's own
    // text, so the screen reader says exactly what is shown.
    auto *amount = plainLabel(fmt(value));
    amount->setAlignment(Qt::AlignCenter);
    amount->setStyleSheet(QStringLiteral("color: %1; font-weight: 800;").arg(color.name()));
    auto *caption = plainLabel(label);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    layout->addWidget(amount);
    layout->addWidget(caption);
    box->setAccessibleName(label + QStringLiteral(": ") + amount->text());
    return box;
}

} // namespace

// A white rounded card. The title and grey subtitle are stacked on the left, the optional trailing
// widget sits right-aligned on the same line, and the content goes below. A null trailing widget
// leaves the line to the texts.
ReportCard::ReportCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *trailing,
                       QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("reportCard"));
    setAccessibleName(title);
    setStyleSheet(
        QStringLiteral("#reportCard { background: white; border: 1px solid #e2e8f0; border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    auto *titleLine = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = plainLabel(title);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; color: #0f172a;"));
    auto *sub = plainLabel(subtitle);
    sub->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    texts->addWidget(heading);
    texts->addWidget(sub);
    // Stretch 1 on the texts pushes the trailing widget to the right edge.
    titleLine->addLayout(texts, 1);
    if (trailing)
        titleLine->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(titleLine);
    layout->addWidget(content);
}

ReportView::ReportView(QWidget *parent)
    : QScrollArea(parent)
{
    // widgetResizable and the hidden horizontal bar keep the content widget at the view's width.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("reportViewContent"));
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 4, 0);
    _column->setSpacing(0);
    setWidget(content);
}

void ReportView::showPlaceholder()
{
    // A bar chart given no data, named "No data", fills the view; the stretch below takes the
    // remaining height.
    auto *chart = new ReportBarChart;
    chart->setObjectName(QStringLiteral("reportPlaceholder"));
    chart->setAccessibleName(QStringLiteral("No data"));
    _column->addWidget(chart);
    _column->addStretch(1);
}

void ReportView::addTiles(const QList<QWidget *> &tiles, int perRow)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    // Row i / perRow, column i % perRow: five tiles at five per row make one row, while six at
    // four make two rows, the second holding two tiles.
    for (int i = 0; i < tiles.size(); ++i)
        grid->addWidget(tiles.at(i), i / perRow, i % perRow);
    // Equal stretch gives every column the same width, even when the last row is short.
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
    _column->addLayout(grid);
    // Marks that the next addPart needs the wider gap.
    _afterTiles = true;
}

void ReportView::addPart(QWidget *part)
{
    // Spacing goes only between items: 20 pixels after a tile grid, 14 otherwise, and none before
    // the first.
    if (_column->count() > 0)
        _column->addSpacing(_afterTiles ? 20 : 14);
    _afterTiles = false;
    _column->addWidget(part);
}

void ReportView::addSideBySide(QWidget *left, int leftStretch, QWidget *right, int rightStretch)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Both sides align to the top, so the shorter card keeps its own height. The stretches split
    // the width: 3 and 2 give three fifths and two fifths.
    layout->addWidget(left, leftStretch, Qt::AlignTop);
    layout->addWidget(right, rightStretch, Qt::AlignTop);
    addPart(line);
}

// Chart rows for the sales trend. Each grouped point's period is written by periodLabel for the
// report's groupBy and paired with its revenue, under the keys the Revenue Trend chart reads.
QList<QJsonObject> SalesReportView::trendRows(const SalesReport &report)
{
    QList<QJsonObject> rows;
    rows.reserve(report.grouped.size());
    for (const SalesDataPoint &point : report.grouped)
        rows.append(QJsonObject{{QStringLiteral("period"), periodLabel(point.period, report.groupBy)},
                                {QStringLiteral("revenue"), point.revenue}});
    return rows;
}

SalesReportView::SalesReportView(const SalesReport *report, QWidget *parent)
    : ReportView(parent)
{
    setObjectName(QStringLiteral("salesReportView"));
    // With a null report the view holds only the placeholder, with no tiles or cards.
    if (!report) {
        showPlaceholder();
        return;
    }
    const SalesSummary &s = report->summary;
    // Six tiles in one row of six; the retail and B2B captions carry their bill counts.
    addTiles({tile(QStringLiteral("Total Revenue"), fmtC(s.totalRevenue), LineIcon::Payments, teal),
              tile(QStringLiteral("Retail (") + fmtN(s.retailCount) + QStringLiteral(" bills)"),
                   fmtC(s.retailRevenue), LineIcon::PointOfSale, sky),
              tile(QStringLiteral("B2B (") + fmtN(s.b2bCount) + QStringLiteral(" bills)"), fmtC(s.b2bRevenue),
                   LineIcon::Truck, violet),
              tile(QStringLiteral("Invoices"), fmtN(s.totalInvoices), LineIcon::Receipt, amberTone),
              tile(QStringLiteral("Avg Invoice"), fmtC(s.avgInvoiceValue), LineIcon::Analytics, green),
              tile(QStringLiteral("GST Collected"), fmtC(s.totalTax), LineIcon::LongReceipt, rose)},
             6);
    // The trend chart and the payment-mode share chart sit side by side, three fifths to two
    // fifths.
    addSideBySide(
        new ReportCard(QStringLiteral("Revenue Trend"), QStringLiteral("Grouped by selected period"),
                       barChart(trendRows(*report), QStringLiteral("period"), QStringLiteral("revenue"), teal,
                                QStringLiteral("Revenue Trend chart"))),
        3,
        new ReportCard(QStringLiteral("Payment Modes"), QStringLiteral("Collection breakdown"),
                       new ReportShareChart(ReportShareChart::Kind::PaymentModes,
                                            reportshares::paymentModes(report->paymentModes))),
        2);
    addPart(
        new ReportCard(QStringLiteral("Top Customers"), QStringLiteral("By revenue in selected period"),
                       new ReportTableView(reporttables::topCustomers(report->topCustomers, Medium::Screen),
                                           QStringLiteral("Top Customers"))));
    // The register sets its own empty text; the Top Customers table uses ReportTableView's
    // default.
    addPart(new ReportCard(QStringLiteral("Sales Invoice Register"),
                           QStringLiteral("Transaction-level detailed sales register"),
                           new ReportTableView(reporttables::salesRegister(report->invoices, Medium::Screen),
                                               QStringLiteral("Sales Invoice Register"),
                                               QStringLiteral("No transaction details"))));
    // The final stretch takes any spare height, so the cards keep their natural size at the top.
    column()->addStretch(1);
}

// Renames month and total_gst to the chart's period and gst keys; the values pass through as the
// server sent them, unformatted.
QList<QJsonObject> GstReportView::monthlyRows(const GstReport &report)
{
    QList<QJsonObject> rows;
    rows.reserve(report.monthly.size());
    for (const QJsonObject &row : report.monthly)
        rows.append(QJsonObject{{QStringLiteral("period"), row.value(QStringLiteral("month"))},
                                {QStringLiteral("gst"), row.value(QStringLiteral("total_gst"))}});
    return rows;
}

GstReportView::GstReportView(const GstReport *report, QWidget *parent)
    : ReportView(parent)
{
    setObjectName(QStringLiteral("gstReportView"));
    if (!report) {
        showPlaceholder();
        return;
    }
    const GstSummary &s = report->summary;
    // Four tiles in one row of four.
    addTiles({tile(QStringLiteral("Taxable Value"), fmtC(s.taxableValue), LineIcon::Payments, teal),
              tile(QStringLiteral("CGST"), fmtC(s.cgstTotal), LineIcon::LongReceipt, sky),
              tile(QStringLiteral("SGST"), fmtC(s.sgstTotal), LineIcon::LongReceipt, violet),
              tile(QStringLiteral("Total GST"), fmtC(s.totalGst), LineIcon::Receipt, green)},
             4);
    // The slab table here is the bare gstSlabs table, with no "Round Off" row; it and the monthly
    // chart split the width two fifths to three fifths.
    addSideBySide(
        new ReportCard(QStringLiteral("GST Slab Breakdown"), QStringLiteral("Tax collected per rate"),
                       new ReportTableView(reporttables::gstSlabs(report->slabs, Medium::Screen),
                                           QStringLiteral("GST Slab Breakdown"),
                                           QStringLiteral("No GST data"))),
        2,
        new ReportCard(QStringLiteral("Monthly GST Trend"), QStringLiteral("Total GST collected per month"),
                       barChart(monthlyRows(*report), QStringLiteral("period"), QStringLiteral("gst"), green,
                                QStringLiteral("Monthly GST Trend chart"))),
        3);
    auto *items = new QWidget;
    auto *itemRow = new QHBoxLayout(items);
    itemRow->setContentsMargins(0, 0, 0, 0);
    itemRow->setSpacing(10);
    // Six figures and six colours are paired by index, so a figure added here needs a colour at
    // the same place in colors.
    const QList<std::pair<QString, double>> figures{
        {QStringLiteral("Gross Sales"), s.grossTotal}, {QStringLiteral("Taxable Value"), s.taxableValue},
        {QStringLiteral("CGST"), s.cgstTotal},         {QStringLiteral("SGST"), s.sgstTotal},
        {QStringLiteral("IGST"), s.igstTotal},         {QStringLiteral("Total GST"), s.totalGst}};
    const QColor colors[] = {teal, sky, violet, amberTone, rose, green};
    // Stretch 1 on each item gives the six summary items equal widths.
    for (int i = 0; i < figures.size(); ++i)
        itemRow->addWidget(summaryItem(figures.at(i).first, figures.at(i).second, colors[i]), 1);
    addPart(new ReportCard(QStringLiteral("GSTR Summary"), QStringLiteral("Outward supplies tax summary"),
                           items));
    addPart(new ReportCard(QStringLiteral("GST Invoice Register"),
                           QStringLiteral("Transaction-level detailed tax audit list"),
                           new ReportTableView(reporttables::gstRegister(report->invoices, Medium::Screen),
                                               QStringLiteral("GST Invoice Register"),
                                               QStringLiteral("No transaction details"))));
    column()->addStretch(1);
}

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
    // Five tiles in one row of five.
    addTiles(
        {tile(QStringLiteral("Total Products"), fmtN(s.totalProducts), LineIcon::Medication, teal),
         tile(QStringLiteral("Stock Value (Cost)"), fmtC(s.totalStockValueCost), LineIcon::Payments, sky),
         tile(QStringLiteral("Stock Value (MRP)"), fmtC(s.totalStockValueMrp), LineIcon::Wallet, violet),
         tile(QStringLiteral("Low Stock"), fmtN(s.lowStockCount), LineIcon::Warning, amberTone),
         tile(QStringLiteral("Expiring (30d)"), fmtN(s.expiringIn30Days), LineIcon::EventBusy, rose)},
        5);
    // The checkbox becomes the trailing widget of the Inventory List card's title line, so it must
    // exist before that card is built. lowStockOnly only sets its initial state.
    _switch = new QCheckBox(QStringLiteral("Low stock only"));
    _switch->setObjectName(QStringLiteral("lowStockSwitch"));
    _switch->setAccessibleName(QStringLiteral("Low stock only"));
    _switch->setChecked(lowStockOnly);
    // The page flips its own flag and reloads; the new position itself is not passed.
    connect(_switch, &QCheckBox::clicked, this, [callback = std::move(onToggleLowStock)] {
        // With an empty callback, a click changes nothing beyond the box's own tick.
        if (callback)
            callback();
    });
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
    column()->addStretch(1);
}

// The first chartRows medicines in the server's order, with names passed through shortName and
// revenue passed through unchanged. Fewer medicines give fewer bars, and none give an empty list.
QList<QJsonObject> TopMedicinesView::chartRowsOf(const TopMedicinesReport &report)
{
    QList<QJsonObject> rows;
    const qsizetype count = std::min<qsizetype>(report.topSelling.size(), chartRows);
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonObject &row = report.topSelling.at(i);
        rows.append(QJsonObject{
            {QStringLiteral("name"), shortName(rowText(row, QStringLiteral("medicine_name"), QString()))},
            {QStringLiteral("revenue"), row.value(QStringLiteral("revenue"))}});
    }
    return rows;
}

TopMedicinesView::TopMedicinesView(const TopMedicinesReport *report, QWidget *parent)
    : ReportView(parent)
{
    setObjectName(QStringLiteral("topMedicinesView"));
    if (!report) {
        showPlaceholder();
        return;
    }
    // With no referrals, a grey note replaces the table. The cast gives both branches of the
    // conditional the QWidget pointer type.
    QWidget *doctors =
        report->doctorSales.isEmpty()
            ? static_cast<QWidget *>(greyNote(QStringLiteral("No doctor referrals in this period")))
            : new ReportTableView(reporttables::doctorSales(report->doctorSales, Medium::Screen),
                                  QStringLiteral("Doctor Referrals"));
    addSideBySide(
        new ReportCard(QStringLiteral("Top Selling Medicines"),
                       QStringLiteral("By revenue in selected period"),
                       barChart(chartRowsOf(*report), QStringLiteral("name"), QStringLiteral("revenue"), teal,
                                QStringLiteral("Top Selling Medicines chart"))),
        3,
        new ReportCard(QStringLiteral("Doctor Referrals"), QStringLiteral("Sales referred by doctor"),
                       doctors),
        2);
    // The ranking lists every medicine, while the chart above shows only the first chartRows.
    addPart(new ReportCard(
        QStringLiteral("Medicine Sales Ranking"), QStringLiteral("Units sold & revenue per medicine"),
        new ReportTableView(reporttables::medicineRanking(report->topSelling, Medium::Screen),
                            QStringLiteral("Medicine Sales Ranking"))));
    column()->addStretch(1);
}

} // namespace tessaro
