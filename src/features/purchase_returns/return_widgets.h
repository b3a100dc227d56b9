#pragma once

#include <QString>

class QDialog;
class QLabel;
class QWidget;

namespace tessaro {

// The rounded status chip of a return, as the list and the detail dialog show it.
QLabel *makeStatusChip(const QString &status, QWidget *parent);

// A label over a value in a rounded box; the highlighted one (the money) is red.
QWidget *makeInfoPill(const QString &label, const QString &value, bool highlight, QWidget *parent);

} // namespace tessaro
