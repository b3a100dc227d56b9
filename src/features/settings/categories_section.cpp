/*
 * Edits the list of product category names held in _categories. A field with an Add button appends
 * a name, each listed row has a delete button behind a confirmation dialog, and load() fills the
 * list from the repository. Every change rebuilds the shown list with renderList() and then calls
 * save(), which sends the whole list. save() keeps its progress in a shared SaveQueue, so changes
 * made while a save runs are folded into one further save of the newest list.
 */
#include "features/settings/categories_section.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/settings/settings_repository.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "base/app_error.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/plain_label.h"
#include "features/settings/settings_card.h"
#include "features/settings/settings_form_parts.h"

namespace tessaro {

CategoriesSection::CategoriesSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent)
    : SectionEditor(std::move(repository),
                    {QStringLiteral("Product Categories Setup"),
                     QStringLiteral("Manage pre-defined categories for products to prevent mismatches"),
                     LineIcon::InventoryBox},
                    parent)
{
    setObjectName(QStringLiteral("categoriesSection"));
    auto *addCard = new SettingsCard(QStringLiteral("Add New Category"));
    _newCategory = settingsform::lineEdit(QStringLiteral("newCategoryField"), this);
    QWidget *field =
        settingsform::field(QString(), _newCategory, QStringLiteral("e.g. Tablets, Injections, Syrups..."));
    _newCategory->setAccessibleName(QStringLiteral("Add New Category"));
    auto *add =
        settingsform::filledButton(QStringLiteral("Add"), LineIcon::Add, QStringLiteral("addCategoryButton"));
    auto *line = new QWidget;
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(10);
    lineLayout->addWidget(field, 1);
    add->setParent(line);
    lineLayout->addWidget(add);
    addCard->addRow(line);
    content()->addWidget(addCard);

    _listCard = new SettingsCard(QStringLiteral("Manage Categories List"));
    content()->addWidget(_listCard);
    content()->addStretch(1);

    connect(add, &QPushButton::clicked, this, &CategoriesSection::addCategory);
    connect(_newCategory, &QLineEdit::returnPressed, this, &CategoriesSection::addCategory);
    connect(actionButton(), &QPushButton::clicked, this, [this] { save(); });
    // The empty-list text shows at once, before load() brings in the stored names.
    renderList();
    load();
}

void CategoriesSection::renderList()
{
    // A whole new list widget is built on each call rather than editing rows, so row positions
    // always match positions in _categories.
    auto *fresh = new QWidget;
    fresh->setObjectName(QStringLiteral("categoryList"));
    auto *column = new QVBoxLayout(fresh);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (_categories.isEmpty()) {
        auto *none = plainLabel(QStringLiteral("No categories defined yet."), fresh);
        none->setObjectName(QStringLiteral("noCategoriesText"));
        none->setStyleSheet(
            QStringLiteral("font-size: 13px; color: %1; padding: 8px 0;").arg(theme::textMuted.name()));
        column->addWidget(none);
    }
    for (int i = 0; i < _categories.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame(fresh);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
            column->addWidget(divider);
        }
        auto *entry = new QWidget(fresh);
        entry->setObjectName(QStringLiteral("categoryEntry"));
        auto *line = new QHBoxLayout(entry);
        line->setContentsMargins(4, 6, 4, 6);
        auto *icon = plainLabel(entry);
        icon->setPixmap(lineIconPixmap(LineIcon::InventoryBox, 18, theme::primary, devicePixelRatioF()));
        line->addWidget(icon);
        auto *name = plainLabel(_categories.at(i), entry);
        name->setObjectName(QStringLiteral("categoryName"));
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(
            QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
        line->addWidget(name, 1);
        auto *remove =
            settingsform::iconButton(LineIcon::Delete, theme::error, QStringLiteral("Delete category"),
                                     QStringLiteral("deleteCategoryButton"));
        remove->setAccessibleName(QStringLiteral("Delete category ") + _categories.at(i));
        remove->setParent(entry);
        // The delete button captures the row's position, not its name; removeCategory checks the
        // name again before it removes anything.
        connect(remove, &QPushButton::clicked, this, [this, i] { removeCategory(i); });
        line->addWidget(remove);
        column->addWidget(entry);
    }
    // The first call adds the list to the card. Later calls swap the new list into the same layout
    // slot, so the card keeps its place.
    if (_list) {
        // The layout hands back the item that held the old widget; it is ours to delete.
        delete _listCard->rows()->replaceWidget(_list, fresh);
        fresh->setParent(_listCard);
        // deleteLater rather than delete lets the old list finish any event it is still handling
        // before it goes.
        _list->deleteLater();
    } else {
        _listCard->addRow(fresh);
    }
    _list = fresh;
}

QCoro::Task<void> CategoriesSection::load()
{
    // On success, the fetched names replace the list and any shown error is cleared.
    return loadWith<QStringList>(
        repository().fetchCategories(),
        [this](const QStringList &categories) {
            _categories = categories;
            _error.reset();
            renderList();
        },
        false);
}

void CategoriesSection::addCategory()
{
    const QString text = _newCategory->text().trimmed();
    if (text.isEmpty())
        return;
    for (const QString &category : std::as_const(_categories)) {
        // Duplicates are checked without regard to case: with "Tablets" stored, typing "tablets"
        // is refused and the field keeps its text.
        if (category.toLower() == text.toLower()) {
            showSnack(QStringLiteral("Category already exists."));
            return;
        }
    }
    // The name is added at the end, shown at once, then stored; a failed save only shows a snack,
    // and the name stays in the list.
    _categories.append(text);
    _newCategory->clear();
    renderList();
    save();
}

QCoro::Task<void> CategoriesSection::removeCategory(int index)
{
    // A stale or out-of-range position does nothing.
    if (index < 0 || index >= _categories.size())
        co_return;
    const QString name = _categories.at(index);
    // The section may be destroyed while the dialog is open; self then turns null and the removal
    // is skipped.
    QPointer<CategoriesSection> self(this);
    auto *dialog = new ShellAlertDialog(
        LineIcon::Warning, theme::warning, QStringLiteral("Delete Category"),
        QStringLiteral("Are you sure you want to delete the category \"%1\"?").arg(name), this);
    dialog->setObjectName(QStringLiteral("deleteCategoryDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"),
                                            QStringLiteral("deleteCategoryCancelButton"), QDialog::Rejected);
    QPushButton *confirm = dialog->addButton(
        QStringLiteral("Delete"), QStringLiteral("deleteCategoryConfirmButton"), QDialog::Accepted, true);
    confirm->setStyleSheet(confirm->styleSheet().replace(theme::primary.name(), theme::error.name()));
    dialog->setSafeAnswer(cancel);
    const int outcome = co_await awaitDialogOutcome(dialog);
    if (!self || outcome != QDialog::Accepted)
        co_return;
    // The position noted when the dialog opened; the list cannot change meanwhile
    // because the dialog is modal, but a reload could have replaced it.
    if (index >= _categories.size() || _categories.at(index) != name)
        co_return;
    _categories.removeAt(index);
    renderList();
    save();
}

QCoro::Task<void> CategoriesSection::save()
{
    // The queue outlives the section: a change made just before the user left is still
    // stored, after the save that was running.
    const std::shared_ptr<SaveQueue> queue = _saveQueue;
    // Each call records the current list as the newest. If a save is already running, its loop
    // picks that list up, so this call returns at once.
    queue->newest = _categories;
    queue->wanted = true;
    if (queue->running)
        co_return;
    QPointer<CategoriesSection> self(this);
    queue->running = true;
    _saving = true;
    render();
    const std::shared_ptr<SettingsRepository> repository = repositoryShared();
    // Loops until no newer list has been asked for. Example: while list A is being sent, adding B
    // and then C sets newest to the list holding both and sets wanted to true, so one more round
    // sends it; no list is sent out of order.
    while (queue->wanted) {
        queue->wanted = false;
        const QStringList list = queue->newest;
        try {
            // The repository is held by a shared pointer, so the round can finish after the
            // section is gone; snacks show only while the section lives.
            co_await repository->updateCategories(list);
            if (self)
                showSnack(QStringLiteral("Product categories saved!"), true);
        } catch (...) {
            if (self)
                showSnack(failureText());
        }
    }
    queue->running = false;
    if (!self)
        co_return;
    _saving = false;
    render();
}

} // namespace tessaro
