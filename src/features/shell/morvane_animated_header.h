#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

namespace tessaro {

class PacedLoop;

// The product mark at the top of the sidebar: a card with a glowing gold-and-red
// border, a turning cross badge and the wordmark, which wobbles gently and more
// eagerly while the pointer is over it. Purely decorative: it has no action.
class MorvaneAnimatedHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cycleMs = 3000;
    // Frames per second while the pointer is away and while it is over the card; see
    // the constructor for why these suffice.
    static constexpr int restingFramesPerSecond = 15;
    static constexpr int hoveredFramesPerSecond = 60;
    // At rest the cycle is shown as this many fixed frames, drawn once and then copied.
    static constexpr int restingFramesPerCycle = cycleMs * restingFramesPerSecond / 1000;

    explicit MorvaneAnimatedHeader(QWidget *parent = nullptr);

    // Where the animation stands in its cycle, 0 to 1.
    qreal progress() const;
    bool isHovered() const { return _isHovered; }
    bool isAnimating() const;
    int framesPerSecond() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How far the card moves from its place at `progress`.
    static QPointF wobble(qreal progress, bool hovered);
    // The resting frame shown at `progress`, 0 to restingFramesPerCycle - 1.
    static int restingFrame(qreal progress);
    // Paints the header as it stands at `progress` over (0, 0, size).
    void paintFrame(QPainter &painter, qreal progress, bool hovered) const;
    // How many resting frames have been drawn (rather than copied), for checks.
    int restingFramesDrawn() const { return _restingFramesDrawn; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    PacedLoop *_loop;
    bool _isHovered = false;
    QList<QImage> _restingFrames;
    int _restingFramesDrawn = 0;
};

} // namespace tessaro
