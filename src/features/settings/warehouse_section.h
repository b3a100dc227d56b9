#pragma once

#include "features/settings/section_editor.h"

class QLabel;
class QLineEdit;

namespace tessaro {

class SettingsCard;

// The racks of the store's warehouse, each a name and a number of shelves, above a live
// preview with one chip per shelf.
class WarehouseSection : public SectionEditor
{
    Q_OBJECT

public:
    explicit WarehouseSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent = nullptr);

    int rackCount() const { return int(_racks.size()); }

    QCoro::Task<void> load();
    QCoro::Task<void> save();
    void addRack();
    void removeRack(int index);

protected:
    void retry() override { load(); }

private:
    // One editable rack row.
    struct WarehouseConfig
    {
        QWidget *row;
        QLineEdit *nameController;
        QLineEdit *shelvesController;
    };

    void appendRack(const QString &name, int shelves);
    void clearRacks();
    void onTextChanged();

    QList<WarehouseConfig> _racks;
    SettingsCard *_editorCard;
    QWidget *_rows;
    QLabel *_noRacks;
    SettingsCard *_previewCard;
    QWidget *_preview = nullptr;
};

} // namespace tessaro
