#pragma once

#include <QObject>
#include <QPointer>

class QDialog;

namespace tessaro {

// Closes a dialog when the user presses the mouse anywhere outside it, as the returns
// dialogs do; the press that closes it reaches nothing else. Such a dialog is shown
// non-modal, because Qt drops presses on the windows a modal dialog blocks before any
// filter sees them.
class OutsideClickCloser : public QObject
{
    Q_OBJECT

public:
    // Watches the application while `dialog` lives; owned by the dialog.
    explicit OutsideClickCloser(QDialog *dialog);
    ~OutsideClickCloser() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QDialog> _dialog;
};

} // namespace tessaro
