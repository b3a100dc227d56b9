#pragma once

#include <QWidget>

class QLineEdit;
class QScrollArea;
class QToolButton;

namespace tessaro {

class PageRedraw;
class PosCartRow;
class PosSearchRow;
class RetailCounterActionBar;
class RetailCounterDialogs;
class RetailCounterFooter;
class RetailCounterGrid;
class RetailCounterHeader;
class RetailCounterSearch;
class RetailCounterState;
class SuggestionPopup;

// The retail point-of-sale counter, made for work at the keyboard: the header (bill
// number, patient, doctor, date, address, registration number), the grid of the bill's
// lines with the medicine search as its last row, the footer with the line added last
// and the totals, and the action bar. The bill and its rules live in the counter's
// state, not here, so it survives a change of page; the page shows it and answers the
// state's questions through its dialogs.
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
    PosSearchRow *searchRow() const;
    QLineEdit *patientField() const;
    QLineEdit *doctorField() const;
    QLineEdit *addressField() const;
    QLineEdit *regNoField() const;
    QToolButton *addDoctorButton() const;
    // The option lists of the Patient and Doctor fields.
    SuggestionPopup *patientOptions() const;
    SuggestionPopup *doctorOptions() const;
    QScrollArea *grid() const;
    int rowCount() const;
    // The grid row of the line at `index` of the bill.
    PosCartRow *row(int index) const;

    // Shows the bill as the counter's state holds it: what changed since the last time.
    void render();

signals:
    // The bill button or key with a bill ready for the checkout.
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
    bool handlePageKey(QKeyEvent *event);
    bool typeIntoSearch(QKeyEvent *event);
    // The bill key or button: the state checks the bill, then the checkout opens.
    void askForCheckout();
    // F12 or "NEW": a new bill, unless a sale is being saved.
    void startNewBill();
    void hold();
    void focusPatient();

    RetailCounterState &_state;
    RetailCounterHeader *_header = nullptr;
    RetailCounterGrid *_grid = nullptr;
    RetailCounterFooter *_footer = nullptr;
    RetailCounterActionBar *_actions = nullptr;
    RetailCounterSearch *_search = nullptr;
    RetailCounterDialogs *_dialogs = nullptr;
    bool _firstShow = true;
    PageRedraw *_redraw = nullptr;
};

} // namespace tessaro
