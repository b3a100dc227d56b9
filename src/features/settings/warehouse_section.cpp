/*
 * Edits the warehouse's racks as rows of a name field and a shelves field, with a preview card
 * list rebuilt from the fields' text on every edit. Each row's widgets are recorded in _racks in
 * screen order. The constructor, addRack, removeRack and load all end in onTextChanged, so the
 * empty-list note and the preview follow the list. load replaces every row with the fetched
 * layout. save reads each row's text, lets racksToSave refuse it or convert it, and sends the
 * converted racks as JSON.
 */
#include "features/settings/warehouse_section.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/settings/settings_repository.h"
#include "features/settings/warehouse_rules.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/plain_label.h"
#include "features/settings/settings_card.h"
#include "features/settings/settings_form_parts.h"

namespace tessaro {

namespace {

// A muted 13px label with vertical padding, used both for the empty-list note and for the empty
// preview.
QLabel *greyText(const QString &text)
{
    auto *label = plainLabel(text);
    label->setStyleSheet(
        QStringLiteral("font-size: 13px; color: %1; padding: 8px 0;").arg(theme::textMuted.name()));
    return label;
}

// Builds one unparented, fixed-width card; the caller's layout adopts it. A rack past
// maxShelvesPerRack gets an error note in place of the count and chips, so chips() is never walked
// for it.
QWidget *rackCard(const RackPreview &rack)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("rackPreviewCard"));
    // A plain QWidget paints a stylesheet background and border only with this attribute; the
    // object-name selector keeps the border off the child labels.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(200);
    card->setStyleSheet(QStringLiteral("QWidget#rackPreviewCard { background: white; border: 1px solid %1;"
                                       " border-radius: 10px; }")
                            .arg(theme::border.name()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(4);
    auto *name = plainLabel(rack.name, card);
    // Shows a typed rack name literally, even if it looks like markup.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(theme::textStrong.name()));
    column->addWidget(name);
    if (rack.tooManyShelves()) {
        auto *note =
            plainLabel(QStringLiteral("Too many shelves: at most %1 per rack").arg(maxShelvesPerRack), card);
        note->setObjectName(QStringLiteral("rackTooManyShelves"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::error.name()));
        column->addWidget(note);
    } else {
        auto *count = plainLabel(QString::number(rack.shelves) + QStringLiteral(" shelves"), card);
        count->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
        column->addWidget(count);
        auto *chips = new QWidget(card);
        auto *flow = new FlowLayout(6, 6, chips);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &text : rack.chips()) {
            auto *chip = plainLabel(text, chips);
            flow->addWidget(chip);
            chip->setObjectName(QStringLiteral("shelfChip"));
            chip->setTextFormat(Qt::PlainText);
            chip->setStyleSheet(
                QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 3px 7px;"
                               " font-size: 11px; font-weight: 600;")
                    .arg(QColor(0xe0, 0xf2, 0xf1).name(), theme::primaryDark.name()));
        }
        column->addWidget(chips);
    }
    return card;
}

} // namespace

// The preview card is created before onTextChanged runs, and onTextChanged runs before load, so
// the preview holds a placeholder while the fetch is in flight.
WarehouseSection::WarehouseSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent)
    : SectionEditor(std::move(repository),
                    {QStringLiteral("Warehouse Layout Setup"),
                     QStringLiteral("Configure dynamic rack and shelf naming layout structure"),
                     LineIcon::Dashboard},
                    parent)
{
    setObjectName(QStringLiteral("warehouseSection"));
    _editorCard = new SettingsCard(QStringLiteral("Configure Layout structure"));
    _rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(_rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(10);
    _editorCard->addRow(_rows);
    _noRacks = greyText(QStringLiteral("No racks defined. Click \"Add Rack\" to create one."));
    _noRacks->setObjectName(QStringLiteral("noRacksText"));
    _editorCard->addRow(_noRacks);
    auto *add = settingsform::outlinedButton(QStringLiteral("Add Rack"), LineIcon::Add,
                                             QStringLiteral("addRackButton"));
    connect(add, &QPushButton::clicked, this, &WarehouseSection::addRack);
    auto *addLine = settingsform::row({add, new QWidget});
    _editorCard->addRow(addLine);
    content()->addWidget(_editorCard);

    _previewCard = new SettingsCard(QStringLiteral("Live Layout Preview"));
    content()->addWidget(_previewCard);
    content()->addStretch(1);

    // The task that save() returns is discarded; the click only starts it.
    connect(actionButton(), &QPushButton::clicked, this, [this] { save(); });
    // _preview is still null here, so this call adds the first preview widget with addRow; every
    // later call takes the replace path.
    onTextChanged();
    load();
}

// Builds one row and records it, but leaves the preview alone; each caller calls onTextChanged
// once it has finished adding rows.
void WarehouseSection::appendRack(const QString &name, int shelves)
{
    auto *row = new QWidget(_rows);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *nameEdit = settingsform::lineEdit(QStringLiteral("rackNameField"), row);
    nameEdit->setText(name);
    auto *shelvesEdit = settingsform::lineEdit(QStringLiteral("rackShelvesField"), row);
    shelvesEdit->setText(QString::number(shelves));
    shelvesEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    // The pattern accepts only digits, and also the empty string. A cleared field is therefore
    // allowed (racksToSave counts it as 1), but a sign or a letter is not.
    shelvesEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), shelvesEdit));
    // The stretch factors 3 and 2 give the name field the larger share of the row's width.
    line->addWidget(
        settingsform::field(QStringLiteral("Rack Name"), nameEdit, QStringLiteral("e.g. Fridge or Rack A")),
        3);
    line->addWidget(
        settingsform::field(QStringLiteral("Shelves count"), shelvesEdit, QStringLiteral("e.g. 5")), 2);
    auto *remove = settingsform::iconButton(LineIcon::Delete, theme::error, QStringLiteral("Delete rack"),
                                            QStringLiteral("deleteRackButton"));
    // With the row as parent, deleting the row also deletes the button.
    remove->setParent(row);
    line->addWidget(remove, 0, Qt::AlignBottom);
    _rows->layout()->addWidget(row);
    connect(nameEdit, &QLineEdit::textChanged, this, &WarehouseSection::onTextChanged);
    connect(shelvesEdit, &QLineEdit::textChanged, this, &WarehouseSection::onTextChanged);
    // The index is looked up at click time, not captured, because earlier removals shift it. For
    // rows A, B, C, deleting A moves B to index 0.
    connect(remove, &QPushButton::clicked, this, [this, row] {
        for (int i = 0; i < _racks.size(); ++i) {
            if (_racks.at(i).row == row) {
                removeRack(i);
                return;
            }
        }
    });
    _racks.append({row, nameEdit, shelvesEdit});
}

// Deletes each row at once, and its fields and button with it as children, then empties the list.
// The preview is not refreshed here; load does that after refilling.
void WarehouseSection::clearRacks()
{
    for (const WarehouseConfig &rack : std::as_const(_racks))
        delete rack.row;
    _racks.clear();
}

void WarehouseSection::addRack()
{
    // The default name counts the existing rows: with two rows, the new one is "Rack 3" with 4
    // shelves. After a deletion, names can repeat.
    appendRack(QStringLiteral("Rack ") + QString::number(_racks.size() + 1), 4);
    onTextChanged();
}

void WarehouseSection::removeRack(int index)
{
    // An out-of-range index is ignored.
    if (index < 0 || index >= _racks.size())
        return;
    QWidget *row = _racks.takeAt(index).row;
    // The row is removed with deleteLater, not delete, because the click that asks for it comes
    // from the row's own delete button. hide takes it off screen at once.
    row->hide();
    row->deleteLater();
    onTextChanged();
}

// Rebuilds the whole preview from the current text. A row whose rackPreview is empty (no name or
// no shelves) gets no card, but still counts as a rack for the empty-list note.
void WarehouseSection::onTextChanged()
{
    _noRacks->setVisible(_racks.isEmpty());
    QWidget *fresh = nullptr;
    if (_racks.isEmpty()) {
        fresh = greyText(QStringLiteral("Define racks to generate preview."));
    } else {
        fresh = new QWidget;
        fresh->setObjectName(QStringLiteral("layoutPreviewBox"));
        fresh->setAttribute(Qt::WA_StyledBackground);
        fresh->setStyleSheet(
            QStringLiteral("QWidget#layoutPreviewBox { background: %1; border-radius: 10px; }")
                .arg(QColor(0xf0, 0xfd, 0xfa).name()));
        auto *pad = new QVBoxLayout(fresh);
        pad->setContentsMargins(14, 14, 14, 14);
        auto *cards = new FlowLayout(16, 16);
        cards->setContentsMargins(0, 0, 0, 0);
        pad->addLayout(cards);
        for (const WarehouseConfig &rack : std::as_const(_racks)) {
            if (const auto preview =
                    rackPreview({rack.nameController->text(), rack.shelvesController->text()}))
                cards->addWidget(rackCard(*preview));
        }
    }
    // Only the grey placeholder has no object name of its own; it gets one here, while the preview
    // box keeps "layoutPreviewBox".
    fresh->setObjectName(fresh->objectName().isEmpty() ? QStringLiteral("layoutPreviewEmpty")
                                                       : fresh->objectName());
    if (_preview) {
        // The layout hands back the item that held the old widget; it is ours to delete.
        delete _previewCard->rows()->replaceWidget(_preview, fresh);
        fresh->setParent(_previewCard);
        // The old preview is deleted now, and its cards with it.
        delete _preview;
    } else {
        _previewCard->addRow(fresh);
    }
    _preview = fresh;
}

// On a successful fetch, the rows are replaced wholesale in layout order and the preview is
// redrawn.
QCoro::Task<void> WarehouseSection::load()
{
    return loadWith<WarehouseLayout>(repository().fetchWarehouseLayout(),
                                     [this](const WarehouseLayout &layout) {
                                         clearRacks();
                                         for (const WarehouseRack &rack : layout.racks)
                                             appendRack(rack.name, rack.shelves);
                                         onTextChanged();
                                     });
}

// Collects every row's text in screen order, so the saved racks keep the order shown.
QCoro::Task<void> WarehouseSection::save()
{
    QList<RackRowText> rows;
    for (const WarehouseConfig &rack : std::as_const(_racks))
        rows.append({rack.nameController->text(), rack.shelvesController->text()});
    const auto racks = racksToSave(rows);
    if (const QString *refusal = std::get_if<QString>(&racks)) {
        showSnack(*refusal);
        // This function uses plain return, not co_return, so an immediately invoked coroutine
        // lambda supplies an already-finished task; the repository is not called on a refusal.
        return []() -> QCoro::Task<void> { co_return; }();
    }
    // The racks alternative is certain here because the refusal case returned above.
    const QJsonObject body = WarehouseLayout(std::get<QList<WarehouseRack>>(racks)).toJson();
    return saveWith(repository().updateWarehouseLayout(body),
                    QStringLiteral("Warehouse layout settings saved!"));
}

} // namespace tessaro
