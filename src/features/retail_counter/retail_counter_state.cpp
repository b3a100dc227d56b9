/*
 * Holds the counter's bill, its header and its held bills, and applies the rules to them. Each
 * operation edits `_fields` and emits `changed` only when something differs; the exceptions are
 * `commitCell`, `startAfterSale` and `registerDoctor`, which emit without comparing. The Patient
 * and Doctor texts are matched against the lookup lists when their field is left. A name left
 * before the lists hold a match is flagged and tried again when the lists load. `posSubmitting`,
 * set only by the friend `RetailCheckout`, freezes the lines while a sale is saved. Questions to
 * the clerk go through `_prompts`, which may be null, so every use checks it first.
 */
#include "features/retail_counter/retail_counter_state.h"

#include <algorithm>
#include <tuple>

#include "base/assign_changed.h"
#include "features/billing/billing_repository.h"
#include "features/billing/party_lookup.h"
#include "features/lookups/lookup_lists.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/held_bill.h"
#include "features/retail_counter/pos_medicine_search.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_checkout.h"
#include "features/retail_counter/retail_counter_prompts.h"
#include "shared/session/page_host.h"

namespace tessaro {

// The search list is one of its own, so counter typing moves no other page's list; the checkout
// gets a reference back to this state.
RetailCounterState::RetailCounterState(ProviderContainer &container, LookupLists &lookups, PageHost &host,
                                       QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
    , _medicineSearch(MedicineListNotifier::searchOfItsOwn(container))
    , _checkout(std::make_unique<RetailCheckout>(*this))
{
    // Both lists reload on every visit and after each sale, and these slots re-place the parties
    // each time.
    connect(&lookups, &LookupLists::customersLoaded, this, &RetailCounterState::placePatientOnLoadedList);
    connect(&lookups, &LookupLists::doctorsChanged, this, &RetailCounterState::placeDoctorOnLoadedList);
}

// Defaulted here, where `RetailCheckout` is a complete type, as the `unique_ptr` member needs.
RetailCounterState::~RetailCounterState() = default;

void RetailCounterState::setPrompts(RetailCounterPrompts *prompts)
{
    _prompts = prompts;
}

void RetailCounterState::placePatientOnLoadedList(const QList<LookupItem> &customers)
{
    // An empty load keeps the patient and its text as they are rather than clearing them.
    if (customers.isEmpty())
        return;
    // The lists load again on every visit to the counter: the patient the clerk chose
    // stays on the bill.
    const bool stillListed =
        _fields.patientId && std::any_of(customers.cbegin(), customers.cend(), [&](const LookupItem &entry) {
            return entry.id == *_fields.patientId;
        });
    if (stillListed)
        return;
    // Example: a new bill with a blank Patient field gets the walk-in customer's id and its
    // cleaned label on the first load.
    if (_fields.patientText.trimmed().isEmpty()) {
        applyWalkInPatient(customers);
        return;
    }
    // A name typed and left before the list came, or a customer no longer listed, is
    // placed as if the field were left now; a name still being typed waits for its leave.
    if (_fields.patientId || _patientLeftUnplaced)
        leavePatientField();
}

void RetailCounterState::placeDoctorOnLoadedList()
{
    // Only a name left with no id is retried. Typing since then resets the flag, so a half-typed
    // name is not placed.
    if (!_fields.doctorId && _doctorLeftUnplaced)
        leaveDoctorField();
}

void RetailCounterState::applyWalkInPatient(const QList<LookupItem> &customers)
{
    const std::optional<LookupItem> walkIn = party_lookup::walkInCustomer(customers);
    // With no walk-in customer listed, both id and text are cleared.
    if (!walkIn)
        setParty(_fields.patientId, _fields.patientText, std::nullopt, QString());
    else
        // The label without its phone part: "Walk-in Customer (98450…)" gives the name.
        setParty(_fields.patientId, _fields.patientText, walkIn->id, party_lookup::cleanLabel(walkIn->name));
}

void RetailCounterState::setParty(std::optional<qint64> &id, QString &text, std::optional<qint64> newId,
                                  const QString &newText)
{
    // Example: leaving a field whose text already equals the chosen party's label emits nothing.
    if (id == newId && text == newText)
        return;
    id = newId;
    text = newText;
    emit changed();
}

// ---------------------------------------------------------------- header

void RetailCounterState::setPatientText(const QString &text)
{
    // A keystroke means the text is no longer the one that was left, so a list load must not place
    // it; the next leave sets the flag again.
    _patientLeftUnplaced = false;
    if (assignChanged(_fields.patientText, text))
        emit changed();
}

void RetailCounterState::setDoctorText(const QString &text)
{
    _doctorLeftUnplaced = false;
    if (assignChanged(_fields.doctorText, text))
        emit changed();
}

void RetailCounterState::setAddressText(const QString &text)
{
    if (assignChanged(_fields.addressText, text))
        emit changed();
}

void RetailCounterState::setRegNoText(const QString &text)
{
    if (assignChanged(_fields.regNoText, text))
        emit changed();
}

void RetailCounterState::setSearchText(const QString &text)
{
    // The search's own options follow a keystroke; the bill, its header and its totals
    // do not change with it, so the counter is not drawn again for it.
    if (assignChanged(_fields.searchText, text))
        emit searchTextChanged(_fields.searchText);
}

QList<LookupItem> RetailCounterState::patientOptions(const QString &text) const
{
    return party_lookup::patientOptions(_lookups.customers(), text);
}

QList<LookupItem> RetailCounterState::doctorOptions(const QString &text) const
{
    return party_lookup::doctorOptions(_lookups.doctors(), text);
}

// Clears the flag because the option carries its id.
void RetailCounterState::choosePatient(const LookupItem &customer)
{
    _patientLeftUnplaced = false;
    setParty(_fields.patientId, _fields.patientText, customer.id, party_lookup::cleanLabel(customer.name));
}

void RetailCounterState::chooseDoctor(const LookupItem &doctor)
{
    _doctorLeftUnplaced = false;
    setParty(_fields.doctorId, _fields.doctorText, doctor.id, party_lookup::cleanLabel(doctor.name));
}

void RetailCounterState::leavePatientField()
{
    // Cases are tried in order: an empty field, then the customer already chosen if the text still
    // names it, then any listed match, then the walk-in fallback.
    const QList<LookupItem> &customers = _lookups.customers();
    const QString text = _fields.patientText.trimmed();
    if (text.isEmpty()) {
        // Only the id goes; the text stays exactly as typed, blanks included.
        setParty(_fields.patientId, _fields.patientText, std::nullopt, _fields.patientText);
    } else if (const std::optional<LookupItem> chosen =
                   party_lookup::stillChosen(customers, _fields.patientId, text)) {
        setParty(_fields.patientId, _fields.patientText, _fields.patientId,
                 party_lookup::cleanLabel(chosen->name));
    } else if (const std::optional<LookupItem> match = party_lookup::matchPatient(customers, text)) {
        choosePatient(*match);
    } else {
        // A name of nobody must not leave the sale on the account of the customer
        // chosen before: it goes to the walk-in customer, under the typed name.
        const std::optional<LookupItem> walkIn = party_lookup::walkInCustomer(customers);
        setParty(_fields.patientId, _fields.patientText,
                 walkIn ? std::optional<qint64>(walkIn->id) : std::nullopt, _fields.patientText);
    }
    // Set when non-empty text ended with no id, which happens only when no walk-in customer was
    // listed. The next `customersLoaded` then places it again.
    _patientLeftUnplaced = !text.isEmpty() && !_fields.patientId;
}

void RetailCounterState::leaveDoctorField()
{
    const QList<LookupItem> &doctors = _lookups.doctors();
    const QString text = _fields.doctorText.trimmed();
    // An empty field drops the doctor's id but keeps the text as typed.
    if (text.isEmpty()) {
        setParty(_fields.doctorId, _fields.doctorText, std::nullopt, _fields.doctorText);
    } else if (const std::optional<LookupItem> chosen =
                   party_lookup::stillChosen(doctors, _fields.doctorId, text)) {
        setParty(_fields.doctorId, _fields.doctorText, _fields.doctorId,
                 party_lookup::cleanLabel(chosen->name));
    } else if (const std::optional<LookupItem> match = party_lookup::matchDoctor(doctors, text)) {
        chooseDoctor(*match);
    } else {
        // The typed name still counts as a doctor for the schedule checks.
        setParty(_fields.doctorId, _fields.doctorText, std::nullopt, _fields.doctorText);
    }
    // An unmatched typed doctor always ends here with no id, so the flag is set and each doctors
    // load retries the match.
    _doctorLeftUnplaced = !text.isEmpty() && !_fields.doctorId;
}

QCoro::Task<void> RetailCounterState::registerDoctor(QByteArray body)
{
    // The state can be destroyed while a call is suspended, so after each `co_await` the guard
    // returns before touching members.
    QPointer<RetailCounterState> self(this);
    const auto billing = _container.readShared(billingRepositoryProvider);
    // If the save throws, the exception leaves the task before any field is touched.
    const DoctorModel doctor = co_await billing->saveDoctor(body);
    if (!self)
        co_return;
    // The new doctor is in the Doctor field's list from now on.
    co_await _lookups.load();
    if (!self)
        co_return;
    // Assigned directly, not through `setParty`, so `changed` is emitted even if the doctor was
    // already on the bill.
    _doctorLeftUnplaced = false;
    _fields.doctorId = doctor.id;
    _fields.doctorText = doctor.label;
    emit changed();
}

// ---------------------------------------------------------------- lines

bool RetailCounterState::doctorGiven() const
{
    // A typed name with no id still counts, so a doctor unknown to the list satisfies a schedule.
    return _fields.doctorId.has_value() || !_fields.doctorText.trimmed().isEmpty();
}

bool RetailCounterState::regNoGiven() const
{
    return !_fields.regNoText.trimmed().isEmpty();
}

// Linear search by key. The pointer points into `cartLines` and is valid only until that list
// changes.
PosCartLine *RetailCounterState::lineByKey(qint64 key)
{
    for (PosCartLine &line : _fields.cartLines) {
        if (line.key == key)
            return &line;
    }
    return nullptr;
}

std::optional<qint64> RetailCounterState::addMedicine(const MedicineItem &medicine)
{
    if (_fields.posSubmitting)
        return std::nullopt;
    // A zero or negative pack price is refused with a notice, and no line is added.
    if (medicine.packPrice().sign() <= 0) {
        _host.showMessage(medicine.medicineName
                          + QStringLiteral(" has no sale/MRP price. Update stock or purchase entry first."));
        return std::nullopt;
    }
    const DrugSchedule schedule = drugScheduleOf(medicine.drugSchedule);
    if (!scheduleNeedsMet(schedule, doctorGiven(), regNoGiven())) {
        // Nothing is added, now or later: once the fields are filled in, the clerk
        // chooses the medicine again.
        if (_prompts)
            _prompts->showScheduleNeeds(schedule, medicine.medicineName, doctorGiven(), regNoGiven());
        return std::nullopt;
    }
    // Only reached with a price and the schedule met, so every line on the bill passed both checks
    // when added.
    const qint64 key = addToBill(_fields.cartLines, medicine);
    emit changed();
    return key;
}

void RetailCounterState::appendLine(const PosCartLine &line)
{
    // Added as given, with no price or schedule check; only the saving flag stops it.
    if (_fields.posSubmitting)
        return;
    _fields.cartLines.append(line);
    emit changed();
}

void RetailCounterState::editCell(qint64 key, PosCell cell, const QString &text)
{
    PosCartLine *line = lineByKey(key);
    if (!line || _fields.posSubmitting)
        return;
    // Every cell counts as it is typed, exactly as its commit will count it: the totals
    // on show are always the bill the bill key would send.
    const auto counted = [](const PosCartLine &of) {
        // Example: typing "2" into an empty Strips cell changes `stripsText`, so `changed` is
        // emitted; typing the same text again emits nothing.
        return std::tuple(of.stripsText, of.tabsText, of.discountText, of.strips, of.tabs);
    };
    const auto before = counted(*line);
    line->typeCell(cell, text);
    if (counted(*line) != before)
        emit changed();
}

std::optional<QString> RetailCounterState::commitCell(qint64 key, PosCell cell, const QString &text)
{
    PosCartLine *line = lineByKey(key);
    if (!line || _fields.posSubmitting)
        return std::nullopt; // the line was removed with its row
    std::optional<QString> warning;
    switch (cell) {
    case PosCell::Strips:
        warning = line->commitStrips(text);
        break;
    case PosCell::Tabs:
        warning = line->commitTabs(text);
        break;
    case PosCell::Discount:
        line->commitDiscount(text);
        break;
    }
    // Emitted even when the commit changed nothing.
    emit changed();
    return warning;
}

void RetailCounterState::removeLine(qint64 key)
{
    if (_fields.posSubmitting)
        return;
    // `removeIf` gives the count removed, so an unknown key emits nothing.
    if (_fields.cartLines.removeIf([key](const PosCartLine &line) { return line.key == key; }) > 0)
        emit changed();
}

bool RetailCounterState::scheduleUnmetAtCheckout()
{
    // Stops at the first line whose schedule is unmet, so the clerk hears of one medicine at a
    // time.
    for (const PosCartLine &line : std::as_const(_fields.cartLines)) {
        const DrugSchedule schedule = drugScheduleOf(line.medicine.drugSchedule);
        if (!scheduleNeedsMet(schedule, doctorGiven(), regNoGiven())) {
            if (_prompts)
                _prompts->showScheduleNeeds(schedule, line.medicine.medicineName, doctorGiven(),
                                            regNoGiven());
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- bills

bool RetailCounterState::newBill()
{
    // The lines of a sale being saved stay until it ends.
    if (_fields.posSubmitting)
        return false;
    // `clearPosBill` gets the customer list along with the fields, and the signals then reset the
    // search and move the focus to Patient.
    clearPosBill(_fields, _lookups.customers());
    emit changed();
    emit billStarted();
    emit patientFocusWanted();
    return true;
}

void RetailCounterState::startAfterSale()
{
    // No saving check here, unlike `newBill`: the checkout calls this after its own sale.
    clearPosBill(_fields, _lookups.customers());
    emit changed();
    emit billStarted();
    emit patientFocusWanted();
}

void RetailCounterState::reloadLookups()
{
    // The load's task is not awaited here; its results arrive through `customersLoaded` and
    // `doctorsChanged`.
    _lookups.load();
}

void RetailCounterState::setSubmitting(bool submitting)
{
    if (assignChanged(_fields.posSubmitting, submitting))
        emit changed();
}

std::optional<QString> RetailCounterState::holdBill()
{
    // The lines of a sale being saved are not parked.
    if (_fields.posSubmitting)
        return std::nullopt;
    const std::optional<QString> label = holdPosBill(_fields, _lookups.customers());
    // No label means nothing was parked, so no signal goes out and the bill stays.
    if (!label)
        return std::nullopt;
    emit changed();
    emit billStarted();
    emit patientFocusWanted();
    return label;
}

QCoro::Task<void> RetailCounterState::recallHeldBill(qint64 key)
{
    QPointer<RetailCounterState> self(this);
    // `held` is read only before the await, for its label. After the dialog, the bill is looked up
    // again by `key`.
    const HeldBill *held = findHeldBill(_fields, key);
    // The lines of a sale being saved are not replaced.
    if (!held || _fields.posSubmitting)
        co_return;
    if (!_fields.cartLines.isEmpty()) {
        // Recalling throws the bill on the counter away.
        if (!_prompts || !co_await _prompts->confirmRecall(_fields.cartLines.size(), held->label))
            co_return;
        // Checked again after the dialog: the state may be gone, or a sale may have started while
        // it was open.
        if (!self || _fields.posSubmitting)
            co_return;
    }
    if (tessaro::recallHeldBill(_fields, key))
        emit changed();
}

bool RetailCounterState::reopenBill(const QList<PosCartLine> &lines, std::optional<qint64> patientId,
                                    const QString &reference)
{
    // Refused without changes unless the counter is empty, idle and given lines to put back.
    if (_fields.posSubmitting || !_fields.cartLines.isEmpty() || lines.isEmpty())
        return false;
    clearPosBill(_fields, _lookups.customers());
    // The patient is set only when the pick list holds that id; otherwise the patient left by
    // `clearPosBill` stays.
    for (const LookupItem &customer : _lookups.customers()) {
        if (patientId && customer.id == *patientId) {
            _fields.patientId = customer.id;
            _fields.patientText = party_lookup::cleanLabel(customer.name);
        }
    }
    // The patient is placed with its id, so no unmatched name is left waiting for a list load.
    _patientLeftUnplaced = false;
    _fields.cartLines = lines;
    // Stamping each line lets `reopenedBillOf` tell, from the lines alone, which refused bill they
    // correct, even after a hold.
    for (PosCartLine &line : _fields.cartLines)
        line.reopenedFrom = reference;
    emit changed();
    emit billStarted();
    // Focus goes to the cart, not Patient, because the reopened lines are there to be corrected.
    emit cartFocusWanted();
    return true;
}

QStringList RetailCounterState::reopenedBills() const
{
    QStringList references;
    // The bill on the counter comes first, then held bills in the order they are held.
    if (const std::optional<QString> onCart = reopenedBill())
        references << *onCart;
    for (const HeldBill &held : _fields.heldBills) {
        if (const std::optional<QString> parked = reopenedBillOf(held.lines))
            references << *parked;
    }
    return references;
}

std::optional<QString> RetailCounterState::reopenedBill() const
{
    return reopenedBillOf(_fields.cartLines);
}

void RetailCounterState::deleteHeldBill(qint64 key)
{
    if (tessaro::deleteHeldBill(_fields, key))
        emit changed();
}

} // namespace tessaro
