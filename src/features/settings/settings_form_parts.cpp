/*
 * Factory functions for the settings page's styled inputs, buttons and toggles. lineEdit,
 * passwordField and textEdit make the bare inputs. field and readOnlyField set the placeholder and
 * accessible name and hand the input to captioned, which puts a caption above it.
 * readOnlyCopyField does the same for its field with a copy button beside it. row then lays these
 * wrappers side by side. The wrappers and buttons are returned without a parent until a layout or
 * card takes them, and captioned reparents each input into its own box.
 */
#include "features/settings/settings_form_parts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace settingsform {

namespace {

// One sheet serves both single-line and multi-line fields; on focus the 1-pixel border becomes a
// 2-pixel border in the primary colour.
QString fieldStyle()
{
    return QStringLiteral(
               "QLineEdit, QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
               " padding: 6px 8px; font-size: 13px; color: %3; }"
               "QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %4; }")
        .arg(QColor(0xf8, 0xfa, 0xfc).name(), theme::border.name(), theme::textPrimary.name(),
             theme::primary.name());
}

// Stacks an optional caption over `input` in a margin-free box and reparents `input` into it; an
// empty label gives the input alone, with no caption and no buddy.
QWidget *captioned(const QString &label, QWidget *input)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!label.isEmpty()) {
        // The caption is the field's buddy, so "&" would mark a shortcut letter.
        auto *caption = plainLabel(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")), box);
        caption->setStyleSheet(
            QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(theme::textMuted.name()));
        caption->setBuddy(input);
        column->addWidget(caption);
    }
    input->setParent(box);
    column->addWidget(input);
    return box;
}

// `filled` gives the primary background with white text, and otherwise the surface background with
// primary text; both variants share the primary border and the same disabled and focus looks.
QString buttonStyle(bool filled)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                          " padding: 8px 14px; font-weight: 600; }"
                          "QPushButton:disabled { background: %4; color: %5; border-color: %4; }"
                          "QPushButton:focus { border: 2px solid %6; }")
        .arg(filled ? theme::primary.name() : theme::surface.name(),
             filled ? QStringLiteral("white") : theme::primary.name(), theme::primary.name(),
             theme::disabledFill.name(), theme::disabledText.name(), theme::primaryDark.name());
}

} // namespace

QWidget *row(const QList<QWidget *> &parts)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Stretch 1 on every part splits the width evenly whatever each part holds, so two parts take
    // half each and three take a third each.
    for (QWidget *part : parts)
        layout->addWidget(part, 1);
    return line;
}

QLineEdit *lineEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setStyleSheet(fieldStyle());
    return edit;
}

QLineEdit *passwordField(const QString &objectName, QWidget *parent)
{
    auto *edit = lineEdit(objectName, parent);
    edit->setEchoMode(QLineEdit::Password);
    // The eye sits inside the field at its trailing end.
    QAction *eye =
        edit->addAction(lineIconAsIcon(LineIcon::Eye, theme::textMuted), QLineEdit::TrailingPosition);
    eye->setObjectName(objectName + QStringLiteral("Eye"));
    eye->setToolTip(QStringLiteral("Show password"));
    // Being checkable, the action carries the shown or hidden state that `toggled` reports.
    eye->setCheckable(true);
    // The line edit shows the action as a button of its own with only the icon: a screen
    // reader names it by the button's accessible name, never by the action's tooltip,
    // and hears its checked state as whether the password is shown.
    for (QObject *shownBy : eye->associatedObjects()) {
        if (auto *button = qobject_cast<QAbstractButton *>(shownBy))
            button->setAccessibleName(QStringLiteral("Show password"));
    }
    // Using the edit as context ends the connection when the field is destroyed; true shows the
    // text in plain form and offers to hide it, false hides it again.
    QObject::connect(eye, &QAction::toggled, edit, [edit, eye](bool shown) {
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        eye->setToolTip(shown ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    });
    return edit;
}

QPlainTextEdit *textEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setStyleSheet(fieldStyle());
    // Tab then moves to the next field instead of inserting a tab character, just as it does in
    // the line edits.
    edit->setTabChangesFocus(true);
    return edit;
}

QWidget *field(const QString &label, QLineEdit *edit, const QString &hint)
{
    edit->setPlaceholderText(hint);
    // When there is no caption, the hint is the only text naming the field, so it becomes the
    // accessible name.
    edit->setAccessibleName(label.isEmpty() ? hint : label);
    return captioned(label, edit);
}

QWidget *field(const QString &label, QPlainTextEdit *edit, const QString &hint, int maxLines)
{
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // The height fits `maxLines` lines in the field's font plus 20 pixels for padding and border:
    // a line spacing of 16 and maxLines 3 give 68 pixels. The height is fixed, so longer text
    // scrolls.
    edit->setFixedHeight(lineHeight * maxLines + 20);
    return captioned(label, edit);
}

QWidget *readOnlyField(const QString &label, const QString &value, const QString &objectName)
{
    // The edit is made without a parent; captioned gives it its box.
    auto *edit = new QLineEdit(value);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setAccessibleName(label);
    // The whole value, however narrow the field.
    edit->setToolTip(value);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                       " padding: 6px 8px; font-size: 13px; color: %3; }")
            .arg(QColor(0xf1, 0xf5, 0xf9).name(), theme::border.name(), theme::textMuted.name()));
    return captioned(label, edit);
}

QWidget *readOnlyCopyField(const QString &code)
{
    // The caption also serves as the edit's accessible name.
    const QString label = QStringLiteral("Partner Connection Code (Share to connect)");
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto *edit = new QLineEdit(code, box);
    edit->setObjectName(QStringLiteral("partnerCodeField"));
    edit->setReadOnly(true);
    edit->setAccessibleName(label);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                       " padding: 6px 8px; font-size: 13px; font-weight: 700; color: %3; }")
            .arg(QColor(0xf1, 0xf5, 0xf9).name(), theme::border.name(), theme::primary.name()));
    line->addWidget(edit, 1);
    auto *copy = iconButton(LineIcon::Document, theme::primary, QStringLiteral("Copy Code"),
                            QStringLiteral("copyPartnerCodeButton"));
    copy->setParent(box);
    // The lambda copies the code captured when the field was built, not whatever the edit holds at
    // click time; the button is the connection's context, so the connection ends with it.
    QObject::connect(copy, &QPushButton::clicked, copy, [copy, code] {
        QGuiApplication::clipboard()->setText(code);
        // The notice is anchored on the copy button.
        NoticeBar::show(copy, QStringLiteral("Copied Partner Connection Code to clipboard!"),
                        NoticeKind::Accent);
    });
    line->addWidget(copy);
    return captioned(label, box);
}

QCheckBox *toggle(const QString &label, bool value, const QString &objectName)
{
    auto *tile = new QCheckBox(label);
    tile->setObjectName(objectName);
    tile->setAccessibleName(label);
    tile->setChecked(value);
    // A fixed width keeps the tiles the same size when several share a row.
    tile->setFixedWidth(220);
    tile->setCursor(Qt::PointingHandCursor);
    // The switch sits at the right end of the tile.
    tile->setLayoutDirection(Qt::RightToLeft);
    // The checked rule swaps in a tinted background and a primary border, so the whole tile shows
    // the on state.
    tile->setStyleSheet(
        QStringLiteral("QCheckBox { background: %1; border: 1px solid %2; border-radius: 10px;"
                       " padding: 10px 12px; font-size: 13px; font-weight: 600; color: %3; }"
                       "QCheckBox:checked { background: %4; border-color: %5; }"
                       "QCheckBox:focus { border: 2px solid %5; }")
            .arg(QColor(0xf8, 0xfa, 0xfc).name(), theme::border.name(), theme::textPrimary.name(),
                 QColor(0xe0, 0xf2, 0xf1).name(), theme::primary.name()));
    return tile;
}

QPushButton *outlinedButton(const QString &label, LineIcon icon, const QString &objectName)
{
    // The icon is drawn in the primary colour to match the outlined text, just as filledButton
    // draws it in white to match its own.
    auto *button = new QPushButton(lineIconAsIcon(icon, theme::primary), label);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonStyle(false));
    return button;
}

QPushButton *filledButton(const QString &label, LineIcon icon, const QString &objectName)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, Qt::white), label);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonStyle(true));
    return button;
}

// An icon-only round button: 34 by 34 with a radius of 17 makes a circle, and the tooltip is also
// the accessible name because the button has no text.
QPushButton *iconButton(LineIcon icon, const QColor &color, const QString &tooltip, const QString &objectName)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, color), QString());
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(34, 34);
    // The border stays 1 pixel wide and only changes colour on hover or focus, so the icon does
    // not shift.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent;"
                       " border-radius: 17px; }"
                       "QPushButton:hover, QPushButton:focus { border-color: %1; }")
            .arg(theme::border.name()));
    return button;
}

} // namespace settingsform

} // namespace tessaro
