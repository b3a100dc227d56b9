/*
 * Form for adding or editing one printer. It holds the name, with a scan of installed system
 * printers, and the role, paper size, connection type, address and default mark. Each control
 * writes its choice into a member (_role, _paperSize, _connType, _isDefault) as it changes.
 * enteredDevice builds a PrinterDevice from those members plus the trimmed text fields, and submit
 * hands that device to the onSubmit coroutine. setSaving tracks a save in progress and blocks
 * repeat submits. followDefaultMark pushes the default mark in from outside. The close and cancel
 * buttons only call onCancel.
 */
#include "features/printers/printer_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/app_error.h"
#include "features/printers/paper_size_info_box.h"
#include "features/printers/paper_size_selector.h"
#include "features/printers/printer_pick_dialog.h"
#include "features/printers/printer_styles.h"
#include "shared/printing/print_service.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

const QColor formIndigo(0x63, 0x66, 0xF1);
const QColor formGrey(0x64, 0x74, 0x8B);

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 600; color: #1F2937;"));
    return label;
}

} // namespace

PrinterForm::PrinterForm(std::optional<PrinterDevice> device, bool saving, SubmitAction onSubmit,
                         std::function<void()> onCancel, PrintService &printService, QWidget *parent)
    : QWidget(parent)
    , _device(std::move(device))
    , _saving(saving)
    , _onSubmit(std::move(onSubmit))
    , _onCancel(std::move(onCancel))
    , _printService(printService)
{
    setObjectName(QStringLiteral("printerForm"));
    // Without a device the form starts at 80mm, USB and the pos role, the same defaults
    // PrinterDevice declares.
    _paperSize = _device ? _device->paperSize : QStringLiteral("80mm");
    _connType = _device ? _device->connectionType : QStringLiteral("USB");
    _role = _device ? _device->role : QStringLiteral("pos");
    _isDefault = _device && _device->isDefault;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    // Title band.
    auto *titleRow = new QHBoxLayout;
    // isEditing needs an id, so a device passed without one still shows the add title.
    auto *title = plainLabel(isEditing() ? tr("✎  Edit Printer") : tr("＋  Add New Printer"), this);
    title->setObjectName(QStringLiteral("printerFormTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: #1F2937;"));
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("printerFormClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Cancel"));
    close->setAccessibleName(tr("Cancel"));
    close->setAutoRaise(true);
    // Both close and cancel only call onCancel; the form does not hide or delete itself.
    connect(close, &QToolButton::clicked, this, [this] {
        if (_onCancel)
            _onCancel();
    });
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    // Name and scan.
    layout->addWidget(heading(tr("Printer name *"), this));
    auto *nameRow = new QHBoxLayout;
    _name = new QLineEdit(_device ? _device->name : QString(), this);
    _name->setObjectName(QStringLiteral("printerName"));
    _name->setPlaceholderText(tr("e.g. Counter Thermal, Billing A4"));
    _name->setAccessibleName(tr("Printer name *"));
    nameRow->addWidget(_name, 1);
    _scanButton = new QPushButton(this);
    _scanButton->setObjectName(QStringLiteral("scanPrinters"));
    _scanButton->setIcon(lineIconAsIcon(LineIcon::Printer, formIndigo));
    // The returned task is dropped; _scanning keeps a second click from starting another scan.
    connect(_scanButton, &QPushButton::clicked, this, [this] { scanSystemPrinters(); });
    nameRow->addWidget(_scanButton);
    layout->addLayout(nameRow);
    _nameError = plainLabel(tr("Name is required"), this);
    _nameError->setObjectName(QStringLiteral("printerNameError"));
    _nameError->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 11px;"));
    // enteredDevice shows this label only while the trimmed name is empty.
    _nameError->hide();
    layout->addWidget(_nameError);
    // Sets the initial scan button text and enables it.
    updateScanButton();

    // Role.
    layout->addWidget(heading(tr("Printer Role *"), this));
    _roleBox = new QComboBox(this);
    _roleBox->setObjectName(QStringLiteral("printerRole"));
    _roleBox->setAccessibleName(tr("Printer Role *"));
    for (const PrinterRoleEntry &entry : printerRoles())
        _roleBox->addItem(entry.label, entry.value);
    // A role the list does not offer stays the printer's role until one is chosen.
    const int roleIndex = _roleBox->findData(_role);
    if (roleIndex < 0)
        _roleBox->addItem(_role, _role);
    // findData now always finds the role, since a role the list lacked was appended just above.
    _roleBox->setCurrentIndex(_roleBox->findData(_role));
    // activated fires only on a user's choice, so setting the index above leaves _role untouched.
    connect(_roleBox, &QComboBox::activated, this,
            [this](int index) { _role = _roleBox->itemData(index).toString(); });
    layout->addWidget(_roleBox);

    // Paper.
    layout->addWidget(heading(tr("Paper Size *"), this));
    // The selector gets no parent here; addWidget reparents it to this form. Its callback uses
    // _infoBox, created further down, and runs only on a click after the constructor has set it.
    _paperSelector = new PaperSizeSelector(_paperSize, [this](const QString &size) {
        _paperSize = size;
        _infoBox->setPaperSize(size);
    });
    layout->addWidget(_paperSelector);

    // Connection.
    layout->addWidget(heading(tr("Connection Type *"), this));
    auto *chipRow = new QHBoxLayout;
    // In an exclusive group, checking one chip unchecks the one checked before.
    _connections = new QButtonGroup(this);
    _connections->setExclusive(true);
    for (const ConnectionStyle &style : connectionStyles()) {
        auto *chip = new QToolButton(this);
        chip->setObjectName(QStringLiteral("connection_") + style.type);
        chip->setText(style.type);
        chip->setAccessibleName(style.type);
        chip->setCheckable(true);
        // Only the chip whose type equals the starting connection type begins checked.
        chip->setChecked(style.type == _connType);
        chip->setStyleSheet(QStringLiteral(
            "QToolButton { padding: 5px 14px; border: 1px solid #E2E8F0; border-radius: 14px; background: "
            "white; }"
            "QToolButton:checked { background: #EEF2FF; border: 1px solid #6366F1; color: #4338CA; }"));
        _connections->addButton(chip);
        const QString type = style.type;
        // selectConnection keeps _connType, the chips and the address hints in step.
        connect(chip, &QToolButton::clicked, this, [this, type] { selectConnection(type); });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    layout->addLayout(chipRow);

    // Address.
    _addressLabel = heading(QString(), this);
    layout->addWidget(_addressLabel);
    // A printer without an address shows empty text.
    _address = new QLineEdit(_device ? _device->address.value_or(QString()) : QString(), this);
    _address->setObjectName(QStringLiteral("printerAddress"));
    layout->addWidget(_address);
    _tip = plainLabel(this);
    _tip->setObjectName(QStringLiteral("connectionTip"));
    _tip->setWordWrap(true);
    _tip->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; font-style: italic;").arg(formGrey.name()));
    layout->addWidget(_tip);
    // Fills the address label, hint and tip for the starting connection type.
    updateConnection();

    // Default mark.
    _defaultSwitch = new QCheckBox(tr("Set as default printer"), this);
    _defaultSwitch->setObjectName(QStringLiteral("printerDefault"));
    _defaultSwitch->setAccessibleName(tr("Set as default printer"));
    _defaultSwitch->setChecked(_isDefault);
    // A user's toggle updates _isDefault. followDefaultMark changes the box without passing
    // through this handler.
    connect(_defaultSwitch, &QCheckBox::toggled, this, [this](bool on) { _isDefault = on; });
    layout->addWidget(_defaultSwitch);
    auto *defaultLine = plainLabel(tr("This printer will be used automatically when printing bills"), this);
    defaultLine->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(formGrey.name()));
    layout->addWidget(defaultLine);

    _infoBox = new PaperSizeInfoBox(_paperSize, this);
    layout->addWidget(_infoBox);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    _saveButton = new QPushButton(this);
    _saveButton->setObjectName(QStringLiteral("savePrinter"));
    _saveButton->setStyleSheet(QStringLiteral("QPushButton { background: #6366F1; color: white; "
                                              "border-radius: 8px; padding: 8px 18px; font-weight: bold; }"
                                              "QPushButton:disabled { background: #C7D2FE; }"));
    // As with the scan, the task is dropped; submit itself returns early while _saving is set.
    connect(_saveButton, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(_saveButton, 1);
    auto *cancel = new QPushButton(tr("✕  Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelPrinter"));
    cancel->setAccessibleName(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (_onCancel)
            _onCancel();
    });
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // Sets the save button's label and enabled state from the initial saving flag.
    setSaving(saving);
}

void PrinterForm::followDefaultMark(bool isDefault)
{
    _isDefault = isDefault;
    // Blocks toggled while the box is changed from code; _isDefault was already set on the line
    // above.
    const QSignalBlocker quiet(_defaultSwitch);
    _defaultSwitch->setChecked(isDefault);
}

void PrinterForm::focusFirstField()
{
    _name->setFocus(Qt::OtherFocusReason);
}

void PrinterForm::setSaving(bool saving)
{
    _saving = saving;
    markDialogWorkUnderWay(this, saving);
    // Shows Saving… during a save. Otherwise it shows Update Printer for a device with an id and
    // Add Printer without one.
    const QString label = saving ? tr("Saving…") : isEditing() ? tr("Update Printer") : tr("Add Printer");
    _saveButton->setText(label);
    _saveButton->setAccessibleName(label);
    // Disabled during a save, alongside the _saving check at the top of submit.
    _saveButton->setEnabled(!saving);
}

bool PrinterForm::isEditing() const
{
    return _device && _device->id.has_value();
}

std::optional<PrinterDevice> PrinterForm::enteredDevice()
{
    const QString name = _name->text().trimmed();
    // The error label appears each time the name fails and hides on the next attempt that has a
    // name.
    _nameError->setVisible(name.isEmpty());
    if (name.isEmpty())
        return std::nullopt;
    PrinterDevice device;
    // Keeps the edited printer's id; a new printer has none.
    device.id = _device ? _device->id : std::nullopt;
    device.name = name;
    device.role = _role;
    device.paperSize = _paperSize;
    device.connectionType = _connType;
    const QString address = _address->text().trimmed();
    // A blank address stays unset, and toJsonFields then sends it as null.
    if (!address.isEmpty())
        device.address = address;
    device.isDefault = _isDefault;
    // Saving from this form always puts the printer back into the automatic choice.
    device.isActive = true;
    return device;
}

QCoro::Task<void> PrinterForm::submit()
{
    // Ignores a submit while a save is under way.
    if (_saving)
        co_return;
    const std::optional<PrinterDevice> device = enteredDevice();
    // Stops when the name is empty, with its error already shown, or when there is no handler.
    if (!device || !_onSubmit)
        co_return;
    // This coroutine never changes _saving itself; it only awaits the handler.
    co_await _onSubmit(*device);
}

QCoro::Task<void> PrinterForm::scanSystemPrinters()
{
    if (_scanning)
        co_return;
    // The QPointer turns null if the form is deleted during an await, so later steps can stop
    // before touching members.
    QPointer<PrinterForm> self(this);
    _scanning = true;
    updateScanButton();
    QList<InstalledPrinter> installed;
    std::optional<QString> failure;
    try {
        // Asked off the UI thread: a slow print server never holds the window still.
        installed = co_await _printService.printers();
    } catch (const std::exception &error) {
        // Only the message is kept. It is reported once the await is over and the form is known to
        // still exist.
        failure = errorText(error);
    }
    if (!self)
        co_return;
    if (failure) {
        NoticeBar::show(this, tr("Failed to list system printers: ") + *failure, NoticeKind::Error);
        _scanning = false;
        updateScanButton();
        co_return;
    }
    // An empty list is a warning rather than an error, and no dialog opens.
    if (installed.isEmpty()) {
        NoticeBar::show(this,
                        tr("No system printers found. Please make sure the printer is installed in the %1 "
                           "printer settings.")
                            .arg(PrinterPickDialog::systemName()),
                        NoticeKind::Warning);
    } else {
        auto *dialog = new PrinterPickDialog(installed, this);
        // Waits until the pick dialog closes. The form may be gone by then, so it is checked
        // again.
        co_await awaitDialogOutcome(dialog);
        // The dialog is the form's child, so it went with the form.
        if (!self)
            co_return;
        // A dismissed dialog picks nothing and leaves the fields as they were.
        if (const std::optional<InstalledPrinter> picked = dialog->picked()) {
            // Direct printing looks the queue up by its name: two queues of one model
            // share their description, never their queue name.
            _name->setText(picked->name);
            _address->setText(picked->address);
            // A picked system printer switches the connection to Windows, which updates the chips
            // and address hints.
            selectConnection(QStringLiteral("Windows"));
        }
        // deleteLater frees the dialog once control returns to the event loop.
        dialog->deleteLater();
    }
    // Reached on both the empty-list and the dialog paths; the error path resets these itself.
    _scanning = false;
    updateScanButton();
}

void PrinterForm::selectConnection(const QString &type)
{
    _connType = type;
    // Chip texts are the connection types, so comparing texts finds the matching chip.
    for (QAbstractButton *chip : _connections->buttons())
        chip->setChecked(chip->text() == type);
    updateConnection();
}

void PrinterForm::updateConnection()
{
    const ConnectionStyle style = connectionStyleFor(_connType);
    _addressLabel->setText(style.addressLabel);
    _address->setPlaceholderText(style.addressHint);
    _address->setAccessibleName(style.addressLabel);
    _tip->setText(style.tip.value_or(QString()));
    // A connection type without a tip hides the tip line instead of leaving an empty gap.
    _tip->setVisible(style.tip.has_value());
}

void PrinterForm::updateScanButton()
{
    // "Scan & Select" becomes "Scan && Select" on the button, which then shows as Scan & Select.
    const QString label = _scanning ? tr("Scanning...") : tr("Scan & Select");
    // A lone "&" in a button's text marks a shortcut letter instead of showing.
    _scanButton->setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
    // The accessible name keeps the single & because it is read aloud, not rendered.
    _scanButton->setAccessibleName(label);
    // Disabled while a scan runs, matching the guard at the top of scanSystemPrinters.
    _scanButton->setEnabled(!_scanning);
}

} // namespace tessaro
