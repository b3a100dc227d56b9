/*
 * Implements the import counter that a worker thread and the UI share, and the widgets that show
 * it. The worker calls begin() once, then setDone() for each line. On the UI thread a 50 ms timer
 * reads text(), done() and total() and updates a bar and a label added to the dialog. The fields
 * are separate relaxed atomics, so one reading can pair a new total with an older count; text()
 * and the bar clamp the count to the total.
 */
#include "features/purchase/purchase_import_progress.h"

#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Often enough for the count to run smoothly, rarely enough to cost the UI thread
// nothing worth measuring.
constexpr int refreshMs = 50;

} // namespace

void ImportProgress::begin(Step step, qsizetype total)
{
    _done.store(0, std::memory_order_relaxed);
    _step.store(step, std::memory_order_relaxed);
    _total.store(total, std::memory_order_relaxed);
}

QString ImportProgress::text() const
{
    const qsizetype total = this->total();
    if (total <= 0)
        return {};
    // English as written in India groups digits in lakhs: 120000 shows as "1,20,000".
    const QLocale locale(QLocale::English, QLocale::India);
    const QString what = _step.load(std::memory_order_relaxed) == Step::ReadingItems
                             ? QStringLiteral("Reading items")
                             : QStringLiteral("Filling lines");
    return QStringLiteral("%1: %2 of %3")
        .arg(what, locale.toString(qMin(done(), total)), locale.toString(total));
}

void showImportProgress(QDialog *dialog, std::shared_ptr<const ImportProgress> progress)
{
    auto *layout = qobject_cast<QVBoxLayout *>(dialog->layout());
    if (!layout || !progress)
        return;
    auto *bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("importProgressBar"));
    bar->setTextVisible(false);
    bar->hide();
    auto *count = plainLabel(dialog);
    count->setObjectName(QStringLiteral("importProgressCount"));
    count->setTextFormat(Qt::PlainText);
    count->hide();
    layout->addWidget(bar);
    layout->addWidget(count);
    auto *timer = new QTimer(dialog);
    timer->setInterval(refreshMs);
    // The lambda holds the shared progress, so the counter stays alive as long as the connection
    // does, even after the worker has ended.
    const auto refresh = [bar, count, progress] {
        const QString text = progress->text();
        if (text.isEmpty() || text == count->text())
            return;
        // QProgressBar takes int ranges, so a larger total is clamped to INT_MAX.
        const int total = int(qMin<qsizetype>(progress->total(), INT_MAX));
        bar->setRange(0, total);
        bar->setValue(int(qMin<qsizetype>(progress->done(), total)));
        bar->setAccessibleName(text);
        count->setText(text);
        count->setAccessibleName(text);
        bar->show();
        count->show();
    };
    // With the dialog as context, the connection ends when the dialog is destroyed, and the timer,
    // being its child, goes with it.
    QObject::connect(timer, &QTimer::timeout, dialog, refresh);
    timer->start();
    // Runs once now, so a step that has already begun shows without waiting for the first tick.
    refresh();
}

} // namespace tessaro
