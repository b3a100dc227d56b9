#include "features/reports/gst_report_view.h"

#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/reports/report_card.h"
#include "features/reports/report_charts.h"
#include "features/reports/report_format.h"
#include "features/reports/report_table_view.h"
#include "features/reports/report_tables.h"
#include "features/reports/report_view_parts.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

using namespace reportformat;
using namespace reportparts;
using reporttables::Medium;

namespace {

// One equal-width tile of the GSTR summary: the full amount over its label.
QWidget *summaryItem(const QString &label, const ExactAmount &value, const QColor &color)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("gstSummaryItem"));
    QColor tint = color;
    tint.setAlphaF(0.08f);
    box->setStyleSheet(QStringLiteral("#gstSummaryItem { background: %1; border-radius: 8px; }")
                           .arg(tint.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(box);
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
    addTiles({tile(QStringLiteral("Taxable Value"), fmtC(s.taxableValue), LineIcon::Payments, teal),
              tile(QStringLiteral("CGST"), fmtC(s.cgstTotal), LineIcon::LongReceipt, sky),
              tile(QStringLiteral("SGST"), fmtC(s.sgstTotal), LineIcon::LongReceipt, violet),
              tile(QStringLiteral("Total GST"), fmtC(s.totalGst), LineIcon::Receipt, green)},
             4);
    addSideBySide(
        new ReportCard(QStringLiteral("GST Slab Breakdown"), QStringLiteral("Tax collected per rate"),
                       new ReportTableView(reporttables::gstSlabTable(*report, Medium::Screen),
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
    QList<std::pair<QString, ExactAmount>> figures{
        {QStringLiteral("Gross Sales"), s.grossTotal}, {QStringLiteral("Taxable Value"), s.taxableValue},
        {QStringLiteral("CGST"), s.cgstTotal},         {QStringLiteral("SGST"), s.sgstTotal},
        {QStringLiteral("IGST"), s.igstTotal},         {QStringLiteral("Total GST"), s.totalGst}};
    // What the figures printed here miss each other by, so that the summary adds up.
    if (!s.gstRoundOff().isZero())
        figures.append({QStringLiteral("GST Round Off"), s.gstRoundOff()});
    if (!s.roundOff().isZero())
        figures.append({QStringLiteral("Round Off"), s.roundOff()});
    if (!s.billAdjustments().isZero())
        figures.append({QStringLiteral("Bill Adjustments"), s.billAdjustments()});
    const QColor slateTone(0x47, 0x55, 0x69);
    const QColor colors[] = {teal, sky, violet, amberTone, rose, green, slateTone, slateTone, slateTone};
    for (int i = 0; i < figures.size(); ++i)
        itemRow->addWidget(summaryItem(figures.at(i).first, figures.at(i).second, colors[i]), 1);
    addPart(new ReportCard(QStringLiteral("GSTR Summary"), QStringLiteral("Outward supplies tax summary"),
                           items));
    addPart(new ReportCard(QStringLiteral("GST Invoice Register"),
                           QStringLiteral("Transaction-level detailed tax audit list"),
                           new ReportTableView(reporttables::gstRegisterTable(*report, Medium::Screen),
                                               QStringLiteral("GST Invoice Register"),
                                               QStringLiteral("No transaction details"))));
    column()->addStretch(1);
}

} // namespace tessaro
