#pragma once

#include <QDialog>

#include "shared/widgets/line_icon.h"

class QHBoxLayout;
class QVBoxLayout;
class QPushButton;

namespace tessaro {

// A short modal question or notice of the shell: an icon and a title, a message, and
// its buttons at the bottom right. Each button closes the dialog with its result.
class ShellAlertDialog : public QDialog
{
    Q_OBJECT

public:
    ShellAlertDialog(LineIcon icon, const QColor &iconColor, const QString &title, const QString &message,
                     QWidget *parent = nullptr);

    // Adds a button that closes the dialog with `result`; the primary one is filled in
    // the accent colour and is the default.
    QPushButton *addButton(const QString &label, const QString &objectName, DialogCode result,
                           bool primary = false);
    // Makes `answer`, one of this dialog's buttons, the question's safe answer: the
    // default, and where the focus starts, however the other buttons look. A quick
    // Enter after the question opens then never takes the action it asks about.
    void setSafeAnswer(QPushButton *answer);
    // Adds `content` under the message, above the buttons.
    void addContent(QWidget *content);

private:
    QVBoxLayout *_content;
    QHBoxLayout *_buttons;
};

} // namespace tessaro
