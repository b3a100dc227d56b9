#pragma once

#include <QScrollArea>

#include "features/parties/supplier_items_report.h"

class QLabel;
class QTableView;
class QVBoxLayout;

namespace tessaro {

class SupplierReportTableModel;

// The left pane of the supplier report: the summary card, then the purchases and the
// returns, each as a table as tall as its lines (or a box saying there are none), the
// whole pane scrolling. The tables are views over models, so a year of lines costs no
// widget per cell.
class SupplierReportLinesPane : public QScrollArea
{
    Q_OBJECT

public:
    explicit SupplierReportLinesPane(QWidget *parent = nullptr);

    // Shows `report`, the card headed by `supplierName` (the name the report was opened with).
    void showReport(const SupplierItemsReport &report, const QString &supplierName);

private:
    QWidget *buildTableSection(bool returns, const QString &title, const QColor &colour, QTableView *&view,
                               SupplierReportTableModel *&model, QLabel *&empty);
    void showSummary(const SupplierReportSummary &summary, const QString &supplierName);
    void fitTable(QTableView *view, QLabel *empty, int rows);

    QWidget *_summaryCard = nullptr;
    QVBoxLayout *_summaryLayout = nullptr;
    QWidget *_summaryContent = nullptr;
    SupplierReportTableModel *_purchasesModel = nullptr;
    SupplierReportTableModel *_returnsModel = nullptr;
    QTableView *_purchasesTable = nullptr;
    QTableView *_returnsTable = nullptr;
    QLabel *_purchasesEmpty = nullptr;
    QLabel *_returnsEmpty = nullptr;
};

} // namespace tessaro
