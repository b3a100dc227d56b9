#pragma once

#include <QList>
#include <QWidget>

#include "features/billing/lookup_item.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace tessaro {

class RetailCounterState;
class SuggestionPopup;

// The counter's header: the bill number and date, the Patient, Doctor, Address and
// Reg.No. fields with the option lists of the first two, and the button that registers
// a doctor. Its texts live in the counter's state, so a change of page keeps them.
class RetailCounterHeader : public QWidget
{
    Q_OBJECT

public:
    // `keyWatcher` sees every key of the header's fields first (the counter's keys).
    RetailCounterHeader(RetailCounterState &state, QObject *keyWatcher, QWidget *parent = nullptr);

    QLineEdit *patientField() const { return _patient; }
    QLineEdit *doctorField() const { return _doctor; }
    QLineEdit *addressField() const { return _address; }
    QLineEdit *regNoField() const { return _regNo; }
    QToolButton *addDoctorButton() const { return _addDoctor; }
    SuggestionPopup *patientOptions() const { return _patientPopup; }
    SuggestionPopup *doctorOptions() const { return _doctorPopup; }

    void render();

signals:
    // Enter in the Doctor field: on to the medicine search.
    void doneWithHeader();
    void addDoctorRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *headerField(const QString &objectName, const QString &caption);
    void buildPartyOptions();
    // The option lists follow the text of their field.
    void updatePartyOptions(QLineEdit *field);
    void choosePartyOption(QLineEdit *field, int row);
    // Focus and Enter in the Patient or Doctor field; true when the event was taken.
    bool handlePartyFieldEvent(QLineEdit *field, QEvent *event);

    RetailCounterState &_state;
    QObject *_keyWatcher;
    QLabel *_billNumber = nullptr;
    QLabel *_date = nullptr;
    QLineEdit *_patient = nullptr;
    QLineEdit *_doctor = nullptr;
    QLineEdit *_address = nullptr;
    QLineEdit *_regNo = nullptr;
    QToolButton *_addDoctor = nullptr;
    SuggestionPopup *_patientPopup = nullptr;
    SuggestionPopup *_doctorPopup = nullptr;
    QList<LookupItem> _patientChoices;
    QList<LookupItem> _doctorChoices;
};

} // namespace tessaro
