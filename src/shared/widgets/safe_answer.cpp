/*
 * Makes one button the dialog's only default and the starting focus, and for a message box also
 * its escape button. It then records that button's object name in the dialog's safeAnswer
 * property.
 */
#include "shared/widgets/safe_answer.h"

#include <QMessageBox>
#include <QPushButton>

namespace tessaro {

void openOnSafeAnswer(QDialog *dialog, QPushButton *answer)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        box->setDefaultButton(answer);
        box->setEscapeButton(answer);
    }
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        button->setDefault(button == answer);
    answer->setFocus(Qt::OtherFocusReason);
    dialog->setProperty("safeAnswer", answer->objectName());
}

} // namespace tessaro
