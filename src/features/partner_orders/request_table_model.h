#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStyledItemDelegate>

namespace tessaro {

// The rows of the request table: one request per row, in the server's order. The
// server sends every request unpaged, so the table paints its cells instead of holding
// a widget per row.
class RequestTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NumberColumn,
        PartyColumn,
        RequestedAtColumn,
        StatusColumn,
        RemarksColumn,
        ActionColumn,
        ColumnCount
    };
    // True for a status that wears the green chip.
    static constexpr int CompletedRole = Qt::UserRole + 1;

    explicit RequestTableModel(QObject *parent = nullptr);

    // The requests of `panel`; one reset.
    void setRequests(const QList<QJsonObject> &requests, int panel);
    const QJsonObject &request(int row) const { return _requests.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QJsonObject> _requests;
    int _panel = 0;
};

// Paints the status chip and the "View Details" link of the request table.
class RequestCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The chip colours of a status: green on pale green for a completed request, orange on
// pale orange for every other.
struct ChipColours
{
    QColor text;
    QColor ground;
};
ChipColours statusChipColours(const QString &status);

} // namespace tessaro
