#pragma once

#include <QString>

#include "shared/widgets/line_icon.h"

class QWidget;

namespace tessaro {

// What the shell shows in place of a page this version does not have yet: the page's
// icon and name, so the user knows where they are.
QWidget *makeShellPlaceholder(LineIcon icon, const QString &title, const QString &objectName,
                              QWidget *parent = nullptr);

} // namespace tessaro
