/*
 * Shows the installed printers it is given as a list of custom rows and remembers which one the
 * user chose. Rows are added in the same order as _printers, so a clicked or activated item is
 * looked up by its row index, stored in _picked, and the dialog is accepted. Cancel rejects the
 * dialog and leaves _picked empty. rowSubtitle and systemName are static, so they can be used
 * without a dialog instance.
 */
#include "features/printers/printer_pick_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

constexpr int dialogWidth = 480;
constexpr int listMaximumHeight = 320;
const QColor accent(0x63, 0x66, 0xF1);

// Builds the widget that fills one list item: the printer icon, the bold name above the subtitle,
// and a trailing chevron. The text column has stretch factor 1, which keeps the chevron pinned to
// the right edge.
QWidget *makeRow(const InstalledPrinter &printer, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 10, 6);
    auto *icon = plainLabel(row);
    // The pixmap is drawn at the row's device pixel ratio, so the icon stays sharp on high-density
    // screens.
    icon->setPixmap(lineIconPixmap(LineIcon::Printer, 22, accent, row->devicePixelRatioF()));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = plainLabel(printer.name, row);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *subtitle = plainLabel(PrinterPickDialog::rowSubtitle(printer), row);
    subtitle->setStyleSheet(QStringLiteral("color: #64748B;"));
    texts->addWidget(name);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    layout->addWidget(plainLabel(QStringLiteral("›"), row));
    return row;
}

} // namespace

PrinterPickDialog::PrinterPickDialog(QList<InstalledPrinter> printers, QWidget *parent)
    : QDialog(parent)
    , _printers(std::move(printers))
{
    setObjectName(QStringLiteral("printerPickDialog"));
    setWindowTitle(tr("Select Local Printer"));
    setAccessibleName(windowTitle());
    setFixedWidth(dialogWidth);
    auto *layout = new QVBoxLayout(this);
    auto *intro = plainLabel(tr("Choose one of the printers installed on this %1 system to automatically "
                                "configure it in Halcyra:")
                                 .arg(systemName()),
                             this);
    intro->setObjectName(QStringLiteral("printerPickIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("installedPrinterList"));
    _list->setAccessibleName(tr("Installed printers"));
    _list->setMaximumHeight(listMaximumHeight);
    // Each item is appended in _printers order, so list row n always stands for _printers[n]; both
    // pick handlers depend on this.
    for (const InstalledPrinter &printer : _printers) {
        auto *item = new QListWidgetItem(_list);
        const QString subtitle = rowSubtitle(printer);
        // The item itself has no text, so screen readers get the name and subtitle joined by a
        // comma.
        item->setData(Qt::AccessibleTextRole, printer.name + QStringLiteral(", ") + subtitle);
        QWidget *row = makeRow(printer, _list);
        // The item takes the row widget's size hint so the list makes room for the two-line row.
        item->setSizeHint(row->sizeHint());
        _list->setItemWidget(item, row);
    }
    // QList::value returns a default-constructed printer for an out-of-range row instead of
    // failing.
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        _picked = _printers.value(_list->row(item));
        accept();
    });
    // Activation covers the keyboard (Enter), so a printer can be picked without a mouse.
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        _picked = _printers.value(_list->row(item));
        accept();
    });
    layout->addWidget(_list);

    // The only button is Cancel; its rejected signal closes the dialog as Rejected with _picked
    // still empty.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(tr("Cancel"));
    cancel->setAccessibleName(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Chosen at compile time; any build that is neither Windows nor macOS reports "Linux".
QString PrinterPickDialog::systemName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

// Checks in order: a non-empty location wins, even when an address is set. An empty location with
// an address set yields the address. Only when both are empty does it fall back to the translated
// spooler text.
QString PrinterPickDialog::rowSubtitle(const InstalledPrinter &printer)
{
    if (!printer.location.isEmpty())
        return printer.location;
    if (!printer.address.isEmpty())
        return printer.address;
    return tr("Local Print Spooler");
}

} // namespace tessaro
