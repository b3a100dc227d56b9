#pragma once

#include <functional>
#include <optional>

#include <QQueue>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace tessaro {

// The colour of a notice: green for a success, red for an error, orange for a warning,
// the accent colour for a short "working on it" note, and the application's dark slate
// when the notice carries no colour of its own.
enum class NoticeKind {
    Neutral,
    Success,
    Error,
    Warning,
    Accent,
};

// A button at the right end of a notice ("RECALL"); pressing it runs `run` and puts the
// notice away.
struct NoticeAction
{
    QString label;
    std::function<void()> run;
};

// The window's one floating notice: short results float above the content, 400
// logical pixels wide near the bottom, with rounded corners and white text. Notices
// wait in line; each stays for its duration (4 seconds unless told otherwise), or one
// shown untilNextAction stays until the next notice, a click on it, or
// dismissCurrent().
class NoticeBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 4000;
    // A duration: what the clerk must act on stays until the next action.
    static constexpr int untilNextAction = -1;

    // Shows `text` in the notice bar of the window that holds `anyWidgetInWindow`
    // (created on first use), after the notices already waiting there. A valid
    // `background` replaces the colour of the kind (a page with colours of its own).
    static void show(QWidget *anyWidgetInWindow, const QString &text, NoticeKind kind = NoticeKind::Neutral,
                     int durationMs = defaultDurationMs, std::optional<NoticeAction> action = std::nullopt,
                     const QColor &background = QColor());
    using QWidget::show;

    // Marks `footer` (a page's bar of totals and actions) as a part notices float above
    // while it is on show, so that a notice never hides a figure or a button there.
    static void keepClear(QWidget *footer);

    // The notice bar of that window, or nullptr while it never showed a notice.
    static NoticeBar *of(QWidget *anyWidgetInWindow);

    bool isShowingNotice() const { return _current.has_value(); }
    // Whether the notice on show goes by itself once its duration is over.
    bool isCurrentTimed() const { return _current && _current->durationMs != untilNextAction; }
    QString currentText() const;
    NoticeKind currentKind() const;
    // The colour the notice on show is drawn in.
    QColor currentBackground() const;
    // The label of the notice's action button; empty when it has none.
    QString currentActionLabel() const;
    // Presses the action button of the notice on show, if it has one.
    void triggerAction();
    int waitingCount() const { return int(_waiting.size()); }

    // Ends the notice on show early; the next one in line follows.
    void dismissCurrent();
    // The clerk's next action began in that window: a notice shown until then goes.
    static void nextActionBegan(QWidget *anyWidgetInWindow);

    static QColor backgroundFor(NoticeKind kind);

signals:
    void noticeShown(const QString &text, tessaro::NoticeKind kind);
    void noticeHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Notice
    {
        QString text;
        NoticeKind kind;
        int durationMs;
        QColor background;
        std::optional<NoticeAction> action;
    };

    explicit NoticeBar(QWidget *window);
    void enqueue(Notice notice);
    void showNext();
    void place();
    static QWidget *hostWindow(QWidget *widget);

    QWidget *_window;
    QLabel *_text;
    QPushButton *_action;
    QTimer *_timer;
    std::optional<Notice> _current;
    QQueue<Notice> _waiting;
};

} // namespace tessaro
