/*
 * Builds the billing page: a strip of two sub-tab buttons, the standing bar, the settles line, and
 * a stack that holds both counters. render keeps them in step by reading the session's business
 * type and the chosen sub-tab; every change of sub-tab goes through setSubTab and a full render.
 * The refused-bills list opens from the standing bar or F8. What the clerk picks there runs as a
 * coroutine that either sets the bill aside or reopens it on its own counter. Failures are
 * reported as notices through the retail counter's host.
 */
#include "features/counters/billing_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/auth/auth_state_notifier.h"
#include "core/state/provider_container.h"
#include "features/refused_bills/bill_standing_bar.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/refused_bills/refused_bills_dialog.h"
#include "features/refused_bills/reopen_question.h"
#include "features/counters/reopened_bills.h"
#include "features/retail_counter/retail_counter_state.h"
#include "shared/session/page_host.h"
#include "shared/widgets/dialog_keys.h"
#include "features/wholesale_counter/wholesale_counter_screen.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// These indices match the order in which the counters are added to the stack, and they suffix the
// buttons' object names.
constexpr int retailSubTab = 0;
constexpr int wholesaleSubTab = 1;

} // namespace

BillingPage::BillingPage(ProviderContainer &container, RetailCounterState &retail,
                         WholesaleCounterState &wholesale, BillStandingState &standing,
                         ReopenedBills &reopened, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _retail(retail)
    , _wholesale(wholesale)
    , _standing(standing)
    , _reopened(reopened)
    , _standingBar(new BillStandingBar(standing, this))
    , _settlesLine(plainLabel(this))
    , _subTabStrip(new QWidget(this))
    , _counters(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("billingPage"));
    // render is run through this helper; render itself tells the helper each time it has run.
    _redraw = new PageRedraw(this, [this] { render(); });
    // A distributor bills at the wholesale counter.
    if (session().businessType == QStringLiteral("distributor"))
        _subTab = wholesaleSubTab;
    setAccessibleName(tr("Billing"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    _subTabStrip->setObjectName(QStringLiteral("billingSubTabStrip"));
    _subTabStrip->setAccessibleName(tr("Billing counters"));
    auto *strip = new QHBoxLayout(_subTabStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(8);
    _retailTab = makeSubTabButton(retailSubTab, QStringLiteral("Retail POS (B2C)"), LineIcon::PointOfSale);
    _wholesaleTab =
        makeSubTabButton(wholesaleSubTab, QStringLiteral("Wholesale Invoice (B2B)"), LineIcon::Briefcase);
    strip->addWidget(_retailTab);
    strip->addWidget(_wholesaleTab);
    strip->addStretch(1);
    layout->addWidget(_subTabStrip);
    layout->addWidget(_standingBar);
    _settlesLine->setObjectName(QStringLiteral("billSettlesLine"));
    _settlesLine->setWordWrap(true);
    _settlesLine->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(theme::primaryDark.name()));
    layout->addWidget(_settlesLine);
    // Not a redraw of the page: a keystroke on a counter changes this line at most.
    connect(&reopened, &ReopenedBills::changed, this, &BillingPage::showSettles);
    // The bar's request and F8 both lead to the same opener, which ignores a second request while
    // the list is open.
    connect(_standingBar, &BillStandingBar::refusedBillsWanted, this, &BillingPage::openRefusedBills);
    // F8 from anywhere on either counter, as their own keys work.
    auto *refusedKey = new QShortcut(QKeySequence(Qt::Key_F8), this);
    // WidgetWithChildrenShortcut: the key fires while focus is anywhere inside this page,
    // including on either counter, and not elsewhere in the window.
    refusedKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refusedKey, &QShortcut::activated, this, &BillingPage::openRefusedBills);
    // Shift+F8 goes straight to the standing state, with no step on the page.
    auto *dismissKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    dismissKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(dismissKey, &QShortcut::activated, &standing, &BillStandingState::dismissNotices);

    _counters->setObjectName(QStringLiteral("billingCounters"));
    // Retail is added first and wholesale second, matching retailSubTab 0 and wholesaleSubTab 1.
    _retailCounter = new RetailCounterPage(retail, _counters);
    _wholesaleCounter = new WholesaleCounterScreen(wholesale, _counters);
    _counters->addWidget(_retailCounter);
    _counters->addWidget(_wholesaleCounter);
    layout->addWidget(_counters, 1);

    // The strip follows the business type of the session.
    container.listen(authStateProvider, this, [this] { render(); });
    // The first render runs only once every widget it touches exists.
    render();
}

QPushButton *BillingPage::makeSubTabButton(int index, const QString &label, LineIcon icon)
{
    // The button is checkable, so render can mark the chosen counter by setting its checked state.
    auto *button = new QPushButton(label, _subTabStrip);
    button->setObjectName(QStringLiteral("billingSubTabButton%1").arg(index));
    button->setAccessibleName(label);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    // Icons for both states: white on the filled accent, accent on the plain button.
    QIcon both = lineIconAsIcon(icon, theme::primaryDark);
    const QIcon onAccent = lineIconAsIcon(icon, Qt::white);
    for (const QSize &size : onAccent.availableSizes())
        both.addPixmap(onAccent.pixmap(size), QIcon::Normal, QIcon::On);
    button->setIcon(both);
    // The checked rule fills the button with the primary colour and turns its text white; hover
    // and focus only colour the border.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                       " padding: 9px 16px; font-size: 13px; font-weight: 600; }"
                       "QPushButton:hover { border-color: %4; }"
                       "QPushButton:focus { border-color: %4; }"
                       "QPushButton:checked { background: %4; color: white; border-color: %4; }")
            .arg(theme::surface.name(), theme::textPrimary.name(), theme::border.name(),
                 theme::primary.name()));
    // A press chooses the counter and loads nothing. The counter takes the focus, so that
    // its keys (Esc, F2, F9, ...) work at once rather than going to the tab.
    connect(button, &QPushButton::clicked, this, [this, index] {
        // setSubTab renders first, so currentWidget below is already the chosen counter when it
        // takes the focus.
        setSubTab(index);
        _counters->currentWidget()->setFocus(Qt::OtherFocusReason);
    });
    return button;
}

bool BillingPage::showsSubTabs() const
{
    // isHidden reads the strip's own flag, so the answer holds even while the page itself is not
    // on screen; isVisible would report false then.
    return !_subTabStrip->isHidden();
}

QPushButton *BillingPage::subTabButton(int index) const
{
    // Any index other than 1 gives the retail button.
    return index == wholesaleSubTab ? _wholesaleTab : _retailTab;
}

QWidget *BillingPage::currentCounter() const
{
    return _counters->currentWidget();
}

void BillingPage::setSubTab(int index)
{
    // The index is not checked: any value other than 1 shows and checks the retail counter.
    _subTab = index;
    render();
}

const AuthSession &BillingPage::session() const
{
    // Read afresh each time, so render follows the current session after the auth provider
    // changes.
    return _container.read(authStateProvider).state();
}

void BillingPage::render()
{
    // Tells the redraw helper that a render has happened, however it was started.
    _redraw->ran();
    const int subTab = _subTab;
    // The strip shows only for business type "both". For any other type it hides, and the sub-tab
    // stays as set: 1 for a distributor from the constructor, 0 otherwise.
    _subTabStrip->setVisible(session().businessType == QStringLiteral("both"));
    _retailTab->setChecked(subTab != wholesaleSubTab);
    _wholesaleTab->setChecked(subTab == wholesaleSubTab);
    // Shows the counter matching the checked button; any sub-tab other than 1 gives retail.
    _counters->setCurrentWidget(subTab == wholesaleSubTab ? _wholesaleCounter : _retailCounter);
    // The settles line depends on the counter on show, so it is refreshed with every render.
    showSettles();
    // A stack is as wide as its widest page: the counter not on show would keep its own
    // least width on the page and widen the window.
    for (QWidget *counter :
         {static_cast<QWidget *>(_retailCounter), static_cast<QWidget *>(_wholesaleCounter)}) {
        QSizePolicy policy = counter->sizePolicy();
        // The counter on show keeps Preferred; the hidden one gets Ignored, so its least width no
        // longer counts toward the stack's width.
        policy.setHorizontalPolicy(counter == _counters->currentWidget() ? QSizePolicy::Preferred
                                                                         : QSizePolicy::Ignored);
        counter->setSizePolicy(policy);
    }
}

void BillingPage::showSettles()
{
    // Only the reopened bill that belongs to the counter on show is named.
    const std::optional<QueuedSale> settled =
        _subTab == wholesaleSubTab ? _reopened.settledByWholesaleInvoice() : _reopened.settledByRetailSale();
    const QString settles = settled
                                ? QStringLiteral("This sale settles the refused bill of ")
                                      + _standing.billText(*settled) + QStringLiteral(" once it is saved.")
                                : QString();
    // This runs on every change of the reopened bills, so the label is written only when its text
    // actually differs.
    if (_settlesLine->text() != settles) {
        _settlesLine->setText(settles);
        _settlesLine->setAccessibleName(settles);
    }
    // Hidden when the counter on show settles no refused bill; the text is then empty too.
    _settlesLine->setVisible(settled.has_value());
}

void BillingPage::openRefusedBills()
{
    // One list at a time: F8 again while it is open does nothing.
    if (const auto *open = findChild<RefusedBillsDialog *>(); open && open->isVisible())
        return;
    // The standing state hears of the opening before the models are built from its lists.
    _standing.refusedListOpened();
    const BillStandingState *standing = &_standing;
    // The model takes the refused bills as they are now. Its name and lines functions hold a raw
    // pointer to the standing state, which the page refers to for its whole life.
    auto *model = new RefusedBillsModel(
        _standing.refusedBills(), [standing](const QueuedSale &sale) { return standing->customerName(sale); },
        [standing](const QueuedSale &sale) { return standing->linesText(sale); });
    // Parented to the page, so the findChild check above finds this dialog on the next request.
    auto *dialog = new RefusedBillsDialog(model, new UnreadBillsModel(_standing.unreadBills()), this);
    // Deleted when closed; the finished handler reads the clerk's choice from it first.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The keys are handed back to the page whether or not anything was chosen.
        giveKeysBack(this);
        const std::optional<RefusedBillsDialog::Chosen> chosen = dialog->chosen();
        // Closing without a choice does nothing more.
        if (!chosen)
            return;
        // Both branches start a coroutine and do not await it; each one checks for itself that the
        // page still exists.
        if (chosen->choice == RefusedBillsDialog::Choice::SetAside)
            setRefusedBillAside(chosen->reference, chosen->word);
        else
            reopenRefusedBill(chosen->reference);
    });
    // open returns at once; the outcome arrives through finished.
    dialog->open();
}

QCoro::Task<void> BillingPage::setRefusedBillAside(QString reference, QString word)
{
    // The page can be destroyed while the await is pending; self turns null if it is.
    QPointer<BillingPage> self(this);
    const bool setAside = co_await _standing.setAside(reference, word);
    // A notice is shown only when setting aside failed and the page still exists.
    if (self && !setAside)
        _retail.host().showNotice(
            QStringLiteral("The refused bill could not be set aside: it was settled already, "
                           "or this computer could not write it. Refused Bills [F8] shows "
                           "where it stands."),
            ShellNotice::Error, PageHost::defaultNoticeMs);
}

QCoro::Task<void> BillingPage::reopenRefusedBill(QString reference)
{
    QPointer<BillingPage> self(this);
    // The bill is looked up again, since the list may have changed since the dialog built its
    // model; a bill no longer there ends the reopen silently.
    const std::optional<QueuedSale> sale = _standing.refusedBill(reference);
    if (!sale)
        co_return;
    // If the clerk declines, or the page went away while asking, the counter is not switched and
    // nothing is marked.
    if (!co_await askToReopen(this, _standing.billText(*sale),
                              sale->wholesale ? QStringLiteral("wholesale") : QStringLiteral("retail"))
        || !self)
        co_return;
    // The counter that will receive the bill is shown before the reopen starts, so the clerk sees
    // it when the lines arrive.
    setSubTab(sale->wholesale ? wholesaleSubTab : retailSubTab);
    // The reopened and gone outcomes need no notice; only the three failures below are reported.
    const RefusedBillReopen outcome = co_await _reopened.reopen(reference);
    if (!self)
        co_return;
    // Notices go through the retail counter's host, even for a wholesale bill.
    if (outcome == RefusedBillReopen::counterSaving)
        _retail.host().showNotice(
            QStringLiteral("The counter is still saving its last sale: close its print preview first, "
                           "then reopen the refused bill."),
            ShellNotice::Error, PageHost::defaultNoticeMs);
    else if (outcome == RefusedBillReopen::counterBusy)
        _retail.host().showNotice(
            QStringLiteral("The counter holds a bill of its own: bill or clear it first, then "
                           "reopen the refused bill."),
            ShellNotice::Error, PageHost::defaultNoticeMs);
    else if (outcome == RefusedBillReopen::notWritten)
        _retail.host().showNotice(
            QStringLiteral("The refused bill could not be reopened: this computer could "
                           "not write it. It stays in Refused Bills [F8]."),
            ShellNotice::Error, PageHost::defaultNoticeMs);
}

} // namespace tessaro
