#pragma once

#include <QColor>
#include <QWidget>

#include "features/printers/printer_styles.h"

class QPainter;
class QRectF;

namespace tessaro {

// Draws the pictogram of a sheet into `box`: the outlined sheet tinted with `color`
// and four text lines across it.
void paintPaperIcon(QPainter &painter, const QRectF &box, const QColor &color);

// The sheet pictogram, `size` high and 0.7 × `size` wide.
class PaperSizeIcon : public QWidget
{
    Q_OBJECT

public:
    PaperSizeIcon(PaperIcon icon, const QColor &color, int size, QWidget *parent = nullptr);

    void setStyle(PaperIcon icon, const QColor &color);
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaperIcon _icon;
    QColor _color;
};

} // namespace tessaro
