#pragma once

#include <QPointer>
#include <QStackedWidget>

namespace tessaro {

// The window's one stack of screens: the home screen at the bottom, chosen by the root,
// and pages pushed over it (registration over sign-in, previews over the shell). A
// pushed page stays on top until it closes itself or the root replaces the home.
class Navigator : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Navigator(QWidget *parent = nullptr);

    // The navigator that shows `widget`, or nullptr.
    static Navigator *of(QWidget *widget);

    QWidget *home() const { return _home; }
    // Replaces the home screen; the old one is deleted. Pushed pages stay on top.
    void setHome(QWidget *home);
    void push(QWidget *page);
    // Removes and deletes `page` (a pushed page).
    void pop(QWidget *page);
    // Removes and deletes every pushed page, so that the home screen is on top.
    void popToHome();
    QWidget *top() const;

signals:
    void homeChanged(QWidget *home);

private:
    QPointer<QWidget> _home;
};

} // namespace tessaro
