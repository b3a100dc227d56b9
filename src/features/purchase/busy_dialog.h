#pragma once

#include <QCloseEvent>
#include <QDialog>

namespace tessaro {

// A dialog that shows an import at work and goes only when the work ends: Esc and the
// window's close button leave it up, so that no second import starts and no typed
// line is replaced behind the clerk's back while the first one runs.
class BusyDialog : public QDialog
{
public:
    using QDialog::QDialog;

    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace tessaro
