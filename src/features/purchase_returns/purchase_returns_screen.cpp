/*
 * Builds and drives the Purchase Returns page. It has a header with a record count and Refresh, a
 * KPI bar fed by its own summary load, a status and date filter bar, an error banner, and a
 * stacked body showing a spinner, an empty state or the returns table. ReturnsNotifier owns the
 * list state; every changed signal runs render, which rebuilds rows only when the records differ
 * from those last drawn. Row buttons start coroutines for printing, viewing and cancelling, each
 * guarded by a QPointer because the page can be destroyed while it awaits.
 */
#include "features/purchase_returns/purchase_returns_screen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/iso_date_time.h"
#include "features/printers/print_service_provider.h"
#include "features/purchase_returns/purchase_return_repository.h"
#include "features/purchase_returns/return_detail_dialog.h"
#include "features/purchase_returns/return_labels.h"
#include "features/purchase_returns/return_note.h"
#include "features/purchase_returns/return_note_preview.h"
#include "features/purchase_returns/return_widgets.h"
#include "features/purchase_returns/returns_notifier.h"
#include "features/settings/company_profile.h"
#include "features/settings/settings_repository.h"
#include "shared/widgets/cell_widgets_table_accessible.h"
#include "shared/widgets/date_range_dialog.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/safe_answer.h"

namespace tessaro {

namespace {

// The page's accent red marks the header tile and the numbers and totals of live returns. The grey
// marks cancelled rows and the empty-state icon.
const QColor returnsRed(0xDC, 0x26, 0x26);
const QColor cancelledGrey(0x94, 0xA3, 0xB8);
// The KPI cards and their loading placeholders share this height, so the bar keeps its size when
// the summary arrives.
constexpr int barHeight = 92;

// Column order of the returns table. The header labels in the constructor follow the same order.
enum Column {
    NumberColumn,
    SupplierColumn,
    DateColumn,
    ItemsColumn,
    TotalColumn,
    StatusColumn,
    ActionsColumn
};

// A button of one icon, its tooltip `name`; a row's button is named after its row too.
QToolButton *iconButton(LineIcon icon, const QColor &color, const QString &name, const QString &objectName,
                        QWidget *parent, const QString &rowName = {})
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(lineIconAsIcon(icon, color));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(name);
    // A row's button gets its tooltip plus the row name as its accessible name, while the tooltip
    // itself stays short.
    button->setAccessibleName(rowName.isEmpty() ? name : name + QLatin1Char(' ') + rowName);
    button->setAutoRaise(true);
    return button;
}

// One KPI card: label with icon, the value large and bold, a small grey sub-line.
QFrame *kpiCard(const QString &label, const QString &value, const QString &subLine, const QColor &accent,
                LineIcon icon, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("kpiCard"));
    // The whole card reads as one phrase to a screen reader: label, value and sub-line joined.
    card->setAccessibleName(label + QStringLiteral(": ") + value + QStringLiteral(", ") + subLine);
    // The object-name selector applies the border only to the card, not to the labels inside it,
    // which carry other names.
    card->setStyleSheet(QStringLiteral("QFrame#kpiCard { background: white; border: 1px solid #E2E8F0;"
                                       " border-left: 4px solid %1; border-radius: 10px; }")
                            .arg(accent.name()));
    card->setFixedHeight(barHeight);
    auto *iconLabel = plainLabel(card);
    iconLabel->setPixmap(lineIconPixmap(icon, 16, accent, card->devicePixelRatioF()));
    auto *caption = plainLabel(label, card);
    caption->setObjectName(QStringLiteral("kpiLabel"));
    caption->setStyleSheet(QStringLiteral("color: #475569; font-weight: 600;"));
    auto *top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addWidget(caption, 1);
    auto *valueLabel = plainLabel(card);
    valueLabel->setObjectName(QStringLiteral("kpiValue"));
    valueLabel->setStyleSheet(QStringLiteral("color: #0F172A; font-size: 20px; font-weight: bold;"));
    // A minimum width and the full text as a tooltip keep the value readable when the card is
    // squeezed.
    valueLabel->setMinimumWidth(60);
    valueLabel->setText(value);
    valueLabel->setToolTip(value);
    auto *sub = plainLabel(subLine, card);
    sub->setObjectName(QStringLiteral("kpiSubLine"));
    sub->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(valueLabel);
    layout->addWidget(sub);
    return card;
}

QTableWidgetItem *textItem(const QString &text, Qt::Alignment align)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    // Enabled only: cells can be neither selected nor edited, in line with the table's NoSelection
    // and NoEditTriggers.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

// The notifier is a child of the page and shares the page's repository. The layout stacks header,
// KPI bar, filter bar, error banner and body, and only the body stretches.
PurchaseReturnsScreen::PurchaseReturnsScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _repository(container.read(purchaseReturnRepositoryProvider))
    , _notifier(new ReturnsNotifier(_repository, container.read(bookingActionsProvider), this))
{
    setObjectName(QStringLiteral("purchaseReturnsPage"));
    setAccessibleName(QStringLiteral("Purchase Returns"));

    _summaryBar = new QWidget(this);
    _summaryBar->setObjectName(QStringLiteral("summaryBar"));
    _summaryLayout = new QHBoxLayout(_summaryBar);
    _summaryLayout->setContentsMargins(0, 0, 0, 0);
    _summaryLayout->setSpacing(12);

    // Hidden until render finds an error in the notifier's state.
    _errorBanner = plainLabel(this);
    _errorBanner->setObjectName(QStringLiteral("errorBanner"));
    _errorBanner->setWordWrap(true);
    _errorBanner->setStyleSheet(
        QStringLiteral("QLabel { background: #FEF2F2; color: #B91C1C; border: 1px solid"
                       " #FECACA; border-radius: 8px; padding: 10px; }"));
    _errorBanner->hide();

    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("returnsBody"));
    auto *spinner = new QProgressBar(this);
    spinner->setObjectName(QStringLiteral("loadingIndicator"));
    spinner->setAccessibleName(QStringLiteral("Loading"));
    // A 0 to 0 range makes the progress bar run as a busy indicator with no value.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(220);
    _spinner = new QWidget(this);
    auto *spinnerLayout = new QHBoxLayout(_spinner);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // The empty state's own Refresh reloads the list, just as the header's button does.
    auto *refreshEmpty = new QPushButton(QStringLiteral("Refresh"));
    refreshEmpty->setObjectName(QStringLiteral("emptyRefreshButton"));
    refreshEmpty->setAccessibleName(QStringLiteral("Refresh"));
    refreshEmpty->setStyleSheet(
        QStringLiteral("QPushButton { background: #DC2626; color: white; border-radius: 6px;"
                       " padding: 6px 16px; font-weight: 600; }"));
    connect(refreshEmpty, &QPushButton::clicked, this, [this] { _notifier->load(); });
    _empty =
        new EmptyState(lineIconAsIcon(LineIcon::AssignmentReturn, cancelledGrey),
                       QStringLiteral("No purchase returns found"),
                       QStringLiteral("Return records will appear here once you return items to suppliers."),
                       refreshEmpty, this);
    _empty->setObjectName(QStringLiteral("emptyState"));

    _table = new QTableWidget(0, 7, this);
    _table->setObjectName(QStringLiteral("returnsTable"));
    _table->setAccessibleName(QStringLiteral("Purchase returns"));
    _table->setHorizontalHeaderLabels({QStringLiteral("Return No."), QStringLiteral("Supplier"),
                                       QStringLiteral("Date"), QStringLiteral("Items"),
                                       QStringLiteral("Total Value"), QStringLiteral("Status"),
                                       QStringLiteral("Actions")});
    _table->verticalHeader()->hide();
    // The disabled corner button is still a child widget, so it is named like every other control
    // on the page.
    _table->setCornerButtonEnabled(false);
    for (QAbstractButton *corner : _table->findChildren<QAbstractButton *>()) {
        corner->setObjectName(QStringLiteral("tableCornerButton"));
        corner->setAccessibleName(QStringLiteral("Purchase returns"));
    }
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setFocusPolicy(Qt::NoFocus);
    // Tab walks the rows' print, view and cancel buttons, never the table's cells; a
    // screen reader finds the same buttons under the table's rows.
    _table->setTabKeyNavigation(false);
    exposeCellWidgets(_table);
    _table->viewport()->setAccessibleName(QStringLiteral("Purchase return rows"));
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    _table->verticalHeader()->setDefaultSectionSize(46);
    _table->setStyleSheet(
        QStringLiteral("QTableWidget { background: white; border: 1px solid #E2E8F0;"
                       " border-radius: 10px; } QTableWidget::item { border-bottom: 1px solid"
                       " #F1F5F9; padding: 0 8px; } QHeaderView::section { background: #F8FAFC;"
                       " color: #475569; font-weight: bold; border: none; padding: 8px; }"));
    QHeaderView *header = _table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // The number and the date take what they need, so a return number is not cut while
    // the item count beside it has room to spare. (The cells shown by widgets give no
    // size of their own: they share the rest.)
    for (int column : {int(NumberColumn), int(DateColumn)})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The actions column stays at 128 pixels, whether a row shows two buttons or three.
    header->setSectionResizeMode(ActionsColumn, QHeaderView::Fixed);
    _table->setColumnWidth(ActionsColumn, 128);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column : {int(ItemsColumn), int(StatusColumn), int(ActionsColumn)})
        _table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
    _table->horizontalHeaderItem(TotalColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // render picks the stack's page by widget, so the order of these additions does not matter.
    _body->addWidget(_spinner);
    _body->addWidget(_empty);
    _body->addWidget(_table);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(buildHeader());
    layout->addWidget(_summaryBar);
    layout->addWidget(buildFilterBar());
    layout->addWidget(_errorBanner);
    layout->addWidget(_body, 1);

    // render runs now for the initial state and again on each notifier change. renderSummary draws
    // whatever _summaryStatus holds until loadSummary finishes.
    connect(_notifier, &ReturnsNotifier::changed, this, &PurchaseReturnsScreen::render);
    render();
    renderSummary();
    // The returned task is not awaited, so the constructor returns while the summary request is
    // still running.
    loadSummary();
}

PurchaseReturnsScreen::~PurchaseReturnsScreen() = default;

QWidget *PurchaseReturnsScreen::buildHeader()
{
    auto *header = new QWidget(this);
    auto *tile = plainLabel(header);
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: #FEE2E2; border-radius: 10px;"));
    tile->setPixmap(lineIconPixmap(LineIcon::AssignmentReturn, 24, returnsRed, devicePixelRatioF()));
    tile->setAccessibleName(QStringLiteral("Purchase Returns"));
    auto *title = plainLabel(QStringLiteral("Purchase Returns"), header);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setAccessibleName(title->text());
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #0F172A;"));
    _count = plainLabel(header);
    _count->setObjectName(QStringLiteral("recordCount"));
    _count->setStyleSheet(QStringLiteral("color: #64748B;"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(title);
    titles->addWidget(_count);
    auto *refresh = iconButton(LineIcon::Refresh, QColor(0x47, 0x55, 0x69), QStringLiteral("Refresh"),
                               QStringLiteral("refreshButton"), header);
    // Refresh reloads only the list through the notifier. The KPI bar keeps the figures loaded at
    // construction.
    connect(refresh, &QToolButton::clicked, this, [this] { _notifier->load(); });
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tile);
    row->addSpacing(10);
    row->addLayout(titles, 1);
    row->addWidget(refresh);
    return header;
}

QWidget *PurchaseReturnsScreen::buildFilterBar()
{
    auto *bar = new QWidget(this);
    _status = new QComboBox(bar);
    _status->setObjectName(QStringLiteral("statusFilter"));
    _status->setAccessibleName(QStringLiteral("Status"));
    _status->setPlaceholderText(QStringLiteral("All Statuses"));
    // This first item carries no data, which is how the handler below knows to clear the status
    // filter.
    _status->addItem(QStringLiteral("All Statuses"));
    _status->addItem(QStringLiteral("Completed"), QStringLiteral("COMPLETED"));
    _status->addItem(QStringLiteral("Cancelled"), QStringLiteral("CANCELLED"));
    _status->addItem(QStringLiteral("Pending"), QStringLiteral("PENDING"));
    _status->setMinimumWidth(170);
    // activated fires only on a user's choice, so render's setCurrentIndex does not feed back into
    // setStatus.
    connect(_status, &QComboBox::activated, this, [this](int index) {
        const QVariant value = _status->itemData(index);
        // The no-data item clears the filter; every other item sends its upper-case code, such as
        // "CANCELLED".
        _notifier->setStatus(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    _dateButton = new QPushButton(bar);
    _dateButton->setObjectName(QStringLiteral("dateRangeButton"));
    _dateButton->setIcon(lineIconAsIcon(LineIcon::CalendarMonth, QColor(0x47, 0x55, 0x69)));
    _dateButton->setAutoDefault(false);
    // The returned task is dropped, and the picker coroutine runs on by itself.
    connect(_dateButton, &QPushButton::clicked, this, [this] { pickDateRange(); });
    _clearDates = iconButton(LineIcon::Error, QColor(0x64, 0x74, 0x8B), QStringLiteral("Clear date filter"),
                             QStringLiteral("clearDatesButton"), bar);
    // Clearing sends no range; render then hides this button, since no range is set.
    connect(_clearDates, &QToolButton::clicked, this, [this] { _notifier->setDateRange(std::nullopt); });
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_status);
    row->addWidget(_dateButton);
    row->addWidget(_clearDates);
    row->addStretch(1);
    return bar;
}

QCoro::Task<void> PurchaseReturnsScreen::loadSummary()
{
    // After each await, the QPointer tells whether the page still exists before any member is
    // touched.
    QPointer<PurchaseReturnsScreen> self(this);
    try {
        PurchaseReturnSummary summary = co_await _repository.getSummary();
        if (!self)
            co_return;
        _summary = std::move(summary);
        _summaryStatus = SummaryStatus::Ready;
    } catch (const std::exception &) {
        if (!self)
            co_return;
        // A failed summary only hides the bar; no message is shown for it.
        _summaryStatus = SummaryStatus::Failed;
    }
    renderSummary();
}

void PurchaseReturnsScreen::renderSummary()
{
    // Each call starts from an empty bar, deleting the previous cards or placeholders together
    // with their layout items.
    while (QLayoutItem *item = _summaryLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    switch (_summaryStatus) {
    case SummaryStatus::Loading:
        // Three grey placeholders stand in for the cards while the summary loads.
        for (int i = 0; i < 3; ++i) {
            auto *tile = new QFrame(_summaryBar);
            tile->setObjectName(QStringLiteral("summaryPlaceholder"));
            tile->setFixedHeight(barHeight);
            tile->setStyleSheet(QStringLiteral("background: #F1F5F9; border-radius: 10px;"));
            _summaryLayout->addWidget(tile, 1);
        }
        _summaryBar->show();
        return;
    case SummaryStatus::Failed:
        _summaryBar->hide();
        return;
    case SummaryStatus::Ready:
        break;
    }
    // This Month and Month Value show the same two figures with their roles swapped: count over
    // value in one, value over count in the other.
    _summaryLayout->addWidget(kpiCard(QStringLiteral("Today's Returns"), QString::number(_summary.todayCount),
                                      returnAmountText(_summary.todayValue), returnsRed, LineIcon::Today,
                                      _summaryBar),
                              1);
    _summaryLayout->addWidget(kpiCard(QStringLiteral("This Month"), QString::number(_summary.monthCount),
                                      returnAmountText(_summary.monthValue), QColor(0xE1, 0x1D, 0x48),
                                      LineIcon::CalendarMonth, _summaryBar),
                              1);
    _summaryLayout->addWidget(kpiCard(QStringLiteral("Month Value"), returnAmountText(_summary.monthValue),
                                      QString::number(_summary.monthCount) + QStringLiteral(" returns"),
                                      QColor(0xEA, 0x58, 0x0C), LineIcon::Payments, _summaryBar),
                              1);
    // Only the first supplier in the server's list is shown. Its card appears only when the list
    // has one, and it takes twice the stretch of the other cards.
    if (!_summary.topSuppliers.isEmpty()) {
        const TopSupplierCard top = topSupplierCard(_summary.topSuppliers.first());
        QFrame *card = kpiCard(QStringLiteral("Top Supplier"), top.name, top.subLine,
                               QColor(0x7C, 0x3A, 0xED), LineIcon::Truck, _summaryBar);
        // A long name is cut with an ellipsis inside the card's width.
        auto *value = card->findChild<QLabel *>(QStringLiteral("kpiValue"));
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _summaryLayout->addWidget(card, 2);
    }
    _summaryBar->show();
}

// Brings every widget into line with the notifier's state. It runs on each change and repeats no
// work except a row rebuild when the records change.
void PurchaseReturnsScreen::render()
{
    const ReturnsState &state = _notifier->state();
    _count->setText(QString::number(state.total) + QStringLiteral(" return records"));
    _count->setAccessibleName(_count->text());
    // findData gives -1 for a status missing from the combo, and with no filter the index is 0.
    // Both cases show "All Statuses"; for example, "PENDING" selects index 3.
    const int statusIndex = state.statusFilter ? _status->findData(*state.statusFilter) : 0;
    _status->setCurrentIndex(statusIndex < 0 ? 0 : statusIndex);
    _dateButton->setText(dateRangeLabel(state.dateRange));
    _dateButton->setAccessibleName(_dateButton->text());
    _clearDates->setVisible(state.dateRange.has_value());
    _errorBanner->setVisible(state.error.has_value());
    _errorBanner->setText(state.error.value_or(QString()));
    _errorBanner->setAccessibleName(_errorBanner->text());
    // Loading wins over an empty list, so the empty state appears only after a load has finished
    // with no rows.
    if (state.loading)
        _body->setCurrentWidget(_spinner);
    else if (state.records.isEmpty())
        _body->setCurrentWidget(_empty);
    else
        _body->setCurrentWidget(_table);
    // Rows are rebuilt only on the first render or when the records differ. A change that touches
    // only the in-flight cancels keeps the same row widgets.
    if (!_rowsShown || state.records != _shownRecords)
        renderRows();
    // Cancel buttons are found by object name and matched to in-flight cancels through their
    // returnId property. Cancelled rows have no such button.
    for (QToolButton *cancel : _table->findChildren<QToolButton *>(QStringLiteral("cancelReturnButton"))) {
        const bool running = state.cancelling.contains(cancel->property("returnId").toLongLong());
        const QString name = running ? QStringLiteral("Cancelling return…") : QStringLiteral("Cancel Return");
        cancel->setEnabled(!running);
        cancel->setToolTip(name);
        cancel->setAccessibleName(name + QLatin1Char(' ') + cancel->property("rowName").toString());
    }
}

// Remembers the drawn records in _shownRecords for render's comparison, then clears the old items
// and sizes the table to the new count before filling each row.
void PurchaseReturnsScreen::renderRows()
{
    _rowsShown = true;
    _shownRecords = _notifier->state().records;
    _table->clearContents();
    _table->setRowCount(int(_shownRecords.size()));
    for (int row = 0; row < _shownRecords.size(); ++row) {
        const PurchaseReturn &record = _shownRecords.at(row);
        const bool cancelled = record.isCancelled();
        // The return number and the total are red for a live return and grey for a cancelled one;
        // a cancelled total is also struck through.
        auto *number = textItem(record.returnNumber, Qt::AlignLeft);
        QFont bold = number->font();
        bold.setBold(true);
        number->setFont(bold);
        number->setForeground(cancelled ? cancelledGrey : returnsRed);
        _table->setItem(row, NumberColumn, number);
        _table->setItem(
            row, SupplierColumn,
            textItem(record.supplierName.value_or(QStringLiteral("Unknown Supplier")), Qt::AlignLeft));
        _table->setItem(row, DateColumn, textItem(localDateText(record.returnDate), Qt::AlignLeft));
        // Created without a parent; the cell's layout adopts it once it is added.
        auto *items = plainLabel(QString::number(record.items.size()));
        items->setObjectName(QStringLiteral("itemsPill"));
        items->setAccessibleName(QStringLiteral("Items: ") + items->text());
        items->setAlignment(Qt::AlignCenter);
        items->setStyleSheet(
            QStringLiteral("QLabel { background: #F1F5F9; border-radius: 9px; padding: 1px 9px; }"));
        // The pill sits in a plain container with a centring layout, so it keeps its own size
        // instead of filling the cell.
        auto *itemsCell = new QWidget;
        auto *itemsLayout = new QHBoxLayout(itemsCell);
        itemsLayout->setContentsMargins(0, 0, 0, 0);
        itemsLayout->addWidget(items, 0, Qt::AlignCenter);
        _table->setCellWidget(row, ItemsColumn, itemsCell);
        auto *total = textItem(returnAmountText(record.totalAmount), Qt::AlignRight);
        QFont totalFont = bold;
        totalFont.setStrikeOut(cancelled);
        total->setFont(totalFont);
        total->setForeground(cancelled ? cancelledGrey : returnsRed);
        _table->setItem(row, TotalColumn, total);
        auto *chipCell = new QWidget;
        auto *chipLayout = new QHBoxLayout(chipCell);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->addWidget(makeStatusChip(record.status, chipCell), 0, Qt::AlignCenter);
        _table->setCellWidget(row, StatusColumn, chipCell);

        auto *actions = new QWidget;
        actions->setObjectName(QStringLiteral("rowActions"));
        actions->setAccessibleName(QStringLiteral("Actions for ") + record.returnNumber);
        auto *actionsLayout = new QHBoxLayout(actions);
        actionsLayout->setContentsMargins(0, 0, 0, 0);
        actionsLayout->setSpacing(2);
        // Stretches on both sides centre the two or three buttons in the fixed-width column.
        actionsLayout->addStretch(1);
        // A row's buttons are heard away from their row (Tab reaches them one by one):
        // each says which return it acts on.
        const QString rowName = record.returnNumber + QStringLiteral(", ")
                                + record.supplierName.value_or(QStringLiteral("Unknown Supplier"));
        auto *print =
            iconButton(LineIcon::Printer, QColor(0x0F, 0x76, 0x6E), QStringLiteral("Print Return Note"),
                       QStringLiteral("printReturnButton"), actions, rowName);
        // Each button captures its row's record by value, so the lambda keeps its own copy after
        // the rows are rebuilt.
        connect(print, &QToolButton::clicked, this, [this, record] { printReturn(record); });
        actionsLayout->addWidget(print);
        auto *view = iconButton(LineIcon::Document, QColor(0x1D, 0x4E, 0xD8), QStringLiteral("View Details"),
                                QStringLiteral("viewDetailsButton"), actions, rowName);
        connect(view, &QToolButton::clicked, this, [this, record] { showDetail(record); });
        actionsLayout->addWidget(view);
        // Cancelled returns get no cancel button, so render never has one to enable for them.
        if (!cancelled) {
            auto *cancel = iconButton(LineIcon::Error, returnsRed, QStringLiteral("Cancel Return"),
                                      QStringLiteral("cancelReturnButton"), actions, rowName);
            // The id and row name stay on the button, so render can update its state and names
            // while a cancel runs, without rebuilding the row.
            cancel->setProperty("returnId", record.id);
            cancel->setProperty("rowName", rowName);
            connect(cancel, &QToolButton::clicked, this, [this, record] { confirmCancel(record); });
            actionsLayout->addWidget(cancel);
        }
        actionsLayout->addStretch(1);
        _table->setCellWidget(row, ActionsColumn, actions);
    }
}

QCoro::Task<void> PurchaseReturnsScreen::pickDateRange()
{
    QPointer<PurchaseReturnsScreen> self(this);
    // With no filter set, the picker opens on a default DateRange.
    const DateRange current = _notifier->state().dateRange.value_or(DateRange{});
    // The picker offers nothing before the start of 2020 and no shortcut presets.
    const std::optional<DateRange> range =
        co_await _container.read(dateRangePickerProvider)
            .pick(this, current, {.earliest = QDate(2020, 1, 1), .showShortcuts = false});
    // A closed page or a dismissed picker leaves the filter as it was.
    if (!self || !range)
        co_return;
    co_await _notifier->setDateRange(*range);
}

QCoro::Task<void> PurchaseReturnsScreen::confirmCancel(PurchaseReturn record)
{
    QPointer<PurchaseReturnsScreen> self(this);
    // The lambda reads the notifier's in-flight set on each call, so the check after the dialog
    // also sees cancels started while it was open.
    const auto isCancelling = [this, id = record.id] { return _notifier->state().cancelling.contains(id); };
    // A return that is already being cancelled gets no second dialog.
    if (isCancelling())
        co_return;
    // Parented to the page so it goes with the page; otherwise it is deleted after its outcome is
    // read.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("cancelReturnDialog"));
    dialog->setWindowTitle(QStringLiteral("Cancel Return"));
    dialog->setAccessibleName(QStringLiteral("Cancel Return"));
    auto *message = plainLabel(QStringLiteral("Are you sure you want to cancel return ") + record.returnNumber
                                   + QStringLiteral("?\n\nThis will restore all stock quantities."),
                               dialog);
    message->setObjectName(QStringLiteral("cancelMessage"));
    message->setAccessibleName(message->text());
    auto *no = new QPushButton(QStringLiteral("No"), dialog);
    no->setObjectName(QStringLiteral("noButton"));
    no->setAccessibleName(QStringLiteral("No"));
    auto *yes = new QPushButton(QStringLiteral("Yes, Cancel Return"), dialog);
    yes->setObjectName(QStringLiteral("yesCancelButton"));
    yes->setAccessibleName(yes->text());
    yes->setStyleSheet(QStringLiteral("QPushButton { background: #DC2626; color: white; border-radius: 6px;"
                                      " padding: 6px 14px; font-weight: 600; }"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(message);
    layout->addLayout(buttons);
    connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    // The question opens on its safe answer; Enter on "Yes" still cancels the return.
    openOnSafeAnswer(dialog, no);
    // Suspends until the dialog closes and yields its result code, which is compared with
    // QDialog::Accepted below.
    const int outcome = co_await awaitDialogOutcome(dialog);
    if (!self)
        co_return;
    dialog->deleteLater();
    // A second confirmation of the same return, answered while the first one runs.
    if (outcome != QDialog::Accepted || isCancelling())
        co_return;
    // The outcome is cancelled, a failure text, or neither; neither shows no notice.
    const ReturnsNotifier::CancelOutcome result = co_await _notifier->cancel(record.id);
    if (!self)
        co_return;
    if (result.cancelled)
        NoticeBar::show(this,
                        QStringLiteral("Return ") + record.returnNumber
                            + QStringLiteral(" cancelled and stock restored."),
                        NoticeKind::Success);
    else if (result.failure)
        NoticeBar::show(this, *result.failure, NoticeKind::Error);
}

QCoro::Task<void> PurchaseReturnsScreen::showDetail(PurchaseReturn record)
{
    QPointer<PurchaseReturnsScreen> self(this);
    // When no full record comes back, the dialog shows the row's record as the list sent it.
    std::optional<PurchaseReturn> full = co_await _notifier->fetchDetail(record.id);
    if (!self)
        co_return;
    auto *dialog = new ReturnDetailDialog(full ? *full : record, this);
    // Non-modal and deleted on close, so the coroutine ends as soon as the dialog is shown.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

QCoro::Task<void> PurchaseReturnsScreen::printReturn(PurchaseReturn record)
{
    QPointer<PurchaseReturnsScreen> self(this);
    PurchaseReturn shown = record;
    // Only a row sent without items is fetched in full. If that fetch gives nothing, the note
    // prints the row as it is.
    if (shown.items.isEmpty()) {
        std::optional<PurchaseReturn> full = co_await _notifier->fetchDetail(record.id);
        if (!self)
            co_return;
        if (full)
            shown = *full;
    }
    CompanyProfile profile;
    try {
        // The company profile is fetched on every print; the page keeps no copy of it.
        profile = co_await _container.read(settingsRepositoryProvider).fetchCompany();
    } catch (const std::exception &) {
        // The note goes out without the store's lines.
        profile = CompanyProfile{};
    }
    // Checked after the try, so both the fetched and the fallback path stop if the page is gone.
    if (!self)
        co_return;
    // The preview is a child of the page and deletes itself when closed.
    auto *preview =
        new ReturnNotePreview(returnNoteStore(profile), shown, _container.read(printServiceProvider), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}

} // namespace tessaro
