#pragma once

#include <QHeaderView>

#include "shared/widgets/header_section_painter.h"

namespace tessaro {

// A header whose captions end in an ellipsis where their section is too narrow for them
// ("SHELF/RACK P…"), where a style sheet's sections cut them without a sign. The style
// draws each section's ground; the caption is drawn in the header's font, in the
// model's ForegroundRole colour (else the palette's button text), aligned as the
// header's default alignment says.
class ElidedHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    static constexpr int captionPadding = headerCaptionPadding;

    explicit ElidedHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The caption as section `logicalIndex` shows it now.
    QString shownCaption(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

} // namespace tessaro
