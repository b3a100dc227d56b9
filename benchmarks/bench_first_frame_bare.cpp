#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "app/first_frame_report.h"

// The yardstick of bench_first_frame: a Qt program that shows an empty window as large
// as the client's first window (the screen's available area, maximised) and nothing else.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    if (QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    tessaro::exitAfterFirstFrameWhenAsked(&window);
    window.showMaximized();
    return app.exec();
}
