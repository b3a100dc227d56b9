#pragma once

#include <functional>

#include <QFrame>

#include "features/printers/printer_device.h"

class QLabel;
class QToolButton;

namespace tessaro {

// One configured printer in the list: paper pictogram, name with its role and default
// badges, connection and paper, the address when it has one, and a menu with "Set as
// Default" and "Remove". A click anywhere on it selects it.
class PrinterTile : public QFrame
{
    Q_OBJECT

public:
    PrinterTile(PrinterDevice device, bool isSelected, std::function<void()> onTap,
                std::function<void()> onDelete, std::function<void()> onSetDefault,
                QWidget *parent = nullptr);

    const PrinterDevice &device() const { return _device; }
    bool isSelected() const { return _isSelected; }
    QToolButton *menuButton() const { return _menuButton; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PrinterDevice _device;
    bool _isSelected;
    std::function<void()> _onTap;
    QToolButton *_menuButton;
    QLabel *_name;
    QLabel *_address = nullptr;
};

} // namespace tessaro
