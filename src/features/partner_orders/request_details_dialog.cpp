/*
 * Shows one partner order request with its timeline, its lines and the moves its panel and status
 * allow, and runs those moves under the repository's shared bookings. A pending request in the
 * distributor panel gets, per line, an approved-quantity field and a mapping field with a server
 * medicine search; typing writes into _approved and _mappings. Each button goes through run(),
 * where Approve first checks quantities and may ask about unmapped lines. Every move ends in
 * runRequestAction, which books and sends it, reports on the notice host and reloads the state.
 * BookingActions signals keep the dialog busy while a move on its request runs, and close it once
 * one is booked.
 */
#include "features/partner_orders/request_details_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "core/network/server_words.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "features/medicine/medicine_remote_repository.h"
#include "features/partner_orders/order_timeline.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "features/partner_orders/request_table_model.h"
#include "features/lookups/lookup_lists.h"
#include "features/partner_orders/partner_orders_state.h"
#include "shared/theme/app_theme.h"
#include "base/app_error.h"
#include "base/json_read.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/widgets/suggestion_popup.h"

namespace tessaro {

namespace {

// The dialog may be closed while the call runs: a success then only reloads. The
// action stays running in the repository until its reply, so a dialog opened meanwhile
// offers nothing, and its key stays for a retry after a lost reply. `lines` name the
// request's lines in what the clerk reads.
QCoro::Task<void> runRequestAction(QPointer<RequestDetailsDialog> dialog, QPointer<PartnerOrdersState> state,
                                   QPointer<QWidget> host,
                                   std::shared_ptr<PartnerOrdersRepository> repository, qint64 requestId,
                                   b2b::RequestAction action, QJsonValue body, QList<QJsonObject> lines)
{
    // failure is set only when run throws, and sent is run's result; with neither set, nothing
    // went out.
    std::optional<QString> failure;
    bool sent = false;
    // A move of the request still waiting for its answer is sent again in place of the
    // one pressed: named by its figures, the question shows both.
    const BookingActions::Booking booking{
        PartnerOrdersRepository::actionName(requestId), b2b::moveText(requestId, action, body, lines),
        QJsonObject{{QStringLiteral("action"), static_cast<int>(action)}, {QStringLiteral("body"), body}}};
    // SentFigures ties this booking to the shared bookings. Through it the code learns whether an
    // earlier kept move went instead of this one (kept, keptInstead), and that move's body.
    const SentFigures figures(repository->sharedRequestActions(), booking);
    // The move that went out.
    const auto sentMove = [&figures, action] {
        // When figures holds a body, the action and body come from it; otherwise the result is the
        // pressed action with an undefined body. For example, a kept Dispatch that went in place
        // of a pressed Deliver is reported as Dispatch.
        const QJsonObject move = figures.body() ? figures.body()->toObject() : QJsonObject();
        return std::pair{figures.body()
                             ? static_cast<b2b::RequestAction>(move.value(QStringLiteral("action")).toInt())
                             : action,
                         move.value(QStringLiteral("body"))};
    };
    try {
        // The callback reads the action and body from the booked value, not from the pressed ones,
        // so a kept move goes out with its own figures under its own key.
        sent = co_await repository->requestActions().run(
            booking,
            figures.noting([repository, requestId, dialog, figures](QByteArray key, QJsonValue booked) {
                // This is set before the call, so the dialog's booked handler leaves it open when
                // a kept move went instead.
                if (dialog)
                    dialog->setSentKeptInstead(figures.keptInstead().has_value());
                const QJsonObject move = booked.toObject();
                return repository->runAction(
                    requestId, static_cast<b2b::RequestAction>(move.value(QStringLiteral("action")).toInt()),
                    move.value(QStringLiteral("body")), key);
            }));
    } catch (...) {
        // The text is BookingActions' unconfirmed text when it has one; otherwise it is the
        // failure text of the move that went plus the exception's text. The server's words and the
        // figures are then added to it.
        const std::exception_ptr error = std::current_exception();
        failure = figures.toldWith(server_words::toldWith(
            BookingActions::unconfirmedText(error).value_or(b2b::actionFailureText(sentMove().first)
                                                            + currentExceptionText(error)),
            error));
    }
    // run returned false without throwing, so no move was sent.
    if (!failure && !sent) {
        // Nothing went out: the clerk looks at the request as the server has it now.
        if (state)
            state->loadPartnersAndRequests();
        co_return;
    }
    // Notices go on the page while it lives, else on the dialog; with both gone, nothing is shown.
    QWidget *shownOn = host ? host.data() : dialog.data();
    if (failure) {
        // The dialog stays open for another try; the page says why this one failed.
        if (shownOn)
            NoticeBar::show(shownOn, *failure, NoticeKind::Error);
        co_return;
    }
    // The notice names the booked move, which may differ from the one pressed.
    if (figures.kept()) {
        // A kept move that went is named by what it booked, beside the one on screen.
        const auto [booked, bookedBody] = sentMove();
        if (shownOn)
            NoticeBar::show(shownOn,
                            figures.told(QStringLiteral("Recorded: ")
                                         + b2b::moveText(requestId, booked, bookedBody, lines)),
                            NoticeKind::Success);
    }
    // A kept move sent in place of the one on screen leaves the dialog with it, to go on
    // its own.
    if (dialog && !figures.keptInstead())
        dialog->accept();
    // The reload runs after every sent move, whether or not the dialog still exists.
    if (state)
        state->loadPartnersAndRequests();
}

// A plain label with its own font made bold.
QLabel *boldLabel(const QString &text)
{
    auto *label = plainLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Its colours come from the status text, written as #rrggbb names into the style sheet.
QLabel *statusChip(const QString &status)
{
    const ChipColours colours = statusChipColours(status);
    auto *chip = plainLabel(status);
    chip->setObjectName(QStringLiteral("statusChip"));
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 3px 10px; "
                                       "font-weight: bold;")
                            .arg(colours.ground.name(), colours.text.name()));
    return chip;
}

// A filled button with white text; the disabled look uses the theme's disabled colours.
QString filledStyle(const QColor &colour)
{
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border-radius: 6px; padding: 8px 16px; "
               "font-weight: bold; } QPushButton:disabled { background: %2; color: %3; }")
        .arg(colour.name(), theme::disabledFill.name(), theme::disabledText.name());
}

} // namespace

// The lines are read from the request once, here; edits change _approved and _mappings, never
// _lines.
RequestDetailsDialog::RequestDetailsDialog(PartnerOrdersState &state, QWidget *noticeHost,
                                           const QJsonObject &request, int panel,
                                           const QList<MedicineItem> &medicines, QWidget *parent)
    : QDialog(parent)
    , _state(state)
    , _noticeHost(noticeHost)
    , _request(request)
    , _panel(panel)
    , _medicines(medicines)
    , _lines(b2b::requestLines(request))
{
    setObjectName(QStringLiteral("requestDetailsDialog"));
    const QString status = b2b::statusText(request);
    const QString number = b2b::requestNumberText(request);
    setWindowTitle(QStringLiteral("Order Request Details: ") + number);
    setAccessibleName(QStringLiteral("Order Request Details: ") + number);
    // Only an actionable request gets an id. Without one there are no action buttons, no editing,
    // and anyActionRunning is false.
    if (b2b::actionableRequest(request))
        _requestId = b2b::integerId(request.value(QStringLiteral("id")));
    // Editing needs all three: an id, the distributor panel, and a status of exactly "PENDING".
    _editable = _requestId && panel == b2b::distributorPanel && status == QLatin1String("PENDING");
    // Both are seeded before buildLines, which reads them to fill the fields.
    _approved = b2b::initialApprovedQuantities(_lines);
    _mappings = b2b::initialMappings(_lines, medicines);
    setMinimumWidth(620);

    auto *outer = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    QLabel *title = boldLabel(QStringLiteral("Order Request Details: ") + number);
    QFont titleFont = title->font();
    // The title is drawn at 1.25 times the label's point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(statusChip(status));
    outer->addLayout(titleRow);

    auto *scroll = new QScrollArea;
    // The fields in it are the stops; the area scrolls to whichever has the keys.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->addWidget(new OrderTimeline(status));
    auto *requestedAt = plainLabel(QStringLiteral("Requested At: ") + b2b::requestedAtDetailText(request));
    requestedAt->setObjectName(QStringLiteral("requestedAtLabel"));
    column->addWidget(requestedAt);
    // The remarks row appears only when "remarks" has scalar text.
    const std::optional<QString> remarks = json::scalarText(request.value(QStringLiteral("remarks")));
    if (remarks) {
        auto *remarksLabel = plainLabel(QStringLiteral("Remarks: ") + *remarks);
        remarksLabel->setObjectName(QStringLiteral("remarksLabel"));
        remarksLabel->setWordWrap(true);
        column->addWidget(remarksLabel);
    }
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    column->addWidget(divider);
    column->addWidget(boldLabel(QStringLiteral("Items in Request:")));
    // buildLines fills _approvedFields and the mapping lists, and the focus choice below depends
    // on them.
    column->addWidget(buildLines());
    column->addStretch(1);
    outer->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoDefault(false);
    close->setFlat(true);
    // reject is overridden, so Close does nothing while the dialog is busy.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(close);
    // Close is the first entry of _buttons, which is how setBusy finds it.
    _buttons.append(close);
    if (_requestId) {
        // The buttons appear in the order actionsFor gives.
        for (b2b::RequestAction action : b2b::actionsFor(panel, status)) {
            // "&" stays an ampersand, never a mnemonic ("Confirm Receipt & Auto Stock Entry").
            auto *button =
                new QPushButton(b2b::actionLabel(action).replace(QLatin1Char('&'), QStringLiteral("&&")));
            button->setAccessibleName(b2b::actionLabel(action));
            button->setAutoDefault(false);
            switch (action) {
            case b2b::RequestAction::Reject:
                button->setObjectName(QStringLiteral("rejectButton"));
                button->setFlat(true);
                button->setStyleSheet(
                    QStringLiteral("color: %1; font-weight: bold;").arg(theme::error.name()));
                break;
            case b2b::RequestAction::Approve:
                button->setObjectName(QStringLiteral("approveButton"));
                button->setStyleSheet(filledStyle(theme::primary));
                break;
            case b2b::RequestAction::Invoice:
                button->setObjectName(QStringLiteral("invoiceButton"));
                button->setIcon(lineIconAsIcon(LineIcon::Receipt, Qt::white));
                button->setStyleSheet(filledStyle(theme::primary));
                break;
            case b2b::RequestAction::Dispatch:
                button->setObjectName(QStringLiteral("dispatchButton"));
                button->setIcon(lineIconAsIcon(LineIcon::Truck, Qt::white));
                button->setStyleSheet(filledStyle(theme::primary));
                break;
            case b2b::RequestAction::Deliver:
                button->setObjectName(QStringLiteral("deliverButton"));
                button->setIcon(lineIconAsIcon(LineIcon::Check, Qt::white));
                button->setStyleSheet(filledStyle(theme::primary));
                break;
            case b2b::RequestAction::ConfirmReceipt:
                button->setObjectName(QStringLiteral("confirmReceiptButton"));
                button->setStyleSheet(filledStyle(theme::success));
                break;
            }
            // Each button hands its own action to run(), which applies the guards.
            connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
            actions->addWidget(button);
            _buttons.append(button);
            // These pairs serve button(), setBusy and the booked handler.
            _actionButtons.append({action, button});
        }
    }
    outer->addLayout(actions);
    // It opens on the first quantity to approve, else on Close: never on an action,
    // which a quick Enter would take.
    if (!_approvedFields.isEmpty())
        _approvedFields.first()->setFocus(Qt::OtherFocusReason);
    else
        close->setFocus(Qt::OtherFocusReason);
    resize(660, 600);
    // Busy while any action on this request runs, whichever dialog started it; once
    // one is taken by the server, what this dialog offers is out of date, unless it holds
    // what the clerk pressed, which a kept move went in place of.
    BookingActions &running = _state.container().read(partnerOrdersRepositoryProvider).requestActions();
    // A move started from any dialog on any request fires this, and busy is worked out again for
    // this request.
    connect(&running, &BookingActions::runningChanged, this, [this] { setBusy(anyActionRunning()); });
    connect(&running, &BookingActions::booked, this, [this](const QString &action) {
        // The dialog closes when any dialog's move on this request is booked. It stays open if it
        // offers no actions, or if a kept move went in place of its own.
        if (!_actionButtons.isEmpty() && _requestId
            && action == PartnerOrdersRepository::actionName(*_requestId) && !_sentKeptInstead)
            accept();
    });
    // A dialog opened while a move on its request runs starts disabled.
    setBusy(anyActionRunning());
}

// Row 0 holds the headers and line i sits in row i + 1.
QWidget *RequestDetailsDialog::buildLines()
{
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("requestLines"));
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    const QStringList headers{QStringLiteral("Medicine Name"), QStringLiteral("Req Qty"),
                              QStringLiteral("Appr Qty"), QStringLiteral("Supplier Mapping")};
    for (int c = 0; c < headers.size(); ++c)
        layout->addWidget(boldLabel(headers.at(c)), 0, c);
    // Relative widths 2.5 : 1 : 1.2 : 2.3.
    const int stretches[] = {25, 10, 12, 23};
    // One stretch for each of the four header columns.
    for (int c = 0; c < 4; ++c)
        layout->setColumnStretch(c, stretches[c]);

    // Digits and one decimal point: no minus sign, so no negative quantity is typed.
    static const QRegularExpression quantityPattern(QStringLiteral("^[0-9]*\\.?[0-9]*$"));

    for (int i = 0; i < _lines.size(); ++i) {
        const QJsonObject &line = _lines.at(i);
        const int row = i + 1;
        const QString name = json::scalarText(line.value(QStringLiteral("medicineName"))).value_or(QString());
        layout->addWidget(plainLabel(name), row, 0);
        layout->addWidget(plainLabel(b2b::quantityText(line.value(QStringLiteral("requestedQty")))), row, 1);
        const std::optional<qint64> lineId = b2b::integerId(line.value(QStringLiteral("id")));
        // A line without an integer id is shown read-only, even on an editable request.
        if (_editable && lineId) {
            // A line with no entry in _approved starts from a default ExactAmount.
            ExactAmount approved;
            // If an id appears twice, the last entry's quantity is shown.
            for (const auto &[id, qty] : _approved) {
                if (id == *lineId)
                    approved = qty;
            }
            auto *field = new QLineEdit(b2b::quantityFigureText(approved));
            field->setObjectName(QStringLiteral("approvedQty%1").arg(i));
            field->setAccessibleName(QStringLiteral("Approved quantity, ") + name);
            field->setValidator(new QRegularExpressionValidator(quantityPattern, field));
            field->setMaximumWidth(110);
            // textEdited fires only on typing, not on setText, and the typed figure is stored in
            // every entry with this line id.
            connect(field, &QLineEdit::textEdited, this, [this, id = *lineId](const QString &text) {
                for (auto &entry : _approved) {
                    if (entry.first == id)
                        entry.second = b2b::typedApprovedQty(text).value;
                }
            });
            layout->addWidget(field, row, 2);
            _approvedFields.append(field);

            // position is the next index of the mapping lists, which buildMappingField appends to;
            // it trails i when earlier lines had no id.
            layout->addWidget(buildMappingField(int(_mappingFields.size()), *lineId, name), row, 3);
        } else {
            layout->addWidget(plainLabel(b2b::quantityText(line.value(QStringLiteral("approvedQty")))), row,
                              2);
            // The read-only mapping comes from the line's own medicineId.
            const std::optional<qint64> medicineId = b2b::integerId(line.value(QStringLiteral("medicineId")));
            auto *mapping = plainLabel(b2b::getMappedName(_medicines, medicineId));
            mapping->setObjectName(QStringLiteral("mappingText%1").arg(i));
            layout->addWidget(mapping, row, 3);
        }
    }
    return grid;
}

QLineEdit *RequestDetailsDialog::buildMappingField(int position, qint64 lineId, const QString &name)
{
    // As with the quantities, the last entry for the line id wins.
    std::optional<qint64> mapped;
    for (const auto &[id, medicineId] : _mappings) {
        if (id == lineId)
            mapped = medicineId;
    }
    auto *field = new QLineEdit(mapped ? b2b::getMappedName(_medicines, mapped) : QString());
    field->setObjectName(QStringLiteral("mapping%1").arg(position));
    field->setAccessibleName(QStringLiteral("Supplier mapping, ") + name);
    field->setPlaceholderText(QStringLiteral("Map item..."));
    field->setToolTip(QStringLiteral("Type to search the medicines of your store"));
    // The popup belongs to this field; its chosen row indexes _mappingOptions at the same
    // position.
    auto *suggestions = new SuggestionPopup(field, this, 280, 220);
    suggestions->setObjectName(QStringLiteral("mappingSuggestions%1").arg(position));
    suggestions->setAccessibleName(QStringLiteral("Medicines for ") + name);
    // A mapping is only ever what its field names: typing over it drops it.
    connect(field, &QLineEdit::textEdited, this, [this, position, lineId](const QString &text) {
        setMapping(lineId, std::nullopt);
        searchMapping(position, text);
    });
    // A row outside the current options is ignored. setText does not emit textEdited, so the
    // mapping just set is not dropped again.
    connect(suggestions, &SuggestionPopup::chosen, this, [this, position, lineId, field](int row) {
        const QList<MedicineItem> &options = _mappingOptions.at(position);
        if (row < 0 || row >= options.size())
            return;
        setMapping(lineId, options.at(row).id);
        field->setText(options.at(row).medicineName);
    });
    // The four lists are appended together and indexed by position, so they always have the same
    // length.
    _mappingFields.append(field);
    _mappingSuggestions.append(suggestions);
    _mappingOptions.append(QList<MedicineItem>());
    _mappingSearches.append(0);
    return field;
}

// Every entry with this line id changes; an unknown id changes nothing.
void RequestDetailsDialog::setMapping(qint64 lineId, std::optional<qint64> medicineId)
{
    for (auto &entry : _mappings) {
        if (entry.first == lineId)
            entry.second = medicineId;
    }
}

// Each field counts its searches, and only the newest one applies its result. For example, typing
// "par" then "para" gives searches 1 and 2; if search 1 answers last, it is discarded.
QCoro::Task<void> RequestDetailsDialog::searchMapping(int position, QString text)
{
    QPointer<RequestDetailsDialog> self(this);
    const int search = ++_mappingSearches[position];
    const QString wanted = text.trimmed();
    QList<MedicineItem> rows;
    // Empty or blank text skips the server, and the options and suggestions are cleared.
    if (!wanted.isEmpty()) {
        // The store's whole list on the server, as the counters search it, not the page
        // of it the client holds.
        const auto remote = _state.container().readShared(medicineRemoteRepositoryProvider);
        try {
            rows = (co_await remote->fetchPage(wanted)).data;
        } catch (...) {
            // Only the newest search reports its failure. Its rows stay empty, so the suggestions
            // are cleared below.
            if (self && _mappingSearches.at(position) == search)
                NoticeBar::show(_noticeHost ? _noticeHost.data() : this,
                                QStringLiteral("Medicine search failed: ")
                                    + currentExceptionText(std::current_exception()),
                                NoticeKind::Error);
        }
    }
    if (!self || _mappingSearches.at(position) != search)
        co_return;
    // The labels follow the same order as the options, so a chosen row maps back to one medicine.
    _mappingOptions[position] = b2b::mappingOptions(rows);
    QStringList labels;
    for (const MedicineItem &option : _mappingOptions.at(position))
        labels << option.medicineName;
    _mappingSuggestions.at(position)->setSuggestions(labels);
}

// Returns nullptr for an action this dialog does not offer.
QPushButton *RequestDetailsDialog::button(b2b::RequestAction action) const
{
    for (const auto &[kind, button] : _actionButtons) {
        if (kind == action)
            return button;
    }
    return nullptr;
}

// Escape and Close cannot close the dialog while a move on its request runs.
void RequestDetailsDialog::reject()
{
    if (!_busy)
        QDialog::reject();
}

// Close is disabled along with the action buttons, and the buttons' names and tooltips say the
// work is under way.
void RequestDetailsDialog::setBusy(bool busy)
{
    _busy = busy;
    if (!_buttons.isEmpty())
        _buttons.first()->setEnabled(!busy);
    markDialogWorkUnderWay(this, busy);
    for (const auto &[kind, button] : _actionButtons) {
        button->setEnabled(!busy);
        const QString name =
            busy ? b2b::actionLabel(kind) + QStringLiteral(" (working…)") : b2b::actionLabel(kind);
        button->setAccessibleName(name);
        button->setToolTip(busy ? QStringLiteral("Working…") : QString());
    }
}

// False when there is no id, or when the dialog offers no actions.
bool RequestDetailsDialog::anyActionRunning() const
{
    if (!_requestId)
        return false;
    BookingActions &running = _state.container().read(partnerOrdersRepositoryProvider).requestActions();
    return !_actionButtons.isEmpty() && running.isRunning(PartnerOrdersRepository::actionName(*_requestId));
}

void RequestDetailsDialog::run(b2b::RequestAction action)
{
    // Nothing starts while busy, while the unmapped question is open, without an id, or while a
    // move on this request still runs.
    if (_busy || _asking || !_requestId || anyActionRunning())
        return;
    QJsonObject body;
    switch (action) {
    case b2b::RequestAction::Reject:
        body.insert(QStringLiteral("status"), QStringLiteral("REJECTED"));
        break;
    // Approve builds its own body after its checks; the return skips the shared call below.
    case b2b::RequestAction::Approve:
        approve();
        return;
    case b2b::RequestAction::Invoice:
        // Invoice sends the lookups' branch id, or null when there is none.
        body.insert(QStringLiteral("branchId"), _state.lookups().branchId()
                                                    ? QJsonValue(*_state.lookups().branchId())
                                                    : QJsonValue(QJsonValue::Null));
        break;
    // Dispatch, Deliver and ConfirmReceipt keep an empty object, so runAction attaches no body for
    // them.
    default:
        break;
    }
    // The task is not awaited: it tracks the dialog, the state and the host through QPointers and
    // may outlive all three.
    runRequestAction(this, &_state, _noticeHost,
                     _state.container().readShared(partnerOrdersRepositoryProvider), *_requestId, action,
                     body, _lines);
}

// The checks run in order: negative quantities, then the typed texts, then the unmapped question.
// The first one that fails ends the approval.
QCoro::Task<void> RequestDetailsDialog::approve()
{
    QPointer<RequestDetailsDialog> self(this);
    // A quantity from a request made elsewhere may be below zero; the server would book
    // it as goods going back.
    if (b2b::hasNegativeQuantity(_approved)) {
        NoticeBar::show(_noticeHost ? _noticeHost.data() : this, b2b::negativeQuantityText,
                        NoticeKind::Error);
        co_return;
    }
    // The fields let a lone "." through, which is no figure and would approve 0.
    QStringList approvedTexts;
    for (const QLineEdit *field : std::as_const(_approvedFields))
        approvedTexts.append(field->text());
    // The checks read the fields' texts, because _approved cannot tell a lone "." from a typed 0.
    if (const std::optional<QString> refused = b2b::refusedApprovedQtyText(approvedTexts)) {
        NoticeBar::show(_noticeHost ? _noticeHost.data() : this, *refused, NoticeKind::Error);
        co_return;
    }
    const QStringList unmapped = b2b::unmappedLineNames(_lines, _mappings);
    if (!unmapped.isEmpty()) {
        // _asking blocks run() while the question is open, so no second approval or other move
        // starts under it.
        _asking = true;
        QPointer<ShellAlertDialog> ask = new ShellAlertDialog(LineIcon::Warning, QColor(0xD9, 0x77, 0x06),
                                                              QStringLiteral("Items Not Mapped"),
                                                              b2b::unmappedLinesQuestion(unmapped), this);
        ask->setObjectName(QStringLiteral("unmappedItemsDialog"));
        ask->setAttribute(Qt::WA_DeleteOnClose);
        // The safe answer comes first and is the default: Enter goes back to the mapping.
        ask->addButton(QStringLiteral("Go Back"), QStringLiteral("unmappedGoBackButton"), QDialog::Rejected,
                       true);
        ask->addButton(QStringLiteral("Approve Anyway"), QStringLiteral("unmappedApproveButton"),
                       QDialog::Accepted);
        // The dialog can be destroyed while the question waits, which is why self is checked
        // before any member is touched.
        const int outcome = co_await awaitDialogOutcome(ask);
        if (!self)
            co_return;
        _asking = false;
        // Busy and running are checked again, because a move on this request may have started
        // while the question was open.
        if (outcome != QDialog::Accepted || _busy || anyActionRunning())
            co_return;
    }
    // As JSON text, so that the quantities go as the decimals typed.
    const QJsonValue body(QString::fromUtf8(b2b::approveBody(_lines, _approved, _mappings)));
    // The approval text is built after the answer, so the quantities and mappings are the ones
    // current at that moment.
    runRequestAction(this, &_state, _noticeHost,
                     _state.container().readShared(partnerOrdersRepositoryProvider), *_requestId,
                     b2b::RequestAction::Approve, body, _lines);
}

} // namespace tessaro
