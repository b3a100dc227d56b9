#include "features/reports/report_table_view.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "features/reports/report_table_model.h"
#include "features/reports/wrapping_header.h"
#include "shared/widgets/header_section_painter.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

ReportTableView::ReportTableView(const reporttables::Table &table, const QString &accessibleName,
                                 const QString &emptyText, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (table.rows.isEmpty()) {
        _empty = plainLabel(emptyText, this);
        _empty->setObjectName(QStringLiteral("reportTableEmpty"));
        _empty->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
        _empty->setAccessibleName(accessibleName + QStringLiteral(": ") + emptyText);
        layout->addWidget(_empty);
        return;
    }
    _view = new QTableView(this);
    _view->setHorizontalHeader(new WrappingHeader(_view));
    _view->setObjectName(QStringLiteral("reportTable"));
    _view->setAccessibleName(accessibleName);
    _view->setModel(new ReportTableModel(table, _view));
    _view->setAlternatingRowColors(true);
    // The corner button stays hidden with the row header, but is a control all the same.
    if (auto *corner = _view->findChild<QAbstractButton *>())
        corner->setAccessibleName(accessibleName + QStringLiteral(" corner"));
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _view->setFocusPolicy(Qt::StrongFocus);
    // One stop of the Tab chain: the arrows walk its cells, Tab goes on past it.
    _view->setTabKeyNavigation(false);
    _view->setWordWrap(false);
    _view->setShowGrid(false);
    _view->verticalHeader()->hide();
    // Rows of one height: a register of thousands scrolls without measuring each.
    _view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _view->verticalHeader()->setDefaultSectionSize(rowHeight);
    _view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont headerFont = _view->horizontalHeader()->font();
    headerFont.setBold(true);
    _view->horizontalHeader()->setFont(headerFont);
    _view->setStyleSheet(
        QStringLiteral("QTableView { border: 1px solid #e2e8f0; border-radius: 6px; background: white;"
                       " alternate-background-color: #f8fafc; }"
                       "QTableView::item { border-bottom: 1px solid #f1f5f9; padding-left: 6px; }"
                       "QHeaderView::section { background: #ecfdf5; color: #0f766e; border: none;"
                       " border-bottom: 1px solid #ccfbf1; padding: 6px; }"));
    fitColumns(table);
    const int wanted =
        _view->horizontalHeader()->sizeHint().height() + int(table.rows.size()) * rowHeight + 4;
    _view->setFixedHeight(std::min(wanted, maxHeight));
    layout->addWidget(_view);
}

void ReportTableView::fitColumns(const reporttables::Table &table)
{
    // Measured as the view draws its cells, style sheet padding included.
    _view->ensurePolished();
    QHeaderView *header = _view->horizontalHeader();
    const QFontMetrics cells(_view->font());
    const QFontMetrics captions(header->font());
    for (int column = 0; column < table.headers.size(); ++column) {
        if (table.giveWay.contains(column)) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        // The widest text is found by its advance alone (cheap over a register of
        // thousands); the view then measures that one cell as it draws it.
        int widestRow = 0;
        int widestAdvance = -1;
        for (int row = 0; row < table.rows.size(); ++row) {
            const QString text = table.rows.at(row).value(column);
            // A cell with a font of its own (a warned quantity in bold) is measured in it.
            const QVariant own = _view->model()->index(row, column).data(Qt::FontRole);
            const int advance =
                own.isValid()
                    ? QFontMetrics(own.value<QFont>().resolve(_view->font())).horizontalAdvance(text)
                    : cells.horizontalAdvance(text);
            if (advance > widestAdvance) {
                widestAdvance = advance;
                widestRow = row;
            }
        }
        // A caption may take two lines, but none of its words is cut.
        int widestWord = 0;
        for (const QString &word : table.headers.at(column).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, captions.horizontalAdvance(word));
        const QModelIndex widest = _view->model()->index(widestRow, column);
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(
            column, std::max(_view->sizeHintForIndex(widest).width(), widestWord + 2 * headerCaptionPadding));
    }
    // With no text to give way, the last figure takes what is left.
    header->setStretchLastSection(table.giveWay.isEmpty());
}

} // namespace tessaro
