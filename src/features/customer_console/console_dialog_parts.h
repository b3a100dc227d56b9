#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The buttons the customer console's dialogs share.
namespace tessaro {

// A quiet outlined button: Cancel, Close.
QPushButton *outlinedDialogButton(const QString &text, const QString &objectName, QWidget *parent);
// The dialog's main button, in the page's colour.
QPushButton *filledDialogButton(const QString &text, const QString &objectName, QWidget *parent);

} // namespace tessaro
