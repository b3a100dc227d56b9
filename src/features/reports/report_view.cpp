/*
 * Sets up the scroll area every report view shares: one vertical column inside a frameless scroll
 * area that sizes its content to its width. Subclasses add a tile grid, then parts or side-by-side
 * pairs. The column leaves 20 pixels after a tile grid and 14 between other parts.
 */
#include "features/reports/report_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/reports/report_charts.h"

namespace tessaro {

ReportView::ReportView(QWidget *parent)
    : QScrollArea(parent)
{
    // A stop of the Tab chain, where the arrows scroll the report: it has a name.
    setAccessibleName(QStringLiteral("Report"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // With no horizontal scroll, the content is always laid out at the view's width.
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
    for (int i = 0; i < tiles.size(); ++i)
        grid->addWidget(tiles.at(i), i / perRow, i % perRow);
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
    _column->addLayout(grid);
    _afterTiles = true;
}

void ReportView::addPart(QWidget *part)
{
    // No gap before the first item.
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
    layout->addWidget(left, leftStretch, Qt::AlignTop);
    layout->addWidget(right, rightStretch, Qt::AlignTop);
    addPart(line);
}

} // namespace tessaro
