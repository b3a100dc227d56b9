/*
 * Keeps a stack of screens in a QStackedWidget, with the home at index 0 and pushed pages after
 * it, and shows the last index after each change. Removed pages are deleted later rather than at
 * once.
 */
#include "shared/widgets/navigator.h"

namespace tessaro {

Navigator::Navigator(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
}

Navigator *Navigator::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

void Navigator::setHome(QWidget *home)
{
    QWidget *old = _home;
    // The new home goes in at index 0 before the old one leaves, so pushed pages keep their places
    // above it.
    insertWidget(0, home);
    _home = home;
    if (old) {
        removeWidget(old);
        old->deleteLater();
    }
    setCurrentWidget(top());
    emit homeChanged(home);
}

void Navigator::push(QWidget *page)
{
    addWidget(page);
    setCurrentWidget(page);
}

void Navigator::pop(QWidget *page)
{
    // The home and widgets not in the stack are ignored.
    if (page == _home || indexOf(page) < 0)
        return;
    removeWidget(page);
    page->deleteLater();
    setCurrentWidget(top());
}

void Navigator::popToHome()
{
    for (int i = count() - 1; i >= 0; --i) {
        QWidget *page = widget(i);
        if (page == _home)
            continue;
        removeWidget(page);
        page->deleteLater();
    }
    setCurrentWidget(top());
}

QWidget *Navigator::top() const
{
    return count() > 0 ? widget(count() - 1) : nullptr;
}

} // namespace tessaro
