#pragma once

#include <QGraphicsView>
#include <QPointF>
#include <QRegion>

#include "features/auth/aurora_matrix_painter.h"

class QGraphicsProxyWidget;

namespace tessaro {
class PacedLoop;
class SignInCard;
} // namespace tessaro

namespace tessaro {

// The stage of the sign-in screens: the animated aurora backdrop over the whole screen
// and, in front of it, the card with the form, turned in perspective a little toward
// the pointer. The card is a real widget drawn through a graphics view, so its fields
// take clicks and keys where they are drawn, tilted or not. When the window is too low
// for the card, the stage scrolls, and it follows the focus from control to control.
class SignInStage : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr int cycleMs = 6000;
    // The particles' frames per second, and how many of their frames the bands keep;
    // the constructor says why these suffice.
    static constexpr int particleFramesPerSecond = 20;
    static constexpr int particleFramesPerBandFrame = 2;

    // `card` must have no parent and must not have been shown; the stage takes it.
    // `maxTilt` is the lean in radians at the screen's edges, `verticalMargin` the space
    // kept above and below.
    SignInStage(SignInCard *card, double maxTilt, int verticalMargin, QWidget *parent = nullptr);

    SignInCard *card() const { return _card; }
    double animationValue() const { return _animationValue; }
    double mouseX() const { return _mouse.x(); }
    double mouseY() const { return _mouse.y(); }
    double tiltX() const { return _tiltX; }
    double tiltY() const { return _tiltY; }
    bool isAnimating() const;
    // Until the stage has shown its first frame, the backdrop is its plain ground: the
    // card is on the screen before the bands have been worked out, which takes longer
    // than the rest of the first frame. The animation joins on the next frame.
    bool showsPlainBackdrop() const { return _plainBackdrop; }
    // The animation value the bands are drawn at: the value held to the bands' slower pace.
    static double bandValue(double animationValue);
    // How often the ground and the bands have been worked out, for checks.
    int smoothLayerBlurCount() const { return _smoothLayer.blurCount(); }

    // The card's turn about its own centre for a card of `cardSize`: perspective entry
    // 0.001, then -tiltY * maxTilt about the horizontal axis and tiltX * maxTilt about
    // the vertical one.
    static QTransform tiltTransform(const QSizeF &cardSize, double tiltX, double tiltY, double maxTilt);
    // Where the card's own rectangle stands on the screen now.
    QPolygonF cardOutlineOnScreen() const;
    // Where a point of the card (in the card's coordinates) is drawn in the viewport now.
    QPointF cardPointOnScreen(const QPointF &pointInCard) const;

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void layoutCard();
    void applyTilt();
    // Scrolls so that `control`, one of the card's, is wholly in view.
    void showControl(QWidget *control);
    void setPointer(const QPointF &position);
    void advance(double value);
    void joinAnimation();
    QRegion particleRegion() const;

    SignInCard *_card;
    QGraphicsProxyWidget *_proxy;
    PacedLoop *_loop;
    double _maxTilt;
    int _verticalMargin;
    double _animationValue = 0;
    QPointF _mouse;
    double _tiltX = 0;
    double _tiltY = 0;
    QSize _cacheSize;
    AuroraSmoothLayerCache _smoothLayer;
    QRegion _particlesDrawn;
    bool _plainBackdrop = true;
    bool _joinQueued = false;
};

} // namespace tessaro
