#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "features/billing/doctor_model.h"

namespace tessaro {

// What the clerk typed into "Register Doctor".
struct DoctorRegistrationForm
{
    QString name;
    QString hospitalName;
    QString licenseId;
    QString phone;
    QString commissionRate = QStringLiteral("0.0");
};

// The messages shown under the inputs; none when the input is fine.
struct DoctorRegistrationErrors
{
    std::optional<QString> name;
    std::optional<QString> commissionRate;

    bool isEmpty() const { return !name && !commissionRate; }
};

// Registering lets an empty rate through (it is sent as 0); editing wants a number.
enum class DoctorFormMode {
    Register,
    Edit,
};

DoctorRegistrationErrors checkDoctorRegistration(const DoctorRegistrationForm &form,
                                                 DoctorFormMode mode = DoctorFormMode::Register);

// The form's texts for a doctor being edited; the rate as its plain number text ("10.0").
DoctorRegistrationForm doctorFormOf(const DoctorModel &doctor);

// The body posted to "/doctors", as JSON text: trimmed texts, null for empty optional
// ones, and the commission as the exact number typed (0 when empty). Only for a form
// that passed the checks.
QByteArray doctorRegistrationBody(const DoctorRegistrationForm &form);

} // namespace tessaro
