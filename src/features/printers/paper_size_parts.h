#pragma once

#include <functional>

#include <QColor>
#include <QFrame>
#include <QWidget>

#include "features/printers/printer_styles.h"

class QAbstractButton;
class QLabel;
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

// Three chips, 50mm, 80mm and A4, each with its pictogram, size and use.
class PaperSizeLegend : public QWidget
{
    Q_OBJECT

public:
    explicit PaperSizeLegend(QWidget *parent = nullptr);
};

// Three cards side by side; the card of the current size is tinted in its colour.
// A size text that is none of the three highlights no card.
class PaperSizeSelector : public QWidget
{
    Q_OBJECT

public:
    PaperSizeSelector(const QString &value, std::function<void(const QString &)> onChanged,
                      QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return _value; }
    QAbstractButton *card(const QString &size) const;

private:
    void restyle();

    QString _value;
    std::function<void(const QString &)> _onChanged;
    QList<QAbstractButton *> _cards;
};

// A box tinted in the size's colour that says what the size is for.
class PaperSizeInfoBox : public QFrame
{
    Q_OBJECT

public:
    explicit PaperSizeInfoBox(const QString &paperSize, QWidget *parent = nullptr);

    void setPaperSize(const QString &paperSize);
    QString title() const;
    QString text() const;

private:
    PaperSizeIcon *_icon;
    QLabel *_title;
    QLabel *_text;
};

} // namespace tessaro
