#pragma once

#include <initializer_list>

#include <functional>
#include <optional>

#include <QWidget>

#include "shared/widgets/line_icon.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QValidator;

class QVBoxLayout;

namespace tessaro {

// How a field takes its input.
struct PartyFieldOptions
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    int lines = 1;
    std::function<std::optional<QString>(const QString &)> check;
    // Refuses the characters it does not accept; none accepts everything. The field
    // takes it over.
    QValidator *validator = nullptr;
    int maxLength = 0;
};

// The options of a field that takes an amount: the keyboard offers numbers.
PartyFieldOptions amountFieldOptions();

// The field of the customer, supplier and payment forms: a caption, a filled box with a
// leading icon and a rounded outline (accent and thicker with the focus, red while it
// shows a message), and the check's message under it. Checks run only on validate(),
// which the form calls on submit.
class PartyFormField : public QWidget
{
    Q_OBJECT

public:
    using Options = PartyFieldOptions;

    PartyFormField(LineIcon icon, const QString &label, const QString &objectName, Options options = {},
                   QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString label() const { return _label; }
    // The editor, for tests and focus.
    QWidget *editor() const;
    // Runs the check and shows its message; true when the text passes.
    bool validate();
    void showError(const std::optional<QString> &message);
    std::optional<QString> errorText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateFrame();

    QString _label;
    std::function<std::optional<QString>(const QString &)> _check;
    QWidget *_box;
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_multi = nullptr;
    QLabel *_error;
};

// One line of a party form: the fields side by side, sharing its width equally.
void addPartyFieldRow(QVBoxLayout *form, std::initializer_list<QWidget *> fields);

} // namespace tessaro
