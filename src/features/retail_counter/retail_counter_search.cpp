// The medicine search, the grid's last row: its options follow what is typed, and Enter
// takes one. A scanned code's Enter arrives before the list has loaded the code; it
// waits and takes the first option once the load for that text is in.
#include "features/retail_counter/retail_counter_page.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/pos_medicine_search.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/retail_sale.h"
#include "shared/session/page_host.h"

namespace tessaro {

void RetailCounterPage::connectSearch()
{
    QLineEdit *search = _searchRow->field();
    connect(search, &QLineEdit::textChanged, this, &RetailCounterPage::onSearchEdited);
    connect(_searchRow, &PosSearchRow::enterPressed, this, &RetailCounterPage::onSearchEnter);
    connect(_searchRow, &PosSearchRow::optionClicked, this, &RetailCounterPage::chooseOption);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, _searchRow, &PosSearchRow::placeOptions);
    watchKeys(search);
    // The grid's scroll area would take End and the arrows for scrolling.
    watchKeys(_scroll);
}

void RetailCounterPage::onSearchEdited(const QString &text)
{
    _state.fields.searchText = text;
    if (_pendingEnter && *_pendingEnter != text)
        _pendingEnter.reset();
    updateOptions();
    // The counter finds every medicine in stock, not only the page the list last
    // loaded: the list searches the server (or the cache) for what is typed here. The
    // list already holding this search needs no new load.
    if (_medicines->searchPending() || _medicines->state().query != text.trimmed())
        _medicines->onSearchChanged(text);
}

void RetailCounterPage::updateOptions()
{
    _searchRow->setOptions(posSearchOptions(_medicines->state().items, _searchRow->field()->text()));
}

void RetailCounterPage::onSearchEnter()
{
    const QString text = _searchRow->field()->text();
    if (text.isEmpty())
        return;
    const MedicineListState &list = _medicines->state();
    // A scanned code arrives with its Enter long before the list has loaded it.
    if (_medicines->searchPending() || list.isLoading || list.query != text.trimmed()) {
        _pendingEnter = text;
        return;
    }
    chooseOption(_searchRow->highlighted());
}

void RetailCounterPage::takePendingEnter()
{
    if (!_pendingEnter)
        return;
    const MedicineListState &list = _medicines->state();
    if (_medicines->searchPending() || list.isLoading || list.query != _pendingEnter->trimmed())
        return;
    _pendingEnter.reset();
    chooseOption(_searchRow->options().isEmpty() ? -1 : 0);
}

void RetailCounterPage::chooseOption(int index)
{
    const QList<MedicineItem> options = _searchRow->options();
    if (index < 0 || index >= options.size())
        return;
    const MedicineItem chosen = options[index];
    _searchRow->field()->setText(chosen.medicineName);
    addMedicineToBill(chosen);
    // Emptied whether or not the medicine went on the bill.
    _searchRow->field()->clear();
}

void RetailCounterPage::addMedicineToBill(const MedicineItem &medicine)
{
    if (!(medicine.packPrice() > 0)) {
        _state.host().showMessage(
            medicine.medicineName
            + QStringLiteral(" has no sale/MRP price. Update stock or purchase entry first."));
        return;
    }
    const RetailCounterFields &retail = _state.fields;
    const DrugSchedule schedule = drugScheduleOf(medicine.drugSchedule);
    const bool doctorGiven = retail.doctorId.has_value() || !retail.doctorText.trimmed().isEmpty();
    const bool regNoGiven = !retail.regNoText.trimmed().isEmpty();
    if (scheduleNeedsMet(schedule, doctorGiven, regNoGiven)) {
        putOnBill(medicine);
        return;
    }
    // Nothing is added, now or later: once the fields are filled in, the clerk chooses
    // the medicine again.
    showScheduleDialog(schedule, medicine.medicineName, doctorGiven, regNoGiven);
}

void RetailCounterPage::putOnBill(const MedicineItem &medicine)
{
    const qint64 key = addToBill(_state.fields.cartLines, medicine);
    _state.rebuild();
    focusStripsSoon(key);
}

} // namespace tessaro
