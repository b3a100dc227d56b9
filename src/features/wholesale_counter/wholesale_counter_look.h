#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace tessaro {

// The small pieces the wholesale counter's header, grid and footer are drawn with.

// Gives `frame` the look of the counter's rounded white cards, under `objectName`.
void makeB2BCard(QFrame *frame, const QString &objectName);
// A bold caption shown as written, named after its text for screen readers.
QLabel *b2bCaption(const QString &text, QWidget *parent);
// Changes a field's text only when it differs: a redraw while the field is being typed
// in leaves its cursor where it is.
void setB2BFieldText(QLineEdit *field, const QString &text);

} // namespace tessaro
