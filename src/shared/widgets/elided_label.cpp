#include "shared/widgets/elided_label.h"

#include <QEvent>

namespace tessaro {

namespace {

// Room for a letter or two and the ellipsis.
constexpr int narrowest = 24;

} // namespace

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Not Ignored: a box layout places a row of Ignored widgets as if each were zero
    // wide, so fixed-width captions in a row were drawn over each other. A narrow hint
    // keeps the label from ever asking its layout for more room.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    _full = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    return {qMax(narrowest, minimumWidth()), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {narrowest, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A style sheet may change the font after the text was cut.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    // Until its layout gives it a width, the label shows all of its text.
    if (!isVisible()) {
        if (text() != _full)
            setText(_full);
        return;
    }
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, qMax(0, room));
    if (shown != text())
        setText(shown);
}

} // namespace tessaro
