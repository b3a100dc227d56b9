/*
 * Feeds the request table from a list of request JSON objects and paints two of its columns in a
 * custom way. The model gives the display, accessible-text and tooltip roles the same per-column
 * text from the b2b helpers, plus a completed flag. The delegate reads the display text back: it
 * draws the status as a rounded chip coloured by statusChipColours and the action as bold text in
 * the primary colour. setRequests swaps the whole list and the panel in one reset, and the panel
 * decides which party each row shows.
 */
#include "features/partner_orders/request_table_model.h"

#include <QPainter>
#include <QPainterPath>

#include "features/partner_orders/partner_order_rules.h"
#include "shared/theme/app_theme.h"

namespace tessaro {

ChipColours statusChipColours(const QString &status)
{
    // Any status that isCompletedStatus does not accept falls through to the orange pair, so an
    // unknown status shows as pending-coloured.
    if (b2b::isCompletedStatus(status))
        return {theme::success, QColor(0xe8, 0xf5, 0xe9)};
    return {theme::warning, QColor(0xff, 0xf3, 0xe0)};
}

RequestTableModel::RequestTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void RequestTableModel::setRequests(const QList<QJsonObject> &requests, int panel)
{
    // Both the list and the panel change inside one reset, so views drop every row and read them
    // all again.
    beginResetModel();
    _requests = requests;
    _panel = panel;
    endResetModel();
}

int RequestTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invalid root parent has rows.
    return parent.isValid() ? 0 : int(_requests.size());
}

int RequestTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RequestTableModel::data(const QModelIndex &index, int role) const
{
    // A stale index past the end gets an empty value instead of an out-of-range access.
    if (!index.isValid() || index.row() >= _requests.size())
        return {};
    const QJsonObject &request = _requests.at(index.row());
    // This is checked before the role filter, so every column answers it.
    if (role == CompletedRole)
        return b2b::isCompletedStatus(b2b::statusText(request));
    // All other roles stay empty, so the view keeps its default fonts, colours and alignment.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case NumberColumn:
        return b2b::requestNumberText(request);
    case PartyColumn:
        return b2b::partyText(request, _panel);
    case RequestedAtColumn:
        return b2b::requestedAtText(request);
    case StatusColumn:
        return b2b::statusText(request);
    case RemarksColumn:
        return b2b::remarksText(request);
    case ActionColumn:
        // The visible text is the same on every row, so the accessible and tooltip texts add the
        // request number to tell the rows apart.
        if (role == Qt::DisplayRole)
            return QStringLiteral("View Details");
        return QStringLiteral("View Details, ") + b2b::requestNumberText(request);
    default:
        return {};
    }
}

QVariant RequestTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles must stay in the order of the Column enum.
    static const char *const titles[] = {"Request Number", "Party",   "Requested At",
                                         "Status",         "Remarks", "Action"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

void RequestCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // Every other column keeps the default painting, including its selection highlight.
    if (index.column() != RequestTableModel::StatusColumn
        && index.column() != RequestTableModel::ActionColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The chip colour is chosen from the same text that the status column shows.
    const QString text = index.data(Qt::DisplayRole).toString();
    // Save and restore keep the font, pen and antialiasing set here from leaking into the next
    // cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    if (index.column() == RequestTableModel::StatusColumn) {
        const ChipColours colours = statusChipColours(text);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        const QFontMetrics metrics(font);
        // The chip sits 6 px in from the left, with 8 px of padding on each side of the text and 3
        // px above and below. It is centred on the row: with a font height of 14 it is 20 high and
        // starts 10 px above the centre.
        const QRectF chip(option.rect.left() + 6, option.rect.center().y() - metrics.height() / 2.0 - 3,
                          metrics.horizontalAdvance(text) + 16, metrics.height() + 6);
        QPainterPath path;
        path.addRoundedRect(chip, 6, 6);
        painter->fillPath(path, colours.ground);
        painter->setFont(font);
        painter->setPen(colours.text);
        painter->drawText(chip, Qt::AlignCenter, text);
    } else {
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(theme::primary);
        // The text is inset 8 px from the left and 4 px from the right.
        painter->drawText(option.rect.adjusted(8, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    painter->restore();
}

} // namespace tessaro
