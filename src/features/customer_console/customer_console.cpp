/*
 * Builds the customer detail pane from a customer and an optional ledger: a profile card, three
 * figure cards from the ledger summary, two action buttons, a ledger heading, and then either the
 * ledger timeline or an empty-ledger notice. The console acts on nothing itself; its buttons and
 * the timeline's row actions are re-emitted as the console's own signals, and setSubmitting()
 * locks both actions while a payment is recorded. buildProfile() and buildFigures() return
 * finished cards that the constructor stacks in display order, and the anonymous-namespace helpers
 * give every card, label and icon the same look.
 */
#include "features/customer_console/customer_console.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/customer_console/ledger_timeline.h"
#include "shared/widgets/busy_focus.h"
#include "shared/widgets/flow_layout.h"
#include "shared/theme/app_theme.h"
#include "base/rupee_format.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Every figure card gets this fixed height, so cards side by side or wrapped onto new lines stay
// the same size whatever their content.
constexpr int figureHeight = 140;

// Plain text format keeps customer-supplied text such as names and addresses from being read as
// markup.
QLabel *label(const QString &text, const QString &objectName, const QString &style, QWidget *parent)
{
    auto *created = plainLabel(text, parent);
    created->setObjectName(objectName);
    created->setTextFormat(Qt::PlainText);
    created->setStyleSheet(style);
    return created;
}

// The #objectName selector limits the frame rule to this card alone; QLabel inherits QFrame, so a
// bare QFrame rule would frame each label inside. The fill is written as HexArgb so its alpha is
// kept.
QFrame *card(const QString &objectName, QWidget *parent, const QColor &fill = theme::surface,
             const QColor &edge = theme::border)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(objectName, fill.name(QColor::HexArgb), edge.name()));
    return frame;
}

QLabel *iconLabel(LineIcon icon, int size, const QColor &color, QWidget *parent)
{
    auto *created = plainLabel(parent);
    // The pixmap is drawn at the parent's device pixel ratio so it stays sharp on high-DPI
    // screens; parent must not be null.
    created->setPixmap(lineIconPixmap(icon, size, color, parent->devicePixelRatioF()));
    return created;
}

// The caption, figure and note styles clear border and background so the labels sit flat on the
// card's fill.
QString captionStyle()
{
    return QStringLiteral(
               "font-size: 11px; font-weight: 700; color: %1; border: none; background: transparent;")
        .arg(theme::textMuted.name());
}

QString figureStyle(const QColor &ink)
{
    return QStringLiteral(
               "font-size: 22px; font-weight: 800; color: %1; border: none; background: transparent;")
        .arg(ink.name());
}

QString noteStyle()
{
    return QStringLiteral("font-size: 12px; color: %1; border: none; background: transparent;")
        .arg(theme::textMuted.name());
}

} // namespace

// Red and orange map to the theme's error and warning colours; teal, and any value outside the
// enum, falls through to primary.
QColor usageColor(UsageTone tone)
{
    switch (tone) {
    case UsageTone::red:
        return theme::error;
    case UsageTone::orange:
        return theme::warning;
    case UsageTone::teal:
        break;
    }
    return theme::primary;
}

// Both action buttons are disabled while a payment is recorded, and the record button's text and
// accessible name change together so screen readers hear the busy state. Both buttons are created
// in the constructor before its early return, so this works for an empty ledger too.
void CustomerConsole::setSubmitting(bool submitting)
{
    setEnabledKeepingFocus(_recordPayment, !submitting, this);
    setEnabledKeepingFocus(_creditLimit, !submitting, this);
    const QString record = submitting ? QStringLiteral("Recording…") : QStringLiteral("Record Payment");
    _recordPayment->setText(record);
    _recordPayment->setAccessibleName(record);
}

CustomerConsole::CustomerConsole(const CustomerModel &customer, const std::optional<LedgerData> &ledger,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customerDetailConsole"));
    // The customer id is kept as a dynamic property so the console can be matched to its customer
    // from outside.
    setProperty("customerId", customer.id);
    setAccessibleName(QStringLiteral("Customer console"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(14);
    // Sections are added top to bottom in display order: profile, figures, actions, ledger
    // heading, then the ledger itself.
    column->addWidget(buildProfile(customer));
    column->addWidget(buildFigures(ledger));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto *record = new QPushButton(lineIconAsIcon(LineIcon::Payments, Qt::white),
                                   QStringLiteral("Record Payment"), this);
    record->setObjectName(QStringLiteral("recordPaymentButton"));
    record->setAccessibleName(QStringLiteral("Record Payment"));
    record->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 8px; padding: 9px 18px; font-weight: 600; }")
                              .arg(theme::primary.name()));
    // The console does no work on these clicks; it re-emits them as its own signals for its owner
    // to handle.
    connect(record, &QPushButton::clicked, this, &CustomerConsole::recordPaymentRequested);
    _recordPayment = record;
    actions->addWidget(record);
    auto *limit = new QPushButton(lineIconAsIcon(LineIcon::Dashboard, theme::primary),
                                  QStringLiteral("Update Credit Limit"), this);
    limit->setObjectName(QStringLiteral("updateCreditLimitButton"));
    limit->setAccessibleName(QStringLiteral("Update Credit Limit"));
    limit->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                       " border-radius: 8px; padding: 9px 18px; font-weight: 600; }")
            .arg(theme::primary.name()));
    connect(limit, &QPushButton::clicked, this, &CustomerConsole::creditLimitRequested);
    _creditLimit = limit;
    actions->addWidget(limit);
    // The stretch after the buttons keeps them left-aligned instead of spread across the row.
    actions->addStretch(1);
    column->addLayout(actions);

    auto *heading = new QHBoxLayout;
    // The heading takes stretch factor 1, pushing the optional print button to the right edge.
    heading->addWidget(
        label(QStringLiteral("Ledger & Payment History"), QStringLiteral("ledgerHeading"),
              QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()),
              this),
        1);
    // The single-PDF button is only built when hasInvoiceEntries(ledger) returns true; otherwise
    // the heading holds just its label.
    if (hasInvoiceEntries(ledger)) {
        auto *all = new QPushButton(lineIconAsIcon(LineIcon::Printer, theme::primary),
                                    QStringLiteral("All Invoices (Single PDF)"), this);
        all->setObjectName(QStringLiteral("allInvoicesButton"));
        all->setAccessibleName(QStringLiteral("All Invoices (Single PDF)"));
        connect(all, &QPushButton::clicked, this, &CustomerConsole::allInvoicesRequested);
        heading->addWidget(all);
    }
    column->addLayout(heading);

    // A missing ledger and an empty timeline get the same notice; the stretch pins the card to the
    // top, and the early return leaves _timeline unassigned.
    if (!ledger || ledger->timeline.isEmpty()) {
        QFrame *empty = card(QStringLiteral("emptyLedgerBox"), this, theme::background);
        auto *emptyColumn = new QVBoxLayout(empty);
        emptyColumn->setContentsMargins(20, 28, 20, 28);
        emptyColumn->addWidget(iconLabel(LineIcon::Refresh, 32, theme::textMuted, empty), 0,
                               Qt::AlignHCenter);
        emptyColumn->addWidget(label(QStringLiteral("No ledger activity recorded for this customer."),
                                     QStringLiteral("emptyLedgerText"), noteStyle(), empty),
                               0, Qt::AlignHCenter);
        column->addWidget(empty);
        column->addStretch(1);
        return;
    }
    // The timeline's row actions are forwarded signal to signal, and stretch factor 1 gives it all
    // the remaining height.
    _timeline = new LedgerTimelineView(this);
    _timeline->timelineModel()->setTimeline(ledger->timeline);
    connect(_timeline, &LedgerTimelineView::invoiceActionRequested, this,
            &CustomerConsole::invoiceReprintRequested);
    connect(_timeline, &LedgerTimelineView::paymentActionRequested, this, &CustomerConsole::receiptRequested);
    column->addWidget(_timeline, 1);
}

// One icon-and-text chip of the profile's detail line; the 12 px right margin spaces the chips
// apart inside the flow layout.
QWidget *CustomerConsole::profileMetaItem(LineIcon icon, const QString &text, QWidget *parent)
{
    auto *item = new QWidget(parent);
    item->setObjectName(QStringLiteral("profileMetaItem"));
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(4);
    row->addWidget(iconLabel(icon, 14, theme::textMuted, item));
    row->addWidget(label(text, QStringLiteral("profileMetaText"), noteStyle(), item));
    return item;
}

QWidget *CustomerConsole::buildProfile(const CustomerModel &customer)
{
    QFrame *profile = card(QStringLiteral("customerProfileCard"), this);
    auto *column = new QVBoxLayout(profile);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    // The avatar shows the name's first character upper-cased, or nothing for an empty name; a 24
    // px radius on the 48 by 48 label draws a circle.
    auto *avatar = label(customer.name.isEmpty() ? QString() : customer.name.left(1).toUpper(),
                         QStringLiteral("customerAvatar"),
                         QStringLiteral("background: %1; color: white; border-radius: 24px; font-size: 20px;"
                                        " font-weight: 700; border: none;")
                             .arg(theme::primary.name()),
                         profile);
    avatar->setFixedSize(48, 48);
    avatar->setAlignment(Qt::AlignCenter);
    top->addWidget(avatar, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // A firm's long name takes a second line rather than widening the console.
    QLabel *title = label(customer.shopName.value_or(customer.name), QStringLiteral("customerConsoleTitle"),
                          QStringLiteral("font-size: 18px; font-weight: 700; color: %1; border: none;")
                              .arg(theme::textPrimary.name()),
                          profile);
    title->setWordWrap(true);
    texts->addWidget(title);
    // With a shop name the title shows the shop and this line names the person; without one the
    // title already is the person's name.
    if (customer.shopName) {
        QLabel *proprietor = label(QStringLiteral("Proprietor: ") + customer.name,
                                   QStringLiteral("customerProprietor"), noteStyle(), profile);
        proprietor->setWordWrap(true);
        texts->addWidget(proprietor);
    }
    // The details wrap onto further lines: a party with every number filled in must not
    // widen the pane, and with it the window.
    auto *meta = new FlowLayout(0, 4);
    const QStringList items = profileMetaTexts(customer);
    int index = 0;
    // The phone and e-mail come first with their own icons; the numbers follow.
    for (const QString &text : items) {
        // The icons rely on profileMetaTexts() putting the phone first and the e-mail next. With
        // both set: item 0 Phone, item 1 Mail, the rest Document; with only an e-mail, item 0
        // Mail; with only a phone, item 0 Phone and item 1 Document.
        LineIcon icon = LineIcon::Document;
        if (index == 0 && customer.phone)
            icon = LineIcon::Phone;
        else if (index == (customer.phone ? 1 : 0) && customer.email)
            icon = LineIcon::Mail;
        meta->addWidget(profileMetaItem(icon, text, profile));
        ++index;
    }
    texts->addLayout(meta);
    top->addLayout(texts, 1);
    column->addLayout(top);
    // The separator and location row are added only for a customer with an address; the address
    // wraps within the card.
    if (customer.address) {
        auto *line = new QFrame(profile);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: %1; border: none; background: %1; max-height: 1px;")
                                .arg(theme::border.name()));
        column->addWidget(line);
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel(LineIcon::Location, 14, theme::textMuted, profile));
        QLabel *address = label(*customer.address, QStringLiteral("customerAddress"), noteStyle(), profile);
        address->setWordWrap(true);
        row->addWidget(address, 1);
        column->addLayout(row);
    }
    return profile;
}

QWidget *CustomerConsole::buildFigures(const std::optional<LedgerData> &ledger)
{
    // With no ledger, creditUsage() is given the empty optional, while the shown amounts fall back
    // to a default LedgerSummary.
    const std::optional<LedgerSummary> summary =
        ledger ? std::optional<LedgerSummary>(ledger->summary) : std::nullopt;
    const LedgerSummary figures = summary.value_or(LedgerSummary());
    const CreditUsage usage = creditUsage(summary);
    const QColor tone = usageColor(usage.tone);

    auto *row = new QWidget(this);
    // Side by side where the pane has the room; on a counter's narrow screen the cards
    // wrap rather than widen the window past it, and every sum stays whole.
    auto *cards = new FlowLayout(12, 12, row);
    cards->setFillsLines(true);

    // Over the limit the outstanding card turns red-tinted with an error border, shows a warning
    // icon and a dark-red figure, and shows the badge in place of the opening-balance line; the
    // overLimit property records which layout was built.
    QFrame *outstanding =
        usage.overLimit ? card(QStringLiteral("outstandingCard"), row, QColor(0xfe, 0xf2, 0xf2), theme::error)
                        : card(QStringLiteral("outstandingCard"), row);
    outstanding->setProperty("overLimit", usage.overLimit);
    auto *outColumn = new QVBoxLayout(outstanding);
    outColumn->setContentsMargins(16, 14, 16, 14);
    auto *outTop = new QHBoxLayout;
    outTop->addWidget(label(QStringLiteral("Outstanding Balance"), QStringLiteral("outstandingCaption"),
                            captionStyle(), outstanding),
                      1);
    outTop->addWidget(iconLabel(usage.overLimit ? LineIcon::Warning : LineIcon::Wallet, 20,
                                usage.overLimit ? theme::error : theme::primary, outstanding));
    outColumn->addLayout(outTop);
    outColumn->addWidget(
        label(formatRupeeUngrouped(figures.outstandingBalance), QStringLiteral("outstandingAmount"),
              figureStyle(usage.overLimit ? QColor(0x99, 0x1b, 0x1b) : theme::textStrong), outstanding));
    if (usage.overLimit)
        outColumn->addWidget(
            label(QStringLiteral("OVER CREDIT LIMIT"), QStringLiteral("overLimitBadge"),
                  QStringLiteral("background: %1; color: white; border-radius: 6px; padding: 2px 8px;"
                                 " font-size: 11px; font-weight: 700; border: none;")
                      .arg(theme::error.name()),
                  outstanding),
            0, Qt::AlignLeft);
    else
        outColumn->addWidget(
            label(QStringLiteral("Opening balance: ") + formatRupeeUngrouped(figures.openingBalance),
                  QStringLiteral("openingBalanceLine"), noteStyle(), outstanding));
    outColumn->addStretch(1);

    QFrame *credit = card(QStringLiteral("creditLimitCard"), row);
    auto *creditColumn = new QVBoxLayout(credit);
    creditColumn->setContentsMargins(16, 14, 16, 14);
    creditColumn->addWidget(
        label(QStringLiteral("Credit limit"), QStringLiteral("creditCaption"), captionStyle(), credit));
    auto *creditTop = new QHBoxLayout;
    creditTop->addWidget(label(formatRupeeUngrouped(figures.creditLimit), QStringLiteral("creditLimitAmount"),
                               figureStyle(theme::textStrong), credit),
                         1);
    QLabel *percent =
        label(usage.percentText, QStringLiteral("creditUsagePercent"),
              QStringLiteral("font-size: 14px; font-weight: 700; color: %1; border: none;").arg(tone.name()),
              credit);
    // The tone is also stored as a property, by its colour name, so it can be read back without
    // parsing the style sheet.
    percent->setProperty("tone", tone.name());
    creditTop->addWidget(percent);
    creditColumn->addLayout(creditTop);
    auto *bar = new QProgressBar(credit);
    bar->setObjectName(QStringLiteral("creditUsageBar"));
    bar->setAccessibleName(QStringLiteral("Credit used"));
    // A 0–1000 range gives the bar tenth-of-a-percent steps: a ratio of 0.4567 becomes
    // qRound(456.7) = 457.
    bar->setRange(0, 1000);
    bar->setValue(qRound(usage.ratio * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // The trough is the tone at alpha 40 of 255, written as HexArgb so the transparency survives;
    // the chunk is the solid tone.
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(QColor(tone.red(), tone.green(), tone.blue(), 40).name(QColor::HexArgb), tone.name()));
    creditColumn->addWidget(bar);
    creditColumn->addWidget(
        label(QStringLiteral("Available: ") + formatRupeeUngrouped(figures.availableCredit),
              QStringLiteral("availableCredit"), noteStyle(), credit));
    creditColumn->addStretch(1);

    // Sales and paid totals sit side by side with equal stretch, each as a caption over an amount;
    // the paid amount uses the primary colour.
    QFrame *totals = card(QStringLiteral("transactionSummaryCard"), row);
    auto *totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(16, 14, 16, 14);
    totalsColumn->addWidget(label(QStringLiteral("Transaction Summary"), QStringLiteral("summaryCaption"),
                                  captionStyle(), totals));
    auto *pair = new QHBoxLayout;
    auto *sales = new QVBoxLayout;
    sales->addWidget(
        label(QStringLiteral("TOTAL SALES"), QStringLiteral("totalSalesCaption"), captionStyle(), totals));
    sales->addWidget(label(formatRupeeUngrouped(figures.totalSales), QStringLiteral("totalSalesAmount"),
                           QStringLiteral("font-size: 16px; font-weight: 700; border: none;"), totals));
    pair->addLayout(sales, 1);
    auto *paid = new QVBoxLayout;
    paid->addWidget(
        label(QStringLiteral("TOTAL PAID"), QStringLiteral("totalPaidCaption"), captionStyle(), totals));
    paid->addWidget(label(formatRupeeUngrouped(figures.totalPaid), QStringLiteral("totalPaidAmount"),
                          QStringLiteral("font-size: 16px; font-weight: 700; color: %1; border: none;")
                              .arg(theme::primary.name()),
                          totals));
    pair->addLayout(paid, 1);
    totalsColumn->addLayout(pair);
    totalsColumn->addStretch(1);

    // All three cards go into the flow layout in this order with the shared fixed height, which
    // lets them wrap as equals.
    for (QFrame *figure : {outstanding, credit, totals}) {
        figure->setFixedHeight(figureHeight);
        cards->addWidget(figure);
    }
    return row;
}

} // namespace tessaro
