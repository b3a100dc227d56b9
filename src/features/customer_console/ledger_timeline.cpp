/*
 * Shows a customer's ledger as a list of painted cards. LedgerTimelineModel holds the entries, and
 * gives each row's texts for display and screen readers and the tooltip of its action.
 * LedgerTimelineDelegate reads the same entries straight from the model to paint each card.
 * LedgerTimelineView turns a left click on a card's action square, or Enter, Return or Space on
 * the current card, into a signal for an invoice or for a payment. The painting, the click test,
 * the hand cursor and the tooltip all place the square with the delegate's static actionRect, so
 * they all use the same square.
 */
#include "features/customer_console/ledger_timeline.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "features/customer_console/customer_console_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

// Blue marks an invoice card and green a payment, on the stripe and the icon; a PAID badge takes
// the green pair below, and any other badge takes the red pair.
const QColor invoiceTone{0x25, 0x63, 0xeb};
const QColor paymentTone{0x16, 0xa3, 0x4a};
const QColor paidInk{0x16, 0x65, 0x34};
const QColor paidFill{0xdc, 0xfc, 0xe7};
const QColor pendingInk{0xb9, 0x1c, 0x1c};
const QColor pendingFill{0xfe, 0xe2, 0xe2};

QString actionTip(const LedgerTimelineItem &entry)
{
    return entry.isInvoice() ? QStringLiteral("View/Print Invoice") : QStringLiteral("View Payment Receipt");
}

} // namespace

void LedgerTimelineModel::setTimeline(QList<LedgerTimelineItem> timeline)
{
    // The reset brackets the swap, so attached views drop every row and read the new list afresh,
    // which suits loading a whole ledger at once.
    beginResetModel();
    _timeline = std::move(timeline);
    endResetModel();
}

int LedgerTimelineModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, and any valid parent has zero.
    return parent.isValid() ? 0 : int(_timeline.size());
}

QVariant LedgerTimelineModel::data(const QModelIndex &index, int role) const
{
    // An index left over from before a reset can point past the end of the new list; it gets an
    // empty value.
    if (!index.isValid() || index.row() >= _timeline.size())
        return {};
    const LedgerTimelineItem &entry = _timeline.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const TimelineCardText text = timelineCardText(entry);
        // Title, badge, subtitle and amount, one per line: a badged invoice gives four lines, and
        // an entry without a badge gives three.
        QStringList lines{text.title};
        if (!text.badge.isEmpty())
            lines << text.badge;
        lines << text.subtitle << text.amount;
        return lines.join(QLatin1Char('\n'));
    }
    if (role == Qt::ToolTipRole)
        return actionTip(entry);
    return {};
}

QRect LedgerTimelineDelegate::actionRect(const QRect &card)
{
    // The square sits 16 px in from the card's right edge, centred vertically. For a card from x 0
    // to 399 and y 10 to 85: x is 399 - 16 - 32 = 351, the centre y is (10 + 85) / 2 = 47, and y
    // is 47 - 16 = 31.
    return QRect(card.right() - 16 - actionSize, card.center().y() - actionSize / 2, actionSize, actionSize);
}

void LedgerTimelineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const auto *model = qobject_cast<const LedgerTimelineModel *>(index.model());
    // Nothing is painted when the delegate serves some other model or the row is stale.
    if (!model || index.row() >= model->timeline().size())
        return;
    const LedgerTimelineItem &entry = model->timeline().at(index.row());
    const TimelineCardText text = timelineCardText(entry);
    const bool invoice = entry.isInvoice();
    const QColor stripe = invoice ? invoiceTone : paymentTone;

    // Saved and restored so the fonts, pens and brush set here don't carry over to the next card.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect;
    paintCardFrame(*painter, card, option.state & QStyle::State_HasFocus ? theme::primary : theme::border,
                   stripe);

    QFont base = option.font;
    QFont bold = base;
    bold.setBold(true);
    QFont small = base;
    // Each font is derived from the option's font, so the card follows the view's font.
    small.setPointSizeF(base.pointSizeF() * 0.78);
    small.setBold(true);
    QFont amountFont = base;
    amountFont.setPointSizeF(base.pointSizeF() * 1.2);
    amountFont.setBold(true);

    const QRect action = actionRect(card);
    const int amountWidth = 150;
    const int left = card.left() + 20;
    // The text column stops 8 px before a 150 px amount column. With the square at x 351,
    // textRight is 351 - 150 - 8 = 193, which leaves 173 px for an elided title or subtitle.
    const int textRight = action.left() - amountWidth - 8;
    const int titleY = card.top() + card.height() / 3;
    const int subtitleY = card.top() + 2 * card.height() / 3;

    const QFontMetrics boldMetrics(bold);
    painter->setFont(bold);
    painter->setPen(theme::textPrimary);
    const QString title = boldMetrics.elidedText(text.title, Qt::ElideRight, textRight - left);
    // Half the ascent below the line at a third of the card's height puts the text roughly centred
    // on that line; the subtitle does the same at two thirds.
    painter->drawText(QPoint(left, titleY + boldMetrics.ascent() / 2), title);
    if (!text.badge.isEmpty()) {
        const bool paid = text.badge == QLatin1String("PAID");
        // The chip starts 10 px past the title's drawn width, so it follows the elided title and
        // not the full text.
        paintCardChip(*painter, left + boldMetrics.horizontalAdvance(title) + 10, titleY, text.badge,
                      paid ? paidFill : pendingFill, paid ? paidInk : pendingInk, small);
    }

    const QFontMetrics baseMetrics(base);
    painter->setFont(base);
    painter->setPen(theme::textMuted);
    painter->drawText(QPoint(left, subtitleY + baseMetrics.ascent() / 2),
                      baseMetrics.elidedText(text.subtitle, Qt::ElideRight, textRight - left));

    painter->setFont(amountFont);
    painter->setPen(invoice ? theme::textPrimary : paymentTone);
    painter->drawText(QRect(action.left() - amountWidth - 8, card.top(), amountWidth, card.height()),
                      Qt::AlignRight | Qt::AlignVCenter, text.amount);

    painter->setPen(Qt::NoPen);
    // An alpha of 28 out of 255 gives the square only a faint tint of the stripe's colour.
    painter->setBrush(QColor(stripe.red(), stripe.green(), stripe.blue(), 28));
    painter->drawRoundedRect(action, 8, 8);
    const QPixmap icon = lineIconPixmap(invoice ? LineIcon::Printer : LineIcon::Receipt, 18, stripe,
                                        painter->device()->devicePixelRatioF());
    // The 18 px icon is offset by half its size to centre it; it is made at the device's pixel
    // ratio so it stays sharp on high-density screens.
    painter->drawPixmap(action.center().x() - 9, action.center().y() - 9, icon);
    painter->restore();
}

LedgerTimelineView::LedgerTimelineView(QWidget *parent)
    : QListView(parent)
    , _model(new LedgerTimelineModel(this))
{
    setObjectName(QStringLiteral("ledgerTimeline"));
    setAccessibleName(QStringLiteral("Ledger & Payment History"));
    setUpCardList(*this, _model, new LedgerTimelineDelegate(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Move events arrive only with a button held unless tracking is on, and the cursor change in
    // mouseMoveEvent needs them without one.
    setMouseTracking(true);
}

void LedgerTimelineView::triggerAction(int row)
{
    if (row < 0 || row >= _model->timeline().size())
        return;
    // A copy, so the signal passes an entry that stays valid even if a handler replaces the
    // timeline.
    const LedgerTimelineItem entry = _model->timeline().at(row);
    if (entry.isInvoice())
        emit invoiceActionRequested(entry);
    else
        emit paymentActionRequested(entry);
}

void LedgerTimelineView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left release on the square triggers the action; any other release goes on to the list
    // for its usual selection handling.
    if (event->button() == Qt::LeftButton && index.isValid()
        && LedgerTimelineDelegate::actionRect(visualRect(index)).contains(event->position().toPoint())) {
        triggerAction(index.row());
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void LedgerTimelineView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool overAction =
        index.isValid()
        && LedgerTimelineDelegate::actionRect(visualRect(index)).contains(event->position().toPoint());
    viewport()->setCursor(overAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void LedgerTimelineView::keyPressEvent(QKeyEvent *event)
{
    // These three keys are taken for the action only when there is a current card; every other key
    // keeps the list's own navigation.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        triggerAction(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

bool LedgerTimelineView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && LedgerTimelineDelegate::actionRect(visualRect(index)).contains(help->pos()))
            QToolTip::showText(help->globalPos(), index.data(Qt::ToolTipRole).toString(), viewport());
        else
            QToolTip::hideText();
        // Returning true here also for the rest of the card stops the list from showing the row's
        // tooltip away from the square.
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace tessaro
