#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QWidget>

#include "features/billing/lookup_item.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tessaro {

class PageRedraw;
class WholesaleCounterState;
class SuggestionPopup;
class WholesaleCounterDialogs;
class WholesaleLineRow;
struct B2BLineForm;
struct WholesaleTotals;

// The wholesale counter, where a distributor types a tax invoice to a pharmacy buyer:
// the buyer, payment mode and GST type on top, the grid of lines, and the totals with
// the save button below. Built once with the billing page; everything it shows lives in
// the counter's state, so the invoice in progress survives any change of page.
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

    int rowCount() const { return int(_rows.size()); }
    WholesaleLineRow *row(int index) const { return _rows.value(index); }
    QLineEdit *buyerField() const { return _buyer; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildGrid();
    QWidget *buildFooter();
    QWidget *buildCreditLine();
    void addShortcut(int key, std::function<void()> action);

    void render();
    void syncRows();
    void renderCreditLine(const WholesaleTotals &totals);
    void renderSaveButton();
    void chainTabOrder();

    void showBuyerSuggestions(const QString &text);
    void addLineAndFocus();
    void focusLastProduct();
    void save();

    WholesaleCounterState &_state;
    // The answers to the questions of the counter's rules.
    WholesaleCounterDialogs *_dialogs = nullptr;
    std::function<QDateTime()> _clock;

    QLineEdit *_buyer = nullptr;
    SuggestionPopup *_buyerSuggestions = nullptr;
    QList<LookupItem> _offeredBuyers;
    QComboBox *_paymentMode = nullptr;
    QComboBox *_gstType = nullptr;

    QWidget *_creditLine = nullptr;
    QLabel *_outstanding = nullptr;
    QLabel *_creditLimit = nullptr;
    QLabel *_availableCredit = nullptr;
    QWidget *_exceeded = nullptr;
    QLabel *_exceededText = nullptr;
    QLabel *_lastPurchase = nullptr;

    QVBoxLayout *_rowsLayout = nullptr;
    QList<WholesaleLineRow *> _rows;
    QPushButton *_addLine = nullptr;

    QLabel *_itemsCount = nullptr;
    QLabel *_subtotal = nullptr;
    QLabel *_gstTotal = nullptr;
    QLineEdit *_billDiscount = nullptr;
    QLineEdit *_adjustment = nullptr;
    QLabel *_totalPayable = nullptr;
    QPushButton *_save = nullptr;
    QTimer *_spinner = nullptr;
    int _spinnerAngle = 0;
    bool _closing = false;
    PageRedraw *_redraw = nullptr;
};

} // namespace tessaro
