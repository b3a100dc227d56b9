#pragma once

#include <QObject>

#include "features/wholesale_counter/wholesale_counter_prompts.h"

class QWidget;

namespace tessaro {

class WholesaleCounterState;

// The questions of the wholesale counter's rules, asked window-modal over the counter:
// the rate above the MRP, the credit-limit override, and the print preview. While the
// counter is there it answers for its state.
class WholesaleCounterDialogs : public QObject, public WholesaleCounterPrompts
{
    Q_OBJECT

public:
    WholesaleCounterDialogs(WholesaleCounterState &state, QWidget *host);
    ~WholesaleCounterDialogs() override;

    QCoro::Task<bool> confirmRateAboveMrp(QString message) override;
    QCoro::Task<bool> approveCreditOverride(QString title, QString message, bool mayApprove) override;
    QCoro::Task<void> showPrintPreview(SalesReceiptPreviewFields preview) override;

private:
    WholesaleCounterState &_state;
    QWidget *_host;
};

} // namespace tessaro
