/*
 * Shows a framed note on one paper size: a pictogram, a bold title and wrapped text, all tinted
 * from the style that paperStyleFor returns. The constructor builds the layout once with a
 * placeholder icon style, then calls setPaperSize. setPaperSize restyles every part in place, so
 * the same box can follow later size changes.
 */
#include "features/printers/paper_size_info_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/printers/paper_size_icon.h"
#include "features/printers/printer_styles.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

PaperSizeInfoBox::PaperSizeInfoBox(const QString &paperSize, QWidget *parent)
    : QFrame(parent)
{
    // The style sheet's selector names this object, so the border and background apply only to
    // this frame and not to the child labels, which are frames too.
    setObjectName(QStringLiteral("paperSizeInfoBox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // This is a placeholder style that the setPaperSize call at the end replaces.
    _icon = new PaperSizeIcon(PaperIcon::mm80, Qt::black, 28, this);
    // Top alignment keeps the icon level with the title when the text wraps onto several lines.
    row->addWidget(_icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    _title = plainLabel(this);
    _text = plainLabel(this);
    _text->setWordWrap(true);
    column->addWidget(_title);
    column->addWidget(_text);
    // A stretch of 1 gives the text column all the spare width.
    row->addLayout(column, 1);
    setPaperSize(paperSize);
}

void PaperSizeInfoBox::setPaperSize(const QString &paperSize)
{
    const PaperStyle &style = paperStyleFor(paperSize);
    _icon->setStyle(style.icon, style.color);
    _title->setText(style.infoTitle);
    _title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(style.color.name()));
    _text->setText(style.infoText);
    _text->setStyleSheet(QStringLiteral("color: %1;").arg(paperCaptionGrey.name()));
    // The background and border are the size's colour at alphas of 0.08 and 0.3.
    setStyleSheet(QStringLiteral("QFrame#paperSizeInfoBox { background: %1; border: 1px solid %2; "
                                 "border-radius: 10px; }")
                      .arg(styleRgba(style.color, 0.08), styleRgba(style.color, 0.3)));
    // Assistive tools get the same title and text that are shown.
    setAccessibleName(style.infoTitle);
    setAccessibleDescription(style.infoText);
}

QString PaperSizeInfoBox::title() const
{
    return _title->text();
}

QString PaperSizeInfoBox::text() const
{
    return _text->text();
}

} // namespace tessaro
