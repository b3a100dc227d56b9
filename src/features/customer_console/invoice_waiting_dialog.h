#pragma once

#include <QDialog>

namespace tessaro {

// A centred progress ring over the page while invoices load. The flow that opened it
// closes it; Escape closes it too and cancels that flow, so a reply that never comes
// never keeps the clerk waiting.
class InvoiceWaitingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit InvoiceWaitingDialog(QWidget *parent = nullptr);

    // Opens it window-modal and returns at once; it is deleted once closed.
    static InvoiceWaitingDialog *showOver(QWidget *parent);
    void finish();
};

} // namespace tessaro
