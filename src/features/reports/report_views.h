#pragma once

#include <functional>

#include <QFrame>
#include <QScrollArea>

#include "features/reports/gst_report.h"
#include "features/reports/sales_report.h"
#include "features/reports/stock_report.h"
#include "features/reports/top_medicines_report.h"

class QCheckBox;
class QVBoxLayout;

namespace tessaro {

// A card of a report view: a bold title over a grey subtitle, an optional part at the
// right end of the title line, the content below.
class ReportCard : public QFrame
{
    Q_OBJECT

public:
    ReportCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *trailing = nullptr,
               QWidget *parent = nullptr);
};

// The four views of the reports page. Each shows "No data" alone while it has no report,
// else its tiles, charts and tables in one vertical scroll area, in the server's order.
class ReportView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ReportView(QWidget *parent = nullptr);

protected:
    // The column the view's parts go into, top to bottom.
    QVBoxLayout *column() const { return _column; }
    void showPlaceholder();
    void addTiles(const QList<QWidget *> &tiles, int perRow);
    void addSideBySide(QWidget *left, int leftStretch, QWidget *right, int rightStretch);
    void addPart(QWidget *part);

private:
    QVBoxLayout *_column;
    bool _afterTiles = false;
};

class SalesReportView : public ReportView
{
    Q_OBJECT

public:
    explicit SalesReportView(const SalesReport *report, QWidget *parent = nullptr);

    // The trend rows: one per period, its label for the grouping and its revenue.
    static QList<QJsonObject> trendRows(const SalesReport &report);
};

class GstReportView : public ReportView
{
    Q_OBJECT

public:
    explicit GstReportView(const GstReport *report, QWidget *parent = nullptr);

    static QList<QJsonObject> monthlyRows(const GstReport &report);
};

class StockReportView : public ReportView
{
    Q_OBJECT

public:
    StockReportView(const StockReport *report, bool lowStockOnly, std::function<void()> onToggleLowStock,
                    QWidget *parent = nullptr);

    QCheckBox *lowStockSwitch() const { return _switch; }

private:
    QCheckBox *_switch = nullptr;
};

class TopMedicinesView : public ReportView
{
    Q_OBJECT

public:
    static constexpr int chartRows = 10;

    explicit TopMedicinesView(const TopMedicinesReport *report, QWidget *parent = nullptr);

    static QList<QJsonObject> chartRowsOf(const TopMedicinesReport &report);
};

} // namespace tessaro
