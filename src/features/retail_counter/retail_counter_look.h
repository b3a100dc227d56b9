#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace tessaro {

// The small pieces the retail counter's header, grid and footer are drawn with.

// A label showing `text` as written, named after its text for screen readers.
QLabel *posLabel(const QString &text, QWidget *parent, const QString &objectName = {});
// Changes a label's text (an elided label's full text) only when it differs, so a
// redraw touches only what changed.
void setPosLabelText(QLabel *label, const QString &text);
void setPosFieldText(QLineEdit *field, const QString &text);
// The look of the counter's white panels.
QString posPanelStyle();

} // namespace tessaro
