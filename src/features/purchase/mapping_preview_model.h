#pragma once

#include <QAbstractTableModel>

#include "features/purchase/purchase_column_mapping.h"
#include "features/purchase/purchase_import_results.h"

namespace tessaro {

// The sheet's first rows as the server sent them, for the column mapping; every cell is
// shown as plain text, and a header in the accent colour once its column is mapped.
// Reads `headers` and `mapping` where they live: both must outlive the model.
class MappingPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    MappingPreviewModel(const SpreadsheetHeadersResult &headers, const ColumnMapping &mapping,
                        QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The mapping changed: the headers take their colours again.
    void refresh();

private:
    bool mapped(int column) const;

    const SpreadsheetHeadersResult &_headers;
    const ColumnMapping &_mapping;
};

} // namespace tessaro
