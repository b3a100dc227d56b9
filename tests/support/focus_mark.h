#pragma once

#include <QImage>
#include <QTest>
#include <QWidget>

namespace tessaro::test {

// Whether `control` looks different once the keys bring the focus to it: a control whose
// style sheet took the style's focus frame away and put nothing back looks the same.
inline bool showsFocusMark(QWidget *control)
{
    QWidget *window = control->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    window->setFocus(Qt::OtherFocusReason);
    control->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    if (!control->hasFocus())
        return false;
    QCoreApplication::processEvents();
    return control->grab().toImage() != plain;
}

} // namespace tessaro::test
