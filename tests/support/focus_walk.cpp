#include "support/focus_walk.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace tessaro::test {

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// A button that is part of another control (a field's clear or icon button, a tab
// bar's scroll arrows, a table's corner) and is worked through that control.
bool isPartOfAControl(const QWidget *widget, const QWidget *scope)
{
    for (const QWidget *up = widget->parentWidget(); up && up != scope; up = up->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(up) || qobject_cast<const QComboBox *>(up)
            || qobject_cast<const QAbstractSpinBox *>(up) || qobject_cast<const QTabBar *>(up)
            || qobject_cast<const QAbstractItemView *>(up) || qobject_cast<const QScrollBar *>(up)
            || qobject_cast<const QMenu *>(up))
            return true;
    }
    return false;
}

bool reachedThroughItsGroup(QAbstractButton *button, const QList<QWidget *> &reached)
{
    QList<QAbstractButton *> group;
    if (button->group() && button->group()->exclusive())
        group = button->group()->buttons();
    else if (button->autoExclusive() && button->parentWidget())
        group =
            button->parentWidget()->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (QAbstractButton *member : group) {
        if (member != button && member->isChecked() && reached.contains(member))
            return true;
    }
    // A grid of buttons that is one stop (a calendar's days): left out of the Tab chain
    // on purpose, and walked by the arrows from the sibling that is in it.
    if ((button->focusPolicy() & Qt::TabFocus) || !(button->focusPolicy() & Qt::ClickFocus)
        || !button->parentWidget())
        return false;
    for (auto *sibling :
         button->parentWidget()->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling != button && sibling->metaObject() == button->metaObject() && reached.contains(sibling))
            return true;
    }
    return false;
}

bool isShownIn(const QWidget *widget, const QWidget *scope)
{
    return widget->isVisibleTo(scope) && widget->isVisible();
}

} // namespace

QString describeWidget(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(nothing)");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QStringLiteral(" #") + widget->objectName();
    if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" \"") + widget->accessibleName() + QLatin1Char('"');
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
             button && !button->text().isEmpty())
        text += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    if (widget->parentWidget() && widget->objectName().isEmpty())
        text += QStringLiteral(" in ") + describeWidget(widget->parentWidget());
    return text;
}

namespace {

// A stop the keys rest on that nobody can see: hidden, or of no size. Judged when it has
// the keys, since an editor opened for the focus is gone once the walk has left it.
void noteIfOutOfSight(FocusWalk &walk, const QWidget *stop)
{
    if (!stop->isVisible() || stop->width() <= 0 || stop->height() <= 0)
        walk.outOfSight << QStringLiteral("%1 (%2x%3)").arg(describeWidget(stop), QString::number(stop->width()),
                                                            QString::number(stop->height()));
}

} // namespace

FocusWalk walkFocus(QWidget *window, Qt::Key key, int limit)
{
    FocusWalk walk;
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != window->window()) {
        QTest::keyClick(window, key);
        start = QApplication::focusWidget();
    }
    if (!start)
        return walk;
    // A first focus outside the Tab chain (a page that holds the keys for its function
    // keys) is left once; the walk is of the chain, from the first stop after it.
    if (!(start->focusPolicy() & Qt::TabFocus)) {
        QTest::keyClick(start, key);
        if (!QApplication::focusWidget() || QApplication::focusWidget() == start)
            return walk;
        start = QApplication::focusWidget();
    }
    walk.stops.append(start);
    noteIfOutOfSight(walk, start);
    QWidget *previous = start;
    for (int press = 0; press < limit; ++press) {
        QTest::keyClick(previous, key);
        QWidget *now = QApplication::focusWidget();
        if (!now) {
            walk.lost = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeWindow();
            return walk;
        }
        // A window with one stop comes back to it at once.
        if (now == start) {
            walk.cameBack = true;
            return walk;
        }
        if (now == previous) {
            walk.trap = now;
            return walk;
        }
        walk.stops.append(now);
        noteIfOutOfSight(walk, now);
        previous = now;
    }
    return walk;
}

QStringList focusWalkFaults(QWidget *scope, const FocusWalk &walk)
{
    QStringList faults;
    if (walk.stops.isEmpty())
        return {QStringLiteral("no widget takes the focus")};
    if (walk.trap)
        faults << QStringLiteral("the keys stay in ") + describeWidget(walk.trap);
    else if (!walk.cameBack && walk.lost)
        faults << QStringLiteral("the keys leave the window after ") + describeWidget(walk.stops.last())
                      + QStringLiteral(", for ") + describeWidget(walk.lost);
    else if (!walk.cameBack)
        faults << QStringLiteral("the walk never comes back to %1 in %2 presses, the last on %3")
                      .arg(describeWidget(walk.stops.first()), QString::number(walk.stops.size()),
                           describeWidget(walk.stops.last()));
    QList<QWidget *> reached;
    for (const QPointer<QWidget> &stop : walk.stops) {
        if (!stop)
            continue;
        reached.append(stop);
        if (accessibleName(stop).isEmpty())
            faults << QStringLiteral("no name: ") + describeWidget(stop);
    }
    for (const QString &unseen : walk.outOfSight)
        faults << QStringLiteral("a stop out of sight: ") + unseen;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (!isShownIn(button, scope) || !button->isEnabled() || isPartOfAControl(button, scope))
            continue;
        // The buttons of an exclusive group are one stop, as radio buttons are: Tab
        // reaches the chosen one and the arrows the others.
        if (reachedThroughItsGroup(button, reached))
            continue;
        if (!reached.contains(button))
            faults << QStringLiteral("never reached: ") + describeWidget(button);
    }
    for (QAbstractItemView *view : scope->findChildren<QAbstractItemView *>()) {
        if (!isShownIn(view, scope) || !view->isEnabled() || !(view->focusPolicy() & Qt::TabFocus)
            || isPartOfAControl(view, scope))
            continue;
        const bool inside = std::any_of(reached.cbegin(), reached.cend(), [view](QWidget *stop) {
            return stop == view || view->isAncestorOf(stop);
        });
        if (!inside)
            faults << QStringLiteral("table never reached: ") + describeWidget(view);
    }
    faults.removeDuplicates();
    return faults;
}

QString describeWalk(const FocusWalk &walk)
{
    QStringList names;
    for (const QPointer<QWidget> &stop : walk.stops)
        names << describeWidget(stop);
    return names.join(QStringLiteral("\n    -> "));
}

QStringList focusOrderFaults(const FocusWalk &forward, const FocusWalk &backward)
{
    // Both start on the same widget; the rest comes the other way round. Stops are told
    // apart by what they are, not their address: a table makes its cell editors anew.
    QStringList ahead;
    for (qsizetype i = 1; i < forward.stops.size(); ++i)
        ahead.append(describeWidget(forward.stops.at(i)));
    QStringList back;
    for (qsizetype i = backward.stops.size() - 1; i >= 1; --i)
        back.append(describeWidget(backward.stops.at(i)));
    if (ahead == back)
        return {};
    for (qsizetype i = 0; i < std::min(ahead.size(), back.size()); ++i) {
        if (ahead.at(i) != back.at(i))
            return {QStringLiteral("Shift+Tab differs from Tab at stop %1: %2 against %3")
                        .arg(QString::number(i + 1), back.at(i), ahead.at(i))};
    }
    return {QStringLiteral("Shift+Tab finds %1 stops, Tab %2")
                .arg(QString::number(back.size()), QString::number(ahead.size()))};
}

} // namespace tessaro::test
