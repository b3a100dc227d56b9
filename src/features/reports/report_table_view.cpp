#include "features/reports/report_table_view.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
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
    _rows = int(table.rows.size());
    fitColumns(table);
    // The viewport's own resize: the view's comes before it has sized its viewport.
    _view->viewport()->installEventFilter(this);
    spreadTexts();
    layout->addWidget(_view);
}

bool ReportTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _view->viewport() && event->type() == QEvent::Resize)
        spreadTexts();
    return QWidget::eventFilter(watched, event);
}

void ReportTableView::spreadTexts()
{
    // Every figure shows; the free texts get at least their short widths, then the room
    // left goes to them in order, each up to its whole width, and what is left after that
    // to the first. Only when even the short widths do not fit does the table scroll.
    QHeaderView *header = _view->horizontalHeader();
    int spare = _view->viewport()->width() - _figures;
    for (const FreeText &text : _texts)
        spare -= text.least;
    for (const FreeText &text : _texts) {
        const int grown = std::clamp(text.whole - text.least, 0, std::max(0, spare));
        header->resizeSection(text.column, text.least + grown);
        spare -= grown;
    }
    if (!_texts.isEmpty() && spare > 0)
        header->resizeSection(_texts.first().column, header->sectionSize(_texts.first().column) + spare);
    const bool sideways = spare < 0;
    _view->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int bar = sideways ? _view->horizontalScrollBar()->sizeHint().height() : 0;
    const int height = header->sizeHint().height() + _rows * rowHeight + 4 + bar;
    _view->setFixedHeight(std::min(height, maxHeight));
}

void ReportTableView::fitColumns(const reporttables::Table &table)
{
    // Measured as the view draws its cells, style sheet padding included.
    _view->ensurePolished();
    QHeaderView *header = _view->horizontalHeader();
    const QFontMetrics cells(_view->font());
    const QFontMetrics captions(header->font());
    _texts.clear();
    _figures = 0;
    for (int column = 0; column < table.headers.size(); ++column) {
        const bool freeText = table.giveWay.contains(column);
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
        const int caption = widestWord + 2 * headerCaptionPadding;
        const int width = std::max(_view->sizeHintForIndex(widest).width(), caption);
        header->resizeSection(column, width);
        if (freeText) {
            // Short widths a name's and a category's first words show in (20 and 8
            // letters, their margins included); a longer one ends in "…" there.
            const QString whole = widest.data().toString();
            const int margins = _view->sizeHintForIndex(widest).width() - cells.horizontalAdvance(whole);
            const qsizetype letters = _texts.isEmpty() ? 20 : 8;
            int least = 0;
            for (const QStringList &row : table.rows)
                least = std::max(least, cells.horizontalAdvance(row.value(column).left(letters)));
            _texts.append({column, std::max(caption, least + margins), width});
        } else {
            _figures += width;
        }
    }
    // With no text to give way, the last figure takes what is left.
    header->setStretchLastSection(table.giveWay.isEmpty());
}

} // namespace tessaro
