#pragma once

#include <QDialog>
#include <QByteArray>

#include <optional>

#include "features/doctors/doctor_registration.h"

class QLabel;
class QLineEdit;

namespace tessaro {

class PrimaryButton;

// "Register Doctor": five inputs checked on saving. The dialog only collects and checks;
// its owner saves the body it asks for and closes it, or calls setSaving(false) when the
// save failed, so what was typed stays. "Cancel" works during a save.
class RegisterDoctorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RegisterDoctorDialog(QWidget *parent = nullptr);
    // "Edit Doctor" opens with the doctor's values and wants a rate.
    RegisterDoctorDialog(DoctorFormMode mode, const std::optional<DoctorModel> &doctor,
                         QWidget *parent = nullptr);

    DoctorFormMode mode() const { return _mode; }

    DoctorRegistrationForm form() const;
    bool isSaving() const { return _saving; }
    void setSaving(bool saving);
    // Runs the checks, shows their messages and, when all pass, marks the dialog as
    // saving and asks for the save. A press during a save does nothing.
    void save();

signals:
    void saveRequested(const QByteArray &body);

private:
    QLineEdit *addInput(const QString &label, const QString &objectName, QLabel **error);

    QLineEdit *_name;
    QLineEdit *_hospital;
    QLineEdit *_license;
    QLineEdit *_phone;
    QLineEdit *_commission;
    QLabel *_nameError = nullptr;
    QLabel *_commissionError = nullptr;
    PrimaryButton *_saveButton;
    bool _saving = false;
    DoctorFormMode _mode = DoctorFormMode::Register;
};

} // namespace tessaro
