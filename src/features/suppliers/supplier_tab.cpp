/*
 * Builds the suppliers page: a directory pane on the left and a stacked detail pane on the right
 * that shows either a placeholder or the selected supplier's profile, dues, actions and payment
 * history. Every redraw goes through render, which runs when SuppliersState emits changed and when
 * the search text changes. render compares the state against the snapshot it last drew, so it
 * rebuilds only the list, only the detail, or neither. Widgets from an earlier pass are hidden and
 * handed to deleteLater before the new ones are built. Dialogs run as coroutines through
 * runDialog, and deletion goes through the state only after the user confirms.
 */
#include "features/suppliers/supplier_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/suppliers/suppliers_state.h"
#include "features/parties/party_dialogs.h"
#include "features/parties/party_widgets.h"
#include "features/suppliers/supplier_form_dialog.h"
#include "features/suppliers/supplier_settlement_dialog.h"
#include "features/supplier_report/supplier_report_preview_dialog.h"
#include "features/suppliers/supplier_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/theme/app_theme.h"
#include "base/rupee_format.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// One tone for the dues badge in the list and for the dues card, so both read as the same warning.
const QColor warningTone = theme::warning;

// Built on each call from theme::textMuted, and used for every secondary line (phone, contact
// person, captions, meta items).
QString mutedStyle()
{
    return QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name());
}

// Filled buttons get the primary background with a white icon, and outlined ones get a white
// background with a bordered edge; the accessible name is the visible text, and the object name
// lets the button be looked up.
QPushButton *actionButton(LineIcon icon, const QString &text, const QString &name, bool filled,
                          QWidget *parent)
{
    auto *button =
        new QPushButton(lineIconAsIcon(icon, filled ? Qt::white : theme::textPrimary), text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled
                              ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                               " border-radius: 8px; padding: 9px 14px; font-weight: 600; }")
                                    .arg(theme::primary.name())
                              : QStringLiteral("QPushButton { background: white; border: 1px solid %1;"
                                               " border-radius: 8px; padding: 9px 14px; font-weight: 600; }")
                                    .arg(theme::border.name()));
    return button;
}

// One meta item of the profile card: a small icon and its text.
QWidget *metaItem(LineIcon icon, const QString &text, const QString &name, QWidget *parent)
{
    // The 12px right margin is what separates neighbouring items once the flow layout packs them
    // onto a line.
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(4);
    auto *iconLabel = plainLabel(item);
    // The pixmap is drawn at the item's device pixel ratio, so the 14px icon stays sharp on scaled
    // screens.
    iconLabel->setPixmap(lineIconPixmap(icon, 14, theme::textMuted, item->devicePixelRatioF()));
    row->addWidget(iconLabel);
    row->addWidget(partyLabel(text, name, mutedStyle(), item));
    return item;
}

} // namespace

// The suppliers state is shared from the container, so this tab and the dialogs it opens all see
// the same instance.
SupplierTab::SupplierTab(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _suppliers(container.readShared(suppliersStateProvider))
{
    setObjectName(QStringLiteral("supplierTab"));
    setAccessibleName(QStringLiteral("Suppliers & Distributors"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The callback fills the pane's header slot with the Add Supplier button; the pane hands back
    // its busy bar, search field, list widget and list layout, which are kept below.
    const PartyListPane pane = buildPartyListPane(
        {.paneName = QStringLiteral("supplierDirectoryPane"),
         .icon = LineIcon::Business,
         .iconColor = theme::primary,
         .title = QStringLiteral("Supplier Directory"),
         .titleName = QStringLiteral("supplierDirectoryTitle"),
         .titleStyle = QStringLiteral("font-size: 16px; font-weight: 700;"),
         .busyName = QStringLiteral("suppliersLoading"),
         .busyAccessibleName = QStringLiteral("Loading suppliers"),
         .searchPlaceholder = QStringLiteral("Search suppliers..."),
         .searchName = QStringLiteral("supplierSearch"),
         .searchAccessibleName = QStringLiteral("Search suppliers"),
         .listName = QStringLiteral("supplierList")},
        [this](QWidget *left) {
            auto *add = actionButton(LineIcon::Business, QStringLiteral("Add Supplier"),
                                     QStringLiteral("addSupplierButton"), true, left);
            connect(add, &QPushButton::clicked, this, [this] { showAddSupplierDialog(); });
            return add;
        },
        this);
    _loading = pane.busy;
    _searchController = pane.search;
    // Each keystroke stores the query and redraws; the query is checked only by the list's change
    // test, so typing rebuilds the directory and leaves the detail as it is.
    connect(_searchController, &QLineEdit::textChanged, this, [this](const QString &text) {
        _searchQuery = text;
        render();
    });
    _list = pane.list;
    _listLayout = pane.listLayout;
    row->addWidget(pane.pane);

    // The placeholder stays in the stack for the tab's lifetime; renderDetail adds and removes
    // detail pages around it.
    _detail = new QStackedWidget(this);
    _detail->setObjectName(QStringLiteral("supplierDetailPane"));
    _placeholder = new EmptyState(lineIconAsIcon(LineIcon::Briefcase, theme::textMuted), QString(),
                                  QStringLiteral("Select or create a supplier to manage outstanding dues"),
                                  nullptr, _detail);
    _placeholder->setObjectName(QStringLiteral("supplierPlaceholder"));
    _detail->addWidget(_placeholder);
    row->addWidget(_detail, 1);

    // render reports each pass to this object through ran().
    _redraws = new PageRedraw(this, [] {});
    // Connected before the first render, so every change made during the load reaches render.
    connect(_suppliers.get(), &SuppliersState::changed, this, &SupplierTab::render);
    // The first pass draws whatever the state holds now, normally an empty list with the
    // placeholder.
    render();
    // The load starts on the next event-loop turn, after the constructor has returned; with this
    // tab as context, the call is dropped if the tab is destroyed first.
    QTimer::singleShot(0, this, [this] { _suppliers->loadSuppliers(); });
}

SupplierTab::~SupplierTab() = default;

// Each part is redrawn only if one of its inputs differs from the snapshot in _drawn, and
// everything is drawn on the first pass. Example: typing "ac" changes only _searchQuery, so the
// list is rebuilt while the detail page (and its scroll position) stays. A new payment changes
// only selectedSupplierPayments, so only the detail is rebuilt.
void SupplierTab::render()
{
    _redraws->ran();
    const SuppliersFields &state = _suppliers->fields();
    // The busy bar is updated on every pass, whether or not anything is rebuilt.
    _loading->setVisible(state.isSuppliersLoading);
    // Loading is part of the list's test because, with no suppliers, it decides between an empty
    // area and the "No suppliers" state.
    const bool listChanged = !_drawn || _drawn->suppliers != state.suppliers
                             || _drawn->selectedSupplierId != state.selectedSupplierId
                             || _drawn->isSuppliersLoading != state.isSuppliersLoading
                             || _drawnQuery != _searchQuery;
    const bool detailChanged = !_drawn || _drawn->suppliers != state.suppliers
                               || _drawn->selectedSupplierId != state.selectedSupplierId
                               || _drawn->selectedSupplierPayments() != state.selectedSupplierPayments();
    if (listChanged)
        renderDirectory(state);
    if (detailChanged)
        renderDetail(state);
    // The snapshot is taken after both parts are drawn, so the next pass compares against what is
    // on screen.
    _drawn = state;
    _drawnQuery = _searchQuery;
}

void SupplierTab::renderDirectory(const SuppliersFields &state)
{
    // takeAt(0) until it returns null empties the layout, including the trailing stretch, which
    // has no widget and is only deleted. The rows are hidden at once and deleted later, because a
    // row's own click can lead here while that row is still handling it.
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<SupplierModel> shown = filterSuppliers(state.suppliers, _searchQuery);
    // While loading with nothing to show, the list stays blank and only the busy bar appears.
    if (shown.isEmpty()) {
        if (!state.isSuppliersLoading) {
            auto *empty = new EmptyState(lineIconAsIcon(LineIcon::InventoryBox, theme::textMuted), QString(),
                                         QStringLiteral("No suppliers registered yet"), nullptr, _list);
            empty->setObjectName(QStringLiteral("noSuppliers"));
            _listLayout->addWidget(empty, 1);
        }
        return;
    }
    // The row callbacks check this guard, so a click that arrives after the tab is gone does
    // nothing.
    QPointer<SupplierTab> self(this);
    for (const SupplierModel &supplier : shown) {
        const bool selected = state.selectedSupplierId == supplier.id;
        // Only the id is captured, and selection goes through the state, which triggers the redraw
        // that moves the highlight.
        const qint64 id = supplier.id;
        auto *rowWidget = new PartyRow(
            [self, id] {
                if (self)
                    self->_suppliers->selectSupplier(id);
            },
            selected, _list);
        rowWidget->setObjectName(QStringLiteral("supplierRow"));
        rowWidget->setProperty("supplierId", id);
        rowWidget->setAccessibleName(supplier.name);
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(8, 10, 4, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Long names and numbers end in an ellipsis: the dues badge and the Edit and
        // Delete buttons keep their room inside the pane.
        texts->addWidget(partyElidedLabel(
            supplier.name, QStringLiteral("supplierRowName"),
            QStringLiteral("font-size: 13px; font-weight: %1;").arg(selected ? 700 : 500), rowWidget));
        // An empty phone string is treated like a missing one, so no blank line is left under the
        // name.
        if (supplier.phone && !supplier.phone->isEmpty())
            texts->addWidget(partyElidedLabel(*supplier.phone, QStringLiteral("supplierRowPhone"),
                                              mutedStyle(), rowWidget));
        row->addLayout(texts, 1);
        // The badge appears only for a positive balance; zero or a negative balance (an advance)
        // shows none.
        if (supplier.outstandingBalance > 0)
            row->addWidget(partyBadge(partyLabel(
                formatRupeeUngrouped(supplier.outstandingBalance), QStringLiteral("supplierDuesBadge"),
                QStringLiteral("background: #fff3e0; color: %1; border-radius: 6px;"
                               " padding: 2px 6px; font-size: 11px; font-weight: 700;")
                    .arg(warningTone.name()),
                rowWidget)));
        auto *edit = partyIconButton(LineIcon::Document, theme::primary, QStringLiteral("Edit"),
                                     QStringLiteral("editSupplierButton"), rowWidget);
        // Named for its row: a screen reader walking the list hears which supplier.
        edit->setAccessibleName(QStringLiteral("Edit supplier ") + supplier.name);
        // The supplier is captured by value as drawn. The list is rebuilt whenever the suppliers
        // change, so the copy the dialog receives matches the row.
        connect(edit, &QToolButton::clicked, this, [this, supplier] { showEditSupplierDialog(supplier); });
        row->addWidget(edit);
        auto *remove = partyIconButton(LineIcon::Delete, theme::error, QStringLiteral("Delete"),
                                       QStringLiteral("deleteSupplierButton"), rowWidget);
        remove->setAccessibleName(QStringLiteral("Delete supplier ") + supplier.name);
        connect(remove, &QToolButton::clicked, this, [this, supplier] { confirmDeleteSupplier(supplier); });
        row->addWidget(remove);
        _listLayout->addWidget(rowWidget);
    }
    // The stretch after the rows keeps them at the top of the pane when there are only a few.
    _listLayout->addStretch(1);
}

void SupplierTab::renderDetail(const SuppliersFields &state)
{
    // The old page is taken out of the stack before it is deleted, so the stack never points at a
    // dying widget. The placeholder is never removed.
    if (_shownDetail) {
        _detail->removeWidget(_shownDetail);
        _shownDetail->hide();
        _shownDetail->deleteLater();
        _shownDetail = nullptr;
    }
    const std::optional<SupplierModel> supplier = state.selectedSupplier();
    // With no selected supplier the placeholder is shown again.
    if (!supplier) {
        _detail->setCurrentWidget(_placeholder);
        return;
    }
    _shownDetail = buildDetail(*supplier, state.selectedSupplierPayments());
    _detail->addWidget(_shownDetail);
    _detail->setCurrentWidget(_shownDetail);
}

QWidget *SupplierTab::buildDetail(const SupplierModel &supplier, const QList<SupplierPaymentModel> &payments)
{
    // The scroll area is parented to the stack, so it lives exactly as long as renderDetail keeps
    // it.
    auto *scroll = new QScrollArea(_detail);
    scroll->setObjectName(QStringLiteral("supplierDetail"));
    scroll->setProperty("supplierId", supplier.id);
    // A Tab stop of its own, whose arrows scroll the payments: named for screen readers.
    scroll->setAccessibleName(QStringLiteral("Supplier details"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll bar is always on, so the content width does not jump when the payment history
    // grows past the pane's height.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    scroll->setWidget(content);
    // The rule is scoped to the frame's own object name. QLabel derives from QFrame, so a plain
    // QFrame selector would also give every label inside the card a border and background.
    const QString card =
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }");

    // Profile.
    auto *profile = new QFrame(content);
    profile->setObjectName(QStringLiteral("supplierProfileCard"));
    profile->setStyleSheet(card.arg(profile->objectName(), QStringLiteral("white"), theme::border.name()));
    auto *profileColumn = new QVBoxLayout(profile);
    profileColumn->setContentsMargins(18, 16, 18, 16);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    // A supplier the server sends without a name still gets its round avatar.
    const QString initial = supplier.name.isEmpty() ? QStringLiteral("?") : supplier.name.left(1).toUpper();
    auto *avatar =
        partyLabel(initial, QStringLiteral("supplierAvatar"),
                   QStringLiteral("background: %1; color: white; border-radius: 26px; font-size: 22px;"
                                  " font-weight: 700;")
                       .arg(theme::primary.name()),
                   profile);
    avatar->setFixedSize(52, 52);
    avatar->setAlignment(Qt::AlignCenter);
    top->addWidget(avatar, 0, Qt::AlignTop);
    auto *identity = new QVBoxLayout;
    identity->setSpacing(4);
    // A long name takes a second line rather than widening the pane.
    QLabel *name = partyLabel(supplier.name, QStringLiteral("supplierDetailName"),
                              QStringLiteral("font-size: 20px; font-weight: 700;"), profile);
    name->setWordWrap(true);
    identity->addWidget(name);
    if (supplier.contactPerson && !supplier.contactPerson->isEmpty()) {
        QLabel *contact = partyLabel(QStringLiteral("Contact Person: ") + *supplier.contactPerson,
                                     QStringLiteral("supplierContactPerson"), mutedStyle(), profile);
        contact->setWordWrap(true);
        identity->addWidget(contact);
    }
    // The details wrap onto further lines: a party with every number filled in must not
    // widen the pane, and with it the window.
    auto *meta = new FlowLayout(0, 4);
    // Absent and empty values are both skipped, and the prefix labels the number. Example: a GST
    // number is shown as "GSTIN: " followed by the number.
    const auto addMeta = [&](const std::optional<QString> &value, LineIcon icon, const QString &prefix,
                             const QString &name) {
        if (value && !value->isEmpty())
            meta->addWidget(metaItem(icon, prefix + *value, name, profile));
    };
    addMeta(supplier.phone, LineIcon::Phone, QString(), QStringLiteral("supplierMetaPhone"));
    addMeta(supplier.gstNumber, LineIcon::Document, QStringLiteral("GSTIN: "),
            QStringLiteral("supplierMetaGst"));
    addMeta(supplier.email, LineIcon::Mail, QString(), QStringLiteral("supplierMetaEmail"));
    addMeta(supplier.panNumber, LineIcon::Shield, QStringLiteral("PAN: "), QStringLiteral("supplierMetaPan"));
    addMeta(supplier.drugLicenseNumber, LineIcon::Receipt, QStringLiteral("Drug Lic: "),
            QStringLiteral("supplierMetaDrugLicense"));
    addMeta(supplier.fssaiNumber, LineIcon::Document, QStringLiteral("FSSAI: "),
            QStringLiteral("supplierMetaFssai"));
    identity->addLayout(meta);
    top->addLayout(identity, 1);
    profileColumn->addLayout(top);
    // The address is kept out of the flow: it gets its own line below a rule, aligned left.
    if (supplier.address && !supplier.address->isEmpty()) {
        profileColumn->addWidget(partyRule(profile));
        profileColumn->addWidget(
            metaItem(LineIcon::Location, *supplier.address, QStringLiteral("supplierMetaAddress"), profile),
            0, Qt::AlignLeft);
    }
    column->addWidget(profile);

    // Dues.
    const bool owing = supplier.outstandingBalance > 0;
    auto *dues = new QFrame(content);
    dues->setObjectName(QStringLiteral("supplierDuesCard"));
    // A dynamic property that mirrors owing on the card.
    dues->setProperty("warning", owing);
    dues->setStyleSheet(card.arg(dues->objectName(),
                                 owing ? QStringLiteral("#fff7ed") : QStringLiteral("white"),
                                 owing ? QStringLiteral("#fdba74") : theme::border.name()));
    auto *duesColumn = new QVBoxLayout(dues);
    duesColumn->setContentsMargins(18, 16, 18, 16);
    const QColor tone = owing ? warningTone : theme::textMuted;
    auto *duesTitle = new QHBoxLayout;
    auto *duesIcon = plainLabel(dues);
    duesIcon->setPixmap(lineIconPixmap(LineIcon::Payments, 18, tone, devicePixelRatioF()));
    duesTitle->addWidget(duesIcon);
    duesTitle->addWidget(
        partyLabel(QStringLiteral("Outstanding Payable Dues"), QStringLiteral("supplierDuesLabel"),
                   QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(tone.name()), dues),
        1);
    duesColumn->addLayout(duesTitle);
    duesColumn->addWidget(partyLabel(formatRupeeUngrouped(supplier.outstandingBalance),
                                     QStringLiteral("supplierDuesAmount"),
                                     QStringLiteral("font-size: 28px; font-weight: 800; color: %1;")
                                         .arg(owing ? warningTone.name() : theme::textPrimary.name()),
                                     dues));
    duesColumn->addWidget(partyLabel(duesCaption(supplier.outstandingBalance),
                                     QStringLiteral("supplierDuesCaption"), mutedStyle(), dues));
    column->addWidget(dues);

    // Actions.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    // Settlement is offered only while dues are positive.
    if (owing) {
        auto *pay = actionButton(LineIcon::Check, QStringLiteral("Record Payment / Settlement"),
                                 QStringLiteral("recordSettlementButton"), true, content);
        connect(pay, &QPushButton::clicked, this, [this, supplier] { showClearPaymentDialog(supplier); });
        actions->addWidget(pay);
    }
    auto *edit = actionButton(LineIcon::Document, QStringLiteral("Edit Details"),
                              QStringLiteral("editDetailsButton"), false, content);
    connect(edit, &QPushButton::clicked, this, [this, supplier] { showEditSupplierDialog(supplier); });
    actions->addWidget(edit);
    auto *report = actionButton(LineIcon::Document, QStringLiteral("Detailed Items Report"),
                                QStringLiteral("itemsReportButton"), false, content);
    connect(report, &QPushButton::clicked, this, [this, supplier] { showSupplierReportDialog(supplier); });
    actions->addWidget(report);
    actions->addStretch(1);
    column->addLayout(actions);

    // History.
    column->addWidget(partyLabel(QStringLiteral("Payment & Settlement History"),
                                 QStringLiteral("paymentHistoryTitle"),
                                 QStringLiteral("font-size: 15px; font-weight: 700;"), content));
    auto *history = new QFrame(content);
    history->setObjectName(QStringLiteral("paymentHistory"));
    history->setStyleSheet(card.arg(history->objectName(),
                                    payments.isEmpty() ? QStringLiteral("#f8fafc") : QStringLiteral("white"),
                                    theme::border.name()));
    auto *historyColumn = new QVBoxLayout(history);
    historyColumn->setContentsMargins(16, 8, 16, 8);
    // With no payments the card is tinted and holds a single centred line, instead of being left
    // empty.
    if (payments.isEmpty()) {
        auto *none = partyLabel(QStringLiteral("No previous payments recorded"), QStringLiteral("noPayments"),
                                mutedStyle(), history);
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(60);
        historyColumn->addWidget(none);
    }
    // Payments are listed in the order the state holds them.
    for (const SupplierPaymentModel &payment : payments) {
        auto *line = new QWidget(history);
        line->setObjectName(QStringLiteral("paymentRow"));
        auto *lineRow = new QHBoxLayout(line);
        lineRow->setContentsMargins(0, 8, 0, 8);
        auto *check = plainLabel(line);
        check->setPixmap(lineIconPixmap(LineIcon::Check, 18, theme::primary, devicePixelRatioF()));
        lineRow->addWidget(check);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(partyLabel(paymentTitle(payment), QStringLiteral("paymentTitle"),
                                    QStringLiteral("font-size: 13px; font-weight: 600;"), line));
        texts->addWidget(
            partyLabel(paymentSubtitle(payment), QStringLiteral("paymentSubtitle"), mutedStyle(), line));
        lineRow->addLayout(texts, 1);
        lineRow->addWidget(partyLabel(
            formatRupeeUngrouped(payment.amount), QStringLiteral("paymentAmount"),
            QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(theme::primary.name()),
            line));
        historyColumn->addWidget(line);
    }
    column->addWidget(history);
    column->addStretch(1);
    return scroll;
}

// The QPointer watches the dialog, which is parented to this tab and may be destroyed along with
// it while the await is pending. Once the outcome arrives, a surviving dialog is deleted later
// rather than kept around.
QCoro::Task<void> SupplierTab::runDialog(QDialog *created)
{
    QPointer<QDialog> dialog = created;
    co_await awaitDialogOutcome(dialog);
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<void> SupplierTab::showAddSupplierDialog()
{
    // No supplier means the form opens empty, for adding a new one.
    co_await runDialog(new SupplierFormDialog(_suppliers, std::nullopt, this));
}

QCoro::Task<void> SupplierTab::showEditSupplierDialog(SupplierModel supplier)
{
    // The supplier copy captured when the row or page was drawn fills the form.
    co_await runDialog(new SupplierFormDialog(_suppliers, supplier, this));
}

QCoro::Task<void> SupplierTab::showClearPaymentDialog(SupplierModel supplier)
{
    // Opened only from the pay button, which exists only while the balance is positive.
    co_await runDialog(new SupplierSettlementDialog(_suppliers, supplier, this));
}

QCoro::Task<void> SupplierTab::confirmDeleteSupplier(SupplierModel supplier)
{
    // The tab may be destroyed while the confirmation is open, so it is checked again after the
    // await, before _suppliers is touched.
    QPointer<SupplierTab> self(this);
    const bool confirmed =
        co_await confirmPartyDeletion(this, QStringLiteral("Delete Supplier"), supplier.name);
    if (!self || !confirmed)
        co_return;
    // The deletion is awaited so that a failure surfaces here as an exception.
    try {
        co_await _suppliers->deleteSupplier(supplier.id);
    } catch (...) {
        // Already the state's error, which the page's result dialog shows.
    }
}

void SupplierTab::showSupplierReportDialog(const SupplierModel &supplier)
{
    // The report dialog is built from the container and the supplier; the tab keeps no handle to
    // it.
    openSupplierReport(this, _container, supplier);
}

} // namespace tessaro
