/*
 * Builds a modal form of five labelled line edits, prefilled from a doctor when one is given. The
 * Save button or Enter in any input runs save(). save() validates through checkDoctorRegistration,
 * shows the name and commission messages, and emits the request body only when every check passes.
 * setSaving toggles the busy state, and the owner uses it to reopen editing after a failed save.
 */
#include "features/doctors/register_doctor_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/primary_button.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

// Delegates to the full constructor in Register mode with no doctor, so every input starts from an
// empty DoctorRegistrationForm.
RegisterDoctorDialog::RegisterDoctorDialog(QWidget *parent)
    : RegisterDoctorDialog(DoctorFormMode::Register, std::nullopt, parent)
{}

RegisterDoctorDialog::RegisterDoctorDialog(DoctorFormMode mode, const std::optional<DoctorModel> &doctor,
                                           QWidget *parent)
    : QDialog(parent)
    , _mode(mode)
{
    // Editing changes only the title, the phone caption and the save text here. The mode itself is
    // what save() hands to the checks.
    const bool editing = mode == DoctorFormMode::Edit;
    const QString title = editing ? QStringLiteral("Edit Doctor") : QStringLiteral("Register Doctor");
    setObjectName(QStringLiteral("registerDoctorDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setMaximumWidth(460);
    setMinimumWidth(400);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }"
                                 "QLineEdit { border: 1px solid %2; border-radius: 6px; padding: 7px 9px;"
                                 " font-size: 13px; }"
                                 "QLineEdit:focus { border-color: %3; }")
                      .arg(theme::surface.name(), theme::border.name(), theme::primary.name()));

    // The layout must exist before any addInput call, because addInput fetches layout() and
    // static_casts it to QVBoxLayout.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(6);
    auto *heading = plainLabel(title, this);
    heading->setObjectName(QStringLiteral("registerDoctorHeading"));
    heading->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
    layout->addWidget(heading);
    layout->addSpacing(8);

    // Only the name and the commission get error labels; nullptr makes addInput skip them. save()
    // writes to both labels, so they must be created here.
    _name = addInput(QStringLiteral("Doctor Name *"), QStringLiteral("doctorNameInput"), &_nameError);
    _hospital =
        addInput(QStringLiteral("Hospital / Clinic Name"), QStringLiteral("doctorHospitalInput"), nullptr);
    _license = addInput(QStringLiteral("License ID"), QStringLiteral("doctorLicenseInput"), nullptr);
    _phone = addInput(editing ? QStringLiteral("Phone") : QStringLiteral("Phone Number"),
                      QStringLiteral("doctorPhoneInput"), nullptr);
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _commission = addInput(QStringLiteral("Commission Rate (%)"), QStringLiteral("doctorCommissionInput"),
                           &_commissionError);
    // Without a doctor, a default-constructed form leaves every input empty.
    const DoctorRegistrationForm initial = doctor ? doctorFormOf(*doctor) : DoctorRegistrationForm{};
    _name->setText(initial.name);
    _hospital->setText(initial.hospitalName);
    _license->setText(initial.licenseId);
    _phone->setText(initial.phone);
    _commission->setText(initial.commissionRate);
    _commission->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    layout->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("registerDoctorCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    // Auto-default is turned off so Cancel can never become the default button that Enter would
    // press.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    const QString saveText = editing ? QStringLiteral("Update Doctor") : QStringLiteral("Save Doctor");
    _saveButton = new PrimaryButton(saveText, this);
    _saveButton->setObjectName(QStringLiteral("registerDoctorSave"));
    _saveButton->setAccessibleName(saveText);
    _saveButton->setOnPressed([this] { save(); });
    buttons->addWidget(_saveButton);
    layout->addLayout(buttons);

    // Enter in any input saves, as the main button would.
    for (QLineEdit *input : {_name, _hospital, _license, _phone, _commission})
        connect(input, &QLineEdit::returnPressed, this, &RegisterDoctorDialog::save);
}

// Appends the caption, the input, the optional error label and 4 px of spacing to the dialog's
// column. The call order of addInput is therefore the on-screen order of the fields.
QLineEdit *RegisterDoctorDialog::addInput(const QString &label, const QString &objectName, QLabel **error)
{
    auto *caption = plainLabel(label, this);
    caption->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(theme::textMuted.name()));
    auto *input = new QLineEdit(this);
    input->setObjectName(objectName);
    input->setAccessibleName(label);
    // Making the input the caption's buddy lets the caption give focus to its input.
    caption->setBuddy(input);
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->addWidget(caption);
    box->addWidget(input);
    // The label stays hidden until save() has a message for it. Its object name extends the
    // input's, for example "doctorNameInputError".
    if (error) {
        *error = plainLabel(this);
        (*error)->setObjectName(objectName + QStringLiteral("Error"));
        (*error)->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::error.name()));
        (*error)->hide();
        box->addWidget(*error);
    }
    box->addSpacing(4);
    return input;
}

DoctorRegistrationForm RegisterDoctorDialog::form() const
{
    // Aggregate initialisation is positional, so this order must follow DoctorRegistrationForm's
    // member order: name, hospital, license, phone, rate.
    return DoctorRegistrationForm{_name->text(), _hospital->text(), _license->text(), _phone->text(),
                                  _commission->text()};
}

void RegisterDoctorDialog::setSaving(bool saving)
{
    _saving = saving;
    // The flag, the dialog's busy mark and the button's loading look all change together, so they
    // never disagree.
    markDialogWorkUnderWay(this, saving);
    _saveButton->setLoading(saving);
}

void RegisterDoctorDialog::save()
{
    // Both the button and Enter lead here, so this guard stops a second body being emitted while
    // the first is being saved.
    if (_saving)
        return;
    const DoctorRegistrationForm typed = form();
    const DoctorRegistrationErrors errors = checkDoctorRegistration(typed, _mode);
    // The accessible name follows the text, so a screen reader announces the message. The label
    // shows only when a message exists.
    const auto show = [](QLabel *label, const std::optional<QString> &message) {
        label->setText(message.value_or(QString()));
        label->setAccessibleName(message.value_or(QString()));
        label->setVisible(message.has_value());
    };
    // Both labels are rewritten on every attempt, so a message for a field that has since been
    // corrected disappears.
    show(_nameError, errors.name);
    show(_commissionError, errors.commissionRate);
    if (!errors.isEmpty())
        return;
    // The dialog is marked as saving before the signal. A connected slot that fails at once and
    // calls setSaving(false) therefore ends with editing enabled, not stuck busy.
    setSaving(true);
    emit saveRequested(doctorRegistrationBody(typed));
}

} // namespace tessaro
