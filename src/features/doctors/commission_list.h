#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>

#include "features/billing/doctor_commission_record.h"
#include "features/parties/party_cards.h"

namespace tessaro {

// The referred bills of a commissions report. A busy year runs to thousands of them,
// so they are rows of a model drawn by a delegate, not a widget each.
class CommissionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRecords(QList<DoctorCommissionRecord> records);
    const QList<DoctorCommissionRecord> &records() const { return _records; }

    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole gives the card's lines joined by newlines (for tests and screen
    // readers), RecordRole the record.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<DoctorCommissionRecord> _records;
};

// The lines a commission card shows, top to bottom and then the amount column.
struct CommissionCardText
{
    QString invoice;
    QString rate;
    QString status;
    QString doctor;
    QString sale;
    QString amountCaption;
    QString amount;
};
CommissionCardText commissionCardText(const DoctorCommissionRecord &record);

// Paints one card: the status stripe, the three lines with their badges and the amount.
class CommissionCardDelegate : public CardDelegate
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 96;

    explicit CommissionCardDelegate(QObject *parent = nullptr)
        : CardDelegate(cardHeight, parent)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The list of cards: 24 around, 12 between.
class CommissionListView : public QListView
{
    Q_OBJECT

public:
    explicit CommissionListView(QWidget *parent = nullptr);

    CommissionListModel *commissionModel() const { return _model; }

private:
    CommissionListModel *_model;
};

} // namespace tessaro
