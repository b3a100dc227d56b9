#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

namespace tessaro {

// "Action Completed" or "Error Occurred" over the page: a round badge, the title and the
// text in the outcome's colour, and "Dismiss". At most 400 wide.
class PartyResultDialog : public QDialog
{
    Q_OBJECT

public:
    PartyResultDialog(const QString &text, bool failure, QWidget *parent = nullptr);

    bool isFailure() const { return _failure; }
    QString text() const { return _text; }

private:
    QString _text;
    bool _failure;
};

// Shows the result dialog and returns at once; the dialog deletes itself when closed.
void showPartyResult(QWidget *parent, const QString &text, bool failure);

// "Are you sure you want to delete <name>? This action cannot be undone." with "Cancel"
// and a red "Delete". True only for "Delete"; any other way out is a no.
QCoro::Task<bool> confirmPartyDeletion(QWidget *parent, QString title, QString name);

// The caption of a confirmation that names a party in bold; the name is escaped.
QString deletionQuestion(const QString &name);

} // namespace tessaro
