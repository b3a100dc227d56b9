#pragma once

#include <functional>

#include <QDateTime>
#include <QWidget>

class QLineEdit;

namespace tessaro {

class PageRedraw;
class WholesaleCounterActionBar;
class WholesaleCounterDialogs;
class WholesaleCounterFooter;
class WholesaleCounterGrid;
class WholesaleCounterHeader;
class WholesaleCounterState;
class WholesaleLineRow;

// The wholesale counter, where a distributor types a tax invoice to a pharmacy buyer:
// the header with the buyer, payment mode and GST type, the grid of lines, and the
// totals with the save button below. Built once with the billing page; everything it
// shows lives in the counter's state, so the invoice in progress survives any change of
// page. The counter holds its parts together, draws up their Tab order and owns the keys.
//
// Keys anywhere in the counter: F2 the buyer, F3 the product of the last line, F6 a
// new line, F9 save.
class WholesaleCounterScreen : public QWidget
{
    Q_OBJECT

public:
    explicit WholesaleCounterScreen(WholesaleCounterState &state, QWidget *parent = nullptr);
    ~WholesaleCounterScreen() override;

    // The clock the expiry marks are read against.
    void setClock(std::function<QDateTime()> clock);

    int rowCount() const;
    WholesaleLineRow *row(int index) const;
    QLineEdit *buyerField() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addShortcut(int key, std::function<void()> action);

    void render();
    void chainTabOrder();

    void addLineAndFocus();
    void save();

    WholesaleCounterState &_state;
    // The answers to the questions of the counter's rules.
    WholesaleCounterDialogs *_dialogs = nullptr;
    std::function<QDateTime()> _clock;

    WholesaleCounterHeader *_header = nullptr;
    WholesaleCounterGrid *_grid = nullptr;
    WholesaleCounterFooter *_footer = nullptr;
    WholesaleCounterActionBar *_actions = nullptr;
    PageRedraw *_redraw = nullptr;
};

} // namespace tessaro
