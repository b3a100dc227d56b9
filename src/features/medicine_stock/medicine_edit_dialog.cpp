/*
 * Builds the edit form from a MedicineItem and turns Save into a chain. The chain parses the
 * reorder level, has the state validate the rack (asking the user through askAboutRack when a rack
 * must be created or expanded), assembles a stock::MedicineEditInput from the widgets and awaits
 * the state's save. setSaving brackets that chain, disabling Cancel and Save while it runs. Text
 * fields are found again through field(), by the label they were made with. Notices and rack
 * questions go to _noticeAnchor, the widget passed in as parent.
 */
#include "features/medicine_stock/medicine_edit_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/medicine_stock/busy_bar.h"
#include "features/lookups/lookup_lists.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

// Each label serves as a field's caption, its accessible name and the key field() looks it up by;
// save() dereferences field() for every one, so each must be passed to editField.
const QString productName = QStringLiteral("Product Name");
const QString genericLabel = QStringLiteral("Generic / Formula");
const QString companyLabel = QStringLiteral("Company / Manufacturer");
const QString barcodeLabel = QStringLiteral("Barcode");
const QString rackLabel = QStringLiteral("Rack Location");
const QString reorderLabel = QStringLiteral("Reorder Level");
const QString hsnLabel = QStringLiteral("HSN Code *");

QComboBox *choiceBox(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(caption);
    box->setMinimumHeight(34);
    return box;
}

} // namespace

MedicineEditDialog::MedicineEditDialog(MedicineStockState &state, MedicineItem medicine, QWidget *parent)
    : QDialog(parent)
    , _state(&state)
    , _medicine(std::move(medicine))
    , _noticeAnchor(parent)
{
    setObjectName(QStringLiteral("medicineEditDialog"));
    setWindowTitle(QStringLiteral("Edit Medicine Details"));
    setAccessibleName(QStringLiteral("Edit Medicine Details"));
    setModal(true);
    setFixedWidth(dialogWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(10);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("medicineEditHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("QWidget#medicineEditHeader { background: %1; }").arg(palette::slate800.name()));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(18, 14, 12, 14);
    auto *icon = plainLabel(header);
    icon->setPixmap(lineIconPixmap(LineIcon::Medication, 24, Qt::white, devicePixelRatioF()));
    headerLayout->addWidget(icon);
    auto *titles = new QVBoxLayout;
    auto *title = plainLabel(QStringLiteral("Edit Medicine Details"), header);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
    titles->addWidget(title);
    auto *name = plainLabel(_medicine.medicineName, header);
    name->setObjectName(QStringLiteral("medicineEditName"));
    name->setStyleSheet(QStringLiteral("color: #CBD5E1;"));
    titles->addWidget(name);
    headerLayout->addLayout(titles, 1);
    auto *close = new QPushButton(QStringLiteral("×"), header);
    close->setObjectName(QStringLiteral("medicineEditCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 18px; border: none; }"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerLayout->addWidget(close);
    layout->addWidget(header);

    auto *form = new QVBoxLayout;
    form->setContentsMargins(18, 4, 18, 4);
    form->setSpacing(8);
    layout->addLayout(form);
    // An absent optional shows as an empty field.
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    form->addWidget(editField(productName, _medicine.medicineName, LineIcon::Medication));
    form->addWidget(editField(genericLabel, text(_medicine.genericName), LineIcon::HospitalCross));
    form->addWidget(editField(companyLabel, text(_medicine.companyName), LineIcon::Business));

    _category = choiceBox(QStringLiteral("Category"), QStringLiteral("medicineEditCategory"), this);
    _category->setPlaceholderText(QStringLiteral("Select category"));
    // The choices are built from the lookup lists' categories together with the medicine's current
    // category.
    _category->addItems(stock::editCategoryChoices(state.lookups().categories(), _medicine.category));
    // With no category the index is -1, so the placeholder shows; with one, findText picks it, and
    // also gives -1 when that text is not among the choices.
    _category->setCurrentIndex(_medicine.category ? _category->findText(*_medicine.category) : -1);
    form->addWidget(plainLabel(QStringLiteral("Category"), this));
    form->addWidget(_category);

    form->addWidget(editField(barcodeLabel, text(_medicine.barcode), LineIcon::QrCode));
    form->addWidget(editField(rackLabel, text(_medicine.rackLocation), LineIcon::Location));
    form->addWidget(
        editField(reorderLabel, QString::number(_medicine.reorderLevel), LineIcon::InventoryBox, true));
    form->addWidget(editField(hsnLabel, _medicine.hsnCode, LineIcon::Document));

    _schedule = choiceBox(QStringLiteral("Drug Schedule"), QStringLiteral("medicineEditSchedule"), this);
    // Each schedule choice carries its value as item data and its label as text; the medicine's
    // drugSchedule is then selected by data, giving -1 when no item carries it.
    for (const auto &[value, label] : stock::scheduleChoices(_medicine.drugSchedule))
        _schedule->addItem(label, value);
    _schedule->setCurrentIndex(_schedule->findData(_medicine.drugSchedule));
    form->addWidget(plainLabel(QStringLiteral("Drug Schedule"), this));
    form->addWidget(_schedule);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 6, 18, 0);
    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _cancel->setObjectName(QStringLiteral("medicineEditCancelButton"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    _cancel->setMinimumHeight(38);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(_cancel, 1);
    // The spinner shows only while saving, between Cancel and Save.
    _spinner = busyBar(QStringLiteral("medicineEditSpinner"), QStringLiteral("Saving"), 24, this);
    _spinner->hide();
    buttons->addWidget(_spinner);
    _save = new QPushButton(lineIconAsIcon(LineIcon::Check, Qt::white), QStringLiteral("Save Changes"), this);
    _save->setObjectName(QStringLiteral("medicineEditSaveButton"));
    _save->setAccessibleName(QStringLiteral("Save Changes"));
    _save->setMinimumHeight(38);
    _save->setDefault(true);
    _save->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                       "8px; font-weight: 700; }"
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(palette::teal700.name(), theme::disabledFill.name(), theme::disabledText.name()));
    // The click starts the save() coroutine, which then carries on across its own suspensions.
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(_save, 2);
    layout->addLayout(buttons);
    // Opens on the first field, where the edit starts, not on Save, which a stray Enter
    // would press.
    if (!_fields.isEmpty())
        _fields.first()->setFocus(Qt::OtherFocusReason);
}

QWidget *MedicineEditDialog::editField(const QString &label, const QString &text, LineIcon icon, bool numeric)
{
    auto *edit = new QLineEdit(text, this);
    // The object name keeps only the label's ASCII letters: "HSN Code *" becomes
    // medicineEditField_HSNCode, and "Generic / Formula" becomes medicineEditField_GenericFormula.
    edit->setObjectName(QStringLiteral("medicineEditField_")
                        + QString(label).remove(QRegularExpression(QStringLiteral("[^A-Za-z]"))));
    edit->setAccessibleName(label);
    edit->setPlaceholderText(label);
    edit->setToolTip(label);
    edit->addAction(lineIconAsIcon(icon, theme::textMuted), QLineEdit::LeadingPosition);
    // The icon is a button of the line edit's own; it carries the field's name too.
    for (QToolButton *button : edit->findChildren<QToolButton *>())
        button->setAccessibleName(label);
    if (numeric)
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->setMinimumHeight(34);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: #F8FAFC; border: 1px solid %1; border-radius: 8px; "
                       "padding: 4px 8px; }")
            .arg(theme::border.name()));
    // Fields are appended in the order the constructor builds them, so the first entry is the
    // Product Name field that the constructor focuses.
    _fields.append(edit);
    auto *block = new QWidget(this);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = plainLabel(label, block);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::textMuted.name()));
    caption->setBuddy(edit);
    column->addWidget(caption);
    // The edit moves from the dialog into the block so it sits under its caption.
    edit->setParent(block);
    column->addWidget(edit);
    return block;
}

// A linear search by accessible name, which editField set to the label; the first match wins, and
// an unknown label gives nullptr.
QLineEdit *MedicineEditDialog::field(const QString &label) const
{
    for (QLineEdit *edit : _fields) {
        if (edit->accessibleName() == label)
            return edit;
    }
    return nullptr;
}

// save() sets this to true before its first await, and back to false after a rejected level, a
// declined rack check or a failed save.
void MedicineEditDialog::setSaving(bool saving)
{
    _saving = saving;
    markDialogWorkUnderWay(this, saving);
    _cancel->setEnabled(!saving);
    _save->setEnabled(!saving);
    _save->setText(saving ? QStringLiteral("Saving…") : QStringLiteral("Save Changes"));
    _save->setIcon(saving ? QIcon() : lineIconAsIcon(LineIcon::Check, Qt::white));
    _spinner->setVisible(saving);
}

QCoro::Task<void> MedicineEditDialog::save()
{
    QPointer<MedicineEditDialog> self(this);
    // _saving turns away a second call while a save is under way; without a state there is nowhere
    // to save to.
    if (_saving || !_state)
        co_return;
    setSaving(true);
    // The reorder level is parsed before any server work; when parseReorderLevel gives no value,
    // the save stops here with an error notice and nothing is sent.
    const std::optional<qint64> level = stock::parseReorderLevel(field(reorderLabel)->text());
    if (!level) {
        setSaving(false);
        // The notice goes to the window behind while it exists, and to the dialog otherwise.
        NoticeBar::show(_noticeAnchor ? _noticeAnchor.data() : this,
                        QStringLiteral("Reorder Level must be an integer between 0 and 100,000."),
                        NoticeKind::Error);
        co_return;
    }
    // The rack is checked trimmed. The callback holds only the QPointer, so a question asked after
    // the dialog is gone answers false instead of touching a destroyed dialog.
    const bool rackOk = co_await _state->validateAndManageWarehouseRack(
        field(rackLabel)->text().trimmed(),
        [self](stock::RackDecision decision, QString question) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            co_return co_await self->askAboutRack(decision, question);
        });
    // The await may outlast the dialog or the state; every member use after it needs this check
    // first.
    if (!self || !_state)
        co_return;
    // A refused or failed rack check leaves the dialog open with the text as typed.
    if (!rackOk) {
        setSaving(false);
        co_return;
    }
    stock::MedicineEditInput input;
    input.name = field(productName)->text();
    input.genericName = field(genericLabel)->text();
    input.companyName = field(companyLabel)->text();
    // With no category chosen, input.category keeps its default.
    if (_category->currentIndex() >= 0)
        input.category = _category->currentText();
    input.barcode = field(barcodeLabel)->text();
    input.rackLocation = field(rackLabel)->text();
    input.drugSchedule = _schedule->currentData().toString();
    input.reorderLevel = *level;
    input.hsnCode = field(hsnLabel)->text();
    // medicineEditBody builds the request from the original item and the form's input; the dialog
    // accepts only when saveMedicineEdit reports true.
    const bool saved =
        co_await _state->saveMedicineEdit(_medicine, stock::medicineEditBody(_medicine, input));
    if (!self)
        co_return;
    if (saved)
        accept();
    else
        setSaving(false);
}

// question is taken by value because a coroutine's parameters must outlive its suspensions, which
// a reference to the caller's string need not do.
QCoro::Task<bool> MedicineEditDialog::askAboutRack(stock::RackDecision decision, QString question)
{
    // Any decision other than Create is asked as an expansion.
    const bool create = decision == stock::RackDecision::Create;
    // Over the window behind, so closing this dialog does not take the question along.
    QWidget *parent = _noticeAnchor ? _noticeAnchor.data() : this;
    // Held through a QPointer because the question, parented to the window behind, may be
    // destroyed while it is awaited; deleteLater then runs only if it still exists.
    QPointer<ShellAlertDialog> ask(
        create ? new ShellAlertDialog(LineIcon::Business, palette::teal700,
                                      QStringLiteral("Create New Rack?"), question, parent)
               : new ShellAlertDialog(LineIcon::Warning, QColor(0xD9, 0x77, 0x06),
                                      QStringLiteral("Expand Rack Layout?"), question, parent));
    ask->setObjectName(create ? QStringLiteral("createRackDialog") : QStringLiteral("expandRackDialog"));
    ask->addButton(QStringLiteral("Cancel"), QStringLiteral("rackCancelButton"), QDialog::Rejected);
    ask->addButton(create ? QStringLiteral("Create") : QStringLiteral("Expand"),
                   QStringLiteral("rackConfirmButton"), QDialog::Accepted, true);
    const int outcome = co_await awaitDialogOutcome(ask);
    if (ask)
        ask->deleteLater();
    // Only an Accepted outcome confirms; any other outcome returns false.
    co_return outcome == QDialog::Accepted;
}

} // namespace tessaro
