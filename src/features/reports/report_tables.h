#pragma once

#include <QList>
#include <QStringList>

#include "features/reports/gst_report.h"
#include "features/reports/report_json.h"
#include "features/reports/sales_report.h"

// The rows of every report table as texts, one function per table, for the page and
// for the document. They differ only in their wording and number formats: the page
// writes rupees with "₹" and Indian grouping, the document plain two-decimal amounts.
namespace tessaro::reporttables {

enum class Medium {
    Screen,
    Document,
};

struct Table
{
    QStringList headers;
    QList<QStringList> rows;
    // The columns of free text (names, categories) that give way on a narrow page; the
    // others hold figures (numbers, dates, money) that are read whole.
    QList<int> giveWay;

    bool operator==(const Table &) const = default;
};

// How many inventory rows each medium lists, and how many ranked medicines the
// document prints (the page lists all of them).
inline constexpr int screenStockRows = 50;
inline constexpr int documentStockRows = 100;
inline constexpr int documentRankingRows = 50;

using Rows = QList<reportjson::Row>;

Table topCustomers(const Rows &rows, Medium medium);
Table salesRegister(const Rows &rows, Medium medium);
Table gstSlabs(const Rows &rows, Medium medium);
Table gstRegister(const Rows &rows, Medium medium);
Table stockList(const Rows &rows, Medium medium);
Table doctorSales(const Rows &rows, Medium medium);
Table medicineRanking(const Rows &rows, Medium medium);

// The GST report's tables as a page shows them: the rows above, then, when the
// server's figures miss its summary's totals (each rounded once to the paisa), a
// "Round Off" row carrying the difference in each money column (roundOffOf()), so that
// every column adds up to the total the summary prints: the slabs' taxable value, tax
// and gross, the register's six figures, and the months' GST.
Table gstSlabTable(const GstReport &report, Medium medium);
Table gstRegisterTable(const GstReport &report, Medium medium);
Table gstMonthlyTable(const GstReport &report);

// Tables of the document alone (the page draws these as charts).
Table salesTrend(const QList<SalesDataPoint> &points);
Table paymentModes(const Rows &rows);
Table gstMonthly(const Rows &rows);
Table categoryValues(const Rows &rows);

// The stock quantity of the page's inventory list: whole, with "⚠ " before a quantity
// of 10 or less.
QString stockQuantityCell(const QJsonValue &quantity);

} // namespace tessaro::reporttables
