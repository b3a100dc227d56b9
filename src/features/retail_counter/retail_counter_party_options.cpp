// The option lists of the Patient and Doctor fields: they follow what is typed, Enter
// or a click takes an option, and leaving a field lets its text decide the party.
#include "features/retail_counter/retail_counter_page.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "features/retail_counter/retail_sale_flow.h"
#include "shared/widgets/suggestion_popup.h"

namespace tessaro {

namespace {

constexpr int partyOptionsWidth = 320;
constexpr int partyOptionsHeight = 200;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void RetailCounterPage::buildPartyOptions()
{
    // The option lists float over the page and never take the focus from their field.
    _patientPopup = new SuggestionPopup(_patient, this, partyOptionsWidth, partyOptionsHeight);
    _patientPopup->setObjectName(QStringLiteral("posPatientOptions"));
    _patientPopup->setAccessibleName(QStringLiteral("Patient options"));
    _doctorPopup = new SuggestionPopup(_doctor, this, partyOptionsWidth, partyOptionsHeight);
    _doctorPopup->setObjectName(QStringLiteral("posDoctorOptions"));
    _doctorPopup->setAccessibleName(QStringLiteral("Doctor options"));
    connect(_patientPopup, &SuggestionPopup::chosen, this,
            [this](int row) { choosePartyOption(_patient, row); });
    connect(_doctorPopup, &SuggestionPopup::chosen, this,
            [this](int row) { choosePartyOption(_doctor, row); });
    // Installed again so that the page sees Enter before the option list does.
    watchKeys(_patient);
    watchKeys(_doctor);
}

bool RetailCounterPage::handlePartyFieldEvent(QLineEdit *field, QEvent *event)
{
    SuggestionPopup *popup = field == _patient ? _patientPopup : _doctorPopup;
    if (event->type() == QEvent::FocusIn) {
        updatePartyOptions(field);
    } else if (event->type() == QEvent::FocusOut) {
        if (field == _patient)
            _flow.leavePatientField();
        else
            _flow.leaveDoctorField();
    } else if (event->type() == QEvent::KeyPress && popup->isOpen()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (isEnter(key)) {
            // The highlighted option, then on: Patient to Doctor, Doctor to the search.
            choosePartyOption(field, popup->currentRow());
            popup->dismiss();
            emit field->returnPressed();
            return true;
        }
    }
    return false;
}

void RetailCounterPage::updatePartyOptions(QLineEdit *field)
{
    const bool patient = field == _patient;
    QList<LookupItem> &choices = patient ? _patientChoices : _doctorChoices;
    choices = patient ? _flow.patientOptions(field->text()) : _flow.doctorOptions(field->text());
    QStringList labels;
    labels.reserve(choices.size());
    for (const LookupItem &item : std::as_const(choices))
        labels << item.name.toUpper();
    (patient ? _patientPopup : _doctorPopup)->setSuggestions(labels);
}

void RetailCounterPage::choosePartyOption(QLineEdit *field, int row)
{
    const QList<LookupItem> &choices = field == _patient ? _patientChoices : _doctorChoices;
    if (row < 0 || row >= choices.size())
        return;
    const LookupItem chosen = choices[row];
    if (field == _patient)
        _flow.choosePatient(chosen);
    else
        _flow.chooseDoctor(chosen);
}

} // namespace tessaro
