#include "features/refused_bills/bill_table_cell.h"

namespace tessaro {

QVariant billTableCell(int role, const QString &header, const QString &text, bool amount)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text;
    case Qt::AccessibleTextRole:
        return header + QStringLiteral(": ") + text;
    case Qt::TextAlignmentRole:
        return amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant billTableHeader(int role, const QString &header)
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return header;
    return {};
}

} // namespace tessaro
