#pragma once

#include <optional>

#include <QColor>
#include <QList>
#include <QString>

namespace tessaro {

// The pictogram of a paper size; the drawing is the same for all three.
enum class PaperIcon {
    mm50,
    mm80,
    a4,
};

// How the page and the form show one paper size.
struct PaperStyle
{
    QString size;
    QColor color;
    PaperIcon icon;
    QString legendText;
    QString selectorTitle;
    QString selectorCaption;
    QString infoTitle;
    QString infoText;
};

// "50mm", "80mm" and "A4", in the order the legend and the selector show them.
const QList<PaperStyle> &paperStyles();
// The style of `paperSize`; any other text is drawn like "80mm".
const PaperStyle &paperStyleFor(const QString &paperSize);

// The grey of the paper parts' captions, and the border of a paper card not chosen.
inline const QColor paperCaptionGrey{0x64, 0x74, 0x8B};
inline const QColor paperCardBorder{0xE2, 0xE8, 0xF0};
// `color` at `alpha` (0 to 1) as a style sheet writes it: "rgba(14,165,233,25)".
QString styleRgba(const QColor &color, double alpha);

// The colour of a role's badge; slate for a role the page does not know.
QColor roleColor(const QString &role);

struct PrinterRoleEntry
{
    QString label;
    QString value;
};
// The roles in the order of the form's drop-down.
const QList<PrinterRoleEntry> &printerRoles();

// How the address field reads for one connection type.
struct ConnectionStyle
{
    QString type;
    QString addressLabel;
    QString addressHint;
    std::optional<QString> tip;
};

// "USB", "Network", "Bluetooth" and "Windows", in the order the form offers them.
const QList<ConnectionStyle> &connectionStyles();
// The style of `connectionType`; any other text reads like "USB" but has no tip.
ConnectionStyle connectionStyleFor(const QString &connectionType);

} // namespace tessaro
