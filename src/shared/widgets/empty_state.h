#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tessaro {

// What a list shows when it has nothing to show: a large muted icon, a bold title, an
// explanation and, last, an action (usually a button that reloads), centred.
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    // `action` may be null; the empty state takes ownership of it.
    EmptyState(const QIcon &icon, const QString &title, const QString &message, QWidget *action = nullptr,
               QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setMessage(const QString &message);
    QString title() const;
    QString message() const;
    QWidget *action() const { return _action; }

private:
    QLabel *_icon;
    QLabel *_title;
    QLabel *_message;
    QString _messageText;
    QWidget *_action;
};

} // namespace tessaro
