/*
 * Shows queued notices one at a time in a rounded bar floating near the bottom of a top-level
 * window. The static show() finds or creates the window's single bar as a direct child and
 * enqueues a Notice. showNext() takes the head of the queue, fills the label and button, places
 * and raises the bar, and starts the single-shot timer unless the notice waits for the next
 * action. The timer, a click, the action button and nextActionBegan() all end a notice through
 * dismissCurrent(), which shows the next one or hides the bar when none wait.
 */
#include "shared/widgets/notice_bar.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Distances used by place(): the gap below the bar, the least room kept at each side, and the
// space left above a footer.
constexpr int bottomMargin = 24;
constexpr int sideMargin = 16;
constexpr int gapAboveFooter = 8;
// Dynamic property that keepClear() sets on a footer and place() looks for.
const char *const keepClearProperty = "tessaroNoticeKeepsClear";

} // namespace

NoticeBar::NoticeBar(QWidget *window)
    : QWidget(window)
    , _window(window)
    , _text(plainLabel(this))
    , _action(new QPushButton(this))
    , _timer(new QTimer(this))
{
    setObjectName(QStringLiteral("noticeBar"));
    // Lets the corners outside the rounded shape drawn in paintEvent show the content behind.
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(tr("Notice"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    _text->setObjectName(QStringLiteral("noticeText"));
    _text->setWordWrap(true);
    // Plain text, so a notice is never read as rich text.
    _text->setTextFormat(Qt::PlainText);
    QFont font = _text->font();
    font.setPixelSize(14);
    _text->setFont(font);
    _text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::noticeText.name()));
    layout->addWidget(_text, 1);
    _action->setObjectName(QStringLiteral("noticeAction"));
    _action->setCursor(Qt::PointingHandCursor);
    _action->setFlat(true);
    _action->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                          " font-size: 14px; font-weight: 700; padding: 0 4px; }")
                               .arg(theme::noticeText.name()));
    _action->hide();
    layout->addWidget(_action);
    connect(_action, &QPushButton::clicked, this, &NoticeBar::triggerAction);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &NoticeBar::dismissCurrent);
    window->installEventFilter(this);
    QWidget::hide();
}

QWidget *NoticeBar::hostWindow(QWidget *widget)
{
    // A widget drawn inside a graphics view (the sign-in card) is a window of its own;
    // its notices belong to the window of the view that shows it.
    QWidget *window = widget->window();
    while (auto *proxy = window->graphicsProxyWidget()) {
        // A proxy without a scene, or a scene with no view, stops the climb at the current window.
        const auto views = proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView *>{};
        if (views.isEmpty())
            break;
        window = views.first()->window();
    }
    return window;
}

NoticeBar *NoticeBar::of(QWidget *anyWidgetInWindow)
{
    if (!anyWidgetInWindow)
        return nullptr;
    // Direct children only: the bar is always created as a direct child of this same host window.
    return hostWindow(anyWidgetInWindow)->findChild<NoticeBar *>(QString(), Qt::FindDirectChildrenOnly);
}

void NoticeBar::show(QWidget *anyWidgetInWindow, const QString &text, NoticeKind kind, int durationMs,
                     std::optional<NoticeAction> action, const QColor &background)
{
    if (!anyWidgetInWindow)
        return;
    NoticeBar *bar = of(anyWidgetInWindow);
    if (!bar)
        bar = new NoticeBar(hostWindow(anyWidgetInWindow));
    // Zero and negative values other than untilNextAction fall back to the default; for example 0
    // and -5 both become 4000, while -1 is kept.
    const int duration = durationMs > 0 || durationMs == untilNextAction ? durationMs : defaultDurationMs;
    bar->enqueue({text, kind, duration, background, std::move(action)});
}

void NoticeBar::enqueue(Notice notice)
{
    _waiting.enqueue(std::move(notice));
    // With nothing on show the notice appears at once; behind a timed notice it waits in line.
    if (!_current)
        showNext();
    else if (!isCurrentTimed())
        dismissCurrent(); // the next notice is the next action's
}

void NoticeBar::showNext()
{
    // The queue has drained, so the bar hides and noticeHidden is emitted.
    if (_waiting.isEmpty()) {
        _current.reset();
        QWidget::hide();
        emit noticeHidden();
        return;
    }
    _current = _waiting.dequeue();
    _text->setText(_current->text);
    _text->setAccessibleName(_current->text);
    setAccessibleDescription(_current->text);
    const QString actionLabel = currentActionLabel();
    _action->setText(actionLabel);
    _action->setAccessibleName(actionLabel);
    _action->setVisible(!actionLabel.isEmpty());
    // Placed before showing, so the height follows the new text's wrapping.
    place();
    QWidget::show();
    raise();
    update();
    if (isCurrentTimed())
        _timer->start(_current->durationMs);
    emit noticeShown(_current->text, _current->kind);
}

void NoticeBar::dismissCurrent()
{
    if (!_current)
        return;
    // Stops the timer so a pending timeout cannot end the next notice early.
    _timer->stop();
    _current.reset();
    showNext();
}

void NoticeBar::nextActionBegan(QWidget *anyWidgetInWindow)
{
    NoticeBar *bar = of(anyWidgetInWindow);
    if (bar && bar->_current && !bar->isCurrentTimed())
        bar->dismissCurrent();
}

QString NoticeBar::currentText() const
{
    return _current ? _current->text : QString();
}

NoticeKind NoticeBar::currentKind() const
{
    return _current ? _current->kind : NoticeKind::Neutral;
}

QColor NoticeBar::currentBackground() const
{
    // An invalid colour, the default, means the kind decides.
    if (_current && _current->background.isValid())
        return _current->background;
    return backgroundFor(currentKind());
}

QString NoticeBar::currentActionLabel() const
{
    return _current && _current->action ? _current->action->label : QString();
}

void NoticeBar::triggerAction()
{
    if (!_current || !_current->action)
        return;
    // The notice goes first: the action may show a notice of its own.
    const std::function<void()> run = _current->action->run;
    dismissCurrent();
    if (run)
        run();
}

QColor NoticeBar::backgroundFor(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::Success:
        return theme::success;
    case NoticeKind::Error:
        return theme::error;
    case NoticeKind::Warning:
        return theme::warning;
    case NoticeKind::Accent:
        return theme::primary;
    case NoticeKind::Neutral:
        // Neutral falls through to the shared default colour.
        break;
    }
    return theme::noticeBackground;
}

void NoticeBar::keepClear(QWidget *footer)
{
    footer->setProperty(keepClearProperty, true);
}

void NoticeBar::place()
{
    // Fixed width, narrower only when the window itself is narrower.
    const int width = qMin(theme::noticeWidth, qMax(0, _window->width() - 2 * sideMargin));
    // Height follows the wrapped text at this width when the layout supports it.
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    const int left = (_window->width() - width) / 2;
    int bottom = _window->height() - bottomMargin;
    // Above a footer on show that the bar would otherwise cover.
    for (QWidget *footer : _window->findChildren<QWidget *>()) {
        if (!footer->property(keepClearProperty).toBool() || !footer->isVisibleTo(_window))
            continue;
        const QRect area(footer->mapTo(_window, QPoint(0, 0)), footer->size());
        // Only footers that overlap the bar's columns and start above the current bottom lift it;
        // the highest such footer, less gapAboveFooter, wins.
        if (area.left() < left + width && area.right() >= left && area.top() < bottom)
            bottom = qMin(bottom, area.top() - gapAboveFooter);
    }
    // Clamped to 0 so a bar taller than the room left starts at the window's top edge.
    setGeometry(left, qMax(0, bottom - height), width, height);
}

bool NoticeBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only while a notice is on show; a hidden bar is placed afresh by showNext().
    if (watched == _window && _current) {
        if (event->type() == QEvent::Resize)
            place();
        // A page added to the window later must not cover the notice.
        if (event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), theme::noticeRadius, theme::noticeRadius);
    // Filled with currentBackground(), so a notice's own colour replaces the colour of its kind.
    painter.fillPath(shape, currentBackground());
}

void NoticeBar::mousePressEvent(QMouseEvent *)
{
    // A click puts a notice away early, as a swipe would.
    dismissCurrent();
}

} // namespace tessaro
