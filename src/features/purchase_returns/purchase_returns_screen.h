#pragma once

#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/purchase_returns/purchase_return.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace tessaro {

class EmptyState;
class ProviderContainer;
class PurchaseReturnRepository;
class ReturnsNotifier;

// The Purchase Returns page: the returns to suppliers with their key figures, filtered
// by status and dates; each row prints its return note, shows its details or cancels
// it. The list's state holder and the summary are made with the page and go with it,
// so every visit starts without filters and with fresh figures.
class PurchaseReturnsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PurchaseReturnsScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~PurchaseReturnsScreen() override;

    ReturnsNotifier &notifier() const { return *_notifier; }
    enum class SummaryStatus { Loading, Failed, Ready };
    SummaryStatus summaryStatus() const { return _summaryStatus; }

    // The row actions, also reached from tests.
    QCoro::Task<void> showDetail(PurchaseReturn record);
    QCoro::Task<void> printReturn(PurchaseReturn record);
    QCoro::Task<void> confirmCancel(PurchaseReturn record);
    QCoro::Task<void> pickDateRange();

private:
    QCoro::Task<void> loadSummary();
    QWidget *buildHeader();
    QWidget *buildFilterBar();
    void render();
    void renderSummary();
    void renderRows();

    ProviderContainer &_container;
    PurchaseReturnRepository &_repository;
    ReturnsNotifier *_notifier;
    SummaryStatus _summaryStatus = SummaryStatus::Loading;
    PurchaseReturnSummary _summary;
    QList<PurchaseReturn> _shownRecords;
    bool _rowsShown = false;

    QLabel *_count = nullptr;
    QWidget *_summaryBar = nullptr;
    QHBoxLayout *_summaryLayout = nullptr;
    QComboBox *_status = nullptr;
    QPushButton *_dateButton = nullptr;
    QToolButton *_clearDates = nullptr;
    QLabel *_errorBanner = nullptr;
    QStackedWidget *_body = nullptr;
    QWidget *_spinner = nullptr;
    EmptyState *_empty = nullptr;
    QTableWidget *_table = nullptr;
};

} // namespace tessaro
