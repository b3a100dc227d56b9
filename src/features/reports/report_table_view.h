#pragma once

#include <QWidget>

#include "features/reports/report_tables.h"

class QLabel;
class QTableView;

namespace tessaro {

// A report table at most 300 pixels high; more rows scroll inside it. Its figures
// (numbers, dates, money) take the width they need; its free texts (names, categories)
// share the rest, the names first, each up to its whole width (what is cut ends in "…",
// whole in its tooltip), never below a short width of their first words: only then does
// the table scroll sideways. With no rows it shows `emptyText` alone.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns(const reporttables::Table &table);
    // Gives the free texts their widths and the first of them the room left.
    void spreadTexts();

    QTableView *_view = nullptr;
    QLabel *_empty = nullptr;
    int _rows = 0;
    // A free text's column, the width it gets at least and the width it shows whole in.
    struct FreeText
    {
        int column = 0;
        int least = 0;
        int whole = 0;
    };
    // The free texts in column order, and what the figures take.
    QList<FreeText> _texts;
    int _figures = 0;
};

} // namespace tessaro
