#include "features/doctors/doctor_registration.h"

#include "base/json_text_writer.h"
#include "base/typed_number.h"
#include "features/doctors/commission_view.h"
#include "features/parties/customer_form.h"

namespace tessaro {

DoctorRegistrationErrors checkDoctorRegistration(const DoctorRegistrationForm &form, DoctorFormMode mode)
{
    DoctorRegistrationErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.name = QStringLiteral("Enter name");
    const QString commission = form.commissionRate.trimmed();
    const bool editing = mode == DoctorFormMode::Edit;
    if (!commission.isEmpty() || editing) {
        const std::optional<ExactAmount> rate = readTypedFigure(commission);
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
                                  rateText(doctor.commissionRate)};
}

QByteArray doctorRegistrationBody(const DoctorRegistrationForm &form)
{
    using namespace Qt::Literals::StringLiterals;
    // The keys in the order a JSON object keeps them, as the server has always had them;
    // the rate the exact decimal typed.
    JsonTextWriter writer;
    writer.beginObject();
    writer.key("commissionRate"_L1);
    writer.figure(readTypedFigure(form.commissionRate).value_or(ExactAmount()));
    writer.key("hospitalName"_L1);
    writeTrimmedOrNull(writer, form.hospitalName);
    writer.key("licenseId"_L1);
    writeTrimmedOrNull(writer, form.licenseId);
    writer.key("name"_L1);
    writer.value(QStringView(form.name.trimmed()));
    writer.key("phone"_L1);
    writeTrimmedOrNull(writer, form.phone);
    writer.endObject();
    return writer.take();
}

} // namespace tessaro
