#include "features/retail_counter/retail_counter_search.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/pos_medicine_search.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_counter_grid.h"
#include "features/retail_counter/retail_counter_state.h"

namespace tessaro {

RetailCounterSearch::RetailCounterSearch(RetailCounterState &state, RetailCounterGrid &grid, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _grid(grid)
    , _medicines(state.medicineSearch())
{
    PosSearchRow *row = grid.searchRow();
    connect(row->field(), &QLineEdit::textChanged, this, &RetailCounterSearch::onSearchEdited);
    connect(row, &PosSearchRow::enterPressed, this, &RetailCounterSearch::onSearchEnter);
    connect(row, &PosSearchRow::optionClicked, this, &RetailCounterSearch::chooseOption);
    connect(grid.scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, row,
            &PosSearchRow::placeOptions);
    connect(_medicines.get(), &MedicineListNotifier::changed, this, &RetailCounterSearch::updateOptions);
    // Looked at once the list is done changing: a search publishes its text before its
    // load starts, and in between the list looks settled with no items.
    connect(_medicines.get(), &MedicineListNotifier::changed, this, &RetailCounterSearch::takePendingEnter,
            Qt::QueuedConnection);
}

void RetailCounterSearch::onSearchEdited(const QString &text)
{
    _state.setSearchText(text);
    if (_pendingEnter && *_pendingEnter != text)
        _pendingEnter.reset();
    updateOptions();
    // The counter finds every medicine in stock, not only the page the list last
    // loaded: the list searches the server (or the cache) for what is typed here. The
    // list already holding this search needs no new load.
    if (_medicines->searchPending() || _medicines->state().query != text.trimmed())
        _medicines->onSearchChanged(text);
}

void RetailCounterSearch::updateOptions()
{
    PosSearchRow *row = _grid.searchRow();
    row->setOptions(posSearchOptions(_medicines->state().items, row->field()->text()));
}

void RetailCounterSearch::onSearchEnter()
{
    PosSearchRow *row = _grid.searchRow();
    const QString text = row->field()->text();
    if (text.isEmpty())
        return;
    const MedicineListState &list = _medicines->state();
    // A scanned code arrives with its Enter long before the list has loaded it.
    if (_medicines->searchPending() || list.isLoading || list.query != text.trimmed()) {
        _pendingEnter = text;
        return;
    }
    chooseOption(row->highlighted());
}

void RetailCounterSearch::takePendingEnter()
{
    if (!_pendingEnter)
        return;
    const MedicineListState &list = _medicines->state();
    if (_medicines->searchPending() || list.isLoading || list.query != _pendingEnter->trimmed())
        return;
    _pendingEnter.reset();
    chooseOption(_grid.searchRow()->options().isEmpty() ? -1 : 0);
}

void RetailCounterSearch::chooseOption(int index)
{
    PosSearchRow *row = _grid.searchRow();
    const QList<MedicineItem> options = row->options();
    if (index < 0 || index >= options.size())
        return;
    const MedicineItem chosen = options[index];
    row->field()->setText(chosen.medicineName);
    if (const std::optional<qint64> key = _state.addMedicine(chosen))
        _grid.focusStripsSoon(*key);
    // Emptied whether or not the medicine went on the bill.
    row->field()->clear();
}

} // namespace tessaro
