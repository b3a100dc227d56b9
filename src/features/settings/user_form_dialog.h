#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "shared/widgets/line_icon.h"

class QPushButton;
class QVBoxLayout;

namespace tessaro {

// What the two user dialogs share: the title with its icon, the form, "Cancel" and the
// submit button, which reads a busy label and cannot be pressed while the request
// runs. A failure shows "Error: " with its text and keeps the dialog open.
class UserFormDialog : public QDialog
{
    Q_OBJECT

protected:
    // The shortest password the server takes.
    static constexpr int minPasswordLength = 6;

    UserFormDialog(LineIcon icon, const QString &title, const QString &submitLabel, const QString &prefix,
                   QWidget *noticeHost, QWidget *parent);

    QVBoxLayout *form() const { return _form; }
    QPushButton *submitButton() const { return _submit; }
    QWidget *noticeHost() const { return _noticeHost; }
    bool isSaving() const { return _saving; }
    // For each dialog once its fields exist: Tab walks `fields` in order, then Cancel and
    // the submit button; Enter moves on and sends the form from the last field; the
    // dialog opens in the first field.
    void finishForm(const QList<QWidget *> &fields);
    // Closes the dialog once `request` succeeds, with the green `successNotice` when given.
    QCoro::Task<void> runSubmit(QCoro::Task<void> request, QString busyLabel, QString successNotice);

private:
    QVBoxLayout *_form;
    QPushButton *_cancel;
    QPushButton *_submit;
    QString _submitLabel;
    QPointer<QWidget> _noticeHost;
    bool _saving = false;
};

} // namespace tessaro
