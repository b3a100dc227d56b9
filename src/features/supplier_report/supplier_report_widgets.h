#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// Small screen parts shared by the supplier report's dialog and its lines pane.
namespace tessaro::supplier_report_widgets {

inline const QColor darkRed{0xB7, 0x1C, 0x1C};

// A text label named for screen readers by its text.
QLabel *label(const QString &text, QWidget *parent, const QString &style = {},
              const QString &objectName = {});
// A thin light line across (or, `vertical`, down) its place.
QFrame *divider(QWidget *parent, bool vertical = false);

} // namespace tessaro::supplier_report_widgets
