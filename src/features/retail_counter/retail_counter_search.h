#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>

namespace tessaro {

class MedicineListNotifier;
class RetailCounterGrid;
class RetailCounterState;

// The medicine search, the grid's last row: its options follow what is typed, and Enter
// takes one. A scanned code's Enter arrives before the list has loaded the code; it
// waits and takes the first option once the load for that text is in.
class RetailCounterSearch : public QObject
{
    Q_OBJECT

public:
    RetailCounterSearch(RetailCounterState &state, RetailCounterGrid &grid, QObject *parent = nullptr);

    // A scan whose Enter still waits for the list would add a line behind an open
    // checkout or on a new bill: it is forgotten.
    void dropPendingEnter() { _pendingEnter.reset(); }

private:
    void onSearchEdited(const QString &text);
    void updateOptions();
    void onSearchEnter();
    void takePendingEnter();
    void chooseOption(int index);

    RetailCounterState &_state;
    RetailCounterGrid &_grid;
    std::shared_ptr<MedicineListNotifier> _medicines;
    // Enter was pressed in the search while the medicine list was still loading this
    // text: the first option is taken once the load is in.
    std::optional<QString> _pendingEnter;
};

} // namespace tessaro
