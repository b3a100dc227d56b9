#pragma once

#include <memory>

#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/billing/invoice_record.h"
#include "features/invoice_history/invoice_history_state.h"

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tessaro {

class InvoiceCardDelegate;
class InvoiceHistoryModel;
class ProviderContainer;

// The Invoices page: today's sales and bill count, a search, filter chips, a date
// range and the server's bills page by page, each reopened in the sales print preview.
// Built on each visit; its state goes with it.
class InvoiceHistoryScreen : public QWidget
{
    Q_OBJECT

public:
    explicit InvoiceHistoryScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~InvoiceHistoryScreen() override;

    HistoryNotifier &notifier() { return *_notifier; }
    InvoiceHistoryModel &model() { return *_model; }

    // Tests replace "today" so that the chips can be checked on a known day.
    void setToday(QDate today) { _today = today; }

    QCoro::Task<void> showInvoicePreview(InvoiceRecord record);
    QCoro::Task<void> pickDates();

private:
    QWidget *buildBanner();
    QWidget *buildFilterRow();
    QWidget *buildBody();
    void render();
    QDate today() const;
    void loadMoreWhenNearTheEnd(bool scrolled);

    ProviderContainer &_container;
    std::unique_ptr<HistoryNotifier> _notifier;
    QDate _today;

    QLabel *_countLabel = nullptr;
    QToolButton *_refresh = nullptr;
    QProgressBar *_salesProgress = nullptr;
    QLabel *_salesValue = nullptr;
    QLabel *_billsValue = nullptr;
    QLineEdit *_search = nullptr;
    QToolButton *_clearSearch = nullptr;
    QList<QPair<HistoryChip, QPushButton *>> _chips;
    QToolButton *_clearDates = nullptr;
    QStackedWidget *_body = nullptr;
    QLabel *_errorText = nullptr;
    QListView *_list = nullptr;
    InvoiceHistoryModel *_model = nullptr;
    InvoiceCardDelegate *_delegate = nullptr;
};

} // namespace tessaro
