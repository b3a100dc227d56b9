#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "core/state/generation_counter.h"
#include "features/billing/medicine_search_item.h"

namespace tessaro {

// One line of the wholesale invoice: a product and one of its batches, the strips sold
// and given free, the rate per strip, a line discount in percent and the GST rate. It
// keeps the texts of its input cells as typed and works its amounts out from them at
// every use, so what is shown, totalled and sent always follows the last keystroke.
// Every amount is exact and nothing is rounded here; the screen rounds when it shows a
// figure.
struct B2BLineForm
{
    // The product cell: the search text, and the chosen product's name after a choice.
    QString productText;
    // Strips sold.
    QString qtyText = QStringLiteral("1");
    // Free strips; they carry no amount, and count as 0 when below it.
    QString freeText = QStringLiteral("0");
    // Rupees per strip.
    QString rateText;
    // Percent; counts within 0 to 100.
    QString discountText = QStringLiteral("0");
    // The chosen batch's number, kept with the line as it was chosen.
    QString batchText;

    std::optional<MedicineSearchItem> medicine;
    // The refused invoice this line's product was reopened from; it goes with the product.
    // A counter holds that invoice exactly as long as it holds one of its lines, and only
    // an invoice that sends such a line settles it.
    std::optional<QString> reopenedFrom;
    // The batches of the chosen product that are in stock.
    QList<MedicineSearchItem> batchOptions;
    std::optional<MedicineSearchItem> batch;
    QString pack = QStringLiteral("10'S");
    ExactAmount gstPercent = 12;
    // Expiry text of the chosen batch; empty when it has none.
    QString expiry;
    // Stock of the chosen batch in single units, as the server counts them.
    ExactAmount stock;

    // The suggestions under the product cell for the latest text typed there, and the
    // tickets that keep a slower, older answer from replacing a newer one.
    QList<MedicineSearchItem> suggestions;
    GenerationCounter searchLoads;
    GenerationCounter batchLoads;

    // The cell texts read as typed figures (readTypedField); 0 when refused. The rate is
    // money: at most two decimals.
    ExactAmount quantity() const;
    ExactAmount freeQty() const;
    ExactAmount rate() const;
    ExactAmount discountPercent() const;
    // The GST percent as the server wrote it.
    ExactAmount gstRate() const;

    // A line's amounts from its figures: the one computation of them, which the
    // counter's lines and a posted invoice read back both use.
    struct Amounts
    {
        // rate × quantity, before the line discount.
        ExactAmount gross;
        ExactAmount taxable;
        ExactAmount gst;
        ExactAmount total;
    };
    static Amounts amountsOf(const ExactAmount &quantity, const ExactAmount &rate,
                             const ExactAmount &discountPercent, const ExactAmount &gstRate);
    Amounts amounts() const;

    // rate × quantity, before the line discount.
    ExactAmount gross() const;
    ExactAmount taxableTotal() const;
    ExactAmount gstAmount() const;
    ExactAmount lineTotal() const;

    // The strip rate is more than `farAboveMrpFactor` times the product's MRP: a slip of
    // the keys (a digit too many) the clerk is asked about before billing.
    bool rateFarAboveMrp() const;
    static constexpr int farAboveMrpFactor = 2;

    // A product and a batch are chosen and more than zero strips are sold; such a line
    // is sent, printed and totalled.
    bool isValid() const;

    // The strips sold and the free strips each come to a whole number of tablets. Stock
    // is counted in tablets: 2.5 strips of 15 would book 37.5 of them and leave a batch
    // holding half a tablet, so such a line is refused rather than sent.
    bool hasWholeTablets() const;

    // Why the first of the typed figures (Qty, Free, Rate, Disc %) holding text that is
    // no figure is refused, or none. Such a text counts as 0 in every figure above, so a
    // line showing "1,500" as its rate would otherwise be billed at no price.
    std::optional<QString> refusedFigure() const;

    // Tablets per strip of the chosen batch: 10 without a batch or without a figure, and
    // never below 1, so no unit price is ever infinite.
    qint64 unitsPerPack() const;

    // Rewrites a free or discount text that is out of bounds as the bound it counts as
    // ("-3" free becomes "0", "150" percent "100"), so the cell shows what is billed.
    // Text inside the bounds, or not a number, stays as typed.
    void settleBounds();

    // Takes `row` as the line's batch: its number, expiry and stock, and its sale price
    // (else its MRP) as the rate, replacing a rate typed before.
    void fillBatch(const MedicineSearchItem &row);
    // Forgets the product and everything that came with it, as a fresh line has none.
    void clearProduct();
};

// A line as the page and the rules see it: read-only. Only the counter's state changes a
// line, through its operations, so that every change is announced.
using B2BLine = std::shared_ptr<const B2BLineForm>;
using B2BLines = QList<B2BLine>;

} // namespace tessaro
