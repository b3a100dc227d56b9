/*
 * Shows the footer under the retail grid in three columns separated by vertical lines. The first
 * column describes the line added last, the second holds the MRP value, amount and balance, and
 * the third holds the bill's totals. The constructor only builds empty labels. render() rewrites
 * every label from the bill's fields on each call, taking the figures from posTotals over all
 * lines. When unreadableFigure reports a cell, render() shows a dash in place of the total and
 * names that cell in a red label below the totals.
 */
#include "features/retail_counter/retail_counter_footer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/medicine/medicine_expiry.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_fields.h"
#include "features/retail_counter/retail_counter_look.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"

namespace tessaro {

RetailCounterFooter::RetailCounterFooter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("posFooter"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#posFooter { %1 }").arg(posPanelStyle()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);

    // Each column is a vertical stack. The stretches 5, 3 and 4 split the footer's width between
    // the three columns.
    auto column = [&](int stretch) {
        auto *panel = new QVBoxLayout;
        panel->setSpacing(4);
        layout->addLayout(panel, stretch);
        return panel;
    };
    auto separator = [&] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
        layout->addWidget(line);
    };
    // The caption sits on the left, and the value takes the rest of the row, right-aligned. The
    // value label is returned so render() can fill it.
    auto figure = [&](QVBoxLayout *panel, const QString &caption, const QString &objectName) {
        auto *row = new QHBoxLayout;
        row->addWidget(posLabel(caption, this));
        QLabel *value = posLabel(QString(), this, objectName);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value, 1);
        panel->addLayout(row);
        return value;
    };

    QVBoxLayout *linePanel = column(5);
    // A long name or batch ends in an ellipsis, the whole line in its tooltip.
    _lineItem = new ElidedLabel(QString(), this);
    _lineItem->setObjectName(QStringLiteral("posLineItem"));
    _lineBatch = new ElidedLabel(QString(), this);
    _lineBatch->setObjectName(QStringLiteral("posLineBatch"));
    _lineExpiry = new ElidedLabel(QString(), this);
    _lineExpiry->setObjectName(QStringLiteral("posLineExpiry"));
    for (QLabel *label : {_lineItem, _lineBatch, _lineExpiry})
        linePanel->addWidget(label);
    linePanel->addStretch(1);
    separator();
    QVBoxLayout *valuePanel = column(3);
    _mrpValue = figure(valuePanel, QStringLiteral("MRP Value :"), QStringLiteral("posMrpValue"));
    _amount = figure(valuePanel, QStringLiteral("Amount    :"), QStringLiteral("posAmount"));
    _balance = figure(valuePanel, QStringLiteral("Balance   :"), QStringLiteral("posBalance"));
    valuePanel->addStretch(1);
    separator();
    QVBoxLayout *totalsPanel = column(4);
    _valueOfGoods =
        figure(totalsPanel, QStringLiteral("VALUE OF GOODS :"), QStringLiteral("posValueOfGoods"));
    _discount = figure(totalsPanel, QStringLiteral("DISCOUNT       :"), QStringLiteral("posDiscount"));
    _tax = figure(totalsPanel, QStringLiteral("GST%           :"), QStringLiteral("posTax"));
    _total = figure(totalsPanel, QStringLiteral("TOTAL AMOUNT   :"), QStringLiteral("posTotal"));
    _unreadable = new ElidedLabel(QString(), this);
    _unreadable->setObjectName(QStringLiteral("posUnreadableFigure"));
    _unreadable->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(theme::error.name()));
    // Plain text, so a cell's typed text is never read as markup.
    _unreadable->setTextFormat(Qt::PlainText);
    _unreadable->hide();
    totalsPanel->addWidget(_unreadable);
}

void RetailCounterFooter::render(const RetailCounterFields &retail)
{
    const QList<PosCartLine> &lines = retail.cartLines;
    // With an empty bill only the item caption remains.
    if (lines.isEmpty()) {
        setPosLabelText(_lineItem, QStringLiteral("Item    : "));
        setPosLabelText(_lineBatch, QString());
        setPosLabelText(_lineExpiry, QString());
    } else {
        const PosCartLine &last = lines.last();
        const MedicineItem &medicine = last.medicine;
        // Stock is counted in tabs. Strips are whole packs, found by flooring the tabs over the
        // pack size: 25 tabs with a pack of 10 reads "2 strips / 25 tabs".
        const ExactAmount available = last.available();
        setPosLabelText(_lineItem, QStringLiteral("Item    : ") + medicine.medicineName + QLatin1Char(' ')
                                       + medicine.genericName.value_or(QString()));
        setPosLabelText(_lineBatch, QStringLiteral("Batch   : ") + medicine.batchNumber.value_or(QString()));
        setPosLabelText(
            _lineExpiry,
            QStringLiteral("Expiry  : %1     Stock: %2 strips / %3 tabs")
                .arg(formatExpiry(medicine.expiryDate),
                     wholeNumberText((available / ExactAmount(medicine.packSize())).floor()),
                     wholeNumberText(available)));
    }
    // MRP value, balance, goods, discount and tax are shown even while a cell is unreadable; only
    // the amount and total give way.
    const PosTotals totals = posTotals(lines);
    setPosLabelText(_mrpValue, amountText(totals.mrpValue));
    setPosLabelText(_balance, amountText(totals.balance));
    // What the customer saves shows in green.
    const bool saving = totals.balance > 0;
    // The style sheet is set only when the saving state flips, or on the first render while the
    // sheet is still empty. A balance going from 0 to 12 turns it green once, and later renders
    // with a positive balance leave it alone.
    if (_balance->property("saving").toBool() != saving || _balance->styleSheet().isEmpty()) {
        _balance->setProperty("saving", saving);
        _balance->setStyleSheet(
            QStringLiteral("color: %1;").arg(saving ? theme::success.name() : QStringLiteral("black")));
    }
    setPosLabelText(_valueOfGoods, amountText(totals.valueOfGoods));
    setPosLabelText(_discount, amountText(totals.discount));
    setPosLabelText(_tax, amountText(totals.tax));
    // No total stands for a bill one of whose cells is no figure: the bill key refuses it
    // until the cell is mended.
    const std::optional<QString> unreadable = unreadableFigure(lines);
    const QString noTotal = QStringLiteral("—");
    // Amount and Total show the same figure.
    setPosLabelText(_amount, unreadable ? noTotal : amountText(totals.total));
    setPosLabelText(_total, unreadable ? noTotal : amountText(totals.total));
    setPosLabelText(_unreadable, unreadable.value_or(QString()));
    // The red label shows only while some cell holds no figure.
    _unreadable->setVisible(unreadable.has_value());
}

} // namespace tessaro
