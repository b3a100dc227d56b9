#include "features/doctors/doctor_registration.h"

#include <QJsonValue>

#include "base/number_text.h"
#include "base/typed_number.h"

namespace tessaro {

namespace {

QJsonValue textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

} // namespace

DoctorRegistrationErrors checkDoctorRegistration(const DoctorRegistrationForm &form, DoctorFormMode mode)
{
    DoctorRegistrationErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.name = QStringLiteral("Enter name");
    const QString commission = form.commissionRate.trimmed();
    const bool editing = mode == DoctorFormMode::Edit;
    if (!commission.isEmpty() || editing) {
        const std::optional<double> rate = readTypedDecimal(commission);
        if (!rate)
            errors.commissionRate =
                editing ? QStringLiteral("Enter valid number") : QStringLiteral("Enter a valid number");
        // A commission is a share of the referred sale: outside 0..100 it would pay out
        // more than the sale or take money from the doctor.
        else if (*rate < 0 || *rate > 100)
            errors.commissionRate = QStringLiteral("Enter a rate between 0 and 100");
    }
    return errors;
}

DoctorRegistrationForm doctorFormOf(const DoctorModel &doctor)
{
    return DoctorRegistrationForm{doctor.name, doctor.hospitalName.value_or(QString()),
                                  doctor.licenseId.value_or(QString()), doctor.phone.value_or(QString()),
                                  numberText(doctor.commissionRate)};
}

QJsonObject doctorRegistrationBody(const DoctorRegistrationForm &form)
{
    return QJsonObject{
        {QStringLiteral("name"), form.name.trimmed()},
        {QStringLiteral("phone"), textOrNull(form.phone)},
        {QStringLiteral("hospitalName"), textOrNull(form.hospitalName)},
        {QStringLiteral("licenseId"), textOrNull(form.licenseId)},
        {QStringLiteral("commissionRate"), readTypedDecimal(form.commissionRate).value_or(0)},
    };
}

} // namespace tessaro
