/*
 * Builds the invoice history page and keeps it in step with a HistoryNotifier. The constructor
 * lays out an app bar with the bill count and refresh, a banner for today's sales, a search row, a
 * sideways-scrolling strip of filter chips, and a stacked body of loading, error, empty and list
 * pages. Every user action calls a notifier setter, and the notifier's changed signal runs render,
 * which rewrites every widget from the state and picks the body page. Scrolling and list-size
 * changes ask for further pages through loadMoreWhenNearTheEnd, and activating a card fetches its
 * details and hands them to the sales preview opener.
 */
#include "features/invoice_history/invoice_history_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/invoice_history/invoice_history_model.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "base/rupee_format.h"
#include "base/app_error.h"
#include "shared/widgets/date_range_dialog.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Accent colours: blue for most chips and icons, green for the Posted chip, red for the Cancelled
// chip.
const QColor blue(25, 118, 210);
const QColor green(46, 125, 50);
const QColor red(198, 40, 40);

// How close to the end of the list the next page is asked for.
constexpr int loadAheadPx = 200;

// Unchecked chips are white with a grey outline; checked ones are filled with the accent. arg
// replaces both %1 markers, so the background and the border get the same colour.
QString chipStyle(const QColor &color)
{
    return QStringLiteral("QPushButton { background: white; color: #616161; border: 1px solid #bdbdbd;"
                          " border-radius: 14px; padding: 4px 12px; }"
                          "QPushButton:checked { background: %1; color: white; border-color: %1; }")
        .arg(color.name());
}

// An empty style leaves the label's own style sheet as it is.
QLabel *centredLabel(const QString &text, QWidget *parent, const QString &style = {})
{
    auto *label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

} // namespace

InvoiceHistoryScreen::InvoiceHistoryScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
{
    setObjectName(QStringLiteral("invoiceHistoryScreen"));
    setAccessibleName(tr("Invoice History"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);

    auto *appBar = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = plainLabel(tr("Invoice History"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    titles->addWidget(title);
    _countLabel = plainLabel(this);
    _countLabel->setObjectName(QStringLiteral("invoiceHistoryCount"));
    _countLabel->setStyleSheet(QStringLiteral("color: #616161;"));
    titles->addWidget(_countLabel);
    appBar->addLayout(titles);
    appBar->addStretch(1);
    _refresh = new QToolButton(this);
    _refresh->setObjectName(QStringLiteral("invoiceHistoryRefresh"));
    _refresh->setIcon(lineIconAsIcon(LineIcon::Refresh, blue));
    _refresh->setToolTip(tr("Refresh"));
    _refresh->setAccessibleName(tr("Refresh"));
    connect(_refresh, &QToolButton::clicked, this, [this] { _notifier->refresh(); });
    appBar->addWidget(_refresh);
    layout->addLayout(appBar);

    layout->addWidget(buildBanner());

    auto *searchRow = new QHBoxLayout;
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("invoiceHistorySearch"));
    _search->setPlaceholderText(tr("Search bill no. or customer…"));
    _search->setAccessibleName(tr("Search bill no. or customer"));
    _search->addAction(lineIconAsIcon(LineIcon::Search, QColor(117, 117, 117)), QLineEdit::LeadingPosition);
    // The search mark is drawn as a button inside the field; it names the field's use.
    for (auto *mark : _search->findChildren<QToolButton *>()) {
        mark->setObjectName(QStringLiteral("invoiceHistorySearchMark"));
        mark->setAccessibleName(tr("Search"));
    }
    searchRow->addWidget(_search, 1);
    _clearSearch = new QToolButton(this);
    _clearSearch->setObjectName(QStringLiteral("invoiceHistoryClearSearch"));
    _clearSearch->setText(QStringLiteral("✕"));
    _clearSearch->setAccessibleName(tr("Clear search"));
    _clearSearch->setToolTip(tr("Clear search"));
    // Clearing the field emits textChanged, so the clear button also reloads the list through
    // setSearch.
    connect(_clearSearch, &QToolButton::clicked, this, [this] { _search->clear(); });
    searchRow->addWidget(_clearSearch);
    layout->addLayout(searchRow);

    layout->addWidget(buildFilterRow());
    layout->addWidget(buildBody(), 1);

    // The notifier starts its first load as soon as it is built, before changed is connected here,
    // so the render call at the end of the constructor is what first shows that state.
    _notifier = std::make_unique<HistoryNotifier>(container.readShared(billingRepositoryProvider));
    connect(_notifier.get(), &HistoryNotifier::changed, this, &InvoiceHistoryScreen::render);
    // Every edit, the clear button's included, goes straight to setSearch, which restarts the list
    // from page one.
    connect(_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { _notifier->setSearch(text); });
    render();
}

InvoiceHistoryScreen::~InvoiceHistoryScreen()
{
    // The list's model outlives nothing that paints it; the notifier goes first so no
    // late reply reaches a half-destroyed page.
    _notifier.reset();
}

// _today is set only through setToday; the default invalid QDate means the system date is used.
QDate InvoiceHistoryScreen::today() const
{
    return _today.isValid() ? _today : QDate::currentDate();
}

// The progress bar and the sales figure share one spot: render shows the bar until the summary is
// loaded, then the figure.
QWidget *InvoiceHistoryScreen::buildBanner()
{
    auto *banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("invoiceHistoryBanner"));
    banner->setAttribute(Qt::WA_StyledBackground);
    banner->setStyleSheet(
        QStringLiteral("#invoiceHistoryBanner { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                       " stop:0 #1565c0, stop:1 #1e88e5); border-radius: 12px; }"
                       "QLabel { color: white; }"));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(20, 14, 20, 14);
    auto *left = new QVBoxLayout;
    left->addWidget(plainLabel(tr("Today's Sales"), banner));
    _salesProgress = new QProgressBar(banner);
    _salesProgress->setObjectName(QStringLiteral("invoiceHistorySalesProgress"));
    _salesProgress->setAccessibleName(tr("Loading today's sales"));
    // A range of 0 to 0 makes the bar an endless busy indicator rather than a percentage.
    _salesProgress->setRange(0, 0);
    _salesProgress->setFixedSize(120, 6);
    _salesProgress->setTextVisible(false);
    left->addWidget(_salesProgress);
    _salesValue = plainLabel(banner);
    _salesValue->setObjectName(QStringLiteral("invoiceHistorySales"));
    _salesValue->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    left->addWidget(_salesValue);
    row->addLayout(left);
    row->addStretch(1);
    auto *right = new QVBoxLayout;
    auto *billsLabel = plainLabel(tr("Bills"), banner);
    billsLabel->setAlignment(Qt::AlignRight);
    right->addWidget(billsLabel);
    _billsValue = plainLabel(banner);
    _billsValue->setObjectName(QStringLiteral("invoiceHistoryBills"));
    _billsValue->setAlignment(Qt::AlignRight);
    _billsValue->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    right->addWidget(_billsValue);
    row->addLayout(right);
    return banner;
}

// Chips are created in the order shown, named after their enum value, and recorded in _chips so
// render can set each one's checked state and the date chip's label.
QWidget *InvoiceHistoryScreen::buildFilterRow()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(48);
    // The chips are the Tab stops; the strip that holds them is none.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 4);
    auto addChip = [&](HistoryChip chip, const QString &label, LineIcon icon, const QColor &color,
                       std::function<void()> tap) {
        auto *button = new QPushButton(lineIconAsIcon(icon, QColor(117, 117, 117)), label, strip);
        button->setObjectName(QStringLiteral("invoiceHistoryChip") + QString::number(int(chip)));
        button->setCheckable(true);
        button->setAccessibleName(label);
        button->setStyleSheet(chipStyle(color));
        // The chip shows the state's selection, never its own toggling.
        connect(button, &QPushButton::clicked, this, [this, tap = std::move(tap)] {
            tap();
            // Clicking a checkable button toggles it by itself; render runs at once to overwrite
            // that with what the state says. Tapping Retail while Retail is on, for example,
            // leaves it checked.
            render();
        });
        row->addWidget(button);
        _chips.append({chip, button});
        return button;
    };
    auto divider = [&] {
        auto *line = new QFrame(strip);
        line->setFrameShape(QFrame::VLine);
        row->addWidget(line);
    };
    // Both ends are set to today, so historyChipSelected checks Today and leaves Date Range
    // unchecked.
    addChip(HistoryChip::Today, tr("Today"), LineIcon::Today, blue,
            [this] { _notifier->setDates(today(), today()); });
    // Each of the two setters starts its own reload; the second one carries the newer ticket.
    addChip(HistoryChip::AllBills, tr("All Bills"), LineIcon::LongReceipt, blue, [this] {
        _notifier->setType(std::nullopt);
        _notifier->setStatus(std::nullopt);
    });
    addChip(HistoryChip::Retail, tr("Retail"), LineIcon::PointOfSale, blue,
            [this] { _notifier->setType(QStringLiteral("b2c_retail")); });
    addChip(HistoryChip::Wholesale, tr("Wholesale"), LineIcon::Truck, blue,
            [this] { _notifier->setType(QStringLiteral("b2b_tax")); });
    divider();
    // Tapping the active status chip clears the status; tapping the other one switches to it. With
    // Posted on, tapping Posted leaves no status, and All Bills becomes checked if no type is set
    // either.
    auto toggleStatus = [this](const QString &status) {
        _notifier->setStatus(_notifier->state().statusFilter == status ? std::nullopt
                                                                       : std::optional<QString>(status));
    };
    addChip(HistoryChip::Posted, tr("Posted"), LineIcon::Check, green,
            [toggleStatus] { toggleStatus(QStringLiteral("posted")); });
    addChip(HistoryChip::Cancelled, tr("Cancelled"), LineIcon::Delete, red,
            [toggleStatus] { toggleStatus(QStringLiteral("cancelled")); });
    divider();
    // pickDates runs as a coroutine and its task is not awaited, so render runs while the dialog
    // is still open and the chip changes only once the notifier publishes the chosen range.
    addChip(HistoryChip::DateRange, tr("Date Range"), LineIcon::CalendarMonth, blue, [this] { pickDates(); });
    _clearDates = new QToolButton(strip);
    _clearDates->setObjectName(QStringLiteral("invoiceHistoryClearDates"));
    _clearDates->setText(QStringLiteral("✕"));
    _clearDates->setAccessibleName(tr("Clear date range"));
    _clearDates->setToolTip(tr("Clear date range"));
    connect(_clearDates, &QToolButton::clicked, this,
            [this] { _notifier->setDates(std::nullopt, std::nullopt); });
    row->addWidget(_clearDates);
    row->addStretch(1);
    scroll->setWidget(strip);
    return scroll;
}

// The body pages are added in the order loading, error, empty, list; render selects them by index
// 0 to 3, so that order must stay.
QWidget *InvoiceHistoryScreen::buildBody()
{
    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("invoiceHistoryBody"));

    auto *loading = new QWidget(_body);
    loading->setObjectName(QStringLiteral("invoiceHistoryLoading"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    auto *spinner = new QProgressBar(loading);
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(160);
    spinner->setTextVisible(false);
    spinner->setAccessibleName(tr("Loading bills"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addWidget(centredLabel(tr("Loading bills…"), loading));
    loadingLayout->addStretch(1);
    _body->addWidget(loading);

    auto *error = new QWidget(_body);
    error->setObjectName(QStringLiteral("invoiceHistoryError"));
    auto *errorLayout = new QVBoxLayout(error);
    errorLayout->addStretch(1);
    auto *errorIcon = plainLabel(error);
    errorIcon->setPixmap(
        lineIconPixmap(LineIcon::NetworkOff, 48, QColor(158, 158, 158), devicePixelRatioF()));
    errorLayout->addWidget(errorIcon, 0, Qt::AlignHCenter);
    _errorText = centredLabel(QString(), error);
    _errorText->setObjectName(QStringLiteral("invoiceHistoryErrorText"));
    errorLayout->addWidget(_errorText);
    auto *retry = new QPushButton(lineIconAsIcon(LineIcon::Refresh, blue), tr("Try Again"), error);
    retry->setObjectName(QStringLiteral("invoiceHistoryTryAgain"));
    retry->setAccessibleName(tr("Try Again"));
    connect(retry, &QPushButton::clicked, this, [this] { _notifier->refresh(); });
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    _body->addWidget(error);

    auto *empty = new QWidget(_body);
    empty->setObjectName(QStringLiteral("invoiceHistoryEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *emptyIcon = plainLabel(empty);
    emptyIcon->setPixmap(lineIconPixmap(LineIcon::Receipt, 48, QColor(158, 158, 158), devicePixelRatioF()));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(
        centredLabel(tr("No bills found"), empty, QStringLiteral("font-size: 16px; font-weight: bold;")));
    emptyLayout->addWidget(centredLabel(tr("Try changing the date range or search term"), empty,
                                        QStringLiteral("color: #757575;")));
    emptyLayout->addStretch(1);
    _body->addWidget(empty);

    _list = new QListView(_body);
    _list->setObjectName(QStringLiteral("invoiceHistoryList"));
    _list->setAccessibleName(tr("Bills"));
    _list->setUniformItemSizes(false);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setStyleSheet(QStringLiteral("QListView { background: #f5f5f5; border: none; }"));
    // The model and the delegate are parented to the list and are deleted with it.
    _model = new InvoiceHistoryModel(_list);
    _delegate = new InvoiceCardDelegate(_list);
    _list->setModel(_model);
    _list->setItemDelegate(_delegate);
    connect(_delegate, &InvoiceCardDelegate::previewRequested, this,
            [this](const InvoiceRecord &record) { showInvoicePreview(record); });
    // Enter on the focused card opens it, with its Download and Print, without a mouse.
    connect(_list, &QListView::activated, this, [this](const QModelIndex &index) {
        // The spinner row at the end holds no bill and opens nothing.
        if (index.isValid() && !index.data(InvoiceHistoryModel::SpinnerRole).toBool())
            showInvoicePreview(index.data(InvoiceHistoryModel::RecordRole).value<InvoiceRecord>());
    });
    // A real scroll passes true; a range change from new rows or a resize passes false, which the
    // stalled check below can refuse.
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { loadMoreWhenNearTheEnd(true); });
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { loadMoreWhenNearTheEnd(false); });
    _body->addWidget(_list);
    return _body;
}

// Asks the notifier for the next page when the view is within loadAheadPx of its bottom, or when
// the loaded cards do not yet fill the viewport.
void InvoiceHistoryScreen::loadMoreWhenNearTheEnd(bool scrolled)
{
    const HistoryState &state = _notifier->state();
    // Only the list page can page on, and only while no load is running, no error is shown and the
    // server reports more rows.
    if (state.isLoading || state.error || !state.hasMore() || _body->currentWidget() != _list)
        return;
    // Without a scroll step the list asks again only while pages bring new rows, so a
    // server that repeats itself is not asked in a loop.
    if (!scrolled && state.stalled)
        return;
    QScrollBar *bar = _list->verticalScrollBar();
    // Example: 3 cards give 3 × 84 = 252 pixels; in a 600-pixel viewport that is short, so the
    // check below (0 ≥ 0 − 200) asks for more.
    if (bar->maximum() == 0) {
        // A first page that does not fill the list gets no scroll step: load on until
        // it does. Cards have one height, so whether they fill the list is known before
        // the view has laid them out.
        const int contentHeight = int(state.records.size()) * InvoiceCardDelegate::cardHeight;
        if (contentHeight >= _list->viewport()->height())
            return;
    }
    // Example: with a maximum of 2000, a value of 1850 reaches 1800 and loads the next page; 1700
    // does not.
    if (bar->value() >= bar->maximum() - loadAheadPx)
        _notifier->loadMore();
}

// Rewrites every part of the page from the notifier's state; it runs on each changed signal and
// after each chip tap.
void InvoiceHistoryScreen::render()
{
    const HistoryState &state = _notifier->state();
    _countLabel->setText(billCountText(state.billCount()));
    _refresh->setEnabled(!state.isLoading);
    _salesProgress->setVisible(!state.summaryLoaded);
    _salesValue->setVisible(state.summaryLoaded);
    // The text is set even while the label is hidden, so it is ready when the summary arrives.
    _salesValue->setText(formatRupeeUngrouped(state.todaySales));
    // A dash stands in the bill count until the summary has loaded.
    _billsValue->setText(state.summaryLoaded ? QString::number(state.todayCount) : QStringLiteral("-"));
    _clearSearch->setVisible(!_search->text().isEmpty());
    for (const auto &[chip, button] : std::as_const(_chips)) {
        button->setChecked(historyChipSelected(state, chip, today()));
        if (chip == HistoryChip::DateRange) {
            const QString label = dateChipLabel(state.startDate, state.endDate);
            button->setText(label);
            button->setAccessibleName(label);
        }
    }
    _clearDates->setVisible(state.startDate.has_value());

    // Loading wins over error, and error over the list, so a failed further page also replaces the
    // list with the error page until a reload.
    if (state.isLoading) {
        _body->setCurrentIndex(0);
    } else if (state.error) {
        _errorText->setText(*state.error);
        _body->setCurrentIndex(1);
    } else if (state.records.isEmpty()) {
        _body->setCurrentIndex(2);
    } else {
        _body->setCurrentIndex(3);
    }
    // The model is fed even when the list is hidden, so switching back to the list page shows
    // current rows.
    _model->setRecords(state.records, state.hasMore());
    if (_body->currentWidget() == _list)
        QTimer::singleShot(0, this, [self = QPointer(this)] {
            if (self)
                self->loadMoreWhenNearTheEnd(false);
        });
}

// Opens the shared date-range picker at the last seven days and, if a range is chosen, applies it
// as the date filter.
QCoro::Task<void> InvoiceHistoryScreen::pickDates()
{
    QPointer<InvoiceHistoryScreen> self(this);
    auto picker = _container.readShared(dateRangePickerProvider);
    // Calendar days, so the range never starts at a time of day.
    const HistoryPickerRange initial = historyPickerRange(today());
    DateRangeDialogOptions options;
    options.today = today();
    // Days before this one cannot be picked.
    options.earliest = QDate(2020, 1, 1);
    options.accent = blue;
    options.showShortcuts = false;
    const std::optional<DateRange> chosen =
        co_await picker->pick(this, DateRange{initial.start, initial.end}, options);
    // The screen may be destroyed while the dialog is open, and a cancelled dialog yields no
    // range; either way nothing is applied.
    if (!self || !chosen)
        co_return;
    _notifier->setDates(chosen->start, chosen->end);
}

// Shows a modal wait dialog, fetches the bill's details, turns them into preview fields for the
// signed-in business type, then opens the print preview or shows an error notice.
QCoro::Task<void> InvoiceHistoryScreen::showInvoicePreview(InvoiceRecord record)
{
    QPointer<InvoiceHistoryScreen> self(this);
    auto billing = _container.readShared(billingRepositoryProvider);
    auto opener = _container.readShared(salesReceiptPreviewOpenerProvider);
    // With no business type in the auth state, an empty string is passed on.
    const QString businessType = _container.read(authStateProvider).state().businessType.value_or(QString());

    auto *loading = new QDialog(this);
    loading->setObjectName(QStringLiteral("invoiceHistoryPreviewLoading"));
    loading->setAccessibleName(tr("Loading invoice"));
    // The close button is removed, so Esc is the only way to dismiss the wait.
    loading->setWindowFlags(loading->windowFlags() & ~Qt::WindowCloseButtonHint);
    loading->setModal(true);
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *spinner = new QProgressBar(loading);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setAccessibleName(tr("Loading invoice"));
    loadingLayout->addWidget(spinner);
    // Esc puts the wait away and with it the preview it was for.
    auto dismissed = std::make_shared<bool>(false);
    connect(loading, &QDialog::rejected, loading, [dismissed] { *dismissed = true; });
    loading->open();
    // The dialog is a child of the screen and may be deleted with it during the fetch; the guard
    // tells whether it still exists.
    QPointer<QDialog> loadingGuard(loading);

    std::optional<SalesReceiptPreviewFields> fields;
    QString failure;
    try {
        const QJsonObject details = co_await billing->fetchInvoiceDetails(record.id);
        fields = reprintPreviewFields(record.id, details, businessType);
    } catch (const std::exception &error) {
        // The message is kept and shown only after the wait dialog has closed.
        failure = errorText(error);
    }
    // Read before the dialog is deleted; after that only the shared flag remains.
    const bool cancelled = *dismissed;
    if (loadingGuard) {
        loadingGuard->hide();
        loadingGuard->deleteLater();
    }
    if (!self || cancelled)
        co_return;
    if (!fields) {
        NoticeBar::show(this, QStringLiteral("Failed to load invoice details: ") + failure,
                        NoticeKind::Error);
        co_return;
    }
    // The preview opener takes over from here, with the screen as its parent.
    co_await opener->open(this, *fields);
}

} // namespace tessaro
