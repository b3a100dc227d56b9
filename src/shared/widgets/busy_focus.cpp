#include "shared/widgets/busy_focus.h"

#include <QVariant>
#include <QWidget>

namespace tessaro {

namespace {

// Marks a control whose focus its holder keeps.
const char *const heldProperty = "tessaroFocusHeld";

} // namespace

void setEnabledKeepingFocus(QWidget *control, bool enabled, QWidget *holder)
{
    // The window's focus widget, not the application's: a save may end while another
    // window is active, and the focus is the page's all the same when it comes back.
    if (!enabled && control->isEnabled() && control->window()->focusWidget() == control) {
        holder->setFocus(Qt::OtherFocusReason);
        control->setProperty(heldProperty, true);
    }
    control->setEnabled(enabled);
    if (enabled && control->property(heldProperty).toBool()) {
        control->setProperty(heldProperty, QVariant());
        if (holder->window()->focusWidget() == holder)
            control->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace tessaro
