#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "features/billing/lookup_item.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/pos_checkout_dialog.h"

class QWidget;

namespace tessaro {

class RetailCounterState;
class RegisterDoctorDialog;

// What the retail counter does with the bill in its state beyond editing its lines:
// the patient and doctor of the header, the checkout and the saving (or queueing) of
// the sale, a new bill, and the held bills. It lives with the counter's state, not with
// the counter's page, so a sale being saved still ends properly when the clerk leaves
// the page meanwhile; the page only lends it a parent for its dialogs.
class RetailSaleFlow : public QObject
{
    Q_OBJECT

public:
    // The one flow of the counter's state, made on first use.
    static RetailSaleFlow &of(RetailCounterState &state);

    // Dialogs and notices open over `host` (the counter on show).
    void setDialogHost(QWidget *host);

    // The options of the Patient and Doctor fields for `text`.
    QList<LookupItem> patientOptions(const QString &text) const;
    QList<LookupItem> doctorOptions(const QString &text) const;
    // An option taken from the list: its id goes on the bill, its label without the
    // phone part in the field.
    void choosePatient(const LookupItem &customer);
    void chooseDoctor(const LookupItem &doctor);
    // The field lost the focus: its text decides the patient or the doctor.
    void leavePatientField();
    void leaveDoctorField();
    // "Register Doctor": saves the doctor, reloads the lookups and puts the new doctor on
    // the bill. Returns at once.
    void showAddDoctorDialog();

    // The bill command: the checkout over the bill's valid lines, then the sale.
    QCoro::Task<void> openPosCheckout();
    // Saves (or queues) the sale of `lines` as the checkout confirmed it, opens the print
    // preview when the store prints on save, and starts a new bill.
    QCoro::Task<void> completePosSale(PosCheckoutConfirm confirm, QList<PosCartLine> lines);
    // A new bill: no lines, the walk-in patient, the focus in the Patient field.
    void clearPosBill();

    // "HOLD": parks the bill with a notice whose "RECALL" brings it back.
    void holdPosBill();
    // "HELD: n": the held bills dialog. Returns at once.
    void showHeldBillsDialog();
    // Recalls the held bill, asking first when the counter holds a bill of its own.
    QCoro::Task<void> recallHeldBill(qint64 key);
    void deleteHeldBill(qint64 key);

signals:
    // The keyboard focus belongs in the Patient field (a new bill, a held one).
    void patientFocusWanted();
    // The keyboard focus belongs back at the cart (a sale the server refused or that
    // could not be saved stays there to be corrected).
    void cartFocusWanted();

private:
    explicit RetailSaleFlow(RetailCounterState &state);

    QCoro::Task<void> saveDoctor(QPointer<RegisterDoctorDialog> dialog, QJsonObject body);
    void doRecallHeldBill(qint64 key);
    void showMessage(const QString &text);
    QWidget *dialogHost() const;

    RetailCounterState &_state;
    QPointer<QWidget> _host;
    // The checkout is open: a second bill command does not open another.
    bool _checkingOut = false;
};

} // namespace tessaro
