/*
 * Paints each cell of the purchase grid from the model's roles and its line, and makes the editor
 * of the current cell. A row taller than cellHeight also carries review strips below its cells;
 * every cell lays the strips out over the whole row but draws only the part inside its own rect,
 * so a strip is complete once all the row's cells are painted. Editors commit on every keystroke
 * through commitData, so the model, the footer and the mark follow the typing. The event filter
 * turns Enter, Tab and Shift+Tab into commitData followed by advance, tabbed or backtabbed for the
 * cell the editor covers.
 */
#include "features/purchase/purchase_line_delegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "features/purchase/purchase_lines_model.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

using namespace purchasegrid;

namespace {

// Fixed colours for the marks, refused cells, confidence tones and the amount; only the surface,
// border and text colours come from the theme.
const QColor red(0xEF, 0x44, 0x44);
const QColor amber(0xF5, 0x9E, 0x0B);
const QColor green(0x05, 0x96, 0x69);
const QColor grey(0x9C, 0xA3, 0xAF);
const QColor redFill(0xFE, 0xE2, 0xE2);
const QColor amberBorder(0xEA, 0xB3, 0x08);
const QColor amberFill(0xFE, 0xF9, 0xC3);
const QColor darkRed(0x99, 0x1B, 0x1B);
const QColor darkAmber(0x92, 0x40, 0x0E);
const QColor teal(0x0F, 0x76, 0x6E);
const QColor tealTint(0xF0, 0xFD, 0xFA);
const QColor oddRow(0xF8, 0xFA, 0xFC);

// stripGap is the margin above and below a strip box inside its stripHeight band, stripPadding the
// inset at both ends of the box, and the icon is a square of stripIconSize.
constexpr int stripGap = 2;
constexpr int stripPadding = 8;
constexpr int stripIconSize = 14;

// Works on a copy; the bordered cells use it for the softer red and amber borders of a
// low-confidence value, while a refused cell keeps the full red.
QColor halfOpaque(QColor color)
{
    color.setAlphaF(0.5);
    return color;
}

struct StripColours
{
    QColor fill;
    QColor text;
    LineIcon icon;
};

// Each StripKind gets its fill, text colour and icon; the last return gives default colours and
// icon for a value outside the enumerators.
StripColours stripColours(StripKind kind)
{
    switch (kind) {
    case StripKind::inventoryMatch:
        return {QColor(0xEC, 0xFD, 0xF5), QColor(0x06, 0x5F, 0x46), LineIcon::Check};
    case StripKind::quantityWarning:
        return {QColor(0xFE, 0xF2, 0xF2), darkRed, LineIcon::Warning};
    case StripKind::lowConfidence:
        return {QColor(0xFE, 0xFC, 0xE8), QColor(0x85, 0x4D, 0x0E), LineIcon::Warning};
    case StripKind::suspiciousRow:
        return {QColor(0xFF, 0xF7, 0xED), QColor(0x9A, 0x34, 0x12), LineIcon::Error};
    }
    return {};
}

// The top cellHeight pixels of a cell; a row with strips is taller, and everything but the strips
// keeps to this band.
QRect cellArea(const QRect &rect)
{
    return QRect(rect.left(), rect.top(), rect.width(), PurchaseLineDelegate::cellHeight);
}

// Spans from the mark column's left edge to the viewport's right edge at this cell's top and
// height, so every cell of a row lays the strips out from the same rect; without a view it is the
// cell itself.
QRect rowRectOf(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view)
        return option.rect;
    const QRect first = view->visualRect(index.siblingAtColumn(MarkColumn));
    return QRect(first.left(), option.rect.top(), view->viewport()->width() - first.left(),
                 option.rect.height());
}

} // namespace

// Strips stack under the first cellHeight band, one per stripHeight, each stripIndent in from the
// row. Width is padding, icon, a 6 px gap, text, a 10 px gap, link and padding: text 100 and link
// 40 give 8+14+6+100+10+40+8 = 186. The link is measured in the same underlined bold font
// paintStrips draws it in, and a box is 26 − 2×2 = 22 px high.
QList<PurchaseLineDelegate::StripGeometry>
PurchaseLineDelegate::stripGeometry(const QRect &rowRect, const QList<ReviewStrip> &strips, const QFont &font)
{
    QFont linkFont = font;
    linkFont.setUnderline(true);
    linkFont.setBold(true);
    const QFontMetrics textMetrics(font);
    const QFontMetrics linkMetrics(linkFont);
    QList<StripGeometry> geometry;
    int top = rowRect.top() + cellHeight;
    for (const ReviewStrip &strip : strips) {
        const int textWidth = textMetrics.horizontalAdvance(strip.text);
        const int linkWidth = linkMetrics.horizontalAdvance(strip.link);
        const int left = rowRect.left() + stripIndent;
        const int width = stripPadding + stripIconSize + 6 + textWidth + 10 + linkWidth + stripPadding;
        const QRect box(left, top + stripGap, width, stripHeight - 2 * stripGap);
        // The link sits at the right end of the box, stripPadding in from its edge.
        const QRect link(box.right() - stripPadding - linkWidth, box.top(), linkWidth, box.height());
        geometry.append({box, link});
        top += stripHeight;
    }
    return geometry;
}

// A 24 px square centred on the cell's top band; the cross is drawn 4 px inside it.
QRect PurchaseLineDelegate::removeButtonRect(const QRect &cellRect)
{
    const QRect area = cellArea(cellRect);
    return QRect(area.center().x() - 12, area.center().y() - 12, 24, 24);
}

void PurchaseLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // An index of any other model draws nothing, not even the background.
    const auto *model = qobject_cast<const PurchaseLinesModel *>(index.model());
    if (!model)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int column = index.column();
    const QRect area = cellArea(option.rect);
    // Alternating row fill over the whole cell rect, strip area included, so strips are painted on
    // top of it.
    painter->fillRect(option.rect, index.row() % 2 ? oddRow : theme::surface);
    painter->setPen(theme::border);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    if (column == MarkColumn) {
        // The badge is red for review, amber for suspicious, green for valid and grey otherwise;
        // review and suspicious show an icon, the others the cell's display text.
        const auto mark = MarkKind(index.data(PurchaseLinesModel::MarkRole).toInt());
        const QRect badge(area.center().x() - 13, area.center().y() - 13, 26, 26);
        const QColor colour = mark == MarkKind::review       ? red
                              : mark == MarkKind::suspicious ? amber
                              : mark == MarkKind::valid      ? green
                                                             : grey;
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(badge, 6, 6);
        if (mark == MarkKind::review || mark == MarkKind::suspicious) {
            paintLineIcon(*painter, mark == MarkKind::review ? LineIcon::Warning : LineIcon::Error,
                          badge.adjusted(5, 5, -5, -5), Qt::white);
        } else {
            painter->setPen(Qt::white);
            QFont font = option.font;
            font.setBold(true);
            painter->setFont(font);
            painter->drawText(badge, Qt::AlignCenter, index.data().toString());
        }
    } else if (column == AmountColumn) {
        // Only a taxable total above 0 gets the teal tint and bold text; 0 or a negative total is
        // grey.
        const bool positive = model->line(index.row()).taxableTotal() > 0;
        const QRect box = area.adjusted(2, 6, -2, -6);
        if (positive)
            painter->fillRect(box, tealTint);
        painter->setPen(positive ? teal : grey);
        QFont font = option.font;
        font.setBold(positive);
        painter->setFont(font);
        painter->drawText(box.adjusted(4, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data().toString());
    } else if (column == RemoveColumn) {
        // A disabled grid shows the cross in grey instead of red.
        if (option.state & QStyle::State_Enabled)
            paintLineIcon(*painter, LineIcon::Delete, removeButtonRect(option.rect).adjusted(4, 4, -4, -4),
                          red);
        else
            paintLineIcon(*painter, LineIcon::Delete, removeButtonRect(option.rect).adjusted(4, 4, -4, -4),
                          grey);
    } else {
        // A refused cell (a non-empty ProblemRole) wins over its confidence tone; otherwise a red
        // or amber tone tints the box, and any other tone leaves the plain border and surface.
        const ConfidenceLook look = confidenceLook(index.data(PurchaseLinesModel::ConfidenceRole).toDouble());
        const bool refused = !index.data(PurchaseLinesModel::ProblemRole).toString().isEmpty();
        const QRect box = area.adjusted(2, 5, -2, -5);
        QColor border = theme::border;
        QColor fill = theme::surface;
        if (refused) {
            border = red;
            fill = redFill;
        } else if (look.tone == ConfidenceTone::red) {
            border = halfOpaque(red);
            fill = redFill;
        } else if (look.tone == ConfidenceTone::amber) {
            border = halfOpaque(amberBorder);
            fill = amberFill;
        }
        painter->setPen(border);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        QRect textBox = box.adjusted(6, 0, -4, 0);
        // The suffix is drawn at the right edge in a bold font at 80 % size, and the value's box
        // then loses its width plus 2 more pixels so the two never overlap.
        if (!look.suffix.isEmpty()) {
            QFont small = option.font;
            small.setPointSizeF(small.pointSizeF() * 0.8);
            small.setBold(true);
            painter->setFont(small);
            painter->setPen(look.tone == ConfidenceTone::red ? darkRed : darkAmber);
            const int width = QFontMetrics(small).horizontalAdvance(look.suffix) + 2;
            painter->drawText(textBox, Qt::AlignRight | Qt::AlignVCenter, look.suffix);
            textBox.setRight(textBox.right() - width - 2);
        }
        painter->setFont(option.font);
        const QString text = index.data().toString();
        // Emptiness is judged on the edit text, not the display text; an empty cell shows its
        // column hint in the disabled colour.
        const bool hint = index.data(Qt::EditRole).toString().isEmpty();
        painter->setPen(hint ? theme::disabledText : theme::textPrimary);
        const QString shown = hint ? columnHint(column) : text;
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetrics(option.font).elidedText(shown, Qt::ElideRight, textBox.width()));
    }
    // Strips come last so they lie over the cell's own painting, still inside the outer save and
    // restore.
    paintStrips(painter, option, index);
    painter->restore();
}

void PurchaseLineDelegate::paintStrips(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    // A row only one band high has no room for strips, so nothing is computed for it.
    if (option.rect.height() <= cellHeight)
        return;
    // paint has already returned for any other model, and this is only called from there.
    const auto *model = qobject_cast<const PurchaseLinesModel *>(index.model());
    // The strips depend on the line and on the model-wide financial mismatch and grand total, so
    // one row's strips can change with another row's figures.
    const QList<ReviewStrip> strips =
        reviewStrips(model->line(index.row()), model->financialMismatch(), model->grandTotal());
    if (strips.isEmpty())
        return;
    // Each cell draws the part of the strips that lies over it.
    painter->save();
    // Only the part of the strips over this cell is drawn; the neighbouring cells draw the rest.
    painter->setClipRect(option.rect);
    const QList<StripGeometry> geometry = stripGeometry(rowRectOf(option, index), strips, option.font);
    for (qsizetype i = 0; i < strips.size(); ++i) {
        const StripColours colours = stripColours(strips[i].kind);
        const QRect box = geometry[i].box;
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.fill);
        painter->drawRoundedRect(box, 4, 4);
        const QRect icon(box.left() + stripPadding, box.center().y() - stripIconSize / 2, stripIconSize,
                         stripIconSize);
        paintLineIcon(*painter, colours.icon, icon, colours.text);
        painter->setPen(colours.text);
        painter->setFont(option.font);
        // The text fills the space from 6 px past the icon to the link's left edge, which
        // stripGeometry sized to fit it.
        const QRect text(icon.right() + 6, box.top(), geometry[i].link.left() - icon.right() - 6,
                         box.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strips[i].text);
        QFont linkFont = option.font;
        linkFont.setUnderline(true);
        linkFont.setBold(true);
        painter->setFont(linkFont);
        painter->drawText(geometry[i].link, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          strips[i].link);
    }
    painter->restore();
}

QSize PurchaseLineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The height is always one band; a row with strips is sized from rowHeight.
    return QSize(columnWidth(index.column()), cellHeight);
}

QWidget *PurchaseLineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    const int column = index.column();
    const QString name = cellAccessibleName(column, index.row());
    const auto *model = qobject_cast<const PurchaseLinesModel *>(index.model());
    // Category is an editable combo whose typing adds no item; its options come from
    // categoryOptions with the store's categories and the line's current category.
    if (column == CategoryColumn || column == ScheduleColumn) {
        auto *box = new QComboBox(parent);
        box->setObjectName(column == CategoryColumn ? QStringLiteral("purchaseCategoryEditor")
                                                    : QStringLiteral("purchaseScheduleEditor"));
        box->setAccessibleName(name);
        if (column == CategoryColumn) {
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(
                categoryOptions(_categories, model ? model->line(index.row()).category : QString()));
            box->lineEdit()->setPlaceholderText(columnHint(column));
            box->lineEdit()->setAccessibleName(name);
            // The line edit, not the box, receives the keys, so the filter goes on it; eventFilter
            // maps it back to the box. createEditor is const, hence the cast.
            box->lineEdit()->installEventFilter(const_cast<PurchaseLineDelegate *>(this));
            // Typing in Category commits at each keystroke, as the plain editors do.
            connect(box->lineEdit(), &QLineEdit::textEdited, this,
                    [this, box] { emit const_cast<PurchaseLineDelegate *>(this)->commitData(box); });
        } else {
            // Schedule items show the label and keep the value as item data, which setModelData
            // writes to the model.
            for (const auto &[value, label] : scheduleOptions())
                box->addItem(label, value);
        }
        // A persistent index stays on the right cell if rows move before the user picks an item.
        const QPersistentModelIndex where(index);
        // A user's choice commits and moves on at once, as Enter does.
        connect(box, &QComboBox::activated, this, [this, box, where] {
            auto *self = const_cast<PurchaseLineDelegate *>(this);
            emit self->commitData(box);
            emit self->advance(where);
        });
        return box;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("purchaseCellEditor"));
    edit->setAccessibleName(name);
    edit->setPlaceholderText(columnHint(column));
    edit->setFrame(false);
    // Every keystroke reaches the entry at once, so the footer and the row's mark follow it.
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit] { emit const_cast<PurchaseLineDelegate *>(this)->commitData(edit); });
    // Only numeric columns with a field get the live check of the typed number.
    if (const auto field = columnField(column); field && isNumericColumn(column)) {
        // A number the line cannot take is said at the cell, as it is typed.
        const auto showProblem = [edit, field = *field](const QString &text) {
            const QString problem = purchaseCellProblem(field, text).value_or(QString());
            edit->setToolTip(problem);
            edit->setAccessibleDescription(problem);
            edit->setStyleSheet(problem.isEmpty() ? QString()
                                                  : QStringLiteral("QLineEdit { background: %1; color: %2; }")
                                                        .arg(redFill.name(), darkRed.name()));
            if (problem.isEmpty())
                QToolTip::hideText();
            else if (edit->isVisible())
                QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), problem, edit);
        };
        // textChanged, unlike textEdited, also fires for text set by setEditorData, so a refused
        // value is flagged as soon as the cell opens.
        connect(edit, &QLineEdit::textChanged, edit, showProblem);
    }
    return edit;
}

void PurchaseLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // An editable box changes its edit text only when it differs; a Schedule box selects the item
    // whose data matches, or the first item when none does (findData gives −1).
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        if (box->isEditable()) {
            if (box->currentText() != text)
                box->setEditText(text);
        } else {
            box->setCurrentIndex(qMax(0, box->findData(text)));
        }
        return;
    }
    // The entry answering the editor's own keystroke must not move its cursor.
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && edit->text() != text)
        edit->setText(text);
}

void PurchaseLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    // An editable box gives its typed text, a Schedule box its item data, a line edit its text;
    // any other editor writes an empty text.
    QString text;
    if (auto *box = qobject_cast<QComboBox *>(editor))
        text = box->isEditable() ? box->currentText() : box->currentData().toString();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    // The model ignores a text that did not change: leaving a cell is no edit.
    model->setData(index, text, Qt::EditRole);
}

void PurchaseLineDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    // Inset 3 px at the sides and 6 px at top and bottom of the top band, never over the strips.
    editor->setGeometry(cellArea(option.rect).adjusted(3, 6, -3, -6));
}

bool PurchaseLineDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Enter, Return and Tab without Shift move on; a repeated key is let through.
        const bool moves =
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab)
            && !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Tab arrives as Key_Backtab; a repeated one, or one outside a view's cell, falls
        // through to the base filter.
        if (key->key() == Qt::Key_Backtab && !key->isAutoRepeat()) {
            QWidget *editor = qobject_cast<QWidget *>(object);
            if (auto *box = qobject_cast<QComboBox *>(editor ? editor->parentWidget() : nullptr))
                editor = box;
            auto *view =
                editor ? qobject_cast<QAbstractItemView *>(editor->parentWidget()->parentWidget()) : nullptr;
            // The cell is found under the editor's centre, in viewport coordinates.
            const QModelIndex index = view ? view->indexAt(editor->geometry().center()) : QModelIndex();
            if (index.isValid()) {
                emit commitData(editor);
                emit backtabbed(index);
                return true;
            }
        }
        if (moves) {
            // A held Enter or Tab is left to the editor and the view instead of moving cell after
            // cell.
            if (key->isAutoRepeat())
                return false;
            QWidget *editor = qobject_cast<QWidget *>(object);
            // The Category drop-down's line edit stands for its box.
            if (auto *box = qobject_cast<QComboBox *>(editor ? editor->parentWidget() : nullptr))
                editor = box;
            auto *view =
                editor ? qobject_cast<QAbstractItemView *>(editor->parentWidget()->parentWidget()) : nullptr;
            if (!view)
                return false;
            const QModelIndex index = view->indexAt(editor->geometry().center());
            if (!index.isValid())
                return false;
            // Committing first puts the editor's text in the model before the view moves on;
            // returning true keeps the key from the editor.
            emit commitData(editor);
            if (key->key() == Qt::Key_Tab)
                emit tabbed(index);
            else
                emit advance(index);
            return true;
        }
    }
    // Every other event, including all other keys, goes to the base filter.
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace tessaro
