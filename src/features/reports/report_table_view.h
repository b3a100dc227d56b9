#pragma once

#include <QWidget>

#include "features/reports/report_tables.h"

class QLabel;
class QTableView;

namespace tessaro {

// A report table at most 300 pixels high, its columns sharing the width; more rows
// scroll inside it. With no rows it shows `emptyText` alone.
class ReportTableView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxHeight = 300;
    static constexpr int rowHeight = 30;

    ReportTableView(const reporttables::Table &table, const QString &accessibleName,
                    const QString &emptyText = QStringLiteral("No data"), QWidget *parent = nullptr);

    // None when the table is empty.
    QTableView *table() const { return _view; }
    QLabel *emptyLabel() const { return _empty; }

private:
    QTableView *_view = nullptr;
    QLabel *_empty = nullptr;
};

} // namespace tessaro
