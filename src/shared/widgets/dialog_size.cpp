#include "shared/widgets/dialog_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tessaro {

namespace {

// The frame of a decorated window: its borders and its title bar.
constexpr int frameWidth = 32;
constexpr int frameHeight = 64;
const QSize smallest(480, 360);

} // namespace

QSize sizeWithin(QSize wanted, QSize room)
{
    if (room.isEmpty())
        return wanted;
    return wanted.boundedTo(room - QSize(frameWidth, frameHeight)).expandedTo(smallest.boundedTo(wanted));
}

void resizeWithinScreen(QWidget *dialog, QSize wanted, QWidget *over)
{
    QScreen *screen = over ? over->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    dialog->resize(screen ? sizeWithin(wanted, screen->availableGeometry().size()) : wanted);
}

} // namespace tessaro
