#pragma once

class QApplication;

namespace tessaro {

// One rule for every button of the client: Enter (or the keypad's Enter) on a focused
// button presses it, as Space does, whatever the button's class, whether it sits in a
// dialog or on a page, and whatever the dialog's default button is. A window's own
// Enter shortcut does not take the key from a focused button. A held-down Enter
// presses once: the keyboard's repeats are swallowed, so one booking is never sent
// twice. A disabled button (work under way) takes no press.
void useEnterOnFocusedButtons(QApplication &app);

} // namespace tessaro
