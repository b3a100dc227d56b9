#pragma once

class QWidget;

namespace tessaro {

// Turns `control` off while its work runs (and on again) without letting the keys leave
// the page: Qt hands a disabled control's focus to the next widget of the window, which
// after the page's last control is the sidebar. The focus waits on `holder` (the page or
// the part of it that ran the work), where keys do nothing, and comes back to `control`
// when it is turned on again, unless the clerk moved it in between.
void setEnabledKeepingFocus(QWidget *control, bool enabled, QWidget *holder);

} // namespace tessaro
