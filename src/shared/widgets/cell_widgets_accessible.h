#pragma once

class QAbstractItemView;

namespace tessaro {

// Qt's accessible table lists a view's cells and headers but not the widgets placed in
// its cells (setIndexWidget, setCellWidget): a row's buttons, reachable by Tab, are
// missing from what a screen reader can walk. After this call the view's accessible
// table has one more child, its viewport, whose children are those widgets; the cells
// stay as they were.
void exposeCellWidgets(QAbstractItemView *view);

} // namespace tessaro
