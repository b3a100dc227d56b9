#pragma once

#include <optional>

#include <QDialog>

#include <qcoro/qcorotask.h>

namespace tessaro {

class PartyFormField;

// "Update credit limit": one field that opens with the current limit (two decimals).
class CreditLimitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CreditLimitDialog(double currentLimit, QWidget *parent = nullptr);

    // The limit of the last valid "Update".
    std::optional<double> result() const { return _result; }
    void submit();

private:
    PartyFormField *_limitCtrl;
    std::optional<double> _result;
};

// Opens the dialog over `parent` without a nested event loop and completes when it
// closes: with the limit on a valid submit, with none otherwise.
QCoro::Task<std::optional<double>> showCreditLimitDialog(QWidget *parent, double currentLimit);

} // namespace tessaro
