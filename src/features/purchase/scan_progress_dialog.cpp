/*
 * Shows a modal busy dialog with an endless bar and a console-style label, and refreshes that
 * label every 100 ms. scanConsoleLines picks the lines from the time since the dialog opened, so
 * the text follows the clock and not the server's real progress. The timer stops once the console
 * can grow no further.
 */
#include "features/purchase/scan_progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "features/purchase/wrapped_text_label.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

ScanProgressDialog::ScanProgressDialog(QWidget *parent)
    : BusyDialog(parent)
{
    setObjectName(QStringLiteral("scanProgressDialog"));
    setAccessibleName(QStringLiteral("AI Invoice OCR Scanner Active"));
    setModal(true);
    setFixedWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *spinner = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a moving busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(60);
    spinner->setTextVisible(false);
    spinner->setAccessibleName(QStringLiteral("Working"));
    row->addWidget(spinner);
    row->addWidget(wrappedTextLabel(QStringLiteral("AI Invoice OCR Scanner Active"), this), 1);
    layout->addLayout(row);
    _console = plainLabel(this);
    _console->setObjectName(QStringLiteral("scanConsole"));
    _console->setTextFormat(Qt::PlainText);
    _console->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    _console->setFixedHeight(180);
    _console->setStyleSheet(QStringLiteral("background: #0F172A; color: #93C5FD; font-family: monospace; "
                                           "font-size: 9pt; padding: 8px; border-radius: 8px;"));
    layout->addWidget(_console);
    layout->addWidget(
        wrappedTextLabel(QStringLiteral("This may take a few seconds as the AI reads the layout."), this));
    // The clock starts before the first showConsole(), so the dialog opens already showing the two
    // opening lines.
    _clock.start();
    _timer.setInterval(100);
    connect(&_timer, &QTimer::timeout, this, [this] { showConsole(); });
    _timer.start();
    showConsole();
}

void ScanProgressDialog::showConsole()
{
    const QStringList lines = scanConsoleLines(int(_clock.elapsed()));
    // Leaves the label alone on ticks that bring no new line, so it is not reset every 100 ms.
    if (lines == _lines)
        return;
    _lines = lines;
    _console->setText(_lines.join(QLatin1Char('\n')));
    // Five is the most scanConsoleLines ever returns, from 1800 ms on, so later ticks could change
    // nothing.
    if (_lines.size() >= 5)
        _timer.stop();
}

QStringList scanConsoleLines(int elapsedMs)
{
    QStringList lines{QStringLiteral("Initializing AI layout extraction engine..."),
                      QStringLiteral("Uploading base64 document stream to processing queue...")};
    if (elapsedMs >= 600)
        lines.append(QStringLiteral("Running OCR layout recogniser on scanned pages..."));
    if (elapsedMs >= 1200)
        lines.append(QStringLiteral("Segmenting document table columns: Item name, batch, price..."));
    if (elapsedMs >= 1800)
        lines.append(QStringLiteral("Correcting spelling and linking to inventory master..."));
    return lines;
}

} // namespace tessaro
