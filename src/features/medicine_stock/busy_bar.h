#pragma once

#include <QProgressBar>

namespace tessaro {

// The small running bar the stock page's panes and dialogs show while they wait.
inline QProgressBar *busyBar(const QString &objectName, const QString &accessibleName, int width,
                             QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(accessibleName);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, 6);
    return bar;
}

} // namespace tessaro
