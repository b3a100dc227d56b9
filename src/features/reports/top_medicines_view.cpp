/*
 * Lays out the top-medicines page. A bar chart of at most chartRows best sellers sits beside the
 * doctor-referral table, and the full medicine ranking table is below them. An empty doctor list
 * shows a grey note instead of an empty table. A null report shows the placeholder and nothing
 * else.
 */
#include "features/reports/top_medicines_view.h"

#include <algorithm>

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

// Grey plain text whose accessible name is the text itself, so assistive tools read out the note.
QLabel *greyNote(const QString &text)
{
    auto *label = plainLabel(text);
    label->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
    label->setAccessibleName(text);
    return label;
}

} // namespace

QList<QJsonObject> TopMedicinesView::chartRowsOf(const TopMedicinesReport &report)
{
    QList<QJsonObject> rows;
    // The chart takes only the first rows, in the server's order. With 25 best sellers, the chart
    // draws the first 10 while the ranking table below still lists all 25.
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
    // The cast gives both branches of the conditional the common type QWidget *.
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
    // The ranking table is built from the whole topSelling list, not from the cut-down chart rows.
    addPart(new ReportCard(
        QStringLiteral("Medicine Sales Ranking"), QStringLiteral("Units sold & revenue per medicine"),
        new ReportTableView(reporttables::medicineRanking(report->topSelling, Medium::Screen),
                            QStringLiteral("Medicine Sales Ranking"))));
    column()->addStretch(1);
}

} // namespace tessaro
