/*
 * Builds one form field: a caption, a styled box holding an icon and either a one-line or a
 * multi-line editor, and an error label underneath. `validate()` runs the stored check, and
 * `showError` puts the result in the error label. `updateFrame` restyles the box's outline from
 * the error text and the editor's focus. It runs after construction, after every error change, and
 * on each focus change, which the event filter catches. Reading, writing and `editor()` go to
 * whichever editor was built, because exactly one of `_line` and `_multi` is set.
 */
#include "features/parties/party_form_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

constexpr int iconSize = 18;
// The field adds its own bottom margin, so fields stacked in a form with no spacing still keep a
// gap between them.
constexpr int spaceBelow = 14;

} // namespace

PartyFormField::PartyFormField(LineIcon icon, const QString &label, const QString &objectName,
                               Options options, QWidget *parent)
    : QWidget(parent)
    , _label(label)
    , _check(std::move(options.check))
{
    setObjectName(objectName + QStringLiteral("Field"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, spaceBelow);
    column->setSpacing(4);

    auto *caption = plainLabel(label, this);
    caption->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(theme::textMuted.name()));
    column->addWidget(caption);

    _box = new QWidget(this);
    _box->setObjectName(QStringLiteral("partyFieldBox"));
    _box->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(_box);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    auto *iconLabel = plainLabel(_box);
    iconLabel->setPixmap(lineIconPixmap(icon, iconSize, theme::textMuted, devicePixelRatioF()));
    iconLabel->setAlignment(Qt::AlignTop);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    const QString editorStyle = QStringLiteral("border: none; background: transparent; font-size: 13px;");
    QWidget *editorWidget = nullptr;
    // Only a count above 1 gives the multi-line editor; 1, 0 or a negative count gives a line
    // edit.
    if (options.lines > 1) {
        _multi = new QPlainTextEdit(_box);
        // Tab moves the focus on rather than typing a tab, so the form's Tab chain passes through
        // this editor.
        _multi->setTabChangesFocus(true);
        _multi->setStyleSheet(editorStyle);
        // Height is lines times line spacing plus 12; for example 3 lines at 16 px spacing give
        // 3*16+12 = 60 px.
        _multi->setFixedHeight(_multi->fontMetrics().lineSpacing() * options.lines + 12);
        editorWidget = _multi;
    } else {
        _line = new QLineEdit(_box);
        _line->setStyleSheet(editorStyle);
        if (options.validator) {
            // Reparenting makes the line edit delete the validator. Only the one-line editor uses
            // the validator and `maxLength`.
            options.validator->setParent(_line);
            _line->setValidator(options.validator);
        }
        if (options.maxLength > 0)
            _line->setMaxLength(options.maxLength);
        editorWidget = _line;
    }
    // For objectName "phone", the editor is "phone", the field "phoneField" and the error label
    // "phoneError".
    editorWidget->setObjectName(objectName);
    editorWidget->setAccessibleName(label);
    editorWidget->setInputMethodHints(options.hints);
    // The field itself watches the editor's focus: while the field is being destroyed,
    // Qt no longer calls its override, so a focus change then reaches nothing of it.
    editorWidget->installEventFilter(this);
    // The buddy lets the caption's mnemonic move focus into the editor.
    caption->setBuddy(editorWidget);
    row->addWidget(editorWidget, 1);
    column->addWidget(_box);

    _error = plainLabel(this);
    _error->setObjectName(objectName + QStringLiteral("Error"));
    _error->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::error.name()));
    _error->hide();
    column->addWidget(_error);
    updateFrame();
}

QString PartyFormField::text() const
{
    return _line ? _line->text() : _multi->toPlainText();
}

void PartyFormField::setText(const QString &text)
{
    if (_line)
        _line->setText(text);
    else
        _multi->setPlainText(text);
}

QWidget *PartyFormField::editor() const
{
    return _line ? static_cast<QWidget *>(_line) : _multi;
}

bool PartyFormField::validate()
{
    // With no check, the message is none: the text passes, and any error shown before is cleared.
    const std::optional<QString> message = _check ? _check(text()) : std::nullopt;
    showError(message);
    return !message;
}

void PartyFormField::showError(const std::optional<QString> &message)
{
    // A message with empty text still makes the label visible. The frame stays uncoloured, because
    // `updateFrame` tests the text, not the visibility.
    _error->setText(message.value_or(QString()));
    _error->setVisible(message.has_value());
    updateFrame();
}

std::optional<QString> PartyFormField::errorText() const
{
    if (_error->isHidden() && _error->text().isEmpty())
        return std::nullopt;
    return _error->text();
}

bool PartyFormField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        updateFrame();
    // Passes the event on to the base filter, so the editor still receives the focus event.
    return QWidget::eventFilter(watched, event);
}

void PartyFormField::updateFrame()
{
    const bool failing = !_error->text().isEmpty();
    const bool focused = editor()->hasFocus();
    // The error colour wins over focus: a focused field with a message keeps the red outline, but
    // at 2 px.
    const QColor color = failing ? theme::error : focused ? theme::primary : theme::border;
    // Width 1 gives padding 1 and width 2 gives padding 0, so border plus padding is 2 px either
    // way.
    const int width = focused ? 2 : 1;
    // The padding shrinks as the border grows, so the text does not jump on focus.
    _box->setStyleSheet(QStringLiteral("QWidget#partyFieldBox { background: #f8fafc; border: %1px solid %2;"
                                       " border-radius: 10px; padding: %3px; }")
                            .arg(width)
                            .arg(color.name())
                            .arg(2 - width));
}

// Each field gets stretch 1, so the fields share the width equally. The row layout, and the fields
// through it, end up owned by `form`.
void addPartyFieldRow(QVBoxLayout *form, std::initializer_list<QWidget *> fields)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(14);
    for (QWidget *field : fields)
        line->addWidget(field, 1);
    form->addLayout(line);
}

PartyFieldOptions amountFieldOptions()
{
    PartyFieldOptions options;
    // Only the keyboard hint is set; there is no check, validator or length limit.
    options.hints = Qt::ImhFormattedNumbersOnly;
    return options;
}

} // namespace tessaro
