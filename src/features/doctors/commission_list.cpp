/*
 * Presents doctor commission records as a list of painted cards instead of one widget per record.
 * The model holds the records, commissionCardText turns one record into the seven strings of its
 * card, and the delegate paints those strings, reading the record straight from the model rather
 * than through data(). The view creates the model as its child and hands it, with a delegate, to
 * setUpCardList. The records change only through setRecords, which resets the whole model. data()
 * joins the same card strings for its text roles, so those roles read exactly what is painted.
 */
#include "features/doctors/commission_list.h"

#include <QPainter>

#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "features/doctors/commission_view.h"
#include "shared/theme/app_theme.h"

namespace tessaro {

namespace {

// The tone for settled records; dueTone is the one for outstanding records. paint picks one of the
// two per record and uses it for both the card frame and the amount text.
const QColor settledTone{0x0f, 0x76, 0x6e};
const QColor dueTone{0xd9, 0x77, 0x06};

} // namespace

void CommissionListModel::setRecords(QList<DoctorCommissionRecord> records)
{
    // Swapping the list between beginResetModel and endResetModel tells attached views that every
    // old row is gone, so none keeps an index into the previous list. The by-value parameter is
    // moved into _records rather than copied a second time.
    beginResetModel();
    _records = std::move(records);
    endResetModel();
}

int CommissionListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, so any valid parent reports zero.
    return parent.isValid() ? 0 : int(_records.size());
}

QVariant CommissionListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end yields an empty QVariant, which views treat as no data.
    if (!index.isValid() || index.row() >= _records.size())
        return {};
    const DoctorCommissionRecord &record = _records.at(index.row());
    // RecordRole returns the row number, not the record itself; a caller looks the record up
    // through records() with it.
    if (role == RecordRole)
        return QVariant::fromValue(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // Both roles give the seven card strings in painted order, one per line: for an
        // outstanding record that is the invoice, the rate, OUTSTANDING, the doctor, the sale,
        // COMMISSION DUE and the amount.
        const CommissionCardText text = commissionCardText(record);
        return QStringList{text.invoice, text.rate,          text.status, text.doctor,
                           text.sale,    text.amountCaption, text.amount}
            .join(QLatin1Char('\n'));
    }
    return {};
}

CommissionCardText commissionCardText(const DoctorCommissionRecord &record)
{
    // Every string of a card is built here, so painting and the text roles share one wording. The
    // status and the amount caption both follow commissionSettled.
    CommissionCardText text;
    text.invoice = QStringLiteral("Invoice: ") + record.invoiceNumber;
    text.rate = recordRateText(record.commissionRate);
    text.status = record.commissionSettled ? QStringLiteral("SETTLED") : QStringLiteral("OUTSTANDING");
    text.doctor = QStringLiteral("Doctor: ") + record.doctorName;
    // The hospital is appended only when present and non-empty: doctor X at hospital Y gives
    // "Doctor: X (Y)", and without a hospital it is just "Doctor: X".
    if (record.hospitalName && !record.hospitalName->isEmpty())
        text.doctor += QStringLiteral(" (") + *record.hospitalName + QLatin1Char(')');
    text.sale = QStringLiteral("Sale of ") + formatRupeeUngrouped(record.totalAmount) + QStringLiteral(" on ")
                + localDateTimeText(record.date);
    text.amountCaption =
        record.commissionSettled ? QStringLiteral("COMMISSION PAID") : QStringLiteral("COMMISSION DUE");
    text.amount = formatRupeeUngrouped(record.commissionAmount);
    return text;
}

void CommissionCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The record is read from the model directly, so nothing is drawn for a model of another type
    // or for a row past the end of its records.
    const auto *model = qobject_cast<const CommissionListModel *>(index.model());
    if (!model || index.row() >= model->records().size())
        return;
    const DoctorCommissionRecord &record = model->records().at(index.row());
    const CommissionCardText text = commissionCardText(record);
    const QColor tone = record.commissionSettled ? settledTone : dueTone;

    // Every font, pen and hint change below sits between save and restore, so the next item starts
    // from the painter state the view handed in.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect;
    paintCardFrame(*painter, card, theme::border, tone);

    QFont base = option.font;
    QFont bold = base;
    bold.setBold(true);
    QFont small = base;
    // All fonts derive from the option font: with a 10 pt base, the chip and caption font is 8 pt
    // and the amount font 14.5 pt, both bold.
    small.setPointSizeF(base.pointSizeF() * 0.8);
    small.setBold(true);
    QFont large = base;
    large.setPointSizeF(base.pointSizeF() * 1.45);
    large.setBold(true);

    // Text starts 20 px in, and the rightmost 170 px are kept for the amount column. The card
    // height is cut into quarters and the three text rows centre on the first three quarter lines;
    // a 96 px card gives a lineHeight of 24, so the rows sit 24, 48 and 72 px below the top.
    const int left = card.left() + 20;
    const int amountWidth = 170;
    const int textRight = card.right() - amountWidth;
    const int lineHeight = card.height() / 4;
    int y = card.top() + lineHeight;

    painter->setFont(bold);
    painter->setPen(theme::textPrimary);
    const QFontMetrics boldMetrics(bold);
    // drawText takes a baseline point; adding half the ascent lowers the text so its middle lands
    // near the quarter line.
    painter->drawText(QPoint(left, y + boldMetrics.ascent() / 2), text.invoice);
    // The rate chip starts 10 px after the invoice text; the value paintCardChip returns, plus 6,
    // advances x so the status chip follows it.
    int x = left + boldMetrics.horizontalAdvance(text.invoice) + 10;
    x += paintCardChip(*painter, x, y, text.rate, QColor(0xe0, 0xf2, 0xfe), QColor(0x03, 0x69, 0xa1), small)
         + 6;
    if (record.commissionSettled)
        paintCardChip(*painter, x, y, text.status, QColor(0xdc, 0xfc, 0xe7), QColor(0x16, 0x65, 0x34), small);
    else
        paintCardChip(*painter, x, y, text.status, QColor(0xfe, 0xf3, 0xc7), QColor(0x92, 0x40, 0x0e), small);

    const QFontMetrics baseMetrics(base);
    painter->setFont(base);
    painter->setPen(theme::textPrimary);
    y += lineHeight;
    // The doctor and sale lines are elided at textRight, so a long name ends in an ellipsis
    // instead of running under the amount column.
    painter->drawText(QPoint(left, y + baseMetrics.ascent() / 2),
                      baseMetrics.elidedText(text.doctor, Qt::ElideRight, textRight - left));
    painter->setPen(theme::textMuted);
    y += lineHeight;
    painter->drawText(QPoint(left, y + baseMetrics.ascent() / 2),
                      baseMetrics.elidedText(text.sale, Qt::ElideRight, textRight - left));

    // The amount column stops 18 px short of the card's right edge. Its upper half holds the
    // caption aligned to the bottom and its lower half the amount aligned to the top, so the two
    // meet at the card's middle line.
    const QRect amountColumn(card.right() - amountWidth, card.top(), amountWidth - 18, card.height());
    painter->setFont(small);
    painter->setPen(theme::textMuted);
    painter->drawText(amountColumn.adjusted(0, 0, 0, -card.height() / 2), Qt::AlignRight | Qt::AlignBottom,
                      text.amountCaption);
    painter->setFont(large);
    painter->setPen(tone);
    painter->drawText(amountColumn.adjusted(0, card.height() / 2, 0, 0), Qt::AlignRight | Qt::AlignTop,
                      text.amount);
    painter->restore();
}

CommissionListView::CommissionListView(QWidget *parent)
    : QListView(parent)
    , _model(new CommissionListModel(this))
{
    // The model is a child of the view, so it is destroyed with the view. The margins inset the
    // cards 18 px on every side of the viewport.
    setObjectName(QStringLiteral("commissionList"));
    setAccessibleName(QStringLiteral("Commission records"));
    setUpCardList(*this, _model, new CommissionCardDelegate(this));
    setViewportMargins(18, 18, 18, 18);
}

} // namespace tessaro
