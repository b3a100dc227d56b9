#pragma once

#include <memory>

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/billing/lookup_item.h"
#include "features/billing/medicine_search_item.h"
#include "features/medicine/medicine_item.h"
#include "features/billing/queued_sale.h"
#include "features/wholesale_counter/wholesale_counter_fields.h"

namespace tessaro {

class PageHost;
class ProviderContainer;
class LookupLists;
class WholesaleCounterPrompts;
class WholesaleInvoiceSubmit;
struct AuthSession;

// The typed cells of a wholesale line.
enum class B2BLineText {
    Qty,
    Free,
    Rate,
    Discount,
};

// The wholesale counter's invoice for the signed-in session. It outlives the counter's
// page, so an invoice in progress survives a change of page until sign-out. Every change
// goes through one of its operations, which publish it with `changed` when something
// did change: the buyer and the loading of the buyer's credit figures, the product and
// batch search of the lines, the typed figures. The saving is its submit's.
class WholesaleCounterState : public QObject
{
    Q_OBJECT

public:
    WholesaleCounterState(ProviderContainer &container, const LookupLists &lookups, PageHost &host,
                          QObject *parent = nullptr);
    ~WholesaleCounterState() override;

    ProviderContainer &container() { return _container; }
    const LookupLists &lookups() const { return _lookups; }
    PageHost &host() { return _host; }
    // The session as it is now.
    const AuthSession &session() const;
    const WholesaleCounterFields &fields() const { return _fields; }
    // "Save & Print (F9)".
    WholesaleInvoiceSubmit &submit() { return *_submit; }

    // The counter on show answers the questions of the rules; none while it is away.
    void setPrompts(WholesaleCounterPrompts *prompts) { _prompts = prompts; }
    WholesaleCounterPrompts *prompts() const { return _prompts; }

    // The buyers the Buyer field offers for `text`.
    QList<LookupItem> buyerSuggestions(const QString &text) const;
    // The Buyer field's text as typed; the buyer chosen stays until the field is left.
    void setBuyerText(const QString &text);
    // A buyer chosen from the suggestions: the field shows its name, the figures of the
    // buyer before are dropped at once, and this buyer's load starts.
    void chooseBuyer(const LookupItem &buyer);
    // The Buyer field lost the focus: its text decides the buyer. An empty text, or
    // one that names no wholesale buyer, leaves the invoice without a buyer.
    void leaveBuyerField();
    // Loads the buyer's ledger figures, last invoice and record, and the GST type that
    // follows from the buyer's state. Never throws; a load overtaken by the choice of
    // another buyer stores nothing.
    QCoro::Task<void> loadBuyerDetails(qint64 customerId);

    void setPaymentMode(const QString &mode);
    void setGstType(const QString &type);
    void setDiscountText(const QString &text);
    void setAdjustmentText(const QString &text);

    void addLine();
    // Removes the line; the last one is replaced by a fresh line.
    void deleteLine(const B2BLine &line);
    // The product cell was typed into: the product chosen before no longer stands, and
    // the suggestions follow the new text.
    void editProductText(const B2BLine &line, const QString &text);
    // Takes a suggestion as the line's product, then lists its batches in stock and
    // takes the suggested batch (else the first).
    QCoro::Task<void> chooseProduct(B2BLine line, MedicineSearchItem item);
    void chooseBatch(const B2BLine &line, int index);
    void editLineText(const B2BLine &line, B2BLineText cell, const QString &text);
    // The free quantity and discount brought back inside their bounds.
    void settleLineBounds(const B2BLine &line);
    // A refused invoice back on an empty counter to be corrected and sent as a new one:
    // its buyer, payment, GST type, discount, adjustment and lines (each with the batch
    // `medicines` gives for its item, in item order; a free item joins the line before
    // it). False, changing nothing, while the counter holds a buyer or a product of its
    // own or an invoice is being saved. Completes once every line's batches are listed.
    QCoro::Task<bool> reopenInvoice(QueuedSale sale, QList<MedicineItem> medicines);
    // The refused bill whose lines the invoice on the counter holds: an invoice that sends
    // them settles it.
    std::optional<QString> reopenedBill() const;
    // The counter holds a buyer or a product of its own.
    bool holdsAnInvoice() const;

signals:
    void changed();

private:
    // The submit alone marks the invoice being saved and clears the counter after it.
    friend class WholesaleInvoiceSubmit;
    void setSubmitting(bool submitting);
    // After a saved invoice: a fresh invoice without a buyer; the payment mode stays.
    void startAfterSave();
    // Asks the server for the products in stock that match `text`; the answer for the
    // latest text is the one shown.
    QCoro::Task<void> searchProducts(std::shared_ptr<B2BLineForm> line, QString text);
    // The invoice goes without a buyer; loads still under way for one are dropped.
    void clearBuyer();
    // The line itself, to change, while it is still one of the invoice's; else none.
    std::shared_ptr<B2BLineForm> editable(const B2BLine &line) const;
    bool hasLine(const std::shared_ptr<B2BLineForm> &line) const;
    // Shows the lines as they now stand, after one was added or removed.
    void publishLines();

    ProviderContainer &_container;
    const LookupLists &_lookups;
    PageHost &_host;
    WholesaleCounterFields _fields;
    // The lines the fields show, to change; never empty.
    QList<std::shared_ptr<B2BLineForm>> _lines{std::make_shared<B2BLineForm>()};
    WholesaleCounterPrompts *_prompts = nullptr;
    GenerationCounter _buyerLoads;
    // The clerk left the buyer field with a name that no listed buyer holds (yet).
    bool _buyerLeftUnplaced = false;
    std::unique_ptr<WholesaleInvoiceSubmit> _submit;
};

} // namespace tessaro
