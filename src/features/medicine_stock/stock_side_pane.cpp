/*
 * Builds and refreshes the side pane for the selected medicine: a header, the rack chips and shelf
 * slot map, the batch table, and a reorder button. The constructor lays the widgets out once;
 * render() fills them from MedicineStockState's fields and leaves them as they are when nothing is
 * selected. Widget actions do not change the pane themselves: they call the state (clear the
 * selection, toggle shelf edit mode, show a rack, map a slot, reorder). renderRacks and
 * renderBatches keep what they last drew (_chipRacks, _centredSlot, _drawnBatches, _drawnLoading),
 * so that a repeat render rebuilds only what changed.
 */
#include "features/medicine_stock/stock_side_pane.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "features/medicine_stock/busy_bar.h"
#include "features/medicine_stock/delete_batch_dialog.h"
#include "features/medicine_stock/shelf_slot_model.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "features/lookups/lookup_lists.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// The length of the animated scroll that centres the active slot.
constexpr int centreScrollMs = 250;
// The cap on the shelf map's height; rows beyond it scroll inside the map.
constexpr int shelfMapMaxHeight = 140;

QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    auto *item = plainLabel(text, parent);
    item->setStyleSheet(style);
    return item;
}

QPushButton *smallButton(const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    return button;
}

} // namespace

StockSidePane::StockSidePane(MedicineStockState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("stockSidePane"));
    setAccessibleName(QStringLiteral("Batch and warehouse pane"));
    // The fixed width is also what renderRacks uses to count how many slots fit in a row.
    setFixedWidth(paneWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#stockSidePane { background: white; border: 1px solid %1; "
                                 "border-radius: 12px; }")
                      .arg(theme::border.name()));
    auto *outer = new QVBoxLayout(this);
    // A 1 px margin keeps the scroll area inside the border drawn by the pane's stylesheet.
    outer->setContentsMargins(1, 1, 1, 1);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("stockPaneScroll"));
    _scroll->setAccessibleName(QStringLiteral("Batch and warehouse details"));
    // The content follows the viewport's width, and with the horizontal bar off nothing scrolls
    // sideways.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(_scroll);
    auto *content = new QWidget(_scroll);
    content->setObjectName(QStringLiteral("stockPaneContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#stockPaneContent { background: white; }"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);
    _scroll->setWidget(content);

    // Header.
    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("stockPaneHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The header's 11 px top corners sit inside the pane's 12 px rounded border.
    header->setStyleSheet(QStringLiteral("QWidget#stockPaneHeader { background: %1; border-top-left-radius: "
                                         "11px; border-top-right-radius: 11px; }")
                              .arg(palette::slate800.name()));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(14, 12, 10, 12);
    auto *chipRow = new QHBoxLayout;
    _chip = label({},
                  QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 2px 8px; "
                                 "font-size: 10px; font-weight: 700;")
                      .arg(palette::teal700.name()),
                  header);
    _chip->setObjectName(QStringLiteral("stockPaneChip"));
    chipRow->addWidget(_chip);
    chipRow->addStretch(1);
    _close = smallButton(QStringLiteral("stockPaneCloseButton"), header);
    _close->setText(QStringLiteral("×"));
    _close->setAccessibleName(QStringLiteral("Close pane"));
    _close->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 18px; border: none; }"));
    // Closing clears the selection in the state rather than hiding the pane here.
    connect(_close, &QPushButton::clicked, this, [this] { _state.clearSelection(); });
    chipRow->addWidget(_close);
    headerLayout->addLayout(chipRow);
    _name = label({}, QStringLiteral("color: white; font-size: 16px; font-weight: 700;"), header);
    _name->setObjectName(QStringLiteral("stockPaneName"));
    _name->setWordWrap(true);
    // The name may wrap, but it is held to 48 px of height.
    _name->setMaximumHeight(48);
    headerLayout->addWidget(_name);
    // Long names give way to the pane's fixed width, whole in their tooltips.
    _generic = new ElidedLabel(QString(), header);
    _generic->setStyleSheet(QStringLiteral("color: #CBD5E1; font-style: italic;"));
    _generic->setObjectName(QStringLiteral("stockPaneGeneric"));
    headerLayout->addWidget(_generic);
    layout->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 0, 14, 0);
    body->setSpacing(10);
    layout->addLayout(body);

    // Warehouse title row.
    auto *titleRow = new QHBoxLayout;
    auto *shelfIcon = plainLabel(content);
    shelfIcon->setPixmap(lineIconPixmap(LineIcon::InventoryBox, 16, palette::teal700, devicePixelRatioF()));
    titleRow->addWidget(shelfIcon);
    QLabel *warehouseTitle =
        label(QStringLiteral("Warehouse Location mapping & 3D metrics"),
              QStringLiteral("font-weight: 700; color: %1;").arg(theme::textStrong.name()), content);
    // The pane is narrow: the title wraps before it pushes the Edit button out of sight.
    warehouseTitle->setWordWrap(true);
    titleRow->addWidget(warehouseTitle, 1);
    _edit = smallButton(QStringLiteral("stockPaneEditButton"), content);
    // Toggles the state's shelf edit mode; render() then relabels the button Edit or Cancel.
    connect(_edit, &QPushButton::clicked, this,
            [this] { _state.setShelfEditMode(!_state.fields().shelfEditMode); });
    titleRow->addWidget(_edit);
    body->addLayout(titleRow);

    // Rack chips.
    auto *chipScroll = new QScrollArea(content);
    chipScroll->setObjectName(QStringLiteral("stockRackChipScroll"));
    chipScroll->setAccessibleName(QStringLiteral("Racks"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(true);
    // A strip of fixed height that scrolls only sideways when the chips overflow.
    chipScroll->setFixedHeight(40);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    chipScroll->viewport()->setAutoFillBackground(false);
    _chipRow = new QWidget(chipScroll);
    _chipRow->setAutoFillBackground(false);
    _chipLayout = new QHBoxLayout(_chipRow);
    _chipLayout->setContentsMargins(0, 0, 0, 0);
    _chipLayout->setSpacing(6);
    // The trailing stretch keeps the chips left-aligned: renderRacks inserts each chip at its own
    // index, before the stretch.
    _chipLayout->addStretch(1);
    chipScroll->setWidget(_chipRow);
    body->addWidget(chipScroll);

    // Shelf map: one view for all slots.
    _slots = new ShelfSlotModel(this);
    _shelves = new QListView(content);
    _shelves->setObjectName(QStringLiteral("stockShelfMap"));
    _shelves->setAccessibleName(QStringLiteral("Shelf slots"));
    _shelves->setViewMode(QListView::IconMode);
    _shelves->setFlow(QListView::LeftToRight);
    _shelves->setWrapping(true);
    _shelves->setResizeMode(QListView::Adjust);
    _shelves->setMovement(QListView::Static);
    _shelves->setUniformItemSizes(true);
    // Each grid cell is the slot's size plus a 6 px gap; renderRacks sizes the map from this grid.
    _shelves->setGridSize(QSize(ShelfSlotDelegate::slotWidth + 6, ShelfSlotDelegate::slotHeight + 6));
    // Nothing is selectable; the active slot is told to the model through setRack's third
    // argument.
    _shelves->setSelectionMode(QAbstractItemView::NoSelection);
    _shelves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _shelves->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _shelves->setFrameShape(QFrame::NoFrame);
    _shelves->setItemDelegate(new ShelfSlotDelegate(_shelves));
    _shelves->setModel(_slots);
    // Clicks act only in edit mode; onSlotClicked checks this.
    connect(_shelves, &QListView::clicked, this, &StockSidePane::onSlotClicked);
    body->addWidget(_shelves);
    // Animates the scroll bar's value; scrollActiveSlotIntoView sets the start and end before each
    // run.
    _centre = new QPropertyAnimation(_shelves->verticalScrollBar(), "value", this);
    _centre->setDuration(centreScrollMs);
    _centre->setEasingCurve(QEasingCurve::OutCubic);

    // Its text and style are set by render() according to the edit mode.
    _info = label({}, {}, content);
    _info->setObjectName(QStringLiteral("stockPaneInfo"));
    _info->setWordWrap(true);
    body->addWidget(_info);

    // Batch registers.
    auto *batchTitle = new QHBoxLayout;
    auto *listIcon = plainLabel(content);
    listIcon->setPixmap(lineIconPixmap(LineIcon::LongReceipt, 16, palette::teal700, devicePixelRatioF()));
    batchTitle->addWidget(listIcon);
    batchTitle->addWidget(label(QStringLiteral("Batch Registers"),
                                QStringLiteral("font-weight: 700; color: %1;").arg(theme::textStrong.name()),
                                content));
    batchTitle->addWidget(label(QStringLiteral("ACTIVE"),
                                QStringLiteral("color: #047857; background: #D1FAE5; border-radius: 6px; "
                                               "padding: 1px 6px; font-size: 10px; font-weight: 700;"),
                                content));
    batchTitle->addStretch(1);
    body->addLayout(batchTitle);
    _batchTable = new QWidget(content);
    _batchTable->setObjectName(QStringLiteral("stockBatchTable"));
    _batchGrid = new QGridLayout(_batchTable);
    _batchGrid->setContentsMargins(0, 0, 0, 0);
    _batchGrid->setHorizontalSpacing(6);
    _batchGrid->setVerticalSpacing(6);
    body->addWidget(_batchTable);

    _reorder = new QPushButton(lineIconAsIcon(LineIcon::AddToCart, Qt::white),
                               QStringLiteral("Create Purchase Entry / Reorder"), content);
    _reorder->setObjectName(QStringLiteral("stockReorderButton"));
    _reorder->setAccessibleName(QStringLiteral("Create Purchase Entry / Reorder"));
    _reorder->setCursor(Qt::PointingHandCursor);
    _reorder->setMinimumHeight(38);
    _reorder->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                       "border-radius: 8px; font-weight: 700; }"
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(palette::teal700.name(), theme::disabledFill.name(), theme::disabledText.name()));
    connect(_reorder, &QPushButton::clicked, this, [this] {
        // The button does nothing while no medicine is selected.
        if (_state.fields().selectedMedicine)
            _state.reorderMedicine(*_state.fields().selectedMedicine);
    });
    body->addWidget(_reorder);
    layout->addStretch(1);
}

StockSidePane::~StockSidePane() = default;

void StockSidePane::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape clears the selection; with modifiers, and for any other key, the base
    // class handles the event.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        _state.clearSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StockSidePane::render()
{
    const std::optional<MedicineItem> &selected = _state.fields().selectedMedicine;
    // With no selection the widgets keep what they last showed.
    if (!selected)
        return;
    const MedicineItem &medicine = *selected;
    _chip->setText(stock::warehouseChip(medicine.category));
    _name->setText(medicine.medicineName);
    // Hidden only when the generic name is absent; an empty one still leaves the label shown.
    _generic->setVisible(medicine.genericName.has_value());
    static_cast<ElidedLabel *>(_generic)->setFullText(medicine.genericName.value_or(QString()));

    const bool editing = _state.fields().shelfEditMode;
    _edit->setText(editing ? QStringLiteral("Cancel") : QStringLiteral("Edit"));
    _edit->setAccessibleName(editing ? QStringLiteral("Cancel shelf mapping")
                                     : QStringLiteral("Edit shelf mapping"));
    const QColor editColor = editing ? QColor(0xDC, 0x26, 0x26) : palette::teal700;
    _edit->setIcon(lineIconAsIcon(editing ? LineIcon::Error : LineIcon::Settings, editColor));
    _edit->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; }").arg(editColor.name()));
    _info->setText(stock::locationInfo(medicine.rackLocation, editing));
    _info->setStyleSheet(editing ? QStringLiteral("color: %1; font-weight: 600;").arg(palette::teal700.name())
                                 : QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    _shelves->setCursor(editing ? Qt::PointingHandCursor : Qt::ArrowCursor);

    renderRacks(medicine);
    renderBatches(medicine);
    // A purchase being submitted keeps its lines: the reorder waits for it.
    _reorder->setEnabled(!_state.purchaseBusy());
}

void StockSidePane::renderRacks(const MedicineItem &medicine)
{
    const LookupLists &lookups = _state.lookups();
    const QList<WarehouseRack> racks = stock::paneRacks(lookups.warehouseLayout());
    const std::optional<stock::SlotMatch> match = stock::matchSlot(racks, medicine.rackLocation);
    // `shown` may equal the rack count, which means no rack is shown; hasRack below tests for
    // this.
    const int shown = stock::shownRackIndex(_state.fields().selectedRackIndex, int(racks.size()), match);

    // The chips are rebuilt only when the rack list differs from the one last drawn; otherwise
    // only their checked state is refreshed.
    if (racks != _chipRacks) {
        // Deleting the buttons also takes them out of the layout, so only the stretch is left
        // there.
        qDeleteAll(_chips);
        _chips.clear();
        _chipRacks = racks;
        for (int i = 0; i < racks.size(); ++i) {
            // A rack named "R&D" shows its "&", never a mnemonic.
            auto *chip = new QPushButton(
                QString(racks[i].name).replace(QLatin1Char('&'), QStringLiteral("&&")), _chipRow);
            chip->setObjectName(QStringLiteral("stockRackChip") + QString::number(i));
            chip->setAccessibleName(QStringLiteral("Rack ") + racks[i].name);
            chip->setCheckable(true);
            chip->setCursor(Qt::PointingHandCursor);
            chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; "
                                               "padding: 3px 12px; background: white; }"
                                               "QPushButton:checked { background: %2; color: white; "
                                               "border-color: %2; font-weight: 700; }")
                                    .arg(theme::border.name(), palette::teal700.name()));
            // The captured index stays right because the chips are rebuilt whenever the rack list
            // changes.
            connect(chip, &QPushButton::clicked, this, [this, i] { _state.showRack(i); });
            _chipLayout->insertWidget(i, chip);
            _chips.append(chip);
        }
    }
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(i == shown);
    // Hides the chip scroll area, reached through the viewport that holds the chip row, when there
    // are no racks.
    _chipRow->parentWidget()->parentWidget()->setVisible(!racks.isEmpty());

    const bool hasRack = shown < racks.size();
    // The active slot is marked only when the matched rack is the one shown; 0 is passed when the
    // match lies on another rack or there is none.
    const bool matchedShown = match && match->rackIndex == shown;
    if (hasRack)
        _slots->setRack(racks[shown].name, racks[shown].shelves, matchedShown ? match->shelf : 0);
    else
        _slots->setRack({}, 0, 0);
    // The map is hidden when no rack is shown or the rack has no shelves.
    _shelves->setVisible(hasRack && racks[shown].shelves > 0);
    if (hasRack) {
        // As tall as its rows of slots, up to the map's height; more rows scroll inside.
        // The pane's width less its margins and a scroll bar, counted low: a spare row of
        // height is better than a slot hidden behind a scroll bar.
        const int perRow = qMax(1, (paneWidth - 60) / _shelves->gridSize().width());
        const int rows = (racks[shown].shelves + perRow - 1) / perRow;
        _shelves->setFixedHeight(qMin(shelfMapMaxHeight, rows * _shelves->gridSize().height() + 6));
    }

    const QString active = matchedShown ? stock::slotCode(racks[shown].name, match->shelf) : QString();
    // The map scrolls only when the active slot code changes, so a plain re-render does not move a
    // map the user has scrolled.
    if (active != _centredSlot) {
        _centredSlot = active;
        if (!active.isEmpty())
            // After layout, so the slot's place is known.
            QTimer::singleShot(0, this, &StockSidePane::scrollActiveSlotIntoView);
    }
}

void StockSidePane::scrollActiveSlotIntoView()
{
    const int row = _slots->activeRow();
    // No active slot, or a hidden map, means there is nothing to centre.
    if (row < 0 || !_shelves->isVisible())
        return;
    QScrollBar *bar = _shelves->verticalScrollBar();
    const QRect slot = _shelves->visualRect(_slots->index(row));
    // The value that brings the slot's centre to the middle of the viewport: the current value
    // plus the slot's centre in viewport coordinates, less half the viewport's height, kept within
    // the bar's range.
    const int target =
        qBound(bar->minimum(), bar->value() + slot.center().y() - _shelves->viewport()->height() / 2,
               bar->maximum());
    // Stops any centring still running, so the new run starts from where the bar is now.
    _centre->stop();
    _centre->setStartValue(bar->value());
    _centre->setEndValue(target);
    _centre->start();
}

void StockSidePane::renderBatches(const MedicineItem &medicine)
{
    const bool loading = _state.fields().batchesLoading;
    const std::optional<QList<QJsonObject>> &batches = _state.fields().selectedMedicineBatches;
    // Skips the rebuild when the loading flag and the batch list match the last draw; the first
    // call always draws.
    if (_batchesDrawn && loading == _drawnLoading && batches == _drawnBatches)
        return;
    _batchesDrawn = true;
    _drawnLoading = loading;
    _drawnBatches = batches;
    Q_UNUSED(medicine);

    // Empties the grid completely, deleting each widget with its layout item; the buttons'
    // connections are removed along with them.
    while (QLayoutItem *item = _batchGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString headStyle =
        QStringLiteral("color: %1; font-size: 10px; font-weight: 700;").arg(theme::textMuted.name());
    const QStringList heads{QStringLiteral("BATCH NO"), QStringLiteral("EXPIRY"), QStringLiteral("MRP"),
                            QStringLiteral("STOCK"), QStringLiteral("ACTION")};
    for (int column = 0; column < heads.size(); ++column) {
        QLabel *head = label(heads[column], headStyle, _batchTable);
        // The MRP, STOCK and ACTION heads are right-aligned to match their cells.
        if (column >= 2)
            head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _batchGrid->addWidget(head, 0, column);
    }
    // Columns share the width in the ratio 3:2:2:2:3.
    for (const auto &[column, stretch] : {std::pair{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 3}})
        _batchGrid->setColumnStretch(column, stretch);

    // While loading, only the heads and a spinner across all five columns are shown.
    if (loading) {
        auto *spinner =
            busyBar(QStringLiteral("stockBatchSpinner"), QStringLiteral("Loading batches"), 60, _batchTable);
        _batchGrid->addWidget(spinner, 1, 0, 1, 5, Qt::AlignCenter);
        return;
    }
    // An absent list and an empty one both read "No active batches found".
    if (!batches || batches->isEmpty()) {
        QLabel *none =
            label(QStringLiteral("No active batches found"),
                  QStringLiteral("color: %1; padding: 8px;").arg(theme::textMuted.name()), _batchTable);
        none->setObjectName(QStringLiteral("stockNoBatches"));
        _batchGrid->addWidget(none, 1, 0, 1, 5, Qt::AlignCenter);
        return;
    }
    int gridRow = 1;
    for (const QJsonObject &batch : *batches) {
        const stock::BatchRow row = stock::batchRow(batch);
        // Batches out of stock are drawn in the muted colour.
        const QString strong = row.inStock ? theme::textStrong.name() : theme::textMuted.name();
        auto *number = new ElidedLabel(row.batchNumber, _batchTable);
        number->setStyleSheet(QStringLiteral("color: %1; font-family: monospace;").arg(strong));
        _batchGrid->addWidget(number, gridRow, 0);
        _batchGrid->addWidget(
            label(row.expiry, QStringLiteral("color: %1;").arg(row.expiryColor.name()), _batchTable), gridRow,
            1);
        QLabel *mrp = label(row.mrp, QStringLiteral("color: %1;").arg(strong), _batchTable);
        mrp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _batchGrid->addWidget(mrp, gridRow, 2);
        QLabel *stockLabel =
            label(row.stock, QStringLiteral("color: %1; font-weight: 700;").arg(row.stockColor.name()),
                  _batchTable);
        // The object names count batches from 0 in list order.
        stockLabel->setObjectName(QStringLiteral("stockBatchQty") + QString::number(gridRow - 1));
        stockLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _batchGrid->addWidget(stockLabel, gridRow, 3);
        // A batch with no action gets no button in its ACTION cell.
        if (row.action != stock::BatchAction::None) {
            const bool deletes = row.action == stock::BatchAction::Delete;
            auto *action = new QPushButton(_batchTable);
            action->setObjectName(
                (deletes ? QStringLiteral("stockBatchDelete") : QStringLiteral("stockBatchReturn"))
                + QString::number(gridRow - 1));
            action->setText(deletes ? QStringLiteral("Delete") : QStringLiteral("Return"));
            action->setAccessibleName(
                (deletes ? QStringLiteral("Delete batch ") : QStringLiteral("Return batch "))
                + row.batchNumber);
            if (deletes)
                action->setIcon(lineIconAsIcon(LineIcon::Delete, QColor(0xDC, 0x26, 0x26)));
            action->setFlat(true);
            action->setCursor(Qt::PointingHandCursor);
            action->setStyleSheet(
                QStringLiteral("QPushButton { color: #DC2626; font-weight: 600; border: none; }"));
            connect(action, &QPushButton::clicked, this,
                    [this, batch, kind = row.action] { onBatchAction(batch, kind); });
            _batchGrid->addWidget(action, gridRow, 4, Qt::AlignRight);
        }
        ++gridRow;
    }
}

void StockSidePane::onSlotClicked(const QModelIndex &index)
{
    // Clicks are ignored outside edit mode, without a selection, or on an invalid index.
    if (!_state.fields().shelfEditMode || !_state.fields().selectedMedicine || !index.isValid())
        return;
    _state.mapShelfSlot(*_state.fields().selectedMedicine, _slots->code(index.row()));
}

void StockSidePane::onBatchAction(const QJsonObject &batch, stock::BatchAction action)
{
    if (!_state.fields().selectedMedicine)
        return;
    // A copy, since the selection in the state may change while a dialog is open.
    const MedicineItem medicine = *_state.fields().selectedMedicine;
    if (action == stock::BatchAction::Return) {
        // The QPointer lets the callback skip the reload if the state is gone when the return
        // dialog finishes; otherwise it reloads that medicine's batches by id.
        QPointer<MedicineStockState> state(&_state);
        showSupplierReturnDialog(window(), _state.container(), medicine, batch, [state, id = medicine.id] {
            if (state)
                state->loadMedicineBatches(id);
        });
        return;
    }
    const std::optional<qint64> id = stock::batchRow(batch).id;
    // A batch without an id cannot be deleted, so nothing opens.
    if (!id)
        return;
    auto *dialog = new DeleteBatchDialog(_state, medicine, batch, *id, window());
    // open() returns at once with the dialog window-modal; WA_DeleteOnClose frees it when it
    // closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace tessaro
