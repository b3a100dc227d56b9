/*
 * Builds the B2B Smart Orders page and redraws it from PartnerOrdersState, which holds all of its
 * data. The page has a header with the two request buttons, a row of three exclusive panel
 * segments with a refresh button, and a stacked body holding a spinner, an empty state, the
 * request table and the network view. Every changed() signal from the state runs render(), which
 * reads the fields and picks what the body shows. The page changes data only through setPanel()
 * and loadPartnersAndRequests(). Clicks open create or details dialogs, each deleted when it
 * closes.
 */
#include "features/partner_orders/partner_orders_page.h"

#include <QTimer>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/medicine/medicine_list_notifier.h"
#include "features/partner_orders/create_request_dialog.h"
#include "shared/widgets/outside_click_closer.h"
#include "features/partner_orders/partner_network_view.h"
#include "features/partner_orders/partner_order_rules.h"
#include "features/partner_orders/request_details_dialog.h"
#include "features/partner_orders/request_table_model.h"
#include "features/partner_orders/partner_orders_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// %1 is the text colour, %2 the border and %3 the fill and border of the checked segment. render()
// checks the segment of the stored panel, so the highlight follows the state and not just the last
// click.
const QString segmentStyle =
    QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; padding: 8px 16px; } "
                   "QPushButton:checked { background: %3; color: white; border-color: %3; }");

} // namespace

PartnerOrdersPage::PartnerOrdersPage(PartnerOrdersState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("b2bOrdersPage"));
    // Each redraw goes through this object: render() returns at once whenever its postpone() says
    // so.
    _redraw = new PageRedraw(this, [this] { render(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = plainLabel(QStringLiteral("B2B Smart Order Network"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is 1.5 times the point size it inherits, so it scales with the application font.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    auto *subtitle = plainLabel(
        QStringLiteral("Automate purchasing and sales invoice sharing between Retailers and Distributors."));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    titleRow->addLayout(titles, 1);
    _lowStock = new QPushButton(lineIconAsIcon(LineIcon::Warning, theme::warning),
                                QStringLiteral("Auto Low Stock Request"));
    _lowStock->setObjectName(QStringLiteral("lowStockRequestButton"));
    _lowStock->setAccessibleName(QStringLiteral("Auto Low Stock Request"));
    _lowStock->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; "
                       "border-radius: 6px; padding: 8px 14px; font-weight: bold; }")
            .arg(theme::warning.name()));
    _newRequest =
        new QPushButton(lineIconAsIcon(LineIcon::Add, Qt::white), QStringLiteral("New Purchase Request"));
    _newRequest->setObjectName(QStringLiteral("newRequestButton"));
    _newRequest->setAccessibleName(QStringLiteral("New Purchase Request"));
    _newRequest->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                       "padding: 8px 14px; font-weight: bold; }")
            .arg(theme::primary.name()));
    titleRow->addWidget(_lowStock);
    titleRow->addWidget(_newRequest);
    column->addLayout(titleRow);
    connect(_lowStock, &QPushButton::clicked, this, &PartnerOrdersPage::generateB2BRequestFromLowStock);
    // The lambda drops clicked()'s checked flag, which does not fit the dialog's list parameter,
    // and opens a dialog with no prefilled lines.
    connect(_newRequest, &QPushButton::clicked, this, [this] { createB2BRequestDialog(); });

    auto *segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    _segments = new QButtonGroup(this);
    _segments->setExclusive(true);
    // A label's index is its panel number: 0 retailer, 1 distributor, 2 network, as in b2b::Panel.
    // The network label starts with a count of 0 and render() rewrites it with the waiting
    // connection requests.
    const QStringList labels{QStringLiteral("Retailer Panel (My Requests)"),
                             QStringLiteral("Distributor Panel (Incoming Orders)"),
                             b2b::networkSegmentText(0)};
    for (int panel = 0; panel < labels.size(); ++panel) {
        auto *segment = new QPushButton(labels.at(panel));
        segment->setObjectName(QStringLiteral("panelSegment%1").arg(panel));
        segment->setAccessibleName(labels.at(panel));
        segment->setCheckable(true);
        segment->setStyleSheet(
            segmentStyle.arg(theme::textPrimary.name(), theme::border.name(), theme::primary.name()));
        // The button id is the panel number, so idClicked hands choosePanel() the panel and
        // _segments->button(panel) finds the segment again.
        _segments->addButton(segment, panel);
        segmentRow->addWidget(segment);
    }
    segmentRow->addStretch(1);
    _refresh = new QToolButton;
    _refresh->setObjectName(QStringLiteral("b2bRefreshButton"));
    _refresh->setIcon(lineIconAsIcon(LineIcon::Refresh, theme::primary));
    _refresh->setIconSize(QSize(22, 22));
    _refresh->setAutoRaise(true);
    _refresh->setToolTip(QStringLiteral("Refresh"));
    _refresh->setAccessibleName(QStringLiteral("Refresh"));
    segmentRow->addWidget(_refresh);
    column->addLayout(segmentRow);
    connect(_segments, &QButtonGroup::idClicked, this, &PartnerOrdersPage::choosePanel);
    connect(_refresh, &QToolButton::clicked, this, [this] { _state.loadPartnersAndRequests(); });

    _body = new QStackedWidget;
    auto *spinnerHolder = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerHolder);
    _spinner = new QProgressBar;
    _spinner->setObjectName(QStringLiteral("b2bLoadingSpinner"));
    _spinner->setAccessibleName(QStringLiteral("Loading"));
    // A 0–0 range makes the bar an endless busy indicator rather than a percentage.
    _spinner->setRange(0, 0);
    _spinner->setMaximumWidth(240);
    _spinner->setTextVisible(false);
    spinnerLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    // The spinner must stay the first page of the stack, because render() selects it by index 0.
    _body->addWidget(spinnerHolder);

    _empty = new EmptyState(lineIconAsIcon(LineIcon::SwapArrows, theme::textMuted),
                            QStringLiteral("No purchase requests found."), QString());
    _empty->setObjectName(QStringLiteral("b2bEmptyState"));
    _body->addWidget(_empty);

    _tableCard = new QFrame;
    _tableCard->setObjectName(QStringLiteral("requestTableCard"));
    _tableCard->setStyleSheet(
        QStringLiteral("QFrame#requestTableCard { background: white; border: 1px solid %1; "
                       "border-radius: 10px; }")
            .arg(theme::border.name()));
    auto *cardLayout = new QVBoxLayout(_tableCard);
    cardLayout->setContentsMargins(8, 8, 8, 8);
    _model = new RequestTableModel(this);
    _table = new QTableView;
    _table->setObjectName(QStringLiteral("requestTable"));
    _table->setAccessibleName(QStringLiteral("Purchase requests"));
    _table->setModel(_model);
    _table->setItemDelegate(new RequestCellDelegate(_table));
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are only selected and opened, never edited in place.
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop of the Tab chain: the arrows walk its rows, Tab goes on past it.
    _table->setTabKeyNavigation(false);
    _table->setShowGrid(false);
    _table->setFrameShape(QFrame::NoFrame);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(44);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Request numbers and times are read whole; the party and the remarks give way.
    for (int column : {RequestTableModel::NumberColumn, RequestTableModel::RequestedAtColumn})
        _table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    _table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cardLayout->addWidget(_table);
    _body->addWidget(_tableCard);
    connect(_table, &QTableView::clicked, this, &PartnerOrdersPage::openRow);
    // Enter on a row opens it as well, so the table works without a mouse.
    connect(_table, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (index.isValid())
            showB2BRequestDetailsDialog(_model->request(index.row()));
    });

    // The network view reads the same state, and render() redraws it on every change.
    _network = new PartnerNetworkView(state);
    _body->addWidget(_network);
    column->addWidget(_body, 1);

    connect(&state, &PartnerOrdersState::changed, this, &PartnerOrdersPage::render);
    // The first render makes the widgets match the stored fields before any changed() arrives.
    render();
    // The first display after sign-in loads by itself; later visits show what
    // was loaded last.
    state.loadOnFirstShow();
}

PartnerOrdersPage::~PartnerOrdersPage() = default;

QAbstractButton *PartnerOrdersPage::segment(int panel) const
{
    return _segments->button(panel);
}

void PartnerOrdersPage::render()
{
    if (_redraw->postpone())
        return;
    const PartnerOrdersFields &fields = _state.fields();
    const int panel = fields.b2bPanel;
    // A panel number with no segment leaves the current check as it is.
    if (QAbstractButton *chosen = _segments->button(panel))
        chosen->setChecked(true);
    QAbstractButton *network = _segments->button(b2b::networkPanel);
    network->setText(b2b::networkSegmentText(fields.b2bPendingPartners.size()));
    network->setAccessibleName(network->text());
    _lowStock->setVisible(panel == b2b::retailerPanel);
    _newRequest->setVisible(panel == b2b::retailerPanel);

    // The table and the network follow the lists also under the spinner, so each shows
    // what it holds the moment the load ends.
    const QList<QJsonObject> &requests =
        panel == b2b::distributorPanel ? fields.b2bIncomingRequests : fields.b2bOutgoingRequests;
    // The model gets a list only when the panel or its rows really differ, so a change such as the
    // loading flag flipping does not hand it the same rows again.
    if (panel != _shownPanel || requests != _shownRequests) {
        _shownPanel = panel;
        _shownRequests = requests;
        _model->setRequests(requests, panel);
    }
    _network->render();
    // A running load outranks every panel: the spinner shows even on the network panel until
    // b2bLoading clears.
    if (fields.b2bLoading)
        _body->setCurrentIndex(0);
    else if (panel == b2b::networkPanel)
        _body->setCurrentWidget(_network);
    else
        _body->setCurrentWidget(requests.isEmpty() ? static_cast<QWidget *>(_empty) : _tableCard);
}

// The panel must be stored first, because the load reads b2bPanel to choose its third list. The
// retailer panel fetches the outgoing requests; the distributor and network panels both fetch the
// incoming ones.
void PartnerOrdersPage::choosePanel(int panel)
{
    _state.setPanel(panel);
    _state.loadPartnersAndRequests();
}

void PartnerOrdersPage::openRow(const QModelIndex &index)
{
    // Only the action column opens a request on a click; any other cell just selects the row.
    if (index.isValid() && index.column() == RequestTableModel::ActionColumn)
        showB2BRequestDetailsDialog(_model->request(index.row()));
}

void PartnerOrdersPage::createB2BRequestDialog(const QList<QJsonObject> &initialItems)
{
    // The dialog chooses among b2bPartners, so with none loaded a load starts. The dialog opens at
    // once without waiting for it, and the load's changed() signals can fill the list afterwards.
    if (_state.fields().b2bPartners.isEmpty())
        _state.loadPartnersAndRequests();
    auto *dialog = new CreateRequestDialog(_state, this, initialItems, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    new OutsideClickCloser(dialog);
    dialog->show();
}

void PartnerOrdersPage::generateB2BRequestFromLowStock()
{
    // The medicine list is read at the moment of the click, so the proposed lines match the stock
    // as it is loaded now.
    const QList<QJsonObject> lines =
        b2b::lowStockLines(_state.container().read(medicineListProvider).state().items);
    // With no medicine at or below its reorder level, a notice replaces the dialog, and no empty
    // request is offered.
    if (lines.isEmpty()) {
        NoticeBar::show(this, QStringLiteral("No low stock medicines identified."));
        return;
    }
    createB2BRequestDialog(lines);
}

void PartnerOrdersPage::showB2BRequestDetailsDialog(const QJsonObject &request)
{
    // The dialog gets the panel and the medicines as they are when it opens; a later panel switch
    // does not change which actions it offers.
    auto *dialog =
        new RequestDetailsDialog(_state, this, request, _state.fields().b2bPanel,
                                 _state.container().read(medicineListProvider).state().items, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    new OutsideClickCloser(dialog);
    // Once the request is answered (or the dialog closed) the keys come back to the
    // list of requests, not to whatever the window had first or to nothing at all.
    connect(dialog, &QDialog::finished, this, [this] {
        // A zero-delay timer lets the dialog's close and Qt's own focus handoff finish before the
        // page decides where the keys go.
        QTimer::singleShot(0, this, [this] {
            QWidget *focus = QApplication::focusWidget();
            // Focus moves only while the page and table are visible, and only when no widget has
            // focus or the focused one is in another window or hidden. A widget of this window
            // that already holds focus keeps it.
            if (isVisible() && _table->isVisible() && (!focus || focus->window() != window() || !focus->isVisible()))
                _table->setFocus(Qt::OtherFocusReason);
        });
    });
    dialog->show();
}

} // namespace tessaro
