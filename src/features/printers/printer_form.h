#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/printers/printer_device.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tessaro {

class PaperSizeInfoBox;
class PaperSizeSelector;
class PrintService;

// The right pane of the Printers page for one printer, new or saved: collects its
// name, role, paper, connection, address and default mark and hands the entered
// printer to the page. "Scan & Select" fills it from a printer installed here.
class PrinterForm : public QWidget
{
    Q_OBJECT

public:
    using SubmitAction = std::function<QCoro::Task<void>(PrinterDevice)>;

    PrinterForm(std::optional<PrinterDevice> device, bool saving, SubmitAction onSubmit,
                std::function<void()> onCancel, PrintService &printService, QWidget *parent = nullptr);

    void setSaving(bool saving);
    // Puts the keys in the form's first field, where the clerk who opened it types.
    void focusFirstField();
    // The record's default mark changed elsewhere (the list's "Set as Default"): the
    // form follows it, so that saving the form keeps it.
    void followDefaultMark(bool isDefault);
    bool isEditing() const;
    bool isScanning() const { return _scanning; }

    // What a press of the save button sends, or nothing when the name check fails.
    std::optional<PrinterDevice> enteredDevice();

    QCoro::Task<void> submit();
    QCoro::Task<void> scanSystemPrinters();

private:
    void selectConnection(const QString &type);
    void updateConnection();
    void updateScanButton();

    std::optional<PrinterDevice> _device;
    bool _saving;
    SubmitAction _onSubmit;
    std::function<void()> _onCancel;
    PrintService &_printService;

    QString _paperSize;
    QString _connType;
    QString _role;
    bool _isDefault = false;
    bool _scanning = false;

    QLineEdit *_name;
    QLabel *_nameError;
    QPushButton *_scanButton;
    QComboBox *_roleBox;
    PaperSizeSelector *_paperSelector;
    QButtonGroup *_connections;
    QLabel *_addressLabel;
    QLineEdit *_address;
    QLabel *_tip;
    QCheckBox *_defaultSwitch;
    PaperSizeInfoBox *_infoBox;
    QPushButton *_saveButton;
};

} // namespace tessaro
