#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include "features/retail_counter/retail_counter_prompts.h"
#include "features/retail_counter/schedule_dialog.h"

class QWidget;

namespace tessaro {

class RegisterDoctorDialog;
class RetailCounterState;

// The dialogs of the retail counter, window-modal over it: the answers to the questions
// of the counter's rules, and the dialogs the clerk opens (register a doctor, the held
// bills). While the counter is there it answers for its state.
class RetailCounterDialogs : public QObject, public RetailCounterPrompts
{
    Q_OBJECT

public:
    RetailCounterDialogs(RetailCounterState &state, QWidget *host);
    ~RetailCounterDialogs() override;

    // "Register Doctor": the doctor saved goes on the bill. Returns at once.
    void showAddDoctorDialog();
    // "HELD: n": the held bills, to recall or delete. Returns at once.
    void showHeldBillsDialog();
    // The notice of a bill just held, whose "RECALL" brings it back.
    void showHeldNotice(const QString &label);

    // RetailCounterPrompts
    void showScheduleNeeds(DrugSchedule schedule, const QString &medicineName, bool doctorGiven,
                           bool regNoGiven) override;
    QCoro::Task<std::optional<PosCheckoutConfirm>> confirmCheckout(QList<PosReceiptLine> lines,
                                                                   RetailCheckoutAmounts amounts) override;
    QCoro::Task<void> showPrintPreview(SalesReceiptPreviewFields preview) override;
    QCoro::Task<bool> confirmRecall(qsizetype lineCount, QString label) override;

signals:
    // The schedule dialog was answered: the field it names wants the focus.
    void scheduleFieldWanted(ScheduleFocus field);

private:
    QCoro::Task<void> saveDoctor(QPointer<RegisterDoctorDialog> dialog, QByteArray body);

    RetailCounterState &_state;
    QWidget *_host;
};

} // namespace tessaro
