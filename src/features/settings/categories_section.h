#pragma once

#include <QStringList>

#include "features/settings/section_editor.h"

class QLineEdit;

namespace tessaro {

class SettingsCard;

// The product category names the product forms offer. Every addition and deletion
// stores the whole list; saves never overlap, so an older list cannot land on the
// server after a newer one.
class CategoriesSection : public SectionEditor
{
    Q_OBJECT

public:
    explicit CategoriesSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent = nullptr);

    const QStringList &categories() const { return _categories; }

    QCoro::Task<void> load();
    // Stores the list as it stands; while a save runs, the newest list is stored once
    // it has finished.
    QCoro::Task<void> save();
    void addCategory();
    QCoro::Task<void> removeCategory(int index);

protected:
    void retry() override { load(); }

private:
    void renderList();

    QStringList _categories;
    QLineEdit *_newCategory;
    SettingsCard *_listCard;
    QWidget *_list = nullptr;
    struct SaveQueue
    {
        QStringList newest;
        bool running = false;
        bool wanted = false;
    };
    std::shared_ptr<SaveQueue> _saveQueue = std::make_shared<SaveQueue>();
};

} // namespace tessaro
