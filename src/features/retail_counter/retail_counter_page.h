#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QWidget>

#include "features/billing/lookup_item.h"
#include "features/retail_counter/pos_cart_row.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tessaro {

class PageRedraw;
class RetailCounterState;
class MedicineListNotifier;
class PosSearchRow;
class RetailSaleFlow;
class SuggestionPopup;
struct MedicineItem;
enum class DrugSchedule;

// The retail point-of-sale counter, made for work at the keyboard: the header (bill
// number, patient, doctor, date, address, registration number), the grid of the bill's
// lines with the medicine search as its last row, the footer with the line added last
// and the totals, and the action bar. The bill lives in the counter's state, not here, so
// it survives a change of page.
//
// The counter's keys act wherever the focus is on the page, inside a field too: F9,
// End or Ctrl+S bill, F12 starts a new bill, Esc goes back to the search, F2 to the
// Patient field. They act on key-down only; a held key acts once.
class RetailCounterPage : public QWidget
{
    Q_OBJECT

public:
    explicit RetailCounterPage(RetailCounterState &state, QWidget *parent = nullptr);
    ~RetailCounterPage() override;

    QLineEdit *searchField() const;
    PosSearchRow *searchRow() const { return _searchRow; }
    QLineEdit *patientField() const { return _patient; }
    QLineEdit *doctorField() const { return _doctor; }
    QLineEdit *addressField() const { return _address; }
    QLineEdit *regNoField() const { return _regNo; }
    QToolButton *addDoctorButton() const { return _addDoctor; }
    // The option lists of the Patient and Doctor fields.
    SuggestionPopup *patientOptions() const { return _patientPopup; }
    SuggestionPopup *doctorOptions() const { return _doctorPopup; }
    QScrollArea *grid() const { return _scroll; }
    int rowCount() const { return int(_rows.size()); }
    // The grid row of the line at `index` of the bill.
    PosCartRow *row(int index) const;

    // Shows the bill as the counter's state holds it: what changed since the last time.
    void render();

signals:
    // The bill button or key with a line on the bill and no sale being saved.
    void checkoutRequested();
    // "HOLD" with a line on the bill.
    void holdRequested();
    // The "HELD: " badge.
    void heldBillsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What each part of the page is built from lives in a file of its own: the header
    // (retail_counter_header.cpp), the grid (retail_counter_grid.cpp), the medicine
    // search (retail_counter_search.cpp), the schedule checks
    // (retail_counter_schedule.cpp) and the party option lists
    // (retail_counter_party_options.cpp).
    QWidget *buildHeader();
    void buildPartyOptions();
    QWidget *buildGrid();
    QWidget *buildGridHeading();
    QWidget *buildFooter();
    QWidget *buildActionBar();
    QLineEdit *headerField(const QString &objectName, const QString &caption);
    void watchKeys(QWidget *widget);
    bool handlePageKey(QKeyEvent *event);

    void renderHeader();
    void renderRows();
    void renderFooter();
    void renderActions();
    PosCartRow *makeRow(qint64 key);

    void connectSearch();
    void onSearchEdited(const QString &text);
    void updateOptions();
    void onSearchEnter();
    void takePendingEnter();
    void chooseOption(int index);
    // A medicine chosen in the search goes on the bill when it has a price and the
    // header meets its schedule; otherwise a notice or the schedule dialog says why not.
    void addMedicineToBill(const MedicineItem &medicine);
    // Puts the medicine on the bill and the focus in its strips cell.
    void putOnBill(const MedicineItem &medicine);
    void focusStripsSoon(qint64 key);
    void onCellEdited(qint64 key, PosCell cell, const QString &text);
    void commitCell(qint64 key, PosCell cell, const QString &text, bool moveOn);
    void removeLine(qint64 key);

    bool canBill() const;
    // The bill key or button: checks the bill, then asks the sale flow for the checkout.
    void askForCheckout();
    // F12 or "NEW": a new bill, unless a sale is being saved.
    void startNewBill();
    void focusSearch();
    bool typeIntoSearch(QKeyEvent *event);
    void focusPatient();
    // The header's option lists follow the text of their field.
    void updatePartyOptions(QLineEdit *field);
    void choosePartyOption(QLineEdit *field, int row);
    // Focus and Enter in the Patient or Doctor field; true when the event was taken.
    bool handlePartyFieldEvent(QLineEdit *field, QEvent *event);
    // A quantity or discount still being typed counts before the checkout sums the bill.
    void commitFocusedCell();
    // The first line whose drug schedule asks for a doctor or Reg.No. that the header
    // no longer has: its dialog is shown and true returned.
    bool scheduleNeedsUnmetAtCheckout();
    void showScheduleDialog(DrugSchedule schedule, const QString &medicineName, bool doctorGiven,
                            bool regNoGiven);

    RetailCounterState &_state;
    std::shared_ptr<MedicineListNotifier> _medicines;
    RetailSaleFlow &_flow;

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

    QScrollArea *_scroll = nullptr;
    QWidget *_rowsHost = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QList<PosCartRow *> _rows;
    QHash<qint64, PosCartRow *> _rowsByKey;
    PosSearchRow *_searchRow = nullptr;

    QLabel *_lineItem = nullptr;
    QLabel *_lineBatch = nullptr;
    QLabel *_lineExpiry = nullptr;
    QLabel *_mrpValue = nullptr;
    QLabel *_amount = nullptr;
    QLabel *_balance = nullptr;
    QLabel *_valueOfGoods = nullptr;
    QLabel *_discount = nullptr;
    QLabel *_tax = nullptr;
    QLabel *_total = nullptr;

    QPushButton *_holdButton = nullptr;
    QPushButton *_newButton = nullptr;
    QPushButton *_billButton = nullptr;
    QPushButton *_heldBadge = nullptr;

    // Enter was pressed in the search while the medicine list was still loading this
    // text: the first option is taken once the load is in.
    std::optional<QString> _pendingEnter;
    bool _firstShow = true;
    PageRedraw *_redraw = nullptr;
};

} // namespace tessaro
