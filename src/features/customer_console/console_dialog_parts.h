#pragma once

#include <QString>

#include "features/parties/party_form_field.h"

class QPushButton;
class QWidget;

// The buttons and fields the customer console's dialogs share.
namespace tessaro {

// A quiet outlined button: Cancel, Close.
QPushButton *plainButton(const QString &text, const QString &objectName, QWidget *parent);
// The dialog's main button, in the page's colour.
QPushButton *filledButton(const QString &text, const QString &objectName, QWidget *parent);
// A field that takes an amount.
PartyFieldOptions amountOptions();

} // namespace tessaro
