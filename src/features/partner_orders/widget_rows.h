#pragma once

class QLayout;

namespace tessaro {

// Takes every row out of `layout` and deletes it once control returns to the event
// loop (a row's own button may have asked for the change). The rows leave at once in
// every other respect: hidden and without object names, so the new rows are the only
// ones found by name.
void retireRows(QLayout *layout);

} // namespace tessaro
