#pragma once

class QDialog;
class QPushButton;

namespace tessaro {

// Makes `answer`, one of `dialog`'s buttons, the question's safe answer, whatever class
// the dialog is (a QMessageBox orders and picks its default button by the platform's
// rules, and would otherwise open on its accept button): it is the only default, the
// message box's escape, and where the focus starts. A quick Enter after a question that
// would book money, delete or settle opens then never takes that action. The dialog
// keeps the answer's object name in its "safeAnswer" property.
void openOnSafeAnswer(QDialog *dialog, QPushButton *answer);

} // namespace tessaro
