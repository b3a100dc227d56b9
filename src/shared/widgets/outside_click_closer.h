#pragma once

#include <QObject>
#include <QPointer>

class QDialog;

namespace tessaro {

// Closes a dialog when the user clicks the window beneath it, as a click on the dimmed
// ground around a dialog does elsewhere in the client's look. The click closes the
// dialog and nothing else: the control under it never sees it. The dialog is shown
// modeless, because Qt drops presses on the windows a modal dialog blocks before any
// filter sees them. The dialog owns the closer.
class OutsideClickCloser : public QObject
{
    Q_OBJECT

public:
    explicit OutsideClickCloser(QDialog *dialog);
    ~OutsideClickCloser() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QDialog> _dialog;
};

} // namespace tessaro
