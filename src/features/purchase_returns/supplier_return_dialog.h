#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "base/exact_amount.h"
#include "base/typed_number.h"
#include "features/medicine/medicine_item.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;

namespace tessaro {

class ProviderContainer;

// The most of a batch that may go back: its "availableQty" (lenient), 0 when missing.
ExactAmount batchAvailableQuantity(const QJsonObject &batch);
// The one reading of the typed quantity to return, for its check and the quantity
// sent: whole tablets, as the server books stock, read as every typed quantity is (a
// text that is no such quantity is refused in its words, naming "Quantity"); nothing
// at all: "Quantity must be greater than zero"; more than the batch holds: "Cannot
// return more than available (...)".
TypedField supplierReturnQuantity(const QString &text, const ExactAmount &available);
// The body of POST "/medicines/{id}/returns" as JSON text, in the order the server
// documents: "batchId", "supplierId" (the batch's own, null without one), "quantity" as
// the exact figure given, then the trimmed reason as "returnReason" and again as
// "remarks".
QByteArray supplierReturnBody(const QJsonObject &batch, const ExactAmount &quantity, const QString &reason);
// The server's answer to a return: "success" the JSON true, and "data", when there, the
// return booked, an object whose "returnNumber" is a text when given. Any other 2xx (a
// gateway's "success": false, "{}", the batch list) leaves the return unknown.
bool isSupplierReturnAnswer(const QJsonValue &reply);
// The green notice of a return's answer (see isSupplierReturnAnswer).
QString supplierReturnSuccessText(const QJsonValue &reply);
// The same for a return whose figures were not those on screen (a kept one went in their
// place), naming what went: `returned` is "5 of Amoxil 500".
QString supplierReturnBookedText(const QJsonValue &reply, const QString &returned);

// Goods of one batch going back to the supplier recorded on the batch; every try carries
// the session's key for a return of that batch, kept until the server's answer is known.
// Opened by showSupplierReturnDialog(); it closes on "Cancel", Escape or a press outside
// it, never while its request runs, and after a success.
class SupplierReturnDialog : public QDialog
{
    Q_OBJECT

public:
    // `host` shows the notices; `onReturned` runs after a success while `host` lives.
    SupplierReturnDialog(ProviderContainer &container, const MedicineItem &medicine, const QJsonObject &batch,
                         QWidget *host, std::function<void()> onReturned);

    bool isBusy() const { return _busy; }
    QCoro::Task<void> confirm();
    // Refused while the request runs: its outcome needs the dialog.
    void reject() override;

private:
    void setBusy(bool busy);

    ProviderContainer &_container;
    MedicineItem _medicine;
    QJsonObject _batch;
    ExactAmount _available;
    QPointer<QWidget> _host;
    std::function<void()> _onReturned;
    bool _busy = false;
    QLineEdit *_quantity = nullptr;
    QPlainTextEdit *_reason = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_confirm = nullptr;
    QLabel *_spinner = nullptr;
};

// What the stock page's batch pane calls for a batch's "Return": refuses a batch with
// nothing available with a red notice, else opens the dialog over `host` and gives it
// (nullptr when refused). `reloadBatches` reloads the pane's batches after a return;
// the shared medicine list is refreshed here.
SupplierReturnDialog *showSupplierReturnDialog(QWidget *host, ProviderContainer &container,
                                               const MedicineItem &medicine, const QJsonObject &batch,
                                               std::function<void()> reloadBatches);

} // namespace tessaro
