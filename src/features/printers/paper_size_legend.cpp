/*
 * Builds a row of legend chips, one per entry of paperStyles(). Each chip is a rounded white frame
 * holding the sheet pictogram, the size in its colour and the legend text in grey. The chips are
 * packed from the left with 12 px gaps, and each chip's accessible name joins its size and legend
 * text.
 */
#include "features/printers/paper_size_legend.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "features/printers/paper_size_icon.h"
#include "features/printers/printer_styles.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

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
        // The #paperChip selector limits the border to the chip itself. QLabel derives from
        // QFrame, so a bare QFrame rule would also frame the labels inside.
        chip->setStyleSheet(QStringLiteral("QFrame#paperChip { background: white; border: 1px solid %1; "
                                           "border-radius: 14px; }")
                                .arg(paperCardBorder.name()));
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 4, 12, 4);
        chipRow->setSpacing(6);
        chipRow->addWidget(new PaperSizeIcon(style.icon, style.color, 18, chip));
        auto *size = plainLabel(style.size, chip);
        size->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(style.color.name()));
        chipRow->addWidget(size);
        auto *text = plainLabel(style.legendText, chip);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(paperCaptionGrey.name()));
        chipRow->addWidget(text);
        // A screen reader hears one phrase per chip, for example the size followed by a space and
        // its legend text.
        chip->setAccessibleName(style.size + QStringLiteral(" ") + style.legendText);
        row->addWidget(chip);
    }
    // The trailing stretch keeps the chips packed at the left instead of spread across the row.
    row->addStretch(1);
}

} // namespace tessaro
