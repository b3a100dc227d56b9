#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "base/rupee_format.h"
#include "base/typed_number.h"
#include "features/medicine/medicine_item.h"

namespace tessaro {

// The editable cells of a bill line on the grid.
enum class PosCell {
    Strips,
    Tabs,
    Discount,
};

// One line of the retail bill: one medicine batch sold as whole strips plus loose
// tablets, with a discount in percent. Every amount the counter shows or a sale sends
// is read from these getters, worked out afresh, exact and never rounded: the price of
// a loose tablet is the strip's price over the pack, an exact fraction.
//
// The line also keeps the text of its three cells (strips, loose tablets, discount), so
// a row keeps what was typed when the counter is redrawn or left and shown again. The
// cell widgets themselves belong to the counter's grid.
struct PosCartLine
{
    explicit PosCartLine(MedicineItem item = {});

    MedicineItem medicine;
    ExactAmount strips;
    ExactAmount tabs;
    // Copied once from the medicine as the server wrote it, 0 when it has none.
    ExactAmount gstPercent;
    QString stripsText;
    QString tabsText;
    // The discount lives only as this text: a discount being typed counts at once.
    QString discountText = QStringLiteral("0");
    // Tells lines apart for the grid, so a row stays with its line when another line
    // before it is removed. Unique within one run.
    qint64 key = 0;
    // The refused bill this line was reopened from: a counter holds that bill exactly as
    // long as it holds one of its lines, and only a sale of such a line settles it.
    std::optional<QString> reopenedFrom;

    // The line's amounts worked out together, each from the one before.
    struct Amounts
    {
        // strips × strip price + tabs × tablet price.
        ExactAmount base;
        ExactAmount discount;
        ExactAmount taxable;
        ExactAmount tax;
        ExactAmount total;
    };
    // The line's own figures, kept until one of what they come from changes.
    const Amounts &amounts() const;

    // The selling price of one strip: the sale price, else the MRP, else 0.
    ExactAmount stripPrice() const;
    // The strip price and the line total as the grid shows them, rounded to the paisa.
    const QString &stripPriceText() const;
    const QString &lineTotalText() const;
    ExactAmount tabletPrice() const;
    // The GST percent as the server wrote it.
    ExactAmount gstRate() const;
    ExactAmount baseTotal() const;
    // The discount cell's text as its commit takes it: a whole percent (halves away from
    // zero) kept within 0 to 100, as a discount beyond that would sell below nothing and
    // bill negative tax. A text that is no figure counts as 0 and is the line's problem.
    ExactAmount discountPercent() const;
    ExactAmount discountAmount() const;
    ExactAmount taxableTotal() const;
    ExactAmount taxAmount() const;
    ExactAmount lineTotal() const;
    // Tablets on the line: strips times the pack size plus the loose tablets.
    ExactAmount stockQuantity() const;
    // What the batch holds, in tablets: its available quantity, else its stock.
    ExactAmount available() const;
    // More tablets on the line than the batch holds.
    bool isOverStock() const;
    // The line's tablets at the printed MRP with GST: the MRP whenever the batch has
    // one, even 0; else the sale price.
    ExactAmount mrpValue() const;

    // A cell's text read as the line takes it, for its check and its value: strips and
    // loose tablets as whole tablets, not negative; the discount as a percent.
    TypedField readCell(PosCell cell, const QString &text) const;
    // Why the text now in `cell` is no figure the line can bill, or none; a line with one
    // is not billed until it is mended.
    std::optional<QString> cellProblem(PosCell cell) const;
    // The first of the line's cells with a problem, and that problem.
    std::optional<std::pair<PosCell, QString>> problem() const;

    // A keystroke in a cell: the text stays as typed, and the line counts it at once
    // exactly as its commit will, so that every total shown is the bill that would go.
    void typeCell(PosCell cell, const QString &text);
    // Commit the text of a cell into the line (Enter, or the cell losing the focus).
    // The quantities are kept within the stock; the result is the warning to show when
    // the typed value was cut back. A text that is no figure stays as typed, marked.
    std::optional<QString> commitStrips(const QString &text);
    std::optional<QString> commitTabs(const QString &text);
    // The discount becomes a whole percent from 0 to 100.
    void commitDiscount(const QString &text);
    // One strip more, as a repeated add of the same batch gives it; the stock limit
    // applies when the strips cell is next committed.
    void addOneStrip();

private:
    // The quantity a cell's reading comes to, kept within the stock; the warning when it
    // was cut back.
    std::optional<QString> placeStrips(const ExactAmount &typed);
    std::optional<QString> placeTabs(const ExactAmount &typed);

    // The line's figures as last worked out, with what they were worked out from. A
    // redraw of the bill asks every row for its amounts and their texts after each
    // keystroke; reading a discount from its text and rounding the figures for the grid
    // is too slow to repeat for every row, so it is done again only when one of these
    // inputs changed.
    struct Inputs
    {
        ExactAmount packPrice;
        qint64 packSize = 0;
        ExactAmount gstPercent;
        ExactAmount mrp;
        ExactAmount availableQty;
        QString discountText;
        ExactAmount strips;
        ExactAmount tabs;
    };
    struct Figures
    {
        Inputs inputs;
        ExactAmount stripPrice;
        ExactAmount gstRate;
        Amounts amounts;
        ExactAmount mrpValue;
        ExactAmount available;
        bool overStock = false;
        QString stripPriceText;
        QString lineTotalText;
    };
    // Whether the kept figures were worked out from the line as it now stands; compared
    // in place, as copying the quantities on every read would cost what is saved.
    bool figuresCurrent() const;
    const Figures &figures() const;
    mutable std::optional<Figures> _figures;
};

// The refused bill the first of `lines` reopened from one names, if any: the bill those
// lines hold.
std::optional<QString> reopenedBillOf(const QList<PosCartLine> &lines);

// A quantity or percent as the cells and notices show it: rounded to a whole number,
// halves away from zero, no decimals.
QString wholeNumberText(const ExactAmount &value);

} // namespace tessaro
