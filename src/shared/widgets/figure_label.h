#pragma once

#include <QString>

class QLabel;

namespace tessaro {

// A label that shows a figure (an amount, a count) under a caption. Its accessible name
// carries the figure with its caption, "Subtotal: ₹ 120.00", so that a screen reader
// says the amount and not the caption alone.
void setFigureCaption(QLabel *label, const QString &caption);

// Shows `text` on a label set up with setFigureCaption. Text that begins with the
// caption already ("Subtotal: ₹120.00") is the accessible name as it stands.
void showFigure(QLabel *label, const QString &text);

} // namespace tessaro
