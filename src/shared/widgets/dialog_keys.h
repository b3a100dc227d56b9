#pragma once

class QAbstractButton;
class QDialog;

namespace tessaro {

// The Enter key of a form dialog, as a clerk at a keyboard expects it: Enter on a
// focused button presses that button (as Space does); Enter in the form's last field
// presses `submit`; Enter in an earlier field moves on to the next one. In a multi-line
// field Enter does the same and Shift+Enter starts a new line. A button that is
// disabled (work under way) takes no press. Call it once the form's fields exist.
void useFormEnterKeys(QDialog *dialog, QAbstractButton *submit);

} // namespace tessaro
