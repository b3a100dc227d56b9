#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

#include "features/billing/invoice_record.h"

namespace tessaro {

// The loaded bills, and while more are to come one last row for the small spinner.
class InvoiceHistoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        SpinnerRole,
        PrintNameRole,
        DownloadNameRole,
        // The badges at the card's right, left to right, as shown: "CANCELLED" first
        // for a cancelled bill, then the payment status.
        BadgesRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Rows that only extend the list on show are inserted; anything else resets it.
    void setRecords(const QList<InvoiceRecord> &records, bool hasMore);
    const QList<InvoiceRecord> &records() const { return _records; }
    bool hasSpinnerRow() const { return _spinner; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<InvoiceRecord> _records;
    bool _spinner = false;
};

// Paints one bill as a card: the payment badge, number, customer and time, the amount
// and status, and the download and print marks at the end.
class InvoiceCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 84;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the two marks sit in a card of `rect`.
    static QRect downloadRect(const QRect &rect);
    static QRect printRect(const QRect &rect);

signals:
    void previewRequested(const tessaro::InvoiceRecord &record);
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::InvoiceRecord)
