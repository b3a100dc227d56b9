#pragma once

#include <atomic>
#include <memory>

#include <QString>

class QDialog;

namespace tessaro {

// How far the reading of a large import has come. The worker thread that reads the
// lines counts them; the progress dialog on the UI thread shows the count. Shared by
// both, so it outlives whichever of them goes first.
class ImportProgress
{
public:
    enum class Step {
        // The server's reply read item by item.
        ReadingItems,
        // The items written into purchase lines.
        FillingLines,
    };

    // A step of `total` lines begins; none of them is done yet.
    void begin(Step step, qsizetype total);
    // Lines done of the current step; called from the worker thread.
    void setDone(qsizetype done) { _done.store(done, std::memory_order_relaxed); }

    qsizetype done() const { return _done.load(std::memory_order_relaxed); }
    qsizetype total() const { return _total.load(std::memory_order_relaxed); }
    // What the dialog says, e.g. "Reading items: 12,000 of 50,000"; empty before a step
    // begins.
    QString text() const;

private:
    std::atomic<Step> _step{Step::ReadingItems};
    std::atomic<qsizetype> _done{0};
    std::atomic<qsizetype> _total{0};
};

// From this many items on, an import reads and fills its lines on a worker thread with
// its progress shown; fewer take the UI thread a few milliseconds and are read at once.
inline constexpr qsizetype importLinesOffUiThreadFrom = 1000;

// Adds a bar and the count of lines done to the progress dialog `dialog` (a dialog with
// a vertical layout), shown from the moment a step begins and kept up to date while the
// dialog lives.
void showImportProgress(QDialog *dialog, std::shared_ptr<const ImportProgress> progress);

} // namespace tessaro
