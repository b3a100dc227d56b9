#pragma once

class QAbstractButton;
class QDialog;
class QWidget;

namespace tessaro {

// The Enter key of a form dialog, as a clerk at a keyboard expects it: Enter on a
// focused button presses that button (as Space does); Enter in the form's last field
// presses `submit`; Enter in an earlier field moves on to the next one. In a multi-line
// field Enter does the same and Shift+Enter starts a new line. A button that is
// disabled (work under way) takes no press. Call it once the form's fields exist.
void useFormEnterKeys(QDialog *dialog, QAbstractButton *submit);

// Makes the window of `host`, the page a dialog was open over, the one that takes the
// keys again once the dialog has closed. Without a window manager nobody hands the keys
// back, and the page's function keys would stay dead until the next click. Nothing
// happens without a host.
void giveKeysBack(QWidget *host);

} // namespace tessaro
