#include "features/partner_orders/request_details_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "features/partner_orders/order_timeline.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "features/partner_orders/request_table_model.h"
#include "features/lookups/shared_lookups.h"
#include "features/partner_orders/partner_orders_state.h"
#include "shared/theme/app_theme.h"
#include "shared/utils/app_error.h"
#include "shared/utils/json_read.h"
#include "shared/utils/number_text.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// The dialog may be closed while the call runs: a success then only reloads. The
// action stays running in the repository until its reply, so a dialog opened meanwhile
// offers nothing, and its key stays for a retry after a lost reply.
QCoro::Task<void> runRequestAction(QPointer<RequestDetailsDialog> dialog, QPointer<PartnerOrdersState> state,
                                   QPointer<QWidget> host,
                                   std::shared_ptr<PartnerOrdersRepository> repository, qint64 requestId,
                                   b2b::RequestAction action, QJsonObject body)
{
    std::optional<QString> failure;
    bool sent = false;
    try {
        const BookingActions::Booking booking{PartnerOrdersRepository::actionName(requestId, action),
                                              QStringLiteral("\u201C%1\u201D for request %2")
                                                  .arg(b2b::actionLabel(action), QString::number(requestId)),
                                              body};
        sent = co_await repository->requestActions().run(
            booking, [repository, requestId, action](QByteArray key, QJsonValue sentBody) {
                return repository->runAction(requestId, action, sentBody.toObject(), key);
            });
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!failure && !sent) {
        // Nothing went out: the clerk looks at the request as the server has it now.
        if (state)
            state->loadB2BData();
        co_return;
    }
    if (failure) {
        // The dialog stays open for another try; the page says why this one failed.
        if (QWidget *shownOn = host ? host.data() : dialog.data())
            NoticeBar::show(shownOn, b2b::actionFailureText(action) + *failure, NoticeKind::Error);
        co_return;
    }
    if (dialog)
        dialog->accept();
    if (state)
        state->loadB2BData();
}

QLabel *boldLabel(const QString &text)
{
    auto *label = plainLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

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

QString filledStyle(const QColor &colour)
{
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border-radius: 6px; padding: 8px 16px; "
               "font-weight: bold; } QPushButton:disabled { background: %2; color: %3; }")
        .arg(colour.name(), theme::disabledFill.name(), theme::disabledText.name());
}

} // namespace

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
    if (b2b::actionableRequest(request))
        _requestId = b2b::integerId(request.value(QStringLiteral("id")));
    _editable = _requestId && panel == b2b::distributorPanel && status == QLatin1String("PENDING");
    _approved = b2b::initialApprovedQuantities(_lines);
    _mappings = b2b::initialMappings(_lines, medicines);
    setMinimumWidth(620);

    auto *outer = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    QLabel *title = boldLabel(QStringLiteral("Order Request Details: ") + number);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(statusChip(status));
    outer->addLayout(titleRow);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->addWidget(new OrderTimeline(status));
    auto *requestedAt = plainLabel(QStringLiteral("Requested At: ") + b2b::requestedAtDetailText(request));
    requestedAt->setObjectName(QStringLiteral("requestedAtLabel"));
    column->addWidget(requestedAt);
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
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(close);
    _buttons.append(close);
    if (_requestId) {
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
            connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
            actions->addWidget(button);
            _buttons.append(button);
            _actionButtons.append({action, button});
        }
    }
    outer->addLayout(actions);
    resize(660, 600);
    // Busy while any action on this request runs, whichever dialog started it; once
    // one is taken by the server, what this dialog offers is out of date.
    BookingActions &running = _state.container().read(partnerOrdersRepositoryProvider).requestActions();
    connect(&running, &BookingActions::runningChanged, this, [this] { setBusy(anyActionRunning()); });
    connect(&running, &BookingActions::booked, this, [this](const QString &action) {
        for (const auto &[kind, button] : _actionButtons) {
            if (_requestId && action == PartnerOrdersRepository::actionName(*_requestId, kind)) {
                accept();
                return;
            }
        }
    });
    setBusy(anyActionRunning());
}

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
    for (int c = 0; c < 4; ++c)
        layout->setColumnStretch(c, stretches[c]);

    if (_editable) {
        // One list of the medicines serves every line's drop-down.
        _medicineChoices = new QStandardItemModel(this);
        for (const MedicineItem &medicine : _medicines) {
            auto *item = new QStandardItem(medicine.medicineName);
            item->setData(QVariant(medicine.id), Qt::UserRole);
            _medicineChoices->appendRow(item);
        }
    }
    // Digits and one decimal point: no minus sign, so no negative quantity is typed.
    static const QRegularExpression quantityPattern(QStringLiteral("^[0-9]*\\.?[0-9]*$"));

    for (int i = 0; i < _lines.size(); ++i) {
        const QJsonObject &line = _lines.at(i);
        const int row = i + 1;
        const QString name = json::scalarText(line.value(QStringLiteral("medicineName"))).value_or(QString());
        layout->addWidget(plainLabel(name), row, 0);
        layout->addWidget(plainLabel(b2b::quantityText(line.value(QStringLiteral("requestedQty")))), row, 1);
        const std::optional<qint64> lineId = b2b::integerId(line.value(QStringLiteral("id")));
        if (_editable && lineId) {
            double approved = 0;
            for (const auto &[id, qty] : _approved) {
                if (id == *lineId)
                    approved = qty;
            }
            auto *field = new QLineEdit(numberText(approved));
            field->setObjectName(QStringLiteral("approvedQty%1").arg(i));
            field->setAccessibleName(QStringLiteral("Approved quantity, ") + name);
            field->setValidator(new QRegularExpressionValidator(quantityPattern, field));
            field->setMaximumWidth(110);
            connect(field, &QLineEdit::textEdited, this, [this, id = *lineId](const QString &text) {
                for (auto &entry : _approved) {
                    if (entry.first == id)
                        entry.second = b2b::typedApprovedQty(text);
                }
            });
            layout->addWidget(field, row, 2);
            _approvedFields.append(field);

            auto *choice = new QComboBox;
            choice->setObjectName(QStringLiteral("mapping%1").arg(i));
            choice->setAccessibleName(QStringLiteral("Supplier mapping, ") + name);
            choice->setModel(_medicineChoices);
            choice->setPlaceholderText(QStringLiteral("Map item..."));
            std::optional<qint64> mapped;
            for (const auto &[id, medicineId] : _mappings) {
                if (id == *lineId)
                    mapped = medicineId;
            }
            choice->setCurrentIndex(mapped ? choice->findData(QVariant(*mapped)) : -1);
            connect(choice, &QComboBox::activated, this, [this, choice, id = *lineId](int index) {
                const qint64 medicineId = choice->itemData(index).toLongLong();
                for (auto &entry : _mappings) {
                    if (entry.first == id)
                        entry.second = medicineId;
                }
            });
            layout->addWidget(choice, row, 3);
            _mappingChoices.append(choice);
        } else {
            layout->addWidget(plainLabel(b2b::quantityText(line.value(QStringLiteral("approvedQty")))), row,
                              2);
            const std::optional<qint64> medicineId = b2b::integerId(line.value(QStringLiteral("medicineId")));
            auto *mapping = plainLabel(b2b::getMappedName(_medicines, medicineId));
            mapping->setObjectName(QStringLiteral("mappingText%1").arg(i));
            layout->addWidget(mapping, row, 3);
        }
    }
    return grid;
}

QPushButton *RequestDetailsDialog::button(b2b::RequestAction action) const
{
    for (const auto &[kind, button] : _actionButtons) {
        if (kind == action)
            return button;
    }
    return nullptr;
}

void RequestDetailsDialog::reject()
{
    if (!_busy)
        QDialog::reject();
}

void RequestDetailsDialog::setBusy(bool busy)
{
    _busy = busy;
    if (!_buttons.isEmpty())
        _buttons.first()->setEnabled(!busy);
    for (const auto &[kind, button] : _actionButtons) {
        button->setEnabled(!busy);
        const QString name =
            busy ? b2b::actionLabel(kind) + QStringLiteral(" (working…)") : b2b::actionLabel(kind);
        button->setAccessibleName(name);
        button->setToolTip(busy ? QStringLiteral("Working…") : QString());
    }
}

bool RequestDetailsDialog::anyActionRunning() const
{
    if (!_requestId)
        return false;
    BookingActions &running = _state.container().read(partnerOrdersRepositoryProvider).requestActions();
    for (const auto &[kind, button] : _actionButtons) {
        if (running.isRunning(PartnerOrdersRepository::actionName(*_requestId, kind)))
            return true;
    }
    return false;
}

void RequestDetailsDialog::run(b2b::RequestAction action)
{
    if (_busy || !_requestId || anyActionRunning())
        return;
    QJsonObject body;
    switch (action) {
    case b2b::RequestAction::Reject:
        body.insert(QStringLiteral("status"), QStringLiteral("REJECTED"));
        break;
    case b2b::RequestAction::Approve:
        // A quantity from a request made elsewhere may be below zero; the server would
        // book it as goods going back.
        if (b2b::hasNegativeQuantity(_approved)) {
            NoticeBar::show(_noticeHost ? _noticeHost.data() : this, b2b::negativeQuantityText,
                            NoticeKind::Error);
            return;
        }
        body = b2b::approveBody(_lines, _approved, _mappings);
        break;
    case b2b::RequestAction::Invoice:
        body.insert(QStringLiteral("branchId"), _state.lookups().fields().branchId
                                                    ? QJsonValue(double(*_state.lookups().fields().branchId))
                                                    : QJsonValue(QJsonValue::Null));
        break;
    default:
        break;
    }
    runRequestAction(this, &_state, _noticeHost,
                     _state.container().readShared(partnerOrdersRepositoryProvider), *_requestId, action,
                     body);
}

} // namespace tessaro
