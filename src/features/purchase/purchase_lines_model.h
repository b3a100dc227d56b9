#pragma once

#include <optional>

#include <QAbstractTableModel>
#include <QList>

#include "features/purchase/purchase_line.h"

namespace tessaro {

class PurchaseEntryState;

// The purchase line grid's table: one row per line of the purchase entry, the columns
// of purchasegrid::Column. Edits go through PurchaseEntryState, so they follow
// the entry's rules (a typed cell confirms its line; nothing changes while saving).
//
// sync() compares the lines with those last shown and tells the view only what
// differs: a keystroke repaints its own row, an added line inserts one row, and only
// a new set of lines (an import, Clear All) resets the table.
class PurchaseLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        // The import's confidence in the cell's value (double).
        ConfidenceRole = Qt::UserRole + 1,
        // purchasegrid::MarkKind of the row (int).
        MarkRole,
        // Why the cell's number is refused (QString), empty when it is not.
        ProblemRole,
    };

    explicit PurchaseLinesModel(PurchaseEntryState &state, QObject *parent = nullptr);

    struct SyncResult
    {
        bool reset = false;
        // Rows whose texts or review fields changed (inserted ones included).
        QList<int> changedRows;
    };
    SyncResult sync();
    // An import's lines with the figures of each, worked out off the UI thread: the next
    // sync that finds exactly these lines on the entry shows them as a new set without
    // reading every line again. Any other lines drop them.
    void expectLines(const QList<PurchaseLine> &lines, QList<PurchaseLine::Figures> figures);
    // The entry's grand total and mismatch as the page worked them out; the marks of
    // every row follow them while the totals disagree.
    void setReviewTotals(const ExactAmount &grandTotal, bool financialMismatch);

    // The shown lines' figures, kept per row and worked out again only for the rows a
    // change touched, so a keystroke in a bill of thousands of lines reads one line.
    ExactAmount taxableSum() const;
    ExactAmount lineGstSum() const;
    qsizetype validLines() const;
    // Whether a line has a cell whose number is refused (counted as 0 in the sums).
    bool hasRefusedLine() const;

    // Line `row` as the view last heard of it.
    const PurchaseLine &line(int row) const;
    bool financialMismatch() const { return _financialMismatch; }
    const ExactAmount &grandTotal() const { return _grandTotal; }
    bool showMasterFields() const;
    bool saving() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using LineFigures = PurchaseLine::Figures;
    static LineFigures figuresOf(const PurchaseLine &line);
    void refigureAll();

    const QList<PurchaseLine> &lines() const;

    PurchaseEntryState &_state;
    // The lines as the view last heard of them (shared with the entry until it changes).
    QList<PurchaseLine> _shown;
    QList<LineFigures> _figures;
    // Set by expectLines() until the next sync.
    QList<PurchaseLine> _expectedLines;
    QList<LineFigures> _expectedFigures;
    bool _financialMismatch = false;
    ExactAmount _grandTotal;
};

} // namespace tessaro
