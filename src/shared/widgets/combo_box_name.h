#pragma once

class QComboBox;

namespace tessaro {

// On Linux, Qt names a combo box to a screen reader by the item it shows ("A4"), and
// the box's own accessible name is lost: a form of several boxes reads as a list of
// values. After this call the box is named by its accessibleName() (its label), and its
// item stays its value.
void nameComboBoxByLabel(QComboBox *box);

} // namespace tessaro
