#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include "features/purchase/busy_dialog.h"

class QLabel;

namespace tessaro {

// The scan's progress dialog: a console that grows on a fixed schedule while the server
// reads the bill.
class ScanProgressDialog : public BusyDialog
{
public:
    explicit ScanProgressDialog(QWidget *parent = nullptr);

    QStringList lines() const { return _lines; }

private:
    void showConsole();

    QLabel *_console;
    QStringList _lines;
    QElapsedTimer _clock;
    QTimer _timer;
};

// The console of the scan's progress dialog, by the time since it opened.
QStringList scanConsoleLines(int elapsedMs);

} // namespace tessaro
