#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace tessaro::test {

// Where Tab (or Shift+Tab) takes the keyboard focus in a window, from the widget that
// has it, press by press, until it comes back there.
struct FocusWalk
{
    QList<QPointer<QWidget>> stops; // the first focus first
    bool cameBack = false;
    // A widget that kept the focus across a press: the keys walk inside it and never
    // leave (a table walking its cells).
    QPointer<QWidget> trap;
    // Where the keys went when no widget had them any more: a popup or another window.
    QPointer<QWidget> lost;
    // The stops that were hidden or of no size when they had the keys, as described.
    QStringList outOfSight;
};

// Walks `window` with `key` (Qt::Key_Tab or Qt::Key_Backtab) from its focus widget, at
// most `limit` presses.
FocusWalk walkFocus(QWidget *window, Qt::Key key, int limit = 600);

// What keeps a keyboard user from working `scope` along `walk`: a trap, a walk that
// never comes back, a stop without a name for screen readers, a stop hidden or of no
// size, and an enabled button
// or a table on show inside `scope` that the walk never reaches.
QStringList focusWalkFaults(QWidget *scope, const FocusWalk &walk);

// The same stops the other way round, as a Shift+Tab walk should find them.
QStringList focusOrderFaults(const FocusWalk &forward, const FocusWalk &backward);

// The stops of `walk`, one a line, for a failure message.
QString describeWalk(const FocusWalk &walk);

// A widget as a failure message names it.
QString describeWidget(const QWidget *widget);

} // namespace tessaro::test
