#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "shared/widgets/line_icon.h"

class QPushButton;
class QVBoxLayout;

namespace tessaro {

class ProviderContainer;

enum class SettingsSection {
    company,
    invoice,
    warehouse,
    categories,
    users,
};

struct SettingsSectionEntry
{
    SettingsSection section;
    LineIcon icon;
    QString label;
};

// The sections the signed-in user may open: everyone the company profile and the
// invoice settings; administrators ("super_admin", "tenant_admin") all five.
QList<SettingsSectionEntry> visibleSettingsSections(const std::optional<QString> &role);

// The store settings page: the list of sections, the update check and the version on
// the left, the selected section's editor on the right. Built anew on every visit.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsScreen(ProviderContainer &container, QWidget *parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    // The editor on show.
    QWidget *sectionEditor() const { return _editor; }
    void selectEntry(int index);

    QCoro::Task<void> triggerManualUpdateCheck();

private:
    void build();

    ProviderContainer &_container;
    int _selectedIndex = 0;
    QList<SettingsSectionEntry> _entries;
    std::optional<SettingsSection> _shownSection;
    QWidget *_nav;
    QVBoxLayout *_navEntries;
    QWidget *_pane;
    QVBoxLayout *_paneLayout;
    QWidget *_editor = nullptr;
};

} // namespace tessaro
