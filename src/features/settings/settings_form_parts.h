#pragma once

#include <QList>
#include <QString>

#include "shared/widgets/line_icon.h"

class QCheckBox;
class QColor;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tessaro {

// The form parts the settings sections share. Internal to the settings page.
namespace settingsform {

// A row in which every part takes an equal share of the width, 10 pixels apart.
QWidget *row(const QList<QWidget *> &parts);
inline QWidget *row2(const QList<QWidget *> &parts)
{
    return row(parts);
}
inline QWidget *row3(const QList<QWidget *> &parts)
{
    return row(parts);
}

// A labelled single-line text field; the returned widget holds the caption and the
// field, `edit` receives the field itself.
QWidget *field(const QString &label, QLineEdit *edit, const QString &hint);
// The same for a text of several lines.
QWidget *field(const QString &label, QPlainTextEdit *edit, const QString &hint, int maxLines);
QLineEdit *lineEdit(const QString &objectName, QWidget *parent);
// A hidden password field with an eye button that shows or hides it.
QLineEdit *passwordField(const QString &objectName, QWidget *parent);
QPlainTextEdit *textEdit(const QString &objectName, QWidget *parent);

// A read-only field showing `value` in grey.
QWidget *readOnlyField(const QString &label, const QString &value, const QString &objectName);
// The partner code, read only, with a button that copies it to the clipboard.
QWidget *readOnlyCopyField(const QString &code);

// A bordered tile of fixed width with `label` and an on/off switch; tinted while on.
QCheckBox *toggle(const QString &label, bool value, const QString &objectName);

QPushButton *outlinedButton(const QString &label, LineIcon icon, const QString &objectName);
QPushButton *filledButton(const QString &label, LineIcon icon, const QString &objectName);
QPushButton *iconButton(LineIcon icon, const QColor &color, const QString &tooltip,
                        const QString &objectName);

} // namespace settingsform

} // namespace tessaro
