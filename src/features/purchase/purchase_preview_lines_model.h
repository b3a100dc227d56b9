#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "features/purchase/purchase_line_print_data.h"

namespace tessaro {

// The lines of the on-screen purchase document, one row a line, the thirteen columns of
// the printed one, and under them the document's "ROUND OFF" row when the lines miss the
// SUB TOTAL (purchaseLinesRoundOff()).
class PurchasePreviewLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PurchasePreviewLinesModel(QList<PurchaseLinePrintData> lines, const ExactAmount &roundOff = {},
                                       QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A cell's text as shown.
    static QString cellText(const PurchaseLinePrintData &line, int column);

private:
    QList<PurchaseLinePrintData> _lines;
    ExactAmount _roundOff;
};

} // namespace tessaro
