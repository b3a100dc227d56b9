#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "app/first_frame_report.h"

// The yardsticks of bench_first_frame: a Qt program that shows an empty window as large
// as the client's first window (the screen's available area, maximised) and nothing else;
// started with "--one-line", the same window with one line of text on it, which is what
// any window with a word on it pays for the platform's fonts.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    if (QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    if (QCoreApplication::arguments().contains(QStringLiteral("--one-line")))
        (new QLabel(QStringLiteral("Email Address"), &window))->move(24, 24);
    tessaro::exitAfterFirstFrameWhenAsked(&window);
    window.showMaximized();
    return app.exec();
}
