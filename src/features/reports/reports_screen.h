#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/reports/report_tab.h"
#include "features/reports/reports_notifier.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tessaro {

class ProviderContainer;

// The shell's "Reports" page: the reports the signed-in role may see, one at a time, for
// a chosen period. Built on each visit; its state goes with it, and is made anew when
// another user, tenant or role signs in (a renewed token keeps it).
class ReportsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ReportsScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~ReportsScreen() override;

    ReportsNotifier &notifier() { return *_notifier; }
    // Tests pin the calendar; new states after a change of user take it too.
    void setClock(ReportsNotifier::Clock today);

private:
    struct SessionKey
    {
        std::optional<QString> userName;
        std::optional<qint64> tenantId;
        QString role;
        bool operator==(const SessionKey &) const = default;
    };

    SessionKey currentKey() const;
    void makeNotifier();
    void onSessionChanged();
    QWidget *buildHeader();
    QWidget *buildErrorPanel();
    void rebuildTabBar();
    void render();
    void renderBody();
    QCoro::Task<void> changePeriod();
    void exportPdf();

    ProviderContainer &_container;
    ReportsNotifier::Clock _clock;
    std::unique_ptr<ReportsNotifier> _notifier;
    SessionKey _key;

    QLabel *_periodText = nullptr;
    QWidget *_grouping = nullptr;
    QList<QToolButton *> _groupingButtons;
    QPushButton *_changePeriod = nullptr;
    QPushButton *_exportPdf = nullptr;
    QWidget *_tabBar = nullptr;
    QHBoxLayout *_tabLayout = nullptr;
    QList<std::pair<ReportTab, QToolButton *>> _tabButtons;
    QString _tabRole;
    QStackedWidget *_body = nullptr;
    QWidget *_progress = nullptr;
    QWidget *_errorPanel = nullptr;
    QLabel *_errorMessage = nullptr;
    QPointer<QWidget> _view;
    // What the view on show was built from.
    struct ViewKey
    {
        const ReportsNotifier *notifier = nullptr;
        ReportTab tab = ReportTab::stock;
        quint64 revision = 0;
        bool lowStockOnly = false;
        bool operator==(const ViewKey &) const = default;
    };
    std::optional<ViewKey> _viewKey;
};

} // namespace tessaro
