/*
 * Serves a prepared reporttables::Table as a flat, read-only Qt model: one row per table row and
 * one column per header, with cell texts shown as they are and only warned cells styled
 * differently.
 */
#include "features/reports/report_table_model.h"

#include <QColor>
#include <QFont>

namespace tessaro {

namespace {

const QColor amber(0xd9, 0x77, 0x06);
const QColor headerTeal(0x0f, 0x76, 0x6e);
const QString warningMark = QStringLiteral("⚠");

} // namespace

ReportTableModel::ReportTableModel(reporttables::Table table, QObject *parent)
    : QAbstractTableModel(parent)
    , _table(std::move(table))
{}

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells have no children, so the model stays flat.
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
    // value() gives an empty text for a row shorter than the headers, so such a cell draws blank.
    const QString text = _table.rows.at(index.row()).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text;
    case Qt::ForegroundRole:
        // The same "⚠" test drives both the amber color here and the semi-bold font below.
        return text.startsWith(warningMark) ? QVariant(amber) : QVariant();
    case Qt::FontRole:
        if (text.startsWith(warningMark)) {
            QFont font;
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Every cell, figures included, is left-aligned.
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers inside the header list answer, so the vertical header shows nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= _table.headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return _table.headers.at(section);
    // Header captions are drawn in teal, with no font or alignment given here.
    if (role == Qt::ForegroundRole)
        return headerTeal;
    return {};
}

} // namespace tessaro
