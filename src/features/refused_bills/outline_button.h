#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

namespace tessaro {

// The refused bills' buttons: text in `colour` on white with a thin border, a thicker
// border in that colour when focused. No auto-default: Enter presses the focused one.
QPushButton *outlineButton(const QString &label, const QString &objectName, const QColor &colour,
                           QWidget *parent);

} // namespace tessaro
