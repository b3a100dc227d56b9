/*
 * Builds the partner network panel: a card that sends a connection request by partner code, and
 * two side-by-side cards listing incoming requests (accept or decline) and connected partners
 * (block or disconnect). render() compares the state's two partner lists with the copies it last
 * drew and rebuilds only the card whose list changed. Each button runs one repository call through
 * runPartnerCall. That function turns the outcome into a notice and, on success, asks the state to
 * reload partners and requests.
 */
#include "features/partner_orders/partner_network_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/bookings/booking_actions.h"
#include "features/partner_orders/partner_order_rules.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "features/partner_orders/widget_rows.h"
#include "features/partner_orders/partner_orders_state.h"
#include "shared/theme/app_theme.h"
#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/json_read.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

using Reply = PartnerOrdersRepository::PartnerReply;

// What one partner call shows for each of its endings.
struct PartnerCallTexts
{
    // Notice text shown after the server reports success.
    QString success;
    // Kind of the success notice; blocking a partner uses a warning here.
    NoticeKind successKind = NoticeKind::Success;
    // Shown when the server refuses without sending a message of its own.
    QString fallback;
    // Prefix of the debug log line written when the call throws.
    QString debugPrefix;
    // Shown when the call throws and BookingActions gives no text of its own for that exception.
    QString error;
};

// One partner call: the server's verdict as a notice, a reload after a success, the
// fixed error text after a failure. Notices only while the page is still there; the
// reload also after it went.
QCoro::Task<void> runPartnerCall(QPointer<QWidget> host, QPointer<PartnerOrdersState> state,
                                 std::function<QCoro::Task<Reply>()> call, PartnerCallTexts texts)
{
    // Parameters are taken by value so they live in the coroutine frame across the co_await. host
    // and state are guarded pointers and are checked after the await, because either may be gone
    // by the time the reply arrives.
    std::optional<Reply> reply;
    std::exception_ptr failure;
    try {
        reply = co_await call();
    } catch (...) {
        // Any exception leaves reply empty, and that empty reply is how the branch below
        // recognises a failed call.
        failure = std::current_exception();
        debugLine(texts.debugPrefix + currentExceptionText(failure));
    }
    // No reply means the call threw. The notice prefers the text BookingActions derives from the
    // exception, when it yields one, and otherwise uses the fixed error text.
    if (!reply) {
        if (host)
            NoticeBar::show(host, BookingActions::unconfirmedText(failure).value_or(texts.error), NoticeKind::Error);
        co_return;
    }
    // A reply arrived but reports failure: the server's own message is shown if it sent one,
    // otherwise the fallback text.
    if (!reply->success) {
        if (host)
            NoticeBar::show(host, reply->message.value_or(texts.fallback), NoticeKind::Error);
        co_return;
    }
    if (host)
        NoticeBar::show(host, texts.success, texts.successKind);
    // The reload runs even when the page has gone, as long as the state still exists.
    if (state)
        state->loadPartnersAndRequests();
}

QString partyName(const QJsonObject &object, const QString &fallback)
{
    // When scalarText yields nothing, the caller's label stands in, e.g. "Retailer" for a request
    // without a usable retailer name.
    return json::scalarText(object.value(QStringLiteral("name"))).value_or(fallback);
}

QString partyCode(const QJsonObject &object)
{
    // A missing code shows as "Code: -".
    return QStringLiteral("Code: ")
           + json::scalarText(object.value(QStringLiteral("code"))).value_or(QStringLiteral("-"));
}

QFrame *card(const QString &objectName)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    // The selector names this one object, so the white ground, border and rounding apply to the
    // card and not to every QFrame inside it.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 10px; }")
            .arg(objectName, theme::border.name()));
    return frame;
}

QLabel *heading(const QString &text)
{
    auto *label = plainLabel(text);
    QFont font = label->font();
    font.setBold(true);
    // The heading is bold and 15% larger than the label's own font.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

QToolButton *iconButton(LineIcon icon, const QColor &colour, const QString &name, const QString &objectName)
{
    auto *button = new QToolButton;
    button->setIcon(lineIconAsIcon(icon, colour));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One row of a card: business icon, bold name, code under it, buttons at the right.
QWidget *partyRow(const QString &name, const QString &code, const QList<QToolButton *> &buttons)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *icon = plainLabel();
    icon->setPixmap(lineIconPixmap(LineIcon::Business, 22, theme::primary, row->devicePixelRatioF()));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    auto *nameLabel = plainLabel(name);
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    auto *codeLabel = plainLabel(code);
    codeLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    texts->addWidget(nameLabel);
    texts->addWidget(codeLabel);
    // Stretch factor 1 on the text column pushes the buttons to the row's right edge.
    layout->addLayout(texts, 1);
    for (QToolButton *button : buttons)
        layout->addWidget(button);
    return row;
}

QLabel *emptyLine(const QString &text)
{
    auto *label = plainLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; padding: 16px;").arg(theme::textMuted.name()));
    return label;
}

} // namespace

PartnerNetworkView::PartnerNetworkView(PartnerOrdersState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("partnerNetworkView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("partnerNetworkScroll"));
    // A Tab stop of its own, whose arrows scroll the cards: named for screen readers.
    scroll->setAccessibleName(QStringLiteral("Partner network"));
    // The content follows the viewport's width, so the cards stretch with the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page's ground shows through around the cards.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    scroll->setWidget(content);
    // setWidget fills the content's ground; the page's own shows through instead.
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QFrame *connectCard = card(QStringLiteral("connectPartnerCard"));
    auto *connectLayout = new QVBoxLayout(connectCard);
    connectLayout->setContentsMargins(20, 16, 20, 16);
    connectLayout->addWidget(heading(QStringLiteral("Connect with a Partner")));
    auto *hint = plainLabel(QStringLiteral(
        "Enter the unique Partner Code of the distributor or pharmacy you wish to connect with."));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    connectLayout->addWidget(hint);
    auto *codeRow = new QHBoxLayout;
    _code = new QLineEdit;
    _code->setObjectName(QStringLiteral("partnerCodeField"));
    _code->setPlaceholderText(QStringLiteral("Enter Partner Code (e.g. MED-4821, DIST-0093)"));
    _code->setAccessibleName(QStringLiteral("Enter Partner Code"));
    // The key icon stands beside the field as a picture, not as a button of the field.
    auto *keyIcon = plainLabel();
    keyIcon->setPixmap(lineIconPixmap(LineIcon::Lock, 20, theme::textMuted, devicePixelRatioF()));
    codeRow->addWidget(keyIcon);
    codeRow->addWidget(_code, 1);
    _connect = new QPushButton(lineIconAsIcon(LineIcon::SwapArrows, Qt::white), QStringLiteral("Connect"));
    _connect->setObjectName(QStringLiteral("connectPartnerButton"));
    _connect->setAccessibleName(QStringLiteral("Connect"));
    _connect->setProperty("filled", true);
    _connect->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                           "padding: 8px 18px; font-weight: bold; }")
                                .arg(theme::primary.name()));
    codeRow->addWidget(_connect);
    connectLayout->addLayout(codeRow);
    column->addWidget(connectCard);
    // The button and Return in the field both go through connectPressed, so both get the same
    // empty check and clearing.
    connect(_connect, &QPushButton::clicked, this, &PartnerNetworkView::connectPressed);
    connect(_code, &QLineEdit::returnPressed, this, &PartnerNetworkView::connectPressed);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(16);
    QFrame *pendingCard = card(QStringLiteral("incomingRequestsCard"));
    auto *pendingLayout = new QVBoxLayout(pendingCard);
    pendingLayout->setContentsMargins(20, 16, 20, 16);
    auto *pendingTitle = new QHBoxLayout;
    pendingTitle->addWidget(heading(QStringLiteral("Incoming Requests")));
    // Count badge beside the title; fillPending hides it when there are no requests.
    _pendingBadge = plainLabel();
    _pendingBadge->setObjectName(QStringLiteral("pendingBadge"));
    _pendingBadge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; "
                                                "padding: 1px 7px; font-weight: bold;")
                                     .arg(theme::error.name()));
    pendingTitle->addWidget(_pendingBadge);
    pendingTitle->addStretch(1);
    pendingLayout->addLayout(pendingTitle);
    _pendingRows = new QVBoxLayout;
    pendingLayout->addLayout(_pendingRows);
    pendingLayout->addStretch(1);

    QFrame *partnersCard = card(QStringLiteral("connectedPartnersCard"));
    auto *partnersLayout = new QVBoxLayout(partnersCard);
    partnersLayout->setContentsMargins(20, 16, 20, 16);
    partnersLayout->addWidget(heading(QStringLiteral("Connected Partners")));
    _partnerRows = new QVBoxLayout;
    partnersLayout->addLayout(_partnerRows);
    partnersLayout->addStretch(1);

    // Equal stretch factors let the two list cards share the row's width half and half.
    cards->addWidget(pendingCard, 1);
    cards->addWidget(partnersCard, 1);
    column->addLayout(cards);
    column->addStretch(1);
    // The first render fills both cards whatever the state's lists hold, because _built is still
    // false.
    render();
}

void PartnerNetworkView::render()
{
    const PartnerOrdersFields &fields = _state.fields();
    // A card is rebuilt only when its list differs from the copy last drawn, so a render with
    // unchanged data keeps the existing rows.
    if (!_built || fields.b2bPendingPartners != _shownPending) {
        _shownPending = fields.b2bPendingPartners;
        fillPending();
    }
    if (!_built || fields.b2bPartners != _shownPartners) {
        _shownPartners = fields.b2bPartners;
        fillPartners();
    }
    _built = true;
}

void PartnerNetworkView::fillPending()
{
    retireRows(_pendingRows);
    // The badge shows the count, e.g. "3". With no requests it is hidden and the card shows a
    // placeholder line instead.
    _pendingBadge->setVisible(!_shownPending.isEmpty());
    _pendingBadge->setText(QString::number(_shownPending.size()));
    if (_shownPending.isEmpty()) {
        _pendingRows->addWidget(emptyLine(QStringLiteral("No pending requests")));
        return;
    }
    for (int i = 0; i < _shownPending.size(); ++i) {
        const QJsonObject &request = _shownPending.at(i);
        const QJsonObject retailer = request.value(QStringLiteral("retailer")).toObject();
        const QString name = partyName(retailer, QStringLiteral("Retailer"));
        // An id that is not an integer leaves this empty. The row is still shown, but its buttons
        // do nothing.
        const std::optional<qint64> id = b2b::integerId(request.value(QStringLiteral("id")));
        QToolButton *accept = iconButton(LineIcon::Check, theme::success, QStringLiteral("Accept ") + name,
                                         QStringLiteral("acceptPartner%1").arg(i));
        QToolButton *decline = iconButton(LineIcon::Close, theme::error, QStringLiteral("Decline ") + name,
                                          QStringLiteral("declinePartner%1").arg(i));
        // iconButton set the tooltip to the full name. Here the tooltip becomes the short action,
        // while the accessible name keeps the party, e.g. "Accept Retailer".
        accept->setToolTip(QStringLiteral("Accept"));
        decline->setToolTip(QStringLiteral("Decline"));
        // A request without an integer id has no path to answer it on.
        connect(accept, &QToolButton::clicked, this, [this, id] {
            if (id)
                respondPartnerRequest(*id, QStringLiteral("APPROVED"));
        });
        connect(decline, &QToolButton::clicked, this, [this, id] {
            if (id)
                respondPartnerRequest(*id, QStringLiteral("REJECTED"));
        });
        _pendingRows->addWidget(partyRow(name, partyCode(retailer), {accept, decline}));
    }
}

void PartnerNetworkView::fillPartners()
{
    retireRows(_partnerRows);
    // With no partners the card shows one placeholder line instead of rows.
    if (_shownPartners.isEmpty()) {
        _partnerRows->addWidget(emptyLine(QStringLiteral("No connected partners")));
        return;
    }
    for (int i = 0; i < _shownPartners.size(); ++i) {
        const QJsonObject &partner = _shownPartners.at(i);
        const QString name = partyName(partner, QStringLiteral("Partner"));
        // Block and disconnect act on the connection's id, not on the partner's own id.
        const std::optional<qint64> connectionId =
            b2b::integerId(partner.value(QStringLiteral("connectionId")));
        QToolButton *block =
            iconButton(LineIcon::Shield, theme::warning, QStringLiteral("Block Partner ") + name,
                       QStringLiteral("blockPartner%1").arg(i));
        QToolButton *remove =
            iconButton(LineIcon::NetworkOff, theme::error, QStringLiteral("Disconnect ") + name,
                       QStringLiteral("disconnectPartner%1").arg(i));
        block->setToolTip(QStringLiteral("Block Partner"));
        remove->setToolTip(QStringLiteral("Disconnect"));
        connect(block, &QToolButton::clicked, this, [this, connectionId] {
            if (connectionId)
                blockPartner(*connectionId);
        });
        connect(remove, &QToolButton::clicked, this, [this, connectionId] {
            if (connectionId)
                removePartner(*connectionId);
        });
        _partnerRows->addWidget(partyRow(name, partyCode(partner), {block, remove}));
    }
}

void PartnerNetworkView::connectPressed()
{
    // Leading and trailing blanks are dropped. A field holding only blanks sends nothing and is
    // left as typed.
    const QString code = _code->text().trimmed();
    if (code.isEmpty())
        return;
    // Cleared at once: the user sees the press taken, and types again after a failure.
    _code->clear();
    sendPartnerRequest(code);
}

QCoro::Task<void> PartnerNetworkView::sendPartnerRequest(QString code)
{
    // The repository is read once for this call and captured by value in the lambda together with
    // the code, so the lambda needs nothing from the view when runPartnerCall invokes it.
    auto repository = _state.container().readShared(partnerOrdersRepositoryProvider);
    return runPartnerCall(this, &_state, [repository, code] { return repository->connectPartner(code); },
                          {QStringLiteral("Connection request sent successfully!"), NoticeKind::Success,
                           QStringLiteral("Failed to send request"),
                           QStringLiteral("Error sending partner request: "),
                           QStringLiteral("Error sending connection request")});
}

QCoro::Task<void> PartnerNetworkView::respondPartnerRequest(qint64 id, QString status)
{
    auto repository = _state.container().readShared(partnerOrdersRepositoryProvider);
    // Any status other than APPROVED is reported as declined; the row buttons send only APPROVED
    // or REJECTED.
    const QString verdict =
        status == QLatin1String("APPROVED") ? QStringLiteral("accepted") : QStringLiteral("declined");
    return runPartnerCall(
        this, &_state, [repository, id, status] { return repository->respondPartnerRequest(id, status); },
        {QStringLiteral("Connection request ") + verdict + QStringLiteral("!"), NoticeKind::Success,
         QStringLiteral("Failed to update request"), QStringLiteral("Error responding to request: "),
         QStringLiteral("Error responding to connection request")});
}

QCoro::Task<void> PartnerNetworkView::blockPartner(qint64 connectionId)
{
    auto repository = _state.container().readShared(partnerOrdersRepositoryProvider);
    // A successful block shows as a warning, unlike the other partner calls.
    return runPartnerCall(
        this, &_state, [repository, connectionId] { return repository->blockPartner(connectionId); },
        {QStringLiteral("Partner blocked successfully!"), NoticeKind::Warning,
         QStringLiteral("Failed to block partner"), QStringLiteral("Error blocking partner: "),
         QStringLiteral("Error blocking partner")});
}

QCoro::Task<void> PartnerNetworkView::removePartner(qint64 connectionId)
{
    auto repository = _state.container().readShared(partnerOrdersRepositoryProvider);
    return runPartnerCall(this, &_state,
                          [repository, connectionId] { return repository->removePartner(connectionId); },
                          {QStringLiteral("Partner disconnected successfully!"), NoticeKind::Success,
                           QStringLiteral("Failed to disconnect"), QStringLiteral("Error removing partner: "),
                           QStringLiteral("Error disconnecting partner")});
}

} // namespace tessaro
