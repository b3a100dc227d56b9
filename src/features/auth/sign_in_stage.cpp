#include "features/auth/sign_in_stage.h"

#include <cmath>

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>

#include "features/auth/aurora_matrix_painter.h"
#include "features/auth/sign_in_card.h"

namespace tessaro {

namespace {

constexpr double perspective = 0.001;

} // namespace

SignInStage::SignInStage(SignInCard *card, double maxTilt, int verticalMargin, QWidget *parent)
    : QGraphicsView(parent)
    , _card(card)
    , _proxy(nullptr)
    , _controller(new QVariantAnimation(this))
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
    // The backdrop changes on every tick, so the whole viewport is drawn anew each time.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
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

    _controller->setStartValue(0.0);
    _controller->setEndValue(1.0);
    _controller->setDuration(cycleMs);
    _controller->setLoopCount(-1);
    connect(_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _animationValue = value.toDouble();
        viewport()->update();
    });
}

bool SignInStage::isAnimating() const
{
    return _controller->state() == QAbstractAnimation::Running;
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
    viewport()->update();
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

void SignInStage::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    layoutCard();
    if (_controller->state() == QAbstractAnimation::Paused)
        _controller->resume();
    else if (_controller->state() == QAbstractAnimation::Stopped)
        _controller->start();
}

void SignInStage::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    // A page pushed over the screen hides it: no ticks are spent on what nobody sees.
    if (_controller->state() == QAbstractAnimation::Running)
        _controller->pause();
}

void SignInStage::drawBackground(QPainter *painter, const QRectF &)
{
    // The backdrop covers the screen, not the scene: it stays put while the card scrolls.
    painter->save();
    painter->resetTransform();
    const QSizeF area = viewport()->size();
    const AuroraMatrixPainter aurora(_animationValue, _mouse.x(), _mouse.y());
    const QImage smooth = aurora.smoothLayer(area);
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
