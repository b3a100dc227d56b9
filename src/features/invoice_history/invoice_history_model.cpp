/*
 * Shows invoice records as a list model with an optional trailing spinner row while more pages
 * exist. setRecords compares the new list with the shown one, using row inserts and removals when
 * it only grows and a full reset otherwise. InvoiceCardDelegate paints each record row as a card
 * from the model's roles, and the spinner row as an arc. A click on the card's Download or Print
 * icon becomes previewRequested. The paint and the click handling both derive their geometry from
 * the same inset of the row rect.
 */
#include "features/invoice_history/invoice_history_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "base/iso_date_time.h"
#include "features/invoice_history/invoice_history_state.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

const QColor rowGreen(46, 125, 50);
const QColor rowBlue(25, 118, 210);
const QColor orange(239, 108, 0);
const QColor rowRed(198, 40, 40);
// paint compares badge text with this string to pick the red colour, so it must equal what
// BadgesRole emits.
const QString cancelledBadge = QStringLiteral("CANCELLED");
const QColor greyText(97, 97, 97);

} // namespace

void InvoiceHistoryModel::setRecords(const QList<InvoiceRecord> &records, bool hasMore)
{
    // The new list extends the old one when it begins with every shown record. An empty old list
    // always qualifies, because std::equal over an empty range is true.
    const bool extends =
        records.size() >= _records.size() && std::equal(_records.cbegin(), _records.cend(), records.cbegin());
    if (!extends) {
        beginResetModel();
        _records = records;
        // An empty list gets no spinner even when more pages exist.
        _spinner = hasMore && !records.isEmpty();
        endResetModel();
        return;
    }
    if (_spinner && !hasMore) {
        // The spinner sits at row _records.size(). It is removed before any records are added,
        // while that index still names it.
        beginRemoveRows({}, int(_records.size()), int(_records.size()));
        _spinner = false;
        endRemoveRows();
    }
    // The new rows go between the last record and the spinner. Example: 20 shown plus a spinner,
    // then 40 arrive with hasMore, so rows 20 to 39 are inserted and the spinner moves to row 40.
    if (records.size() > _records.size()) {
        beginInsertRows({}, int(_records.size()), int(records.size()) - 1);
        _records = records;
        endInsertRows();
    }
    // Example: from an empty list, 20 records with hasMore insert rows 0 to 19 above, then the
    // spinner here at row 20.
    if (!_spinner && hasMore && !_records.isEmpty()) {
        beginInsertRows({}, int(_records.size()), int(_records.size()));
        _spinner = true;
        endInsertRows();
    }
}

int InvoiceHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_records.size()) + (_spinner ? 1 : 0);
}

QVariant InvoiceHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A row past the records can only be the spinner. It answers SpinnerRole with true and every
    // other role with nothing.
    if (index.row() >= _records.size())
        return role == SpinnerRole ? QVariant(true) : QVariant();
    const InvoiceRecord &record = _records.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return record.invoiceNumber + QStringLiteral(" ") + record.amountLabel()
               + (record.isCancelled() ? QStringLiteral(", cancelled") : QString());
    case BadgesRole:
        // The cancellation comes first in this list. paint walks the list backwards, so the
        // payment status ends up rightmost.
        return record.isCancelled() ? QStringList{cancelledBadge, record.paymentStatus.toUpper()}
                                    : QStringList{record.paymentStatus.toUpper()};
    case PrintNameRole:
        return QStringLiteral("Print Invoice ") + record.invoiceNumber;
    case DownloadNameRole:
        return QStringLiteral("Download Invoice ") + record.invoiceNumber;
    case Qt::AccessibleDescriptionRole:
        return data(index, DownloadNameRole).toString() + QStringLiteral(", ")
               + data(index, PrintNameRole).toString();
    case RecordRole:
        return QVariant::fromValue(record);
    case SpinnerRole:
        // Record rows answer false, which is how sizeHint, paint and editorEvent tell them from
        // the spinner.
        return false;
    default:
        return {};
    }
}

// Both icon squares are 32 px and vertically centred. Download starts 84 px and Print 44 px from
// the right, leaving an 8 px gap between them.
QRect InvoiceCardDelegate::downloadRect(const QRect &rect)
{
    return QRect(rect.right() - 84, rect.center().y() - 16, 32, 32);
}

QRect InvoiceCardDelegate::printRect(const QRect &rect)
{
    return QRect(rect.right() - 44, rect.center().y() - 16, 32, 32);
}

QSize InvoiceCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool spinner = index.data(InvoiceHistoryModel::SpinnerRole).toBool();
    return QSize(option.rect.width(), spinner ? 48 : cardHeight);
}

void InvoiceCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // editorEvent insets the row by the same 12 and 4 px. If the two differ, clicks miss the drawn
    // icons.
    const QRect rect = option.rect.adjusted(12, 4, -12, -4);
    if (index.data(InvoiceHistoryModel::SpinnerRole).toBool()) {
        painter->setPen(QPen(rowBlue, 2));
        // Qt angles are in sixteenths of a degree, so 270 * 16 draws a fixed three-quarter circle.
        painter->drawArc(QRect(rect.center().x() - 9, rect.center().y() - 9, 18, 18), 0, 270 * 16);
        painter->restore();
        return;
    }
    const auto record = index.data(InvoiceHistoryModel::RecordRole).value<InvoiceRecord>();
    QPainterPath card;
    card.addRoundedRect(rect, 10, 10);
    painter->fillPath(card, Qt::white);
    // The card the keys are on carries a mark: Enter opens it, as a click on its Download
    // or Print does.
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->setPen(focused ? QPen(rowBlue, 2) : QPen(QColor(224, 224, 224)));
    painter->drawPath(card);

    // Only a mode of exactly "cash" gets the green payments icon. Any other mode gets the blue
    // wallet.
    const bool cash = record.paymentMode == QStringLiteral("cash");
    const QColor badgeColor = cash ? rowGreen : rowBlue;
    const QRect badge(rect.left() + 12, rect.center().y() - 20, 40, 40);
    QColor badgeFill = badgeColor;
    badgeFill.setAlpha(30);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeFill);
    painter->drawRoundedRect(badge, 8, 8);
    paintLineIcon(*painter, cash ? LineIcon::Payments : LineIcon::Wallet, badge.adjusted(9, 9, -9, -9),
                  badgeColor);

    QFont font = option.font;
    const int textLeft = badge.right() + 14;
    // Stopping 96 px from the edge keeps text clear of the icons, which begin 84 px from the
    // right. The invoice number leaves a further 120 px for the amount.
    const int right = rect.right() - 96;
    font.setBold(true);
    font.setPointSizeF(option.font.pointSizeF() + 1);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(QRect(textLeft, rect.top() + 8, right - textLeft - 120, 22),
                      Qt::AlignLeft | Qt::AlignVCenter, record.invoiceNumber);

    font = option.font;
    painter->setFont(font);
    painter->setPen(greyText);
    const QFontMetrics metrics(font);
    int x = textLeft;
    const int partyTop = rect.top() + 30;
    if (record.customerName) {
        paintLineIcon(*painter, LineIcon::Person, QRectF(x, partyTop + 3, 14, 14), greyText);
        x += 18;
        // The name is elided at 220 px, and x then moves by the elided width plus 12 px, so the
        // branch starts just after it.
        const QString cut = metrics.elidedText(*record.customerName, Qt::ElideRight, 220);
        painter->drawText(QRect(x, partyTop, 224, 20), Qt::AlignLeft | Qt::AlignVCenter, cut);
        x += metrics.horizontalAdvance(cut) + 12;
    }
    if (record.branchName) {
        QFont italic = font;
        italic.setItalic(true);
        painter->setFont(italic);
        painter->drawText(QRect(x, partyTop, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, *record.branchName);
        painter->setFont(font);
    }
    paintLineIcon(*painter, LineIcon::Today, QRectF(textLeft, rect.top() + 53, 14, 14), greyText);
    painter->drawText(QRect(textLeft + 18, rect.top() + 50, 260, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      localDateTimeText(record.createdAt));

    QFont amountFont = option.font;
    amountFont.setBold(true);
    amountFont.setPointSizeF(option.font.pointSizeF() + 1);
    painter->setFont(amountFont);
    painter->setPen(Qt::black);
    painter->drawText(QRect(right - 140, rect.top() + 10, 130, 22), Qt::AlignRight | Qt::AlignVCenter,
                      record.amountLabel());
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() - 1);
    small.setBold(true);
    painter->setFont(small);
    // Laid from the right: the payment status under the amount, a cancellation to its left.
    int badgeRight = right - 10;
    const QStringList badges = index.data(InvoiceHistoryModel::BadgesRole).toStringList();
    for (auto badge = badges.crbegin(); badge != badges.crend(); ++badge) {
        // Status colours test the record's raw paymentStatus against "paid", not the upper-cased
        // badge text.
        const QColor color = *badge == cancelledBadge                         ? rowRed
                             : record.paymentStatus == QStringLiteral("paid") ? rowGreen
                                                                              : orange;
        // Each badge is its text width plus 14 px. Example: a 60 px text gives a 74 px badge, and
        // the next badge ends 6 px to its left.
        const int width = QFontMetrics(small).horizontalAdvance(*badge) + 14;
        const QRect badgeRect(badgeRight - width, rect.top() + 40, width, 20);
        QColor fill = color;
        fill.setAlpha(30);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(badgeRect, 6, 6);
        painter->setPen(color);
        painter->drawText(badgeRect, Qt::AlignCenter, *badge);
        badgeRight = badgeRect.left() - 6;
    }

    // The 6 px inset draws each icon at 20 px inside its 32 px click square.
    paintLineIcon(*painter, LineIcon::Document, downloadRect(rect).adjusted(6, 6, -6, -6), rowBlue);
    paintLineIcon(*painter, LineIcon::Printer, printRect(rect).adjusted(6, 6, -6, -6), rowBlue);
    painter->restore();
}

bool InvoiceCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only a release is handled, and never on the spinner row. Every other event goes to the base
    // delegate.
    if (event->type() == QEvent::MouseButtonRelease
        && !index.data(InvoiceHistoryModel::SpinnerRole).toBool()) {
        const QRect rect = option.rect.adjusted(12, 4, -12, -4);
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A hit on either icon emits the same previewRequested with the row's record. Returning
        // true consumes the click so the view does not handle it as well.
        if (downloadRect(rect).contains(at) || printRect(rect).contains(at)) {
            emit previewRequested(index.data(InvoiceHistoryModel::RecordRole).value<InvoiceRecord>());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace tessaro
