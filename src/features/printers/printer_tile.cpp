/*
 * Builds one list row for a printer from a PrinterDevice: a tinted square with the paper
 * pictogram, the wrapping name, badges for role and default, a connection and paper line, an
 * optional elided address, and a pop-up action menu. The caller's callbacks are the only link back
 * to the page: a left click or "Edit" calls onTap, and the menu actions call onDelete and
 * onSetDefault. Which actions appear depends on whether the device has an id, whether it is the
 * default, and whether onTap was given.
 */
#include "features/printers/printer_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/printers/paper_size_icon.h"
#include "features/printers/printer_styles.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

// The background is the same colour at alpha 30 out of 255, so the text sits on a light tint of
// its own colour.
QLabel *badge(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,30); border-radius: 4px; "
                       "padding: 1px 5px; font-size: 10px; font-weight: bold; }")
            .arg(color.name())
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue()));
    return label;
}

} // namespace

// Only onTap is kept as a member because the mouse handler needs it; onDelete and onSetDefault
// live on inside the menu actions' lambdas.
PrinterTile::PrinterTile(PrinterDevice device, bool isSelected, std::function<void()> onTap,
                         std::function<void()> onDelete, std::function<void()> onSetDefault, QWidget *parent)
    : QFrame(parent)
    , _device(std::move(device))
    , _isSelected(isSelected)
    , _onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("printerTile"));
    setAccessibleName(_device.name);
    setCursor(Qt::PointingHandCursor);
    // The object-name selector keeps this border and background from cascading onto the child
    // labels and frames.
    setStyleSheet(isSelected
                      ? QStringLiteral("QFrame#printerTile { background: #EEF2FF; border: 1px solid #6366F1; "
                                       "border-radius: 10px; }")
                      : QStringLiteral("QFrame#printerTile { background: white; border: 1px solid #E2E8F0; "
                                       "border-radius: 10px; }"));

    // An unknown paper size still gets the 80mm pictogram and colour here, while the text line
    // below shows the raw size.
    const PaperStyle &paper = paperStyleFor(_device.paperSize);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 4, 8);
    row->setSpacing(10);
    auto *square = new QFrame(this);
    square->setFixedSize(36, 36);
    square->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,30); border-radius: 8px; border: none;")
                              .arg(paper.color.red())
                              .arg(paper.color.green())
                              .arg(paper.color.blue()));
    auto *squareLayout = new QHBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    squareLayout->addWidget(new PaperSizeIcon(paper.icon, paper.color, 20, square), 0, Qt::AlignCenter);
    row->addWidget(square, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    auto *name = plainLabel(this);
    name->setObjectName(QStringLiteral("printerTileName"));
    name->setStyleSheet(
        QStringLiteral("font-weight: bold; color: #1F2937; background: transparent; border: none;"));
    // The whole name, over as many lines as it needs: printers are told apart by the
    // words at the end of their names ("Office A4 Laser 2").
    name->setTextFormat(Qt::PlainText);
    name->setText(_device.name);
    name->setWordWrap(true);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Keeps the wrapping name from being squeezed away between the pictogram and the menu button.
    name->setMinimumWidth(40);
    _name = name;
    name->setToolTip(_device.name);
    // The name has the line to itself, so that long words are not cut ("LaserJe"); the
    // badges follow under it.
    first->addWidget(name, 1);
    lines->addLayout(first);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(6);
    // The role is upper-cased only for display ("pos" becomes "POS"); its colour is looked up from
    // the original text.
    badges->addWidget(badge(_device.role.toUpper(), roleColor(_device.role), this));
    if (_device.isDefault) {
        QLabel *mark = badge(tr("DEFAULT"), QColor(0x10, 0xB9, 0x81), this);
        mark->setObjectName(QStringLiteral("defaultBadge"));
        badges->addWidget(mark);
    }
    badges->addStretch(1);
    lines->addLayout(badges);
    // Reads like "Network · 80mm".
    auto *second = plainLabel(_device.connectionType + QStringLiteral(" · ") + _device.paperSize, this);
    second->setObjectName(QStringLiteral("printerTileConnection"));
    second->setStyleSheet(
        QStringLiteral("color: #64748B; font-size: 11px; background: transparent; border: none;"));
    lines->addWidget(second);
    // An address that is set but empty gets no label, so the tile shows no blank line for it.
    if (_device.address && !_device.address->isEmpty()) {
        auto *address = plainLabel(this);
        address->setObjectName(QStringLiteral("printerTileAddress"));
        address->setToolTip(*_device.address);
        address->setStyleSheet(
            QStringLiteral("color: #94A3B8; font-size: 11px; background: transparent; border: none;"));
        // Ignored horizontally so that a long address never widens the tile. The text is set in
        // resizeEvent, so the label stays empty until the first resize.
        address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _address = address;
        lines->addWidget(address);
    }
    row->addLayout(lines, 1);

    _menuButton = new QToolButton(this);
    _menuButton->setObjectName(QStringLiteral("printerTileMenu"));
    _menuButton->setText(QStringLiteral("⋮"));
    _menuButton->setAccessibleName(tr("Actions for %1").arg(_device.name));
    _menuButton->setAutoRaise(true);
    _menuButton->setPopupMode(QToolButton::InstantPopup);
    _menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 16px; }"
                                              "QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(_menuButton);
    menu->setAccessibleName(tr("Printer actions"));
    // The keyboard's way to the form a click on the tile opens.
    if (_onTap) {
        QAction *edit = menu->addAction(tr("Edit"));
        edit->setObjectName(QStringLiteral("editPrinterAction"));
        // Captures this because _onTap is a member; the action belongs to the tile's menu, so the
        // lambda cannot outlive the tile.
        connect(edit, &QAction::triggered, this, [this] { _onTap(); });
    }
    // Only a saved printer can be made the default or removed.
    if (_device.id && !_device.isDefault) {
        QAction *setDefault = menu->addAction(QStringLiteral("★  ") + tr("Set as Default"));
        setDefault->setObjectName(QStringLiteral("setDefaultAction"));
        connect(setDefault, &QAction::triggered, this, [onSetDefault] { onSetDefault(); });
    }
    if (_device.id) {
        // A drawn icon: the bundled fonts have no waste-bin glyph.
        QAction *remove =
            menu->addAction(lineIconAsIcon(LineIcon::Delete, QColor(0xDC, 0x26, 0x26)), tr("Remove"));
        remove->setObjectName(QStringLiteral("removeAction"));
        connect(remove, &QAction::triggered, this, [onDelete] { onDelete(); });
    }
    _menuButton->setMenu(menu);
    // With no onTap and no id the menu is empty, and the button is disabled rather than opening an
    // empty menu.
    _menuButton->setEnabled(!menu->isEmpty());
    row->addWidget(_menuButton, 0, Qt::AlignTop);
}

void PrinterTile::resizeEvent(QResizeEvent *event)
{
    // Only a tile with an address label does work here. The full text stays in the device and the
    // tooltip, so each resize elides afresh from it.
    QFrame::resizeEvent(event);
    // A long address ends in an ellipsis at whatever width the list gives.
    if (_address)
        _address->setText(
            _address->fontMetrics().elidedText(*_device.address, Qt::ElideRight, _address->width()));
}

void PrinterTile::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects; the event still goes on to QFrame's handler. Clicks on the
    // menu button are taken by the button and never reach this handler.
    if (event->button() == Qt::LeftButton && _onTap)
        _onTap();
    QFrame::mousePressEvent(event);
}

} // namespace tessaro
