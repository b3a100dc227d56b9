#pragma once

#include <functional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/purchase/purchase_line_print_data.h"

class QAction;
class QCheckBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStringListModel;

namespace tessaro {

class PageRedraw;
class PurchaseEntryState;
class PrimaryButton;
class PurchaseGridView;
class PurchaseLineDelegate;
class PurchaseLinesModel;

// The Purchase Entry page: the supplier and invoice header, the line grid with its
// review marks, the banners and the totals footer. It keeps nothing of its own: the
// entry lives in PurchaseEntryState, so it survives a visit to another page, and the
// stock page's reorder fills it from outside.
//
// F2 (add a line), F4 (draft), F9 (submit) and Ctrl+P (print) act wherever the focus is
// inside the page, a cell's editor included.
class PurchaseEntryPage : public QWidget
{
    Q_OBJECT

public:
    explicit PurchaseEntryPage(PurchaseEntryState &state, QWidget *parent = nullptr);
    ~PurchaseEntryPage() override;

    // Shows the entry as its state holds it: only what changed.
    void render();
    void refocusAfterSubmit();
    // Sends the keys on to the stop after (or before) the grid, its editor closed.
    void leaveGrid(bool forward);
    // Shift+Tab from the cell at `row`, `column`: the cell before it in the line, the
    // previous line's last, or the stop before the grid.
    void stepBack(int row, int column);

    void addLine();
    void print();
    // Clear All: asks first.
    QCoro::Task<void> clearAll();

    QLineEdit *supplierField() const { return _supplier; }
    QCompleter *supplierCompleter() const { return _completer; }
    QStringListModel *supplierSuggestionModel() const { return _suggestions; }
    QLineEdit *invoiceField() const { return _invoice; }
    QAction *fetchInvoiceAction() const { return _fetch; }
    QPushButton *importInvoiceButton() const { return _import; }
    QCheckBox *masterFieldsSwitch() const { return _masterFields; }
    QPushButton *addLineButton() const { return _addLine; }
    QPushButton *draftButton() const { return _draft; }
    QPushButton *clearAllButton() const { return _clearAll; }
    PrimaryButton *submitButton() const { return _submit; }
    QPushButton *addLineStrip() const { return _addStrip; }
    QPushButton *printButton() const { return _print; }
    QLineEdit *discountField() const { return _discount; }
    QLabel *mismatchBanner() const { return _mismatchText; }
    QLabel *reviewBanner() const { return _reviewText; }
    QLabel *validCount() const { return _validCount; }
    QLabel *subtotalTile() const { return _subtotal; }
    QLabel *gstTile() const { return _gst; }
    QLabel *grandTotalTile() const { return _grandTotal; }
    QLabel *totalRefusal() const { return _totalRefusal; }
    PurchaseGridView *grid() const { return _grid; }
    PurchaseLinesModel *model() const { return _model; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void takeFirstSuggestionOnEnter(const QKeyEvent *event);
    QWidget *buildHeader();
    QWidget *buildBanners();
    QWidget *buildLines();
    QWidget *buildFooter();

    bool handleShortcut(QKeyEvent *event);
    void advance(int row, int column);
    void removeLine(int row);
    void followLink(int row, int kind);
    void confirmEnteredCell(const QModelIndex &index);
    void updateSuggestions(const QString &typed);
    void renderRowHeights(bool all, const QList<int> &rows);

    PurchaseEntryState &_state;
    PurchaseLinesModel *_model = nullptr;
    PurchaseLineDelegate *_delegate = nullptr;
    PurchaseGridView *_grid = nullptr;
    QLineEdit *_supplier = nullptr;
    QCompleter *_completer = nullptr;
    QStringListModel *_suggestions = nullptr;
    QLineEdit *_invoice = nullptr;
    QAction *_fetch = nullptr;
    QPushButton *_import = nullptr;
    QCheckBox *_masterFields = nullptr;
    QPushButton *_addLine = nullptr;
    QPushButton *_draft = nullptr;
    QPushButton *_clearAll = nullptr;
    PrimaryButton *_submit = nullptr;
    QWidget *_mismatchBox = nullptr;
    QLabel *_mismatchText = nullptr;
    QWidget *_reviewBox = nullptr;
    QLabel *_reviewText = nullptr;
    QPushButton *_addStrip = nullptr;
    QLabel *_validCount = nullptr;
    QLabel *_subtotal = nullptr;
    QLineEdit *_discount = nullptr;
    QLabel *_gst = nullptr;
    QLabel *_grandTotal = nullptr;
    // Why no total is shown: a figure the submit would refuse.
    QLabel *_totalRefusal = nullptr;
    QPushButton *_print = nullptr;
    bool _listening = false;
    PageRedraw *_redraw = nullptr;
    // A submit just ended: the next drawing hands the keys back to the entry.
    bool _refocusAfterSubmit = false;
};

} // namespace tessaro
