#include "features/reports/report_table_view.h"
#include "shared/widgets/plain_label.h"

#include <QAbstractButton>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaro {

namespace {

const QColor amber(0xd9, 0x77, 0x06);
const QColor headerTeal(0x0f, 0x76, 0x6e);
constexpr int captionPadding = 6;

// A header whose captions take a second line where their column is too narrow for one
// ("Taxable / Value" beside a chart on a 1366 pixel screen), rather than being cut.
class WrappingHeader : public QHeaderView
{
public:
    explicit WrappingHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        // The style sheet's section leaves the painter clipped to nothing; without its own
        // state the caption drawn next never showed, leaving the header row blank.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QVariant ink = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
        painter->save();
        painter->setFont(font());
        painter->setPen(ink.canConvert<QColor>() ? ink.value<QColor>()
                                                 : palette().color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(captionPadding, 0, -captionPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
        painter->restore();
    }

    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        size.setHeight(qMax(size.height(), 2 * fontMetrics().lineSpacing() + 2 * captionPadding));
        return size;
    }
};
const QString warningMark = QStringLiteral("⚠");

} // namespace

ReportTableModel::ReportTableModel(reporttables::Table table, QObject *parent)
    : QAbstractTableModel(parent)
    , _table(std::move(table))
{}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_table.rows.size());
}

int ReportTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_table.headers.size());
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString text = _table.rows.at(index.row()).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text;
    case Qt::ForegroundRole:
        return text.startsWith(warningMark) ? QVariant(amber) : QVariant();
    case Qt::FontRole:
        if (text.startsWith(warningMark)) {
            QFont font;
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= _table.headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return _table.headers.at(section);
    if (role == Qt::ForegroundRole)
        return headerTeal;
    return {};
}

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
    _view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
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
    const int wanted =
        _view->horizontalHeader()->sizeHint().height() + int(table.rows.size()) * rowHeight + 4;
    _view->setFixedHeight(std::min(wanted, maxHeight));
    layout->addWidget(_view);
}

} // namespace tessaro
