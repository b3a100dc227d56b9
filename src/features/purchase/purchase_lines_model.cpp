/*
 * Keeps a table model in step with the purchase entry's lines by holding its own copy of the lines
 * last shown, plus one figures record per row, so that sums and counts read cached figures instead
 * of reworking every line. sync() compares the entry's current list with that copy and then does
 * one of these: nothing, adopting figures precomputed through expectLines(), inserting rows,
 * repainting changed rows, or resetting the table. setData() writes through the entry state, not
 * the copy, so an edit reaches the view only on the next sync(). Review marks read a grand total
 * and mismatch flag set in the constructor and by setReviewTotals().
 */
#include "features/purchase/purchase_lines_model.h"

#include <algorithm>

#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_totals.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_review.h"

namespace tessaro {

using namespace purchasegrid;

PurchaseLinesModel::PurchaseLinesModel(PurchaseEntryState &state, QObject *parent)
    : QAbstractTableModel(parent)
    , _state(state)
    , _shown(state.fields().lines)
{
    // Figures come first, because the totals below are summed from them.
    refigureAll();
    const PurchaseTotals totals =
        PurchaseTotals::fromSums(taxableSum(), lineGstSum(), state.fields().discountText);
    _grandTotal = totals.grandTotal;
    // The starting mismatch compares the footer's grand total with the total read from the
    // imported invoice.
    _financialMismatch = hasFinancialMismatch(_grandTotal, _state.fields().extractedInvoiceTotal);
}

PurchaseLinesModel::LineFigures PurchaseLinesModel::figuresOf(const PurchaseLine &line)
{
    return line.figures();
}

void PurchaseLinesModel::expectLines(const QList<PurchaseLine> &lines, QList<PurchaseLine::Figures> figures)
{
    // A list whose sizes disagree is ignored and leaves any earlier expectation in place, since
    // figures are matched to lines by row.
    if (figures.size() != lines.size())
        return;
    _expectedLines = lines;
    _expectedFigures = std::move(figures);
}

void PurchaseLinesModel::refigureAll()
{
    _figures.clear();
    _figures.reserve(_shown.size());
    // Every row is refigured, so this is used only where the whole table is replaced.
    for (const PurchaseLine &line : std::as_const(_shown))
        _figures.append(figuresOf(line));
}

ExactAmount PurchaseLinesModel::taxableSum() const
{
    ExactAmount sum;
    for (const LineFigures &figures : _figures)
        sum += figures.taxable;
    return sum;
}

ExactAmount PurchaseLinesModel::lineGstSum() const
{
    ExactAmount sum;
    for (const LineFigures &figures : _figures)
        sum += figures.gst;
    return sum;
}

qsizetype PurchaseLinesModel::validLines() const
{
    qsizetype count = 0;
    for (const LineFigures &figures : _figures)
        count += figures.valid ? 1 : 0;
    return count;
}

bool PurchaseLinesModel::hasRefusedLine() const
{
    return std::any_of(_figures.cbegin(), _figures.cend(),
                       [](const LineFigures &figures) { return figures.refused; });
}

const QList<PurchaseLine> &PurchaseLinesModel::lines() const
{
    return _state.fields().lines;
}

const PurchaseLine &PurchaseLinesModel::line(int row) const
{
    return _shown.at(row);
}

bool PurchaseLinesModel::showMasterFields() const
{
    return _state.fields().showMasterFields;
}

bool PurchaseLinesModel::saving() const
{
    return _state.fields().saving;
}

// Returns which rows changed, or that the view was reset, so the caller can refresh what depends
// on those rows.
PurchaseLinesModel::SyncResult PurchaseLinesModel::sync()
{
    SyncResult result;
    const QList<PurchaseLine> &now = lines();
    const qsizetype shownBefore = _shown.size();
    const auto startAfresh = [&] {
        beginResetModel();
        _shown = now;
        refigureAll();
        endResetModel();
        result.reset = true;
        result.changedRows.clear();
    };

    // Taken now or never: held on, they would keep a copy of thousands of lines alive.
    const QList<PurchaseLine> expected = std::exchange(_expectedLines, {});
    QList<LineFigures> expectedFigures = std::exchange(_expectedFigures, {});
    // Copies of a QList share one buffer until one of them is written, so the same buffer and size
    // mean the entry has not touched its lines since they were last shown.
    if (now.constData() == _shown.constData() && now.size() == _shown.size())
        return result;
    // The precomputed figures are used only when the entry holds exactly the list passed to
    // expectLines(); any other list lets them go.
    if (now.constData() == expected.constData() && now.size() == expected.size()) {
        beginResetModel();
        _shown = now;
        _figures = std::move(expectedFigures);
        endResetModel();
        result.reset = true;
        return result;
    }
    // A shorter list is always redrawn whole, because which rows went is not worked out.
    if (now.size() < _shown.size()) {
        startAfresh();
        return result;
    }
    const qsizetype common = _shown.size();
    // Only the rows both lists have are compared. For example, with 5 rows shown and 6 now, where
    // only row 2 differs, changedRows becomes {2} here and {2, 5} after the insert.
    for (qsizetype row = 0; row < common; ++row) {
        if (!(now.at(row) == _shown.at(row)))
            result.changedRows.append(int(row));
    }
    // Several rows rewritten while lines were added is a new set of lines.
    if (result.changedRows.size() > 1 && now.size() != common) {
        startAfresh();
        return result;
    }
    if (now.size() > common) {
        // The new figures are appended between begin and end, so the row count and _figures agree
        // when the view asks for the new rows.
        beginInsertRows({}, int(common), int(now.size() - 1));
        _shown = now;
        for (qsizetype row = common; row < now.size(); ++row)
            _figures.append(figuresOf(_shown.at(row)));
        endInsertRows();
        for (qsizetype row = common; row < now.size(); ++row)
            result.changedRows.append(int(row));
    }
    // Adopted even when no row differs, so the next sync can match the shared buffer again.
    _shown = now;
    for (int row : std::as_const(result.changedRows))
        _figures[row] = figuresOf(_shown.at(row));
    const int lastColumn = ColumnCount - 1;
    for (int row : std::as_const(result.changedRows))
        emit dataChanged(index(row, 0), index(row, lastColumn));
    // The remove button's tooltip depends on the number of lines.
    if (shownBefore != _shown.size() && _shown.size() <= 2)
        emit dataChanged(index(0, RemoveColumn), index(int(_shown.size()) - 1, RemoveColumn));
    return result;
}

// Repaints the mark column only if the totals disagree now or disagreed before and something
// moved. While both flags stay false, a new grand total repaints nothing.
void PurchaseLinesModel::setReviewTotals(const ExactAmount &grandTotal, bool mismatch)
{
    // Marks and strips of every row read these two while the totals disagree.
    const bool marksMoved =
        (mismatch || _financialMismatch) && (mismatch != _financialMismatch || grandTotal != _grandTotal);
    _grandTotal = grandTotal;
    _financialMismatch = mismatch;
    if (marksMoved && !_shown.isEmpty())
        emit dataChanged(index(0, MarkColumn), index(int(_shown.size()) - 1, MarkColumn));
}

int PurchaseLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_shown.size());
}

int PurchaseLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PurchaseLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _shown.size())
        return {};
    const PurchaseLine &line = _shown.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The mark column shows the 1-based row number.
        if (column == MarkColumn)
            return QString::number(index.row() + 1);
        if (column == AmountColumn)
            return amountText(line);
        if (column == ScheduleColumn) {
            // A stored schedule value is shown by its option's label, or as it is if no option
            // matches.
            for (const auto &[value, label] : scheduleOptions()) {
                if (value == line.drugSchedule)
                    return label;
            }
            return line.drugSchedule;
        }
        if (const auto field = columnField(column))
            return line.text(*field);
        return {};
    case Qt::EditRole:
        if (const auto field = columnField(column))
            return line.text(*field);
        return {};
    case Qt::ToolTipRole:
        if (column == RemoveColumn)
            return _shown.size() == 1 ? QStringLiteral("Clear fields") : QStringLiteral("Remove line");
        if (const auto field = columnField(column)) {
            // A name too long for its column ends in "…" there; the tooltip holds it whole.
            const QString fallback = column == NameColumn ? line.text(*field) : QString();
            // A refused number's reason takes precedence over the name in the tooltip.
            return purchaseCellProblem(*field, line.text(*field)).value_or(fallback);
        }
        return {};
    case ProblemRole:
        if (const auto field = columnField(column))
            return purchaseCellProblem(*field, line.text(*field)).value_or(QString());
        return QString();
    case Qt::AccessibleTextRole:
        return cellAccessibleName(column, index.row());
    case Qt::AccessibleDescriptionRole: {
        // What the review strips under the row say, for those who cannot see them.
        QStringList texts;
        if (column == MarkColumn) {
            // The mark column speaks the row's review strips, which read the same total and flag
            // as the marks.
            for (const ReviewStrip &strip : reviewStrips(line, _financialMismatch, _grandTotal))
                texts.append(strip.text);
        } else if (const auto field = columnField(column)) {
            if (const auto problem = purchaseCellProblem(*field, line.text(*field)))
                texts.append(*problem);
        }
        return texts.join(QLatin1Char(' '));
    }
    case ConfidenceRole:
        return cellConfidence(line, column);
    case MarkRole:
        return int(statusMark(line, _financialMismatch, _grandTotal));
    default:
        return {};
    }
}

bool PurchaseLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const auto field = columnField(index.column());
    // The row is checked against the entry's lines, which setData() writes, rather than against
    // the copy the view shows.
    if (role != Qt::EditRole || !index.isValid() || !field || index.row() >= lines().size())
        return false;
    const QString text = value.toString();
    // Only a change of the text is an edit: entering a cell confirms nothing.
    if (lines().at(index.row()).text(*field) == text)
        return false;
    // The return value is the entry's own answer, so an edit the entry turns down reports false to
    // the view.
    return _state.edit(index.row(), *field, text);
}

Qt::ItemFlags PurchaseLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Cells become read-only while the entry is saving.
    if (isEditableColumn(index.column()) && !saving())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant PurchaseLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return columnHeader(section);
    if (role == Qt::AccessibleTextRole)
        return spokenColumnHeader(section);
    if (role == Qt::TextAlignmentRole && section == AmountColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

} // namespace tessaro
