/*
 * Builds a row of checkable card buttons, one per entry of paperStyles(). Each card stacks the
 * pictogram, the size, a title and a caption. The current size lives in _value. A click sets it
 * through setValue and then reports it to the optional callback, while a call to setValue from
 * code reports nothing. restyle is the one place that checks and tints the cards. It pairs _cards
 * with paperStyles() by index, so both lists must keep the same order.
 */
#include "features/printers/paper_size_selector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/printers/paper_size_icon.h"
#include "features/printers/printer_styles.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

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
        // card() finds this card again by the size carried in its object name.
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
                .arg(paperCaptionGrey.name()));
        // With mouse events passing through the labels, and the icon below, any click on the card
        // reaches the button.
        for (QLabel *label : {size, title, caption}) {
            label->setAlignment(Qt::AlignCenter);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(label);
        }
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString sizeText = style.size;
        // The lambda owns a copy of the size text. It updates the value before calling the
        // callback.
        connect(card, &QToolButton::clicked, this, [this, sizeText] {
            setValue(sizeText);
            if (_onChanged)
                _onChanged(sizeText);
        });
        _cards.append(card);
        // Equal stretch with the Expanding policy gives each card the same width.
        row->addWidget(card, 1);
    }
    restyle();
}

void PaperSizeSelector::setValue(const QString &value)
{
    _value = value;
    restyle();
}

QAbstractButton *PaperSizeSelector::card(const QString &size) const
{
    for (QAbstractButton *card : _cards) {
        // Compares with the object name built in the constructor. A size that has no card gives
        // nullptr.
        if (card->objectName() == QStringLiteral("paperCard_") + size)
            return card;
    }
    return nullptr;
}

void PaperSizeSelector::restyle()
{
    for (int i = 0; i < _cards.size(); ++i) {
        const PaperStyle &style = paperStyles().at(i);
        const bool chosen = style.size == _value;
        // Re-checks a chosen card even if a click had just toggled it off, and leaves every card
        // unchecked when the value matches none.
        _cards[i]->setChecked(chosen);
        _cards[i]->setStyleSheet(
            chosen
                ? QStringLiteral("QToolButton { background: %1; border: 2px solid %2; border-radius: 10px; }")
                      .arg(styleRgba(style.color, 0.10), style.color.name())
                : QStringLiteral(
                      "QToolButton { background: white; border: 1px solid %1; border-radius: 10px; }")
                      .arg(paperCardBorder.name()));
    }
}

} // namespace tessaro
