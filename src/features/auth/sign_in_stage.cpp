#include "features/auth/sign_in_stage.h"

#include <cmath>

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

#include "base/paced_loop.h"
#include "features/auth/sign_in_card.h"

namespace tessaro {

namespace {

constexpr double perspective = 0.001;
// Room kept above and below a control scrolled into view, so its caption and border show.
constexpr int controlMargin = 24;
constexpr int bandFrameMs =
    1000 * SignInStage::particleFramesPerBandFrame / SignInStage::particleFramesPerSecond;

} // namespace

SignInStage::SignInStage(SignInCard *card, double maxTilt, int verticalMargin, QWidget *parent)
    : QGraphicsView(parent)
    , _card(card)
    , _proxy(nullptr)
    , _loop(new PacedLoop(cycleMs, particleFramesPerSecond, this))
    , _maxTilt(maxTilt)
    , _verticalMargin(verticalMargin)
{
    setObjectName(QStringLiteral("signInStage"));
    setAccessibleName(tr("Sign-in backdrop"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Only what moved is drawn anew: the particles' small rectangles on most frames, the
    // turning cross's square on the card, the whole screen when the bands or the tilt move.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // The backdrop covers every pixel it repaints: a fill of the palette's colour under
    // it first would be a second pass over the whole screen on every frame of the bands.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px; }"
        "QScrollBar::handle:vertical { background: rgba(148, 163, 184, 0.45); border-radius: 3px; "
        "min-height: 40px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));

    auto *scene = new QGraphicsScene(this);
    setScene(scene);
    // The card must have no parent widget: a key that no control of the card takes is
    // passed by the proxy up the card's parents, and a parent in this view hands it back
    // to the scene, and so to the proxy, until the stack overflows. The proxy owns the
    // card and deletes it with the scene.
    Q_ASSERT(!_card->parentWidget());
    _card->setAttribute(Qt::WA_TranslucentBackground);
    _proxy = scene->addWidget(_card);
    _proxy->setObjectName(QStringLiteral("signInCardProxy"));
    // The card is drawn from a cached picture, so a tick of the backdrop costs one
    // transformed copy of it; the card's own changes refresh the picture's part they touch.
    _proxy->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    connect(_proxy, &QGraphicsWidget::geometryChanged, this, &SignInStage::layoutCard);
    // Until the stage is shown, the card's own animations wait too.
    _card->setAnimating(false);
    // Tab walks the card's controls inside the proxy, where the application's focus stays
    // on this view: the view follows each control's own focus, or a control below the
    // fold of a low window takes keys out of sight.
    for (QWidget *control : _card->findChildren<QWidget *>())
        control->installEventFilter(this);

    // The pace. The particles rise 100 px per cycle (17 px/s) and their twinkle changes
    // the opacity of dots of 0.5 to 2.5 px radius by at most 130 levels a second: at 20
    // frames a second a particle moves under a pixel and its opacity by under 7 levels.
    // The bands' edges move up to 94 px/s, but under a blur of sigma 50 to 70 px where
    // their colour changes by under 0.25 levels per pixel: at 10 frames a second a step
    // is about 2 colour levels, so they are worked out on every other particle frame.
    connect(_loop, &PacedLoop::frame, this, &SignInStage::advance);
}

bool SignInStage::isAnimating() const
{
    return _loop->isRunning();
}

double SignInStage::bandValue(double animationValue)
{
    const double frames = std::floor(animationValue * cycleMs / bandFrameMs);
    return frames * bandFrameMs / cycleMs;
}

QRegion SignInStage::particleRegion() const
{
    const AuroraMatrixPainter aurora(_animationValue, _mouse.x(), _mouse.y());
    QRegion region;
    for (const AuroraMatrixPainter::Particle &particle : aurora.particles(viewport()->size())) {
        // A pixel of margin for the antialiased edge.
        const double reach = particle.radius + 1;
        region +=
            QRectF(particle.center - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
    }
    return region;
}

void SignInStage::advance(double value)
{
    const bool bandsMoved = bandValue(value) != bandValue(_animationValue);
    _animationValue = value;
    if (bandsMoved) {
        viewport()->update();
        _particlesDrawn = particleRegion();
        return;
    }
    // The particles where they were and where they are now; the rest did not change.
    const QRegion now = particleRegion();
    viewport()->update(now + _particlesDrawn);
    _particlesDrawn = now;
}

QTransform SignInStage::tiltTransform(const QSizeF &cardSize, double tiltX, double tiltY, double maxTilt)
{
    // The 4x4 product perspective * rotateX(a) * rotateY(b), applied to the card's
    // points (z = 0), reduces to this projective 3x3 matrix.
    const double a = -tiltY * maxTilt;
    const double b = tiltX * maxTilt;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    const double cb = std::cos(b);
    const double sb = std::sin(b);
    const QTransform turn(cb, sa * sb, -perspective * ca * sb, //
                          0, ca, perspective * sa,             //
                          0, 0, 1);
    const double cx = cardSize.width() / 2;
    const double cy = cardSize.height() / 2;
    return QTransform::fromTranslate(-cx, -cy) * turn * QTransform::fromTranslate(cx, cy);
}

QPolygonF SignInStage::cardOutlineOnScreen() const
{
    return (_proxy->sceneTransform() * viewportTransform())
        .map(QPolygonF(QRectF(QPointF(0, 0), _proxy->size())));
}

QPointF SignInStage::cardPointOnScreen(const QPointF &pointInCard) const
{
    return (_proxy->sceneTransform() * viewportTransform()).map(pointInCard);
}

void SignInStage::layoutCard()
{
    const QSizeF cardSize = _proxy->size();
    const QSize area = viewport()->size();
    const double sceneWidth = std::max<double>(area.width(), cardSize.width());
    const double sceneHeight = std::max<double>(area.height(), cardSize.height() + 2 * _verticalMargin);
    setSceneRect(0, 0, sceneWidth, sceneHeight);
    const double x = std::round((sceneWidth - cardSize.width()) / 2);
    const double y = std::round(std::max<double>(_verticalMargin, (sceneHeight - cardSize.height()) / 2));
    if (_proxy->pos() != QPointF(x, y))
        _proxy->setPos(x, y);
    // The cached picture of the card has the screen's resolution, so its text stays
    // sharp on scaled screens too.
    const QSize cacheSize = (cardSize * devicePixelRatioF()).toSize();
    if (_proxy->cacheMode() != QGraphicsItem::ItemCoordinateCache || _cacheSize != cacheSize) {
        _cacheSize = cacheSize;
        _proxy->setCacheMode(QGraphicsItem::ItemCoordinateCache, cacheSize);
    }
    applyTilt();
}

void SignInStage::applyTilt()
{
    _proxy->setTransform(tiltTransform(_proxy->size(), _tiltX, _tiltY, _maxTilt));
    // The pointer and the size move the particles too; all of it is drawn anew. The plain
    // backdrop of the first frame has no particles: joinAnimation() finds them.
    viewport()->update();
    if (!_plainBackdrop)
        _particlesDrawn = particleRegion();
}

bool SignInStage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        showControl(static_cast<QWidget *>(watched));
    return QGraphicsView::eventFilter(watched, event);
}

void SignInStage::showControl(QWidget *control)
{
    if (!_card->isAncestorOf(control))
        return;
    const QRectF inCard(control->mapTo(_card, QPoint(0, 0)), control->size());
    ensureVisible(_proxy->mapRectToScene(inCard), 0, controlMargin);
}

void SignInStage::setPointer(const QPointF &position)
{
    _mouse = position;
    const QSize area = viewport()->size();
    // Normalised over the whole screen: -1 at the left and top edges, 1 at the others.
    _tiltX = area.width() > 0 ? position.x() / area.width() * 2 - 1 : 0;
    _tiltY = area.height() > 0 ? position.y() / area.height() * 2 - 1 : 0;
    applyTilt();
}

void SignInStage::mouseMoveEvent(QMouseEvent *event)
{
    // Only hovering moves the card; a drag (selecting text in a field) leaves it still.
    if (event->buttons() == Qt::NoButton)
        setPointer(event->position());
    QGraphicsView::mouseMoveEvent(event);
}

bool SignInStage::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        // The card lies flat again; the backdrop keeps the last pointer position.
        _tiltX = 0;
        _tiltY = 0;
        applyTilt();
    }
    return QGraphicsView::viewportEvent(event);
}

void SignInStage::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    layoutCard();
}

void SignInStage::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // The backdrop stays put while the card scrolls, so the moved pixels are no use.
    viewport()->update();
}

void SignInStage::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    layoutCard();
    _loop->start();
    // The card is no child of the stage, so it is told.
    _card->setAnimating(true);
}

void SignInStage::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    // A page pushed over the screen hides it: no ticks are spent on what nobody sees.
    _loop->stop();
    _card->setAnimating(false);
}

void SignInStage::joinAnimation()
{
    _plainBackdrop = false;
    viewport()->update();
    _particlesDrawn = particleRegion();
}

void SignInStage::drawBackground(QPainter *painter, const QRectF &)
{
    // The backdrop covers the screen, not the scene: it stays put while the card scrolls.
    painter->save();
    painter->resetTransform();
    const QSizeF area = viewport()->size();
    if (_plainBackdrop) {
        AuroraMatrixPainter::paintGround(*painter, area);
        painter->restore();
        if (!_joinQueued) {
            // Queued: it runs once this frame has gone to the screen.
            _joinQueued = true;
            QTimer::singleShot(0, this, &SignInStage::joinAnimation);
        }
        return;
    }
    const AuroraMatrixPainter aurora(_animationValue, _mouse.x(), _mouse.y());
    const QImage smooth =
        _smoothLayer.layer(AuroraMatrixPainter(bandValue(_animationValue), _mouse.x(), _mouse.y()), area);
    // Scaled up under the painter's clip: a frame of the particles alone scales only the
    // small rectangles it repaints.
    AuroraMatrixPainter::drawSmoothLayer(*painter, smooth);
    aurora.paintParticles(*painter, area);

    // Frosted pane: behind the card the backdrop shows without its sharp particles,
    // the way a blur of the backdrop would.
    QPainterPath pane;
    pane.addRoundedRect(QRectF(QPointF(0, 0), _proxy->size()), SignInCard::radius, SignInCard::radius);
    painter->setClipPath((_proxy->sceneTransform() * viewportTransform()).map(pane));
    AuroraMatrixPainter::drawSmoothLayer(*painter, smooth);
    painter->restore();
}

} // namespace tessaro
