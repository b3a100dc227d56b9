#pragma once

#include <QAbstractButton>

#include "shared/widgets/line_icon.h"

class QVariantAnimation;

namespace tessaro {

// One choice of business type on the registration card: the icon over the label. The
// chosen tile is cyan-tinted with a cyan border twice as thick, a cyan icon and a bold
// label; the others are dark with a faint border and dim text. The change of
// highlight is animated over 200 ms.
class BusinessTypeTile : public QAbstractButton
{
    Q_OBJECT

public:
    BusinessTypeTile(const QString &value, const QString &label, LineIcon icon, QWidget *parent = nullptr);

    QString value() const { return _value; }
    void setChosen(bool chosen);
    bool isChosen() const { return _chosen; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _value;
    LineIcon _icon;
    bool _chosen = false;
    double _highlight = 0;
    QVariantAnimation *_animation;
};

} // namespace tessaro
