/*
 * Holds the page's fixed tables of paper sizes, printer roles and connection types, each built
 * once as a function-local static, with lookups that pick an entry by its stored key and fall back
 * to a set entry for text they do not know. Every text goes through a translate call under the
 * "PrinterStyles" context, so a table carries the language that was loaded when it was first asked
 * for.
 */
#include "features/printers/printer_styles.h"

#include <QCoreApplication>

namespace tessaro {

namespace {

// A free function because this code is not in a QObject; it keeps all these strings under one
// translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("PrinterStyles", text);
}

// The two halves and the quoted button name are translated separately, so the name is a single
// translation entry wherever a tip quotes it.
QString scanTip(const char *before, const char *after)
{
    return tr(before) + QStringLiteral("\"") + tr("Scan & Select") + QStringLiteral("\"") + tr(after);
}

} // namespace

// The alpha is scaled to 0–255 and truncated: 0.5 gives 127 and 1.0 gives 255.
QString styleRgba(const QColor &color, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(int(alpha * 255));
}

const QList<PaperStyle> &paperStyles()
{
    static const QList<PaperStyle> styles = {
        {QStringLiteral("50mm"), QColor(0x0E, 0xA5, 0xE9), PaperIcon::mm50, tr("Mini thermal receipt"),
         tr("Mini Thermal"), tr("Small receipts"), tr("50mm Mini Thermal"),
         tr("Used in compact POS counters. Prints 32 characters per line. Best for quick counter receipts.")},
        {QStringLiteral("80mm"), QColor(0x8B, 0x5C, 0xF6), PaperIcon::mm80, tr("Standard thermal receipt"),
         tr("Standard Thermal"), tr("Regular receipts"), tr("80mm Standard Thermal"),
         tr("Most common POS thermal printer. Prints 48 characters per line. Ideal for standard billing "
            "receipts.")},
        {QStringLiteral("A4"), QColor(0x10, 0xB9, 0x81), PaperIcon::a4,
         tr("Full-page invoice / prescription"), tr("A4 Sheet"), tr("Full invoice / prescription"),
         tr("A4 Sheet Printer"),
         tr("Standard A4 laser/inkjet printer. Prints full invoices, prescriptions, and detailed reports.")},
    };
    return styles;
}

// Returns a reference into the static table, so it stays valid for the program's life. The match
// is exact and case-sensitive, so "a4" falls back to the second entry.
const PaperStyle &paperStyleFor(const QString &paperSize)
{
    for (const PaperStyle &style : paperStyles()) {
        if (style.size == paperSize)
            return style;
    }
    return paperStyles().at(1);
}

// Matched exactly and case-sensitively against the role's stored value, not its translated label.
QColor roleColor(const QString &role)
{
    if (role == QLatin1String("pos"))
        return QColor(0x63, 0x66, 0xF1);
    if (role == QLatin1String("invoice"))
        return QColor(0x10, 0xB9, 0x81);
    if (role == QLatin1String("label"))
        return QColor(0xF5, 0x9E, 0x0B);
    if (role == QLatin1String("barcode"))
        return QColor(0xEC, 0x48, 0x99);
    return QColor(0x64, 0x74, 0x8B);
}

const QList<PrinterRoleEntry> &printerRoles()
{
    static const QList<PrinterRoleEntry> roles = {
        {tr("POS Printer (Retail Slips)"), QStringLiteral("pos")},
        {tr("Invoice Printer (B2B Tax Invoices)"), QStringLiteral("invoice")},
        {tr("Label Printer"), QStringLiteral("label")},
        {tr("Barcode Printer"), QStringLiteral("barcode")},
    };
    return roles;
}

const QList<ConnectionStyle> &connectionStyles()
{
    static const QList<ConnectionStyle> styles = {
        {QStringLiteral("USB"), tr("USB Port or Path (optional)"), tr("/dev/usb/lp0 or leave blank"),
         scanTip("Tip: Click ", " above to connect directly to your USB thermal printer.")},
        {QStringLiteral("Network"), tr("IP Address & Port"), tr("192.168.1.50:9100"),
         tr("Tip: Enter the local IP address and port (e.g. 192.168.1.100:9100). The Wi-Fi printer must be "
            "in "
            "the same local network.")},
        {QStringLiteral("Bluetooth"), tr("Bluetooth Device Address (optional)"), tr("00:11:22:33:44:55"),
         scanTip("Tip: Make sure the Bluetooth printer is paired with this computer. Then, click ",
                 " above to select it (configured as Windows Spooler connection type).")},
        {QStringLiteral("Windows"), tr("Windows Printer Name (optional)"), tr("POS58 Thermal Printer"),
         std::nullopt},
    };
    return styles;
}

// Returns a copy, so dropping the tip leaves the shared table untouched. For example, "Serial"
// gets the USB label and hint but no tip.
ConnectionStyle connectionStyleFor(const QString &connectionType)
{
    for (const ConnectionStyle &style : connectionStyles()) {
        if (style.type == connectionType)
            return style;
    }
    ConnectionStyle fallback = connectionStyles().first();
    fallback.tip.reset();
    return fallback;
}

} // namespace tessaro
