/*
 * Shows a frameless, opaque box with a bold caption and a busy progress bar over a page while
 * invoices load. showOver builds it, marks it to be deleted once closed and opens it without
 * blocking, so the caller gets the pointer back at once and keeps loading. When the work ends the
 * caller calls finish, which closes it as accepted; Escape closes it as rejected instead, and
 * either close deletes it.
 */
#include "features/customer_console/invoice_waiting_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

InvoiceWaitingDialog::InvoiceWaitingDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("invoiceWaitingDialog"));
    setAccessibleName(QStringLiteral("Loading invoice"));
    setWindowFlag(Qt::FramelessWindowHint);
    // Opaque, with words: without a compositor a see-through window shows as a black
    // bar that says nothing.
    setStyleSheet(QStringLiteral("QDialog#invoiceWaitingDialog { background: %1; border: 1px solid %2; }")
                      .arg(theme::surface.name(), theme::border.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(10);
    auto *words = plainLabel(QStringLiteral("Loading invoice…"), this);
    words->setObjectName(QStringLiteral("invoiceWaitingText"));
    words->setAccessibleName(words->text());
    words->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
    column->addWidget(words, 0, Qt::AlignCenter);
    auto *ring = new QProgressBar(this);
    ring->setObjectName(QStringLiteral("invoiceWaitingRing"));
    ring->setAccessibleName(QStringLiteral("Loading"));
    // A range of 0 to 0 puts the bar in its busy mode, moving with no value, since loading reports
    // no progress to show.
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setFixedSize(160, 8);
    column->addWidget(ring, 0, Qt::AlignCenter);
}

InvoiceWaitingDialog *InvoiceWaitingDialog::showOver(QWidget *parent)
{
    auto *dialog = new InvoiceWaitingDialog(parent);
    // Set before open so that every close, whether by finish or by Escape, deletes the dialog; the
    // returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void InvoiceWaitingDialog::finish()
{
    QDialog::done(QDialog::Accepted);
}

} // namespace tessaro
