/*
 * A dialog for writing a purchase request to a partner: a partner choice, editable medicine and
 * quantity lines, remarks and a Submit button. The lines live in _lines as JSON objects;
 * renderLines() rebuilds every row from them, and each edit writes straight back into _lines.
 * submit() checks the lines, builds the body text and starts submitCreateRequest() without
 * awaiting it. That coroutine runs the request as a booking, shows the outcome through NoticeBar,
 * closes the dialog or unblocks it with setBusy(false), and reloads the state. It holds the
 * dialog, state and host only as QPointers, since any of them may be gone when it resumes.
 */
#include "features/partner_orders/create_request_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "core/network/server_words.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "features/partner_orders/partner_order_rules.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "features/partner_orders/widget_rows.h"
#include "features/partner_orders/partner_orders_state.h"
#include "shared/theme/app_theme.h"
#include "base/app_error.h"
#include "base/json_read.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

// The request to one partner is one booking of the session: a dialog closed after a
// try that got no answer takes nothing with it, and the next request to that partner
// asks about it first. The body carries the key too, where the server also reads it.
QCoro::Task<void> submitCreateRequest(QPointer<CreateRequestDialog> dialog,
                                      QPointer<PartnerOrdersState> state, QPointer<QWidget> host,
                                      std::shared_ptr<PartnerOrdersRepository> repository,
                                      std::shared_ptr<BookingActions> bookings, qint64 partnerId,
                                      QByteArray bodyText)
{
    // The partner id as text, used both in the booking's key and in the messages shown.
    const QString partner = QString::number(partnerId);
    // Kept as its JSON text, so that its quantities stay the decimals typed and go as
    // those bytes. Named by its lines: a kept request and the one on screen differ by them.
    const QJsonValue body(QString::fromUtf8(bodyText));
    // Parsed only to count the lines for the booking's description; text that is not a JSON object
    // gives a count of 0.
    const QJsonArray items =
        QJsonDocument::fromJson(bodyText).object().value(QStringLiteral("items")).toArray();
    // The key depends only on the partner, so partner 7 always gives "partner-order-create/7"
    // whatever the lines; the description carries the line count and the lines themselves.
    const BookingActions::Booking booking{
        QStringLiteral("partner-order-create/") + partner,
        QStringLiteral("The purchase request of %1 line(s) to partner %2")
                .arg(QString::number(items.size()), partner)
            + QStringLiteral(": ") + b2b::requestLinesText(body),
        body};
    // failure holds the text to show after an exception; sent stays false when run() returns
    // without sending.
    std::optional<QString> failure;
    bool sent = false;
    // The same SentFigures wraps the send callback and, once the booking is done, says whether a
    // kept body went and what it held.
    const SentFigures figures(bookings, booking);
    try {
        sent = co_await bookings->run(
            booking, figures.noting([repository, dialog](QByteArray key, QJsonValue sentBody) {
                // The dialog may have closed while the booking waited; the key is then only sent,
                // not recorded.
                if (dialog)
                    dialog->setSentKey(QString::fromLatin1(key));
                return repository->createRequest(b2b::keyedRequestBody(sentBody, QString::fromLatin1(key)), key);
            }));
    } catch (...) {
        // Every exception becomes one message: BookingActions' text for an unconfirmed outcome
        // when it has one, otherwise "Failed to submit: " plus the exception's text, and
        // server_words and figures.toldWith() then add to it.
        const std::exception_ptr error = std::current_exception();
        failure = figures.toldWith(
            server_words::toldWith(BookingActions::unconfirmedText(error).value_or(
                                       QStringLiteral("Failed to submit: ") + currentExceptionText(error)),
                                   error));
    }
    // No error and nothing sent: the dialog is unblocked and the lists are reloaded, with no
    // notice shown.
    if (!failure && !sent) {
        if (dialog)
            dialog->setBusy(false);
        if (state)
            state->loadPartnersAndRequests();
        co_return;
    }
    // On failure the dialog stays open with its lines intact, and the lists are not reloaded.
    if (failure) {
        if (host)
            NoticeBar::show(host, *failure, NoticeKind::Error);
        if (dialog)
            dialog->setBusy(false);
        co_return;
    }
    // A kept request that went is named by what went, beside the lines on screen.
    if (host && figures.kept() && figures.body())
        NoticeBar::show(host,
                        figures.toldWith(QStringLiteral("Purchase request sent to partner ") + partner
                                         + QStringLiteral(": ")
                                         + b2b::requestLinesText(*figures.body())
                                         + QLatin1Char('.')),
                        NoticeKind::Success);
    else if (host)
        NoticeBar::show(host, QStringLiteral("Purchase request sent successfully!"), NoticeKind::Success);
    // A kept request sent in place of the lines on screen leaves those to be sent: the
    // dialog stays with them.
    if (dialog && !figures.keptInstead())
        dialog->accept();
    else if (dialog)
        dialog->setBusy(false);
    // Reached after every send, whether the dialog closed or stayed open for its own lines.
    if (state)
        state->loadPartnersAndRequests();
}

} // namespace

// _lines starts from the given items, or from one blank line when none are given, so the form
// opens with at least one row.
CreateRequestDialog::CreateRequestDialog(PartnerOrdersState &state, QWidget *noticeHost,
                                         const QList<QJsonObject> &initialItems, QWidget *parent)
    : QDialog(parent)
    , _state(state)
    , _noticeHost(noticeHost)
    , _lines(initialItems.isEmpty() ? QList<QJsonObject>{b2b::blankLine()} : initialItems)
{
    setObjectName(QStringLiteral("createRequestDialog"));
    setWindowTitle(QStringLiteral("Create Purchase Request"));
    setAccessibleName(QStringLiteral("Create Purchase Request"));
    setMinimumWidth(550);
    resize(550, 560);

    // Defaults to the first partner when the list is already loaded; integerId() may give no id
    // for a partner without a usable one.
    if (!state.fields().b2bPartners.isEmpty())
        _partnerId = b2b::integerId(state.fields().b2bPartners.first().value(QStringLiteral("id")));

    auto *outer = new QVBoxLayout(this);
    auto *title = plainLabel(QStringLiteral("Create Purchase Request"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // 1.3 times the inherited size, so a 9-point font becomes 11.7 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    outer->addWidget(title);

    auto *scroll = new QScrollArea;
    // The fields are the Tab stops, and scroll themselves into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Resizable, so the content widget follows the scroll area's width and the rows stretch with
    // the dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    // Stretch 1 gives the scroll area all the dialog's spare height, leaving the title and buttons
    // at their natural size.
    outer->addWidget(scroll, 1);

    _loadingPartners = plainLabel(QStringLiteral("Loading partners..."));
    _loadingPartners->setObjectName(QStringLiteral("partnersLoadingLabel"));
    column->addWidget(_loadingPartners);
    _partnerCaption = plainLabel(QStringLiteral("Select Distributor / Supplier"));
    _partnerCaption->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    column->addWidget(_partnerCaption);
    _partner = new QComboBox;
    _partner->setObjectName(QStringLiteral("partnerChoice"));
    _partner->setAccessibleName(QStringLiteral("Select Distributor / Supplier"));
    _partner->setPlaceholderText(QStringLiteral("Select Distributor / Supplier"));
    column->addWidget(_partner);
    // activated fires only when the user chooses an item, not on the setCurrentIndex() call in
    // renderPartners(); an item without a valid id clears _partnerId.
    connect(_partner, &QComboBox::activated, this, [this](int index) {
        const QVariant id = _partner->itemData(index);
        _partnerId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });

    auto *itemsLabel = plainLabel(QStringLiteral("Order Items"));
    QFont bold = itemsLabel->font();
    bold.setBold(true);
    itemsLabel->setFont(bold);
    column->addWidget(itemsLabel);
    _lineRows = new QVBoxLayout;
    column->addLayout(_lineRows);
    _addItem = new QPushButton(lineIconAsIcon(LineIcon::Add, theme::primary), QStringLiteral("Add Item"));
    _addItem->setObjectName(QStringLiteral("addItemButton"));
    _addItem->setAccessibleName(QStringLiteral("Add Item"));
    _addItem->setFlat(true);
    column->addWidget(_addItem, 0, Qt::AlignLeft);
    // The new blank line is appended, every row is rebuilt, and focus goes to the new last row's
    // name field.
    connect(_addItem, &QPushButton::clicked, this, [this] {
        _lines.append(b2b::blankLine());
        renderLines();
        focusLine(int(_lines.size()) - 1);
    });

    _remarks = new QLineEdit;
    _remarks->setObjectName(QStringLiteral("remarksField"));
    _remarks->setPlaceholderText(QStringLiteral("Remarks / Notes"));
    _remarks->setAccessibleName(QStringLiteral("Remarks / Notes"));
    column->addWidget(_remarks);
    column->addStretch(1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    _cancel = new QPushButton(QStringLiteral("Cancel"));
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    // Neither button is auto-default, so Enter in a line or remarks field neither submits nor
    // cancels.
    _cancel->setAutoDefault(false);
    _submit = new QPushButton(QStringLiteral("Submit Request"));
    _submit->setObjectName(QStringLiteral("submitRequestButton"));
    _submit->setAccessibleName(QStringLiteral("Submit Request"));
    _submit->setAutoDefault(false);
    _submit->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                       "padding: 8px 18px; font-weight: bold; } "
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(theme::primary.name(), theme::disabledFill.name(), theme::disabledText.name()));
    actions->addWidget(_cancel);
    actions->addWidget(_submit);
    outer->addLayout(actions);
    // reject is virtual, so Cancel goes through this class's reject() override, which does nothing
    // while busy.
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_submit, &QPushButton::clicked, this, &CreateRequestDialog::submit);

    // The partner list may still be on its way: the choice follows the state's list.
    connect(&state, &PartnerOrdersState::changed, this, &CreateRequestDialog::renderPartners);
    // Rendered once now for a list already in the state; later changes arrive through the
    // connection above.
    renderPartners();
    renderLines();
}

void CreateRequestDialog::renderPartners()
{
    const QList<QJsonObject> &partners = _state.fields().b2bPartners;
    // Skipped only when the list is unchanged, the box still holds one item per partner and the
    // list is not empty, so an empty list is always rendered again.
    if (partners == _shownPartners && _partner->count() == partners.size() && !partners.isEmpty())
        return;
    _shownPartners = partners;
    _loadingPartners->setVisible(partners.isEmpty());
    _partner->setVisible(!partners.isEmpty());
    _partnerCaption->setVisible(!partners.isEmpty());
    // Clearing also drops the selection, so the chosen id is restored below once the items are
    // back.
    _partner->clear();
    for (const QJsonObject &partner : partners) {
        const std::optional<qint64> id = b2b::integerId(partner.value(QStringLiteral("id")));
        _partner->addItem(b2b::partnerChoiceText(partner), id ? QVariant(*id) : QVariant());
    }
    // findData() gives -1 when the chosen id is no longer listed, which shows no selection while
    // _partnerId keeps its value.
    _partner->setCurrentIndex(_partnerId ? _partner->findData(QVariant(*_partnerId)) : -1);
}

void CreateRequestDialog::focusLine(int index)
{
    // The field is found by its object name; an index of -1, left once the last line is removed,
    // matches no field and sends focus to Add Item.
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("lineName%1").arg(index)))
        name->setFocus(Qt::OtherFocusReason);
    else
        _addItem->setFocus(Qt::OtherFocusReason);
}

void CreateRequestDialog::renderLines()
{
    // Every call rebuilds all rows from _lines, so the data lives in _lines and never only in the
    // row widgets.
    retireRows(_lineRows);
    // Lines made after the buttons would come after Submit in the Tab order; they
    // follow the distributor, where they stand.
    QWidget *previous = _partner;
    for (int i = 0; i < _lines.size(); ++i) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // The name shows empty when medicineName is missing or is not a scalar.
        auto *name = new QLineEdit(
            json::scalarText(_lines.at(i).value(QStringLiteral("medicineName"))).value_or(QString()));
        name->setObjectName(QStringLiteral("lineName%1").arg(i));
        name->setPlaceholderText(QStringLiteral("Medicine Name"));
        name->setAccessibleName(QStringLiteral("Medicine Name, line %1").arg(i + 1));
        auto *qty = new QLineEdit(b2b::quantityText(_lines.at(i).value(QStringLiteral("requestedQty"))));
        qty->setObjectName(QStringLiteral("lineQty%1").arg(i));
        qty->setPlaceholderText(QStringLiteral("Qty"));
        qty->setAccessibleName(QStringLiteral("Qty, line %1").arg(i + 1));
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeLine%1").arg(i));
        remove->setIcon(lineIconAsIcon(LineIcon::Delete, theme::error));
        remove->setAccessibleName(QStringLiteral("Remove line %1").arg(i + 1));
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setAutoRaise(true);
        layout->addWidget(name, 3);
        layout->addWidget(qty, 1);
        layout->addWidget(remove);
        _lineRows->addWidget(row);
        // Each row's name, quantity and remove button are chained in that order after the previous
        // row's last stop, starting from the partner box.
        for (QWidget *stop :
             {static_cast<QWidget *>(name), static_cast<QWidget *>(qty), static_cast<QWidget *>(remove)}) {
            setTabOrder(previous, stop);
            previous = stop;
        }
        // textEdited, not textChanged, so only the user's typing writes back, not the text a field
        // is built with; i matches the line's position because every add or remove rebuilds the
        // rows.
        connect(name, &QLineEdit::textEdited, this,
                [this, i](const QString &text) { _lines[i].insert(QStringLiteral("medicineName"), text); });
        connect(qty, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            _lines[i].insert(QStringLiteral("requestedQty"), b2b::requestedQtyValue(text));
        });
        // Removing index 1 of three lines focuses min(1, 1) = 1, the former third line; removing
        // index 2 gives min(2, 1) = 1, the new last; removing the only line gives -1, so Add Item
        // takes focus.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            _lines.removeAt(i);
            renderLines();
            focusLine(std::min(i, int(_lines.size()) - 1));
        });
    }
}

void CreateRequestDialog::setBusy(bool busy)
{
    // _busy is the flag submit() and reject() check, so no second send starts and the dialog
    // cannot be dismissed while an answer is awaited.
    _busy = busy;
    markDialogWorkUnderWay(this, busy);
    _cancel->setEnabled(!busy);
    _submit->setEnabled(!busy);
    _submit->setText(busy ? QStringLiteral("Sending...") : QStringLiteral("Submit Request"));
}

void CreateRequestDialog::submit()
{
    // A second click, or any call while a send is under way, does nothing.
    if (_busy)
        return;
    // Negative quantities are refused before unreadable quantity text is checked.
    if (b2b::hasNegativeRequest(_lines)) {
        NoticeBar::show(_noticeHost ? _noticeHost.data() : static_cast<QWidget *>(this),
                        b2b::negativeRequestText, NoticeKind::Error);
        return;
    }
    // A quantity field showing text that is no figure would otherwise ask for 1.
    if (const std::optional<QString> refused = b2b::refusedRequestQtyText(_lines)) {
        NoticeBar::show(_noticeHost ? _noticeHost.data() : static_cast<QWidget *>(this), *refused,
                        NoticeKind::Error);
        return;
    }
    // The key goes in once the booking has one.
    const std::optional<QByteArray> body = b2b::createRequestBody(_partnerId, _remarks->text(), _lines, {});
    // When createRequestBody() can build no body, nothing is shown and the dialog stays as it is.
    if (!body)
        return;
    // Marked busy before the coroutine starts, so the dialog is already blocked when it first
    // waits.
    setBusy(true);
    // Not awaited: submit() returns at once, and the coroutine receives this, &_state and
    // _noticeHost as QPointers and the repository and bookings as shared pointers that live
    // through the wait.
    submitCreateRequest(this, &_state, _noticeHost,
                        _state.container().readShared(partnerOrdersRepositoryProvider),
                        _state.container().readShared(bookingActionsProvider), *_partnerId, *body);
}

// Only rejection is held back; accept() is still called by the coroutine when the request has
// gone.
void CreateRequestDialog::reject()
{
    // Its outcome needs the dialog: Escape, a click outside and × wait for the answer.
    if (!_busy)
        QDialog::reject();
}

} // namespace tessaro
