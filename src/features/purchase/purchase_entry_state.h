#pragma once

#include <exception>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/purchase/purchase_entry_fields.h"
#include "features/purchase/purchase_line.h"
#include "features/purchase/purchase_line_print_data.h"
#include "features/purchase/purchase_submit_result.h"
#include "features/purchase/purchase_totals.h"

namespace tessaro {

class PageHost;
class ProviderContainer;
class LookupLists;

// The Purchase Entry page's state for the signed-in session: the supplier's invoice
// being keyed in and what the page, the imports and the stock page's reorder do with
// it. It outlives the page, so an entry survives a visit to another page. The entry is
// read through fields() and changed only through the operations below; each sends
// `changed` once when it altered the entry and not at all when it left it as it was, and
// only the page redraws on it.
//
// While a submit runs the entry stays as it was sent: every change below is refused
// (the call answers false and changes nothing), so the reset after a successful
// submit throws away exactly what was saved and never lines typed meanwhile. Printing,
// the draft message and the Master Fields switch still work.
class PurchaseEntryState : public QObject
{
    Q_OBJECT

public:
    PurchaseEntryState(ProviderContainer &container, const LookupLists &lookups, PageHost &host,
                       QObject *parent = nullptr);
    ~PurchaseEntryState() override;

    ProviderContainer &container() { return _container; }
    // The suppliers and categories the page offers.
    const LookupLists &lookups() const { return _lookups; }
    PageHost &host() { return _host; }

    const PurchaseEntryFields &fields() const { return _fields; }

    // What a caller shows when a change was refused because a submit runs.
    static QString savingRefusal();

    bool setSupplierName(const QString &text);
    bool setInvoiceNumber(const QString &text);
    bool setDiscountText(const QString &text);
    void setShowMasterFields(bool show);

    bool addLine();
    // The last line is replaced by a new one, so there is always a line to type into.
    bool removeLine(int index);
    // The user typed into (or only entered) a cell of line `index`; see PurchaseLine::edit.
    bool edit(int index, PurchaseLineField field, const QString &text);
    // Puts `line` in place of line `index` as it is: an import's texts and review fields,
    // nothing confirmed.
    bool fill(int index, const PurchaseLine &line);
    // The imports and the stock page's reorder start the entry's lines afresh; an empty
    // list leaves one new line.
    bool replaceLines(QList<PurchaseLine> lines);
    // An import's result in one change: the supplier, the invoice number, the printed
    // bill total (none unless a scanned bill showed one) and the lines; the discount and
    // the Master Fields switch stay.
    bool applyImport(const QString &supplierName, const QString &invoiceNumber,
                     std::optional<ExactAmount> invoiceTotal, QList<PurchaseLine> lines);
    // Clear All: supplier, invoice number, the discount (back to "0.00"), the printed
    // bill total and the lines go; the Master Fields switch stays.
    bool reset();

    // An import (from the file choice or the fetch until its lines are placed) marks the
    // entry as importing; false, with nothing changed, while another one runs.
    bool startImport();
    void endImport();

    PurchaseTotals totals() const;
    bool hasPendingReviews() const;

    // Submit (F9): checks the entry, posts it, and on success resets the entry, reloads
    // the shared medicine list and shows the server's account of it; a failure keeps the
    // entry and says why. Does nothing while a submit runs. The state may go while the
    // server answers; then nothing more is done.
    QCoro::Task<void> submit();
    // The notice for a submit that failed with `error`.
    static QString purchaseErrorMessage(std::exception_ptr error);
    // The notice for a saved purchase.
    static QString savedNotice(const PurchaseSubmitResult &result);

    // Draft (F4): the entry simply stays on the page; nothing is stored.
    void saveDraft();
    // The preview's inputs, or none after showing why the entry cannot be printed.
    std::optional<PurchasePrintInputs> printInputs();

signals:
    void changed();
    // A submit started or ended: the stock page's reorder waits for it.
    void savingChanged(bool saving);

private:
    // Refuses a change while a submit runs.
    bool changeable() const;
    bool setText(QString PurchaseEntryFields::*field, const QString &text);
    // Puts `line` in place of line `index` (a valid one); true when that changed it.
    bool replaceLine(int index, PurchaseLine line);
    // Publishes the change from `before` when there is one.
    void publishSince(const PurchaseEntryFields &before);
    void clearEntry();
    void setSaving(bool saving);

    ProviderContainer &_container;
    const LookupLists &_lookups;
    PageHost &_host;
    PurchaseEntryFields _fields;
};

} // namespace tessaro
