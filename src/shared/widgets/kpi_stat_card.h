#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;

namespace tessaro {

// One figure tile of the dashboard: an icon in a square tinted with the accent colour,
// a caption and the figure. Several cards in one row share its width evenly.
class KpiStatCard : public QWidget
{
    Q_OBJECT

public:
    KpiStatCard(const QString &label, const QString &value, const QIcon &icon, const QColor &color,
                QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    QString label() const;
    QString value() const;
    QColor color() const { return _color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName();

    QIcon _icon;
    QColor _color;
    QLabel *_label;
    QLabel *_value;
};

} // namespace tessaro
