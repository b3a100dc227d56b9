#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "shared/theme/palette.h"
#include "shared/widgets/line_icon.h"

class QWidget;

namespace tessaro {

class ReportBarChart;

// The tiles, charts and accent colours the report views share.
namespace reportparts {

inline const QColor teal = palette::teal700;
inline const QColor green{0x10, 0xb9, 0x81};
inline const QColor sky{0x0e, 0xa5, 0xe9};
inline const QColor amberTone{0xf5, 0x9e, 0x0b};
inline const QColor violet{0x7c, 0x3a, 0xed};
inline const QColor rose{0xef, 0x44, 0x44};

// A figure tile: the icon in a tinted square at the top left, the figure below it in
// large heavy type of the accent colour, the caption under that. Stacked, the figure
// keeps the tile's whole width, six tiles to a row included.
QWidget *tile(const QString &label, const QString &value, LineIcon icon, const QColor &color);

// A bar chart of `rows`, named `name` for screen readers.
ReportBarChart *barChart(const QList<QJsonObject> &rows, const QString &labelKey, const QString &valueKey,
                         const QColor &color, const QString &name);

} // namespace reportparts

} // namespace tessaro
