#pragma once

#include <optional>

#include <QWidget>

#include "features/medicine_stock/stock_pane_rules.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;

namespace tessaro {

class MedicineStockState;
class ShelfSlotModel;

// The side pane of the stock page for the selected medicine: its rack and shelf (with
// an edit mode that maps it to another slot), its batches with their actions, and the
// reorder. Drawn from the stock state's fields on every change.
class StockSidePane : public QWidget
{
    Q_OBJECT

public:
    explicit StockSidePane(MedicineStockState &state, QWidget *parent = nullptr);
    ~StockSidePane() override;

    static constexpr int paneWidth = 380;

    void render();

    QListView *shelfMap() const { return _shelves; }
    ShelfSlotModel *slotModel() const { return _slots; }
    QPushButton *editButton() const { return _edit; }
    QPushButton *closeButton() const { return _close; }
    QPushButton *reorderButton() const { return _reorder; }
    QLabel *infoLabel() const { return _info; }
    QLabel *chipLabel() const { return _chip; }
    QLabel *genericLabel() const { return _generic; }
    QWidget *batchTable() const { return _batchTable; }
    QList<QPushButton *> rackChips() const { return _chips; }

protected:
    // Escape anywhere in the pane closes it, as its ✕ does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void renderRacks(const MedicineItem &medicine);
    void renderBatches(const MedicineItem &medicine);
    void scrollActiveSlotIntoView();
    void onSlotClicked(const QModelIndex &index);
    void onBatchAction(const QJsonObject &batch, stock::BatchAction action);

    MedicineStockState &_state;
    QScrollArea *_scroll = nullptr;
    QLabel *_chip = nullptr;
    QPushButton *_close = nullptr;
    QLabel *_name = nullptr;
    QLabel *_generic = nullptr;
    QPushButton *_edit = nullptr;
    QWidget *_chipRow = nullptr;
    QHBoxLayout *_chipLayout = nullptr;
    QList<QPushButton *> _chips;
    QList<WarehouseRack> _chipRacks;
    QListView *_shelves = nullptr;
    ShelfSlotModel *_slots = nullptr;
    QLabel *_info = nullptr;
    QWidget *_batchTable = nullptr;
    QGridLayout *_batchGrid = nullptr;
    QPushButton *_reorder = nullptr;
    QPropertyAnimation *_centre = nullptr;
    // What the batch table was last drawn from, so a rebuild for another field keeps it.
    std::optional<QList<QJsonObject>> _drawnBatches;
    bool _drawnLoading = false;
    bool _batchesDrawn = false;
    // The slot last scrolled to: the scroll runs once per slot, not on every rebuild.
    QString _centredSlot;
};

} // namespace tessaro
