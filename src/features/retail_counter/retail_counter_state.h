#pragma once

#include <memory>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "features/billing/lookup_item.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_counter_fields.h"

namespace tessaro {

class MedicineListNotifier;
class PageHost;
class ProviderContainer;
class RetailCheckout;
class RetailCounterPrompts;
class LookupLists;

// The retail counter's bill for the signed-in session. It outlives the counter's page,
// so a bill in progress and the held bills survive a change of page until sign-out.
// Every change goes through one of its operations, which publish it with `changed`
// (`searchTextChanged` for a keystroke in the search) when something did change;
// while a sale is being saved, those that would change its lines do nothing.
class RetailCounterState : public QObject
{
    Q_OBJECT

public:
    RetailCounterState(ProviderContainer &container, LookupLists &lookups, PageHost &host,
                       QObject *parent = nullptr);
    ~RetailCounterState() override;

    ProviderContainer &container() { return _container; }
    const LookupLists &lookups() const { return _lookups; }
    PageHost &host() { return _host; }
    // The counter's medicine search: a list of its own, so what the clerk types here
    // moves no other page's list.
    const std::shared_ptr<MedicineListNotifier> &medicineSearch() const { return _medicineSearch; }
    const RetailCounterFields &fields() const { return _fields; }
    // The checkout and the saving of the sale.
    RetailCheckout &checkout() { return *_checkout; }

    // The counter on show answers the questions of the rules; none while it is away.
    void setPrompts(RetailCounterPrompts *prompts);
    RetailCounterPrompts *prompts() const { return _prompts; }

    // The header's texts as typed; the patient and doctor chosen stay until the field
    // is left.
    void setPatientText(const QString &text);
    void setDoctorText(const QString &text);
    void setAddressText(const QString &text);
    void setRegNoText(const QString &text);
    void setSearchText(const QString &text);
    // The options of the Patient and Doctor fields for `text`.
    QList<LookupItem> patientOptions(const QString &text) const;
    QList<LookupItem> doctorOptions(const QString &text) const;
    // An option taken from the list: its id goes on the bill, its label without the
    // phone part in the field.
    void choosePatient(const LookupItem &customer);
    void chooseDoctor(const LookupItem &doctor);
    // The field lost the focus: its text decides the patient or the doctor.
    void leavePatientField();
    void leaveDoctorField();
    // Saves a new doctor, reloads the lookups and puts the doctor on the bill, keeping the
    // patient chosen. Throws what the save threw; nothing changes then.
    QCoro::Task<void> registerDoctor(QByteArray body);

    // A medicine chosen in the search goes on the bill when it has a price and the header
    // meets its schedule; otherwise a notice or the schedule question says why not.
    // Gives the key of its line when it went on.
    std::optional<qint64> addMedicine(const MedicineItem &medicine);
    // A line with its quantities, put at the end of the bill as it is.
    void appendLine(const PosCartLine &line);
    // A cell typed into: it counts at once, as its commit will count it.
    void editCell(qint64 key, PosCell cell, const QString &text);
    // A cell's text taken as the line's quantity or discount; gives the warning of a
    // quantity past the stock.
    std::optional<QString> commitCell(qint64 key, PosCell cell, const QString &text);
    void removeLine(qint64 key);
    // The first line whose schedule asks for a doctor or Reg.No. that the header no
    // longer has is shown with its question; true then.
    bool scheduleUnmetAtCheckout();

    // A new bill: no lines, the walk-in patient. False while a sale is being saved.
    bool newBill();
    // Parks the bill and starts a new one; gives the parked bill's label.
    std::optional<QString> holdBill();
    // Recalls the held bill, asking first when the counter holds a bill of its own.
    QCoro::Task<void> recallHeldBill(qint64 key);
    void deleteHeldBill(qint64 key);
    // A refused bill (`reference`) back on an empty counter to be corrected and billed
    // as a new sale: its lines, and its patient when the pick list holds them. False,
    // changing nothing, while the counter holds lines of its own or a sale is being saved.
    bool reopenBill(const QList<PosCartLine> &lines, std::optional<qint64> patientId,
                    const QString &reference);
    // The refused bills whose lines are on this counter or held on it.
    QStringList reopenedBills() const;
    // The refused bill whose lines the bill on the counter holds: a sale of them settles
    // it.
    std::optional<QString> reopenedBill() const;

signals:
    // The bill changed: its lines, its parties, its header or its saving.
    void changed();
    // The search text changed, and nothing else did: the counter's options follow it,
    // the rest of the counter has nothing new to draw.
    void searchTextChanged(const QString &text);
    // A fresh bill is on the counter (a new one, after a sale, the last one held): the
    // search starts empty.
    void billStarted();
    // The keyboard focus belongs in the Patient field (a new bill, a held one).
    void patientFocusWanted();
    // The keyboard focus belongs back at the cart (a sale the server refused or that
    // could not be saved stays there to be corrected).
    void cartFocusWanted();

private:
    // The checkout alone marks the sale being saved and starts the bill after it.
    friend class RetailCheckout;
    void setSubmitting(bool submitting);
    // After a sale: a new bill, the focus in the Patient field.
    void startAfterSale();
    // After a sale: the pick lists again, with the next bill number and today's count.
    void reloadLookups();
    // A load of the customers fills an empty Patient field with the walk-in customer and
    // places a name that was typed before the list came.
    void placePatientOnLoadedList(const QList<LookupItem> &customers);
    // A load of the doctors places a doctor's name that was typed before the list came.
    void placeDoctorOnLoadedList();
    void applyWalkInPatient(const QList<LookupItem> &customers);
    void setParty(std::optional<qint64> &id, QString &text, std::optional<qint64> newId,
                  const QString &newText);
    PosCartLine *lineByKey(qint64 key);
    bool doctorGiven() const;
    bool regNoGiven() const;

    ProviderContainer &_container;
    LookupLists &_lookups;
    PageHost &_host;
    std::shared_ptr<MedicineListNotifier> _medicineSearch;
    RetailCounterFields _fields;
    RetailCounterPrompts *_prompts = nullptr;
    std::unique_ptr<RetailCheckout> _checkout;
    // The clerk left the field with a name that no listed party holds (yet).
    bool _patientLeftUnplaced = false;
    bool _doctorLeftUnplaced = false;
};

} // namespace tessaro
