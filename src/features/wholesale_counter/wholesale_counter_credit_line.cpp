/*
 * Lays out the chosen buyer's credit as one row: outstanding, credit limit and available credit
 * split by muted bars, a warning block that appears when this invoice goes past the limit, a
 * stretch, and the last purchase at the right edge. The constructor only builds the widgets.
 * render() fills them from the fields and the current totals each time the counter redraws, and
 * hides the whole row while no buyer record is set. Every label's accessible name is copied from
 * its text so a screen reader reads the figures themselves.
 */
#include "features/wholesale_counter/wholesale_counter_credit_line.h"

#include <QHBoxLayout>
#include <QLabel>

#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "features/wholesale_counter/wholesale_counter_fields.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Colour for the available-credit figure when it is zero or above; below zero it turns to the
// theme's error colour.
const QColor creditGreen{0x15, 0x80, 0x3d};

// The bar's accessible name is "separator", so a screen reader does not read out a bare "|"
// between figures.
QLabel *separator(QWidget *parent)
{
    auto *bar = plainLabel(QStringLiteral("|"), parent);
    bar->setAccessibleName(QStringLiteral("separator"));
    bar->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    return bar;
}

} // namespace

WholesaleCounterCreditLine::WholesaleCounterCreditLine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("b2bCreditLine"));
    setAccessibleName(QStringLiteral("Buyer credit"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Every figure label gets the same plain-text, semibold style; render() later replaces the
    // available-credit style with its coloured one.
    const auto figure = [this](const QString &objectName) {
        auto *label = plainLabel(this);
        label->setObjectName(objectName);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
        return label;
    };
    _outstanding = figure(QStringLiteral("b2bOutstanding"));
    _creditLimit = figure(QStringLiteral("b2bCreditLimit"));
    _availableCredit = figure(QStringLiteral("b2bAvailableCredit"));
    row->addWidget(_outstanding);
    row->addWidget(separator(this));
    row->addWidget(_creditLimit);
    row->addWidget(separator(this));
    row->addWidget(_availableCredit);

    // Icon and text sit in one container, so a single setVisible shows or hides the whole warning.
    _exceeded = new QWidget(this);
    _exceeded->setObjectName(QStringLiteral("b2bCreditExceeded"));
    auto *warning = new QHBoxLayout(_exceeded);
    warning->setContentsMargins(8, 0, 0, 0);
    warning->setSpacing(4);
    auto *icon = plainLabel(_exceeded);
    icon->setAccessibleName(QStringLiteral("Warning"));
    icon->setPixmap(lineIconAsIcon(LineIcon::Warning, theme::error).pixmap(QSize(16, 16)));
    warning->addWidget(icon);
    _exceededText = plainLabel(_exceeded);
    _exceededText->setObjectName(QStringLiteral("b2bCreditExceededText"));
    _exceededText->setTextFormat(Qt::PlainText);
    _exceededText->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::error.name()));
    warning->addWidget(_exceededText);
    row->addWidget(_exceeded);
    // The stretch pushes the last-purchase note to the right edge of the row.
    row->addStretch(1);

    _lastPurchase = plainLabel(this);
    _lastPurchase->setObjectName(QStringLiteral("b2bLastPurchase"));
    _lastPurchase->setTextFormat(Qt::PlainText);
    _lastPurchase->setStyleSheet(
        QStringLiteral("font-size: 11px; font-style: italic; color: %1;").arg(theme::textMuted.name()));
    row->addWidget(_lastPurchase);
}

void WholesaleCounterCreditLine::render(const WholesaleCounterFields &fields, const WholesaleTotals &totals)
{
    // With no buyer record the row is hidden and the labels keep their old texts unseen until the
    // next buyer's figures arrive.
    setVisible(fields.b2bCustomer.has_value());
    if (!fields.b2bCustomer)
        return;
    _outstanding->setText(QStringLiteral("Outstanding: ₹") + amountText(fields.b2bOutstanding));
    _creditLimit->setText(QStringLiteral("Credit Limit: ₹") + amountText(fields.b2bCreditLimit));
    _availableCredit->setText(QStringLiteral("Available Credit: ₹") + amountText(fields.b2bAvailableCredit));
    // Colour follows the sign: 0 or 1,200 shows green, -500 shows the error colour.
    _availableCredit->setStyleSheet(
        QStringLiteral("font-weight: 700; color: %1;")
            .arg((fields.b2bAvailableCredit.sign() >= 0 ? creditGreen : theme::error).name()));
    // The excess text is set even while the warning is hidden, where after minus the limit may be
    // zero or negative; only its visibility follows exceedsCreditLimit.
    const ExactAmount after = outstandingAfter(fields.b2bOutstanding, totals.totalPayable);
    _exceeded->setVisible(exceedsCreditLimit(fields.b2bOutstanding, totals.totalPayable, fields.b2bCreditLimit));
    _exceededText->setText(QStringLiteral("Credit limit exceeded by ₹")
                           + amountText(after - fields.b2bCreditLimit));
    // The note shows only when a last invoice number exists; a missing date or amount falls back
    // to an empty string or a default amount instead of dropping the text.
    _lastPurchase->setVisible(fields.b2bLastInvoiceNumber.has_value());
    if (fields.b2bLastInvoiceNumber) {
        _lastPurchase->setText(
            QStringLiteral("Last Purchase: Inv ") + *fields.b2bLastInvoiceNumber + QStringLiteral(" on ")
            + serverDateText(fields.b2bLastInvoiceDate.value_or(QString())) + QStringLiteral(" (₹")
            + amountText(fields.b2bLastInvoiceAmount.value_or(ExactAmount())) + QLatin1Char(')'));
    }
    // Runs after every setText so the names match the texts just set; a hidden last-purchase label
    // keeps the name of the buyer shown before.
    for (QLabel *label : {_outstanding, _creditLimit, _availableCredit, _exceededText, _lastPurchase})
        label->setAccessibleName(label->text());
}

} // namespace tessaro
