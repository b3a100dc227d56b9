/*
 * Paper-size widgets for the printer settings: a painted sheet pictogram, a legend row of chips, a
 * selector of clickable cards and an info box. Every one of them takes its size texts, colours and
 * captions from paperStyles() or paperStyleFor(), so those entries decide what is shown.
 * PaperSizeIcon paints through paintPaperIcon and is embedded in the other three widgets. The
 * selector keeps the current size and restyles its cards on every change. The info box is refilled
 * through setPaperSize.
 */
#include "features/printers/paper_size_parts.h"
#include "shared/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Caption grey and card border colour shared by every widget in this file.
const QColor greyText(0x64, 0x74, 0x8B);
const QColor lightBorder(0xE2, 0xE8, 0xF0);

// Formats a colour with a fractional alpha for a style sheet. The alpha is scaled to 0–255 and cut
// toward zero, so 0.10 gives 25, 0.08 gives 20 and 0.3 gives 76.
QString rgba(const QColor &color, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(int(alpha * 255));
}

} // namespace

void paintPaperIcon(QPainter &painter, const QRectF &box, const QColor &color)
{
    // save and restore leave the caller's pen, brush and render hints as they were once the icon
    // is drawn.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.15);
    // Insetting by half the 1.2 pen width keeps the stroked outline inside box instead of clipping
    // at its edges.
    const QRectF sheet = box.adjusted(0.6, 0.6, -0.6, -0.6);
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(sheet, 2, 2);
    QColor line = color;
    line.setAlphaF(0.5);
    painter.setPen(QPen(line, 1.0));
    // Draws four lines at 1/6 to 4/6 of the height, all centred. The third is half the width and
    // the others are 80 %. For a box 13 wide, a full line is 10.4 wide starting 1.3 in, and the
    // third is 6.5 wide starting 3.25 in.
    for (int i = 1; i <= 4; ++i) {
        const double width = box.width() * (i == 3 ? 0.5 : 0.8);
        const double y = box.top() + box.height() * i / 6.0;
        const double left = box.left() + (box.width() - width) / 2;
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
    painter.restore();
}

PaperSizeIcon::PaperSizeIcon(PaperIcon icon, const QColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , _icon(icon)
    , _color(color)
{
    // The width is 70 % of the height, rounded: 18 gives 13×18, 28 gives 20×28 and 32 gives 22×32.
    setFixedSize(qRound(size * 0.7), size);
}

void PaperSizeIcon::setStyle(PaperIcon icon, const QColor &color)
{
    // Skips the repaint when neither the icon nor the colour changed.
    if (icon == _icon && color == _color)
        return;
    _icon = icon;
    _color = color;
    update();
}

void PaperSizeIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Paints across the whole widget, whose size was fixed in the constructor.
    paintPaperIcon(painter, rect(), _color);
}

PaperSizeLegend::PaperSizeLegend(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paperSizeLegend"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (const PaperStyle &style : paperStyles()) {
        auto *chip = new QFrame(this);
        chip->setObjectName(QStringLiteral("paperChip"));
        // As in the chip rule elsewhere, the #paperChip selector keeps this border off the labels,
        // which are QFrames too.
        chip->setStyleSheet(QStringLiteral("QFrame#paperChip { background: white; border: 1px solid %1; "
                                           "border-radius: 14px; }")
                                .arg(lightBorder.name()));
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 4, 12, 4);
        chipRow->setSpacing(6);
        chipRow->addWidget(new PaperSizeIcon(style.icon, style.color, 18, chip));
        auto *size = plainLabel(style.size, chip);
        size->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(style.color.name()));
        chipRow->addWidget(size);
        auto *text = plainLabel(style.legendText, chip);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(greyText.name()));
        chipRow->addWidget(text);
        chip->setAccessibleName(style.size + QStringLiteral(" ") + style.legendText);
        row->addWidget(chip);
    }
    // The stretch keeps the chips at the left edge.
    row->addStretch(1);
}

PaperSizeSelector::PaperSizeSelector(const QString &value, std::function<void(const QString &)> onChanged,
                                     QWidget *parent)
    : QWidget(parent)
    , _value(value)
    , _onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("paperSizeSelector"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const PaperStyle &style : paperStyles()) {
        auto *card = new QToolButton(this);
        // The object name carries the size so that card() can find this card later.
        card->setObjectName(QStringLiteral("paperCard_") + style.size);
        card->setCheckable(true);
        card->setAccessibleName(style.size + QStringLiteral(" ") + style.selectorTitle);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        card->setMinimumHeight(104);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(2);
        auto *icon = new PaperSizeIcon(style.icon, style.color, 32, card);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto *size = plainLabel(style.size, card);
        size->setStyleSheet(
            QStringLiteral("font-weight: bold; color: %1; background: transparent; border: none;")
                .arg(style.color.name()));
        auto *title = plainLabel(style.selectorTitle, card);
        title->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        auto *caption = plainLabel(style.selectorCaption, card);
        caption->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px; background: transparent; border: none;")
                .arg(greyText.name()));
        // The labels, and the icon below, let mouse events through, so a click anywhere on the
        // card reaches the button.
        for (QLabel *label : {size, title, caption}) {
            label->setAlignment(Qt::AlignCenter);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(label);
        }
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Each card's lambda captures its own copy of the size text.
        const QString sizeText = style.size;
        connect(card, &QToolButton::clicked, this, [this, sizeText] {
            // The value is set and the cards restyled before the callback runs, so value() already
            // returns the new size inside it.
            setValue(sizeText);
            if (_onChanged)
                _onChanged(sizeText);
        });
        _cards.append(card);
        // Stretch 1 with the Expanding policy gives every card an equal share of the row.
        row->addWidget(card, 1);
    }
    // Checks the card of the initial value. An unknown value leaves every card unchecked.
    restyle();
}

void PaperSizeSelector::setValue(const QString &value)
{
    // Does not call the callback; only a click reports a change.
    _value = value;
    restyle();
}

QAbstractButton *PaperSizeSelector::card(const QString &size) const
{
    // Matches on the object name set in the constructor. An unknown size returns nullptr.
    for (QAbstractButton *card : _cards) {
        if (card->objectName() == QStringLiteral("paperCard_") + size)
            return card;
    }
    return nullptr;
}

void PaperSizeSelector::restyle()
{
    for (int i = 0; i < _cards.size(); ++i) {
        // Relies on _cards being filled in the order of paperStyles(), so index i names the same
        // size in both.
        const PaperStyle &style = paperStyles().at(i);
        const bool chosen = style.size == _value;
        // A click on the already chosen checkable card would uncheck it; this checks it again and
        // keeps the check state in step with a value set from code.
        _cards[i]->setChecked(chosen);
        // The chosen card gets a 10 % tint of its colour with a 2 px border in full colour. The
        // others are white with a 1 px grey border.
        _cards[i]->setStyleSheet(
            chosen
                ? QStringLiteral("QToolButton { background: %1; border: 2px solid %2; border-radius: 10px; }")
                      .arg(rgba(style.color, 0.10), style.color.name())
                : QStringLiteral(
                      "QToolButton { background: white; border: 1px solid %1; border-radius: 10px; }")
                      .arg(lightBorder.name()));
    }
}

PaperSizeInfoBox::PaperSizeInfoBox(const QString &paperSize, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("paperSizeInfoBox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Placeholder icon and colour; setPaperSize at the end of the constructor replaces them.
    _icon = new PaperSizeIcon(PaperIcon::mm80, Qt::black, 28, this);
    row->addWidget(_icon, 0, Qt::AlignTop);
    // The column has no parent of its own; addLayout below adopts it.
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    _title = plainLabel(this);
    _text = plainLabel(this);
    _text->setWordWrap(true);
    column->addWidget(_title);
    column->addWidget(_text);
    row->addLayout(column, 1);
    // Fills the icon, texts and tint for the initial size.
    setPaperSize(paperSize);
}

void PaperSizeInfoBox::setPaperSize(const QString &paperSize)
{
    const PaperStyle &style = paperStyleFor(paperSize);
    _icon->setStyle(style.icon, style.color);
    _title->setText(style.infoTitle);
    _title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(style.color.name()));
    _text->setText(style.infoText);
    _text->setStyleSheet(QStringLiteral("color: %1;").arg(greyText.name()));
    // Tints the background at 8 % and the border at 30 % of the size's colour. The
    // #paperSizeInfoBox selector keeps both off the child labels.
    setStyleSheet(QStringLiteral("QFrame#paperSizeInfoBox { background: %1; border: 1px solid %2; "
                                 "border-radius: 10px; }")
                      .arg(rgba(style.color, 0.08), rgba(style.color, 0.3)));
    // The accessible name and description mirror the visible title and text.
    setAccessibleName(style.infoTitle);
    setAccessibleDescription(style.infoText);
}

QString PaperSizeInfoBox::title() const
{
    // Returns the title shown, which is the one set by the last setPaperSize.
    return _title->text();
}

QString PaperSizeInfoBox::text() const
{
    return _text->text();
}

} // namespace tessaro
