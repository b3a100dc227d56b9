#pragma once

#include <optional>

#include <QDialog>

#include <qcoro/qcorotask.h>

#include "base/exact_amount.h"

namespace tessaro {

class PartyFormField;

// "Update credit limit": one field that opens with the current limit (two decimals).
class CreditLimitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CreditLimitDialog(const ExactAmount &currentLimit, QWidget *parent = nullptr);

    // The limit of the last valid "Update", as typed.
    std::optional<ExactAmount> result() const { return _result; }
    void submit();

private:
    PartyFormField *_limitCtrl;
    std::optional<ExactAmount> _result;
};

// Opens the dialog over `parent` without a nested event loop and completes when it
// closes: with the limit on a valid submit, with none otherwise.
QCoro::Task<std::optional<ExactAmount>> showCreditLimitDialog(QWidget *parent, ExactAmount currentLimit);

} // namespace tessaro
