/*
 * Shows the held bills in a dialog. Each bill gets a row with a numbered badge, its label, its
 * item count and total, and Delete and Recall buttons. The dialog changes nothing itself: a row's
 * button stores the choice and the bill's key in _chosen and accepts, leaving the caller to act.
 * Close rejects and leaves _chosen untouched. With no bills, the dialog shows a note and only the
 * Close button.
 */
#include "features/retail_counter/held_bills_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/rupee_format.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// An outlined text button in the given colour. Its focus rule turns the border to that colour so
// keyboard focus stays visible.
QPushButton *textButton(const QString &label, const QString &objectName, const QColor &colour,
                        QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                       " border-radius: 6px; padding: 4px 10px; font-weight: 600; }"
                       "QPushButton:focus { border-color: %1; }")
            .arg(colour.name(), theme::border.name()));
    return button;
}

} // namespace

HeldBillsDialog::HeldBillsDialog(const QList<HeldBill> &bills, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("heldBillsDialog"));
    setWindowTitle(QStringLiteral("Held Bills"));
    setAccessibleName(QStringLiteral("Held Bills"));
    // At least 400 wide; wider when a large bill's row needs it, never cut.
    setMinimumWidth(400);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    auto *titleRow = new QHBoxLayout;
    auto *icon = plainLabel(this);
    icon->setAccessibleName(QStringLiteral("Held Bills"));
    // The icon is drawn at the window's device pixel ratio so it stays sharp on scaled displays.
    icon->setPixmap(
        lineIconAsIcon(LineIcon::Receipt, theme::warning).pixmap(QSize(22, 22), devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto *title = plainLabel(QStringLiteral("Held Bills"), this);
    title->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    if (bills.isEmpty()) {
        auto *none = plainLabel(QStringLiteral("No held bills."), this);
        none->setObjectName(QStringLiteral("noHeldBills"));
        none->setAccessibleName(none->text());
        none->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
        layout->addWidget(none);
    }
    // Positions count from 1 and set both the badge number and the row's object name, for example
    // heldBillRow1 for the first bill.
    for (int i = 0; i < bills.size(); ++i)
        layout->addWidget(billRow(i + 1, bills[i]));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *close =
        textButton(QStringLiteral("Close"), QStringLiteral("heldBillsClose"), theme::primaryDark, this);
    // Close rejects, so the caller can tell it apart from a Recall or Delete, which accept.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Opens on the first bill's Recall (which asks before it replaces a bill on the
    // counter), never on a Delete that a quick Enter would take.
    auto *firstRecall = findChild<QPushButton *>(QStringLiteral("heldBillRecall"));
    (firstRecall ? firstRecall : close)->setFocus(Qt::OtherFocusReason);
}

// Builds one bill's row as a child of the dialog. Each button captures only the bill's key by
// value, not the HeldBill, so a click does not depend on the list the dialog was given.
QWidget *HeldBillsDialog::billRow(int position, const HeldBill &bill)
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("heldBillRow%1").arg(position));
    row->setAccessibleName(bill.label);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *badge = plainLabel(QString::number(position), row);
    badge->setAccessibleName(badge->text());
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(26, 26);
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 13px; font-weight: 700;")
            .arg(theme::warning.name()));
    layout->addWidget(badge);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A long name ends in an ellipsis (the whole of it a tooltip) rather than squeezing
    // the bill's total beside it.
    auto *label = new ElidedLabel(bill.label, row);
    label->setObjectName(QStringLiteral("heldBillLabel"));
    label->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
    texts->addWidget(label);
    // For a bill of 3 lines, the text is "3 item(s)", a bullet, a rupee sign and amountText of the
    // total. It counts lines, not units.
    const QString summary = QStringLiteral("%1 item(s) \u2022 \u20b9%2")
                                .arg(QString::number(bill.lines.size()), amountText(bill.total()));
    auto *detail = plainLabel(summary, row);
    detail->setObjectName(QStringLiteral("heldBillSummary"));
    detail->setTextFormat(Qt::PlainText);
    detail->setAccessibleName(summary);
    // The summary's minimum width is its full width. A large total widens the dialog rather than
    // being cut, while the label above elides instead.
    detail->setMinimumWidth(detail->sizeHint().width());
    detail->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
    texts->addWidget(detail);
    layout->addLayout(texts, 1);

    const qint64 key = bill.key;
    QPushButton *remove =
        textButton(QStringLiteral("Delete"), QStringLiteral("heldBillDelete"), theme::error, row);
    remove->setAccessibleName(QStringLiteral("Delete held bill ") + bill.label);
    // Delete only records the choice and closes the dialog; the bill is removed by whoever reads
    // _chosen afterwards.
    connect(remove, &QPushButton::clicked, this, [this, key] {
        _chosen = Chosen{Choice::Delete, key};
        accept();
    });
    layout->addWidget(remove);
    // Recall is added after Delete, so it sits at the right end of the row.
    QPushButton *recall =
        textButton(QStringLiteral("Recall"), QStringLiteral("heldBillRecall"), theme::primaryDark, row);
    recall->setAccessibleName(QStringLiteral("Recall held bill ") + bill.label);
    connect(recall, &QPushButton::clicked, this, [this, key] {
        _chosen = Chosen{Choice::Recall, key};
        accept();
    });
    layout->addWidget(recall);
    return row;
}

} // namespace tessaro
