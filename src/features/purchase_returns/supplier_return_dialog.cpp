/*
 * Lets a clerk return part of one medicine batch to its supplier and posts that return. Free
 * functions read the batch's available quantity, check the typed quantity against it, write the
 * request body as exact JSON text, and judge the server's reply and word the success messages.
 * showSupplierReturnDialog opens the dialog only for a batch whose available quantity is above
 * zero. confirm validates the input, builds the body and runs the POST as a booking through
 * BookingActions, with SentFigures wrapping the send. It then shows a notice on the host, calls
 * onReturned and refreshes the medicine list. The dialog deletes itself when finished and will not
 * close while busy.
 */
#include "features/purchase_returns/supplier_return_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/network/api_client.h"
#include "core/network/kept_body.h"
#include "core/network/reply_envelope.h"
#include "core/network/server_words.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "features/medicine/medicine_list_notifier.h"
#include "shared/widgets/outside_click_closer.h"
#include "features/purchase_returns/return_labels.h"
#include "base/app_error.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/json_text_writer.h"
#include "base/typed_number.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

// Used for the title icon. It is the same colour as the #B71C1C fill of the confirm button.
const QColor darkRed(0xB7, 0x1C, 0x1C);

QLabel *labelled(const QString &caption, const QString &value, QWidget *parent, const char *objectName,
                 bool semiBold)
{
    // Caption and value are escaped separately before being joined as rich text, so a name with
    // "<" or "&" shows as typed. Only the value goes inside the semi-bold span, and the accessible
    // name uses the unescaped text.
    auto *label = plainLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::RichText);
    const QString shown = value.toHtmlEscaped();
    label->setText(
        caption.toHtmlEscaped()
        + (semiBold ? QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(shown) : shown));
    label->setAccessibleName(caption + value);
    return label;
}

// One try of a return, its reply kept where the dialog reads it.
QCoro::Task<void> postReturn(std::shared_ptr<ApiClient> client, QString path, QJsonValue body, QByteArray key,
                             std::shared_ptr<QJsonValue> reply)
{
    *reply =
        (co_await client->writeKept("POST", std::move(path), std::move(body), key, isSupplierReturnAnswer))
            .body;
}

// An id of the server's batch record as the server wrote it: a text as text, a number as
// the same number, anything else (none) as null.
void writeId(JsonTextWriter &writer, const QJsonValue &id)
{
    // A text id such as "b-17" is written quoted. A number such as 17 goes through lenientExact
    // and figure, so it is written as a bare number. A number lenientExact cannot read, a bool, an
    // array, an object or a missing id all become null.
    if (id.isString()) {
        const QString text = id.toString();
        writer.value(QStringView(text));
    } else if (const std::optional<ExactAmount> number =
                   id.isDouble() ? json::lenientExact(id) : std::nullopt) {
        writer.figure(*number);
    } else {
        writer.null();
    }
}

} // namespace

ExactAmount batchAvailableQuantity(const QJsonObject &batch)
{
    // A missing or unreadable availableQty falls back to a default-constructed ExactAmount, and
    // the dialog and showSupplierReturnDialog then test that value's sign.
    return json::lenientExact(batch.value(QStringLiteral("availableQty")), ExactAmount());
}

TypedField supplierReturnQuantity(const QString &text, const ExactAmount &available)
{
    // Checks run in order: does the text read as a quantity, is it above zero, is it within what
    // is available. With 10 available, "4" passes with value 4. "0" or "-1" gets the nothing-typed
    // problem, and "12" is refused with available's decimalText in brackets.
    const QString label = QStringLiteral("Quantity");
    const TypedField quantity = readTypedQuantity(label, text);
    if (quantity.problem)
        return quantity;
    if (quantity.value.sign() <= 0)
        return {{}, nothingTypedProblem(label)};
    if (quantity.value > available)
        return {{},
                QStringLiteral("Cannot return more than available (") + available.decimalText()
                    + QLatin1Char(')')};
    return quantity;
}

QByteArray supplierReturnBody(const QJsonObject &batch, const ExactAmount &quantity, const QString &reason)
{
    using namespace Qt::Literals::StringLiterals;
    // The reason is trimmed once and written under both returnReason and remarks, so the two
    // fields always match. Blank input gives an empty text in both.
    const QString trimmed = reason.trimmed();
    JsonTextWriter writer;
    writer.beginObject();
    writer.key("batchId"_L1);
    // Both ids are written in the type the batch object held them in, through writeId, not
    // converted.
    writeId(writer, batch.value(QStringLiteral("id")));
    writer.key("supplierId"_L1);
    writeId(writer, batch.value(QStringLiteral("supplierId")));
    writer.key("quantity"_L1);
    // figure writes the exact amount read from the field, not a floating-point copy of it.
    writer.figure(quantity);
    writer.key("returnReason"_L1);
    writer.value(QStringView(trimmed));
    writer.key("remarks"_L1);
    writer.value(QStringView(trimmed));
    writer.endObject();
    return writer.take();
}

namespace {

// These keys are shared by returnNumberOf and isSupplierReturnAnswer, so the check and the
// messages read the same place.
const QString dataKey = QStringLiteral("data");
const QString returnNumberKey = QStringLiteral("returnNumber");

// The number of the return an answer booked, empty when it gave none.
QString returnNumberOf(const QJsonValue &reply)
{
    // A missing level or a non-text number gives an empty string, because Qt turns a non-object
    // into an empty object and a non-string into an empty string.
    return reply.toObject().value(dataKey).toObject().value(returnNumberKey).toString();
}

} // namespace

// Accepts only a reply flagged as a success whose data is missing, null, or an object whose
// returnNumber is missing, null or text. A reply with data {"returnNumber": 5} is refused, so a
// numeric number is never read as an empty one.
bool isSupplierReturnAnswer(const QJsonValue &reply)
{
    if (!envelope::isFlaggedSuccess(reply))
        return false;
    const QJsonValue data = reply.toObject().value(dataKey);
    if (data.isUndefined() || data.isNull())
        return true;
    if (!data.isObject())
        return false;
    const QJsonValue number = data.toObject().value(returnNumberKey);
    return number.isUndefined() || number.isNull() || number.isString();
}

QString supplierReturnSuccessText(const QJsonValue &reply)
{
    // With no number, the text says only that the return was processed, without a number or a
    // stock adjustment.
    const QString returnNumber = returnNumberOf(reply);
    if (returnNumber.isEmpty())
        return QStringLiteral("Return processed successfully");
    return QStringLiteral("Return ") + returnNumber + QStringLiteral(" recorded. Stock adjusted.");
}

QString supplierReturnBookedText(const QJsonValue &reply, const QString &returned)
{
    // `returned` is the quantity-and-name wording. Number "R9" and returned "4 of Med A" give
    // "Return R9 of 4 of Med A recorded. Stock adjusted."
    const QString returnNumber = returnNumberOf(reply);
    if (returnNumber.isEmpty())
        return QStringLiteral("Return of ") + returned + QStringLiteral(" recorded.");
    return QStringLiteral("Return ") + returnNumber + QStringLiteral(" of ") + returned
           + QStringLiteral(" recorded. Stock adjusted.");
}

SupplierReturnDialog::SupplierReturnDialog(ProviderContainer &container, const MedicineItem &medicine,
                                           const QJsonObject &batch, QWidget *host,
                                           std::function<void()> onReturned)
    : QDialog(host)
    , _container(container)
    , _medicine(medicine)
    , _batch(batch)
    , _available(batchAvailableQuantity(batch))
    , _host(host)
    , _onReturned(std::move(onReturned))
{
    setObjectName(QStringLiteral("supplierReturnDialog"));
    setWindowTitle(QStringLiteral("Supplier Return"));
    setAccessibleName(QStringLiteral("Supplier Return"));
    new OutsideClickCloser(this);

    auto *icon = plainLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::AssignmentReturn, 22, darkRed, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Supplier Return"));
    auto *title = plainLabel(QStringLiteral("Supplier Return"), this);
    title->setObjectName(QStringLiteral("returnTitle"));
    title->setAccessibleName(title->text());
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is 1.25 times the label's default point size, in bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);

    const std::optional<QString> batchNumber = json::scalarText(batch.value(QStringLiteral("batchNumber")));
    auto *medicineLabel =
        labelled(QStringLiteral("Medicine: "), medicine.medicineName, this, "medicineLabel", true);
    auto *batchLabel = labelled(QStringLiteral("Batch: "), batchNumber.value_or(QStringLiteral("\u2014")),
                                this, "batchLabel", true);
    auto *availableLabel = labelled(QStringLiteral("Available Stock: "), wholeQuantityText(_available), this,
                                    "availableLabel", false);
    availableLabel->setStyleSheet(QStringLiteral("color: #64748B;"));

    auto *quantityCaption = plainLabel(QStringLiteral("Return Quantity"), this);
    _quantity = new QLineEdit(this);
    _quantity->setObjectName(QStringLiteral("returnQuantityField"));
    _quantity->setAccessibleName(QStringLiteral("Return Quantity"));
    _quantity->setPlaceholderText(QStringLiteral("Return Quantity"));
    // This is only a hint to input methods. The field takes any text, and supplierReturnQuantity
    // refuses what does not read as a quantity.
    _quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantityCaption->setBuddy(_quantity);
    auto *reasonCaption = plainLabel(QStringLiteral("Reason / Remarks"), this);
    _reason = new QPlainTextEdit(this);
    _reason->setObjectName(QStringLiteral("returnReasonField"));
    _reason->setAccessibleName(QStringLiteral("Reason / Remarks"));
    _reason->setPlaceholderText(QStringLiteral("Reason / Remarks"));
    // Tab moves focus to the next field instead of typing a tab into the reason.
    _reason->setTabChangesFocus(true);
    // The height is two text lines plus 16 pixels for the frame and margins.
    _reason->setFixedHeight(_reason->fontMetrics().lineSpacing() * 2 + 16);
    reasonCaption->setBuddy(_reason);

    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    // Not auto-default, so Cancel never becomes the button that Enter presses. Enter in the
    // quantity field is wired to confirm below.
    _cancel->setAutoDefault(false);
    _confirm = new QPushButton(QStringLiteral("Confirm Return"), this);
    _confirm->setObjectName(QStringLiteral("confirmReturnButton"));
    _confirm->setAccessibleName(QStringLiteral("Confirm Return"));
    _confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: #B71C1C; color: white; border-radius: 6px;"
                       " padding: 6px 14px; font-weight: 600; }"
                       "QPushButton:disabled { background: #E57373; }"));
    // The spinner is a child of the confirm button. setBusy lays it over the whole button and
    // shows it only while busy.
    _spinner = plainLabel(QStringLiteral("\u25CC"), _confirm);
    _spinner->setObjectName(QStringLiteral("confirmSpinner"));
    _spinner->setAccessibleName(QStringLiteral("Working"));
    _spinner->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    _spinner->setAlignment(Qt::AlignCenter);
    _spinner->hide();
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);

    auto *content = new QWidget(this);
    content->setFixedWidth(400);
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(medicineLabel);
    fields->addWidget(batchLabel);
    fields->addWidget(availableLabel);
    fields->addSpacing(8);
    fields->addWidget(quantityCaption);
    fields->addWidget(_quantity);
    fields->addWidget(reasonCaption);
    fields->addWidget(_reason);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addWidget(content);
    layout->addLayout(actions);

    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    connect(_quantity, &QLineEdit::returnPressed, this, [this] { confirm(); });
    // The dialog frees itself once finished. A pointer returned by showSupplierReturnDialog must
    // not be used after that.
    connect(this, &QDialog::finished, this, [this] { deleteLater(); });
}

void SupplierReturnDialog::reject()
{
    // Its outcome needs the dialog: Escape, a click outside and × wait for the answer.
    if (!_busy)
        QDialog::reject();
}

// setBusy clears the button's text while busy so only the spinner glyph shows. The spinner's
// geometry is taken again each time, in case the button has been resized.
void SupplierReturnDialog::setBusy(bool busy)
{
    _busy = busy;
    markDialogWorkUnderWay(this, busy);
    _cancel->setEnabled(!busy);
    _confirm->setEnabled(!busy);
    _confirm->setText(busy ? QString() : QStringLiteral("Confirm Return"));
    _spinner->setGeometry(_confirm->rect());
    _spinner->setVisible(busy);
}

QCoro::Task<void> SupplierReturnDialog::confirm()
{
    // A second Enter or click while a return is on its way is dropped.
    if (_busy)
        co_return;
    const TypedField typed = supplierReturnQuantity(_quantity->text(), _available);
    if (typed.problem) {
        // The problem is shown on the host while it exists, otherwise on the dialog itself. The
        // dialog stays open with its entries.
        NoticeBar::show(_host ? _host.data() : this, *typed.problem, NoticeKind::Error);
        co_return;
    }
    const ExactAmount &quantity = typed.value;
    // The dialog can finish and be deleted during the await. From then on it is touched only
    // through self.
    QPointer<SupplierReturnDialog> self(this);
    setBusy(true);
    // Kept and sent as the text written, so the quantity goes as the figure read.
    const QJsonValue body = keptBody(supplierReturnBody(_batch, quantity, _reason->toPlainText()));
    const QString path =
        QStringLiteral("/medicines/") + QString::number(_medicine.id) + QStringLiteral("/returns");
    // These are copied to locals before the await, so the steps after it never read the dialog's
    // fields.
    ProviderContainer &container = _container;
    const QPointer<QWidget> host = _host;
    const std::function<void()> onReturned = _onReturned;
    const QString medicineName = _medicine.medicineName;
    // The batch is the subject: a return of it that got no answer stays pending for the
    // session, whichever dialog asks for the next one.
    const BookingActions::Booking booking{
        QStringLiteral("supplier-return/%1")
            .arg(json::scalarText(_batch.value(QStringLiteral("id"))).value_or(path)),
        QStringLiteral("The return of %1 of %2").arg(wholeQuantityText(quantity), _medicine.medicineName),
        body};
    const std::shared_ptr<BookingActions> bookings = container.readShared(bookingActionsProvider);
    const std::shared_ptr<ApiClient> client = container.readShared(apiClientProvider);
    // Shared so that postReturn fills it and this frame reads it after run returns, with no
    // pointer to the dialog involved.
    auto reply = std::make_shared<QJsonValue>();
    std::optional<QString> success;
    QString failure;
    // If sent stays false and no failure is written, the booking chose not to send.
    bool sent = false;
    const SentFigures figures(bookings, booking);
    try {
        sent = co_await bookings->run(
            booking, figures.noting([client, path, reply](QByteArray key, QJsonValue sentBody) {
                return postReturn(client, path, std::move(sentBody), std::move(key), reply);
            }));
        // A kept return that went is named by what went, beside the one on screen.
        if (sent && figures.kept() && figures.body())
            success = figures.toldWith(supplierReturnBookedText(
                *reply,
                wholeQuantityText(
                    keptFigure(*figures.body(), QByteArrayLiteral("quantity")).value_or(ExactAmount()))
                    + QStringLiteral(" of ") + medicineName));
        else if (sent)
            success = supplierReturnSuccessText(*reply);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A send whose fate BookingActions cannot confirm gets its text. Any other failure reads
        // "Failed to process return: " plus the exception text, and both are then worded further
        // by server_words and figures.
        failure = figures.toldWith(server_words::toldWith(
            BookingActions::unconfirmedText(error).value_or(QStringLiteral("Failed to process return: ")
                                                            + currentExceptionText(error)),
            error));
    }
    if (!sent && failure.isEmpty()) {
        // Not sent: the clerk looks at the stock as the server has it now.
        if (self)
            self->setBusy(false);
        // onReturned is the reloadBatches passed to showSupplierReturnDialog, and it is called
        // only while the host still exists.
        if (host && onReturned)
            onReturned();
        co_return;
    }
    // With the host gone, nothing is shown, called or refreshed, and only the busy state is
    // cleared.
    if (host) {
        if (success) {
            // A kept return sent in place of the quantity on screen leaves that one to
            // be sent: the dialog stays with it.
            if (self && self->isVisible() && !figures.keptInstead())
                self->accept();
            NoticeBar::show(host, *success, NoticeKind::Success);
            if (onReturned)
                onReturned();
            // The medicine list refreshes after every success, so its stock figures follow the
            // return.
            container.read(medicineListProvider).refresh();
        } else {
            // On failure only the notice is shown, and the dialog keeps its entries for another
            // try.
            NoticeBar::show(host, failure, NoticeKind::Error);
        }
    }
    if (self)
        self->setBusy(false);
}

SupplierReturnDialog *showSupplierReturnDialog(QWidget *host, ProviderContainer &container,
                                               const MedicineItem &medicine, const QJsonObject &batch,
                                               std::function<void()> reloadBatches)
{
    // Zero or negative available stock gives a notice on the host and no dialog, and nullptr is
    // returned.
    if (batchAvailableQuantity(batch).sign() <= 0) {
        NoticeBar::show(host, QStringLiteral("Cannot return a batch with zero available stock."),
                        NoticeKind::Error);
        return nullptr;
    }
    auto *dialog = new SupplierReturnDialog(container, medicine, batch, host, std::move(reloadBatches));
    // show, not exec, so the call returns at once with the dialog still open.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace tessaro
