/*
 * Serves the preview sheet as a flat table read through references to the headers result and the
 * mapping. The model keeps no copies to compare against, so refresh is the only way a mapping
 * change reaches the view.
 */
#include "features/purchase/mapping_preview_model.h"

#include "shared/theme/app_theme.h"

namespace tessaro {

MappingPreviewModel::MappingPreviewModel(const SpreadsheetHeadersResult &headers,
                                         const ColumnMapping &mapping, QObject *parent)
    : QAbstractTableModel(parent)
    , _headers(headers)
    , _mapping(mapping)
{}

int MappingPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_headers.previewRows.size());
}

int MappingPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_headers.headers.size());
}

QVariant MappingPreviewModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // For a row shorter than the header row, value() past the end yields an empty default, so the
    // missing cells show blank.
    return _headers.previewRows.at(index.row()).value(index.column());
}

QVariant MappingPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QStringLiteral("[%1] %2").arg(QString::number(section), _headers.headers.value(section));
    if (role == Qt::ForegroundRole)
        return mapped(section) ? theme::primary : theme::textMuted;
    return {};
}

void MappingPreviewModel::refresh()
{
    // qMax keeps the range valid, 0 to 0, when there are no columns.
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

bool MappingPreviewModel::mapped(int column) const
{
    // Unset mapping entries are skipped; a column counts as mapped if any field points at it.
    for (const auto &index : _mapping.columns) {
        if (index && *index == column)
            return true;
    }
    return false;
}

} // namespace tessaro
