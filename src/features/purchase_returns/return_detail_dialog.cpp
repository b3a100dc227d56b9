/*
 * Builds, in its constructor, a read-only view of one purchase return. It has a dark header with
 * the number, date, status chip and a close glyph, a scrollable body with three info pills,
 * optional remarks and a five-column items grid that ends in a total row, and a footer with a
 * Close button. Every widget is filled once from the record passed in, and nothing here updates
 * them afterwards. Both buttons reject the dialog.
 */
#include "features/purchase_returns/return_detail_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/iso_date_time.h"
#include "shared/widgets/outside_click_closer.h"
#include "features/purchase_returns/return_labels.h"
#include "features/purchase_returns/return_widgets.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Makes one grid cell. Its horizontal alignment is whatever the caller asks, and it is always
// centred vertically. It word-wraps so that a long medicine name makes its row taller rather than
// pushing against the dialog's fixed width. Its accessible name is its own text, which is empty
// for the blank cells of the total row.
QLabel *cell(const QString &text, Qt::Alignment align, const QString &css, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setStyleSheet(css);
    label->setAccessibleName(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The record is copied into the _record member, so record() returns the return as it stood when
// the dialog was built, whatever happens to the caller's copy later.
ReturnDetailDialog::ReturnDetailDialog(const PurchaseReturn &record, QWidget *parent)
    : QDialog(parent)
    , _record(record)
{
    setObjectName(QStringLiteral("returnDetailDialog"));
    setWindowTitle(record.returnNumber);
    setAccessibleName(QStringLiteral("Return ") + record.returnNumber);
    // Only the width is fixed. The height follows the content, up to the cap placed on the scroll
    // area after layout.
    setFixedWidth(640);
    // Not kept in a variable: the closer gets the dialog at construction, and nothing below refers
    // to it again.
    new OutsideClickCloser(this);

    // Header.
    auto *header = new QFrame(this);
    // The header's style sheet selects on this object name, so its dark background and transparent
    // children stay inside this frame and do not cascade into the body.
    header->setObjectName(QStringLiteral("detailHeader"));
    // Its labels and buttons lie on the dark bar, whatever the window's own style says.
    header->setStyleSheet(QStringLiteral("QFrame#detailHeader { background: #1E293B; }"
                                         " QFrame#detailHeader QLabel#detailNumber, QFrame#detailHeader"
                                         " QLabel#detailDate, QFrame#detailHeader QPushButton { background:"
                                         " transparent; }"));
    auto *icon = plainLabel(header);
    // The icon is drawn at the dialog's device pixel ratio, so it stays sharp on high-DPI screens.
    icon->setPixmap(lineIconPixmap(LineIcon::AssignmentReturn, 26, Qt::white, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Return"));
    auto *number = plainLabel(record.returnNumber, header);
    number->setObjectName(QStringLiteral("detailNumber"));
    number->setAccessibleName(record.returnNumber);
    number->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: bold;"));
    auto *date = plainLabel(localDateText(record.returnDate), header);
    date->setObjectName(QStringLiteral("detailDate"));
    date->setAccessibleName(date->text());
    date->setStyleSheet(QStringLiteral("color: #CBD5E1;"));
    auto *titles = new QVBoxLayout;
    titles->addWidget(number);
    titles->addWidget(date);
    auto *closeIcon = new QPushButton(QStringLiteral("\u2715"), header);
    closeIcon->setObjectName(QStringLiteral("closeIconButton"));
    closeIcon->setAccessibleName(QStringLiteral("Close"));
    closeIcon->setToolTip(QStringLiteral("Close"));
    closeIcon->setFlat(true);
    closeIcon->setStyleSheet(QStringLiteral("color: white; font-size: 16px; border: none;"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 20, 20, 20);
    headerRow->addWidget(icon);
    headerRow->addLayout(titles, 1);
    headerRow->addWidget(makeStatusChip(record.status, header));
    headerRow->addWidget(closeIcon);

    // Body.
    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 20, 20, 20);
    bodyLayout->setSpacing(0);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(12);
    // A missing reason and an empty one both show as "-". The supplier is handled differently:
    // only a missing name becomes "Unknown", and an empty name shows as an empty pill.
    const QString reason = record.reason.value_or(QString());
    pills->addWidget(makeInfoPill(QStringLiteral("Supplier"),
                                  record.supplierName.value_or(QStringLiteral("Unknown")), false, body),
                     1);
    pills->addWidget(
        makeInfoPill(QStringLiteral("Reason"), reason.isEmpty() ? QStringLiteral("-") : reason, false, body),
        1);
    pills->addWidget(
        makeInfoPill(QStringLiteral("Total Value"), returnAmountText(record.totalAmount), true, body), 1);
    bodyLayout->addLayout(pills);
    const QString remarks = record.remarks.value_or(QString());
    // The remarks line and the spacing before it are added only when there are remarks, so a
    // return without them leaves no gap above the items heading.
    if (!remarks.isEmpty()) {
        bodyLayout->addSpacing(10);
        auto *remarksLabel = plainLabel(QStringLiteral("Remarks: ") + remarks, body);
        remarksLabel->setObjectName(QStringLiteral("remarksLabel"));
        remarksLabel->setAccessibleName(remarksLabel->text());
        remarksLabel->setWordWrap(true);
        remarksLabel->setStyleSheet(QStringLiteral("color: #64748B; font-style: italic; font-size: 12px;"));
        bodyLayout->addWidget(remarksLabel);
    }
    bodyLayout->addSpacing(16);
    auto *itemsHeading = plainLabel(QStringLiteral("Return Items"), body);
    itemsHeading->setAccessibleName(itemsHeading->text());
    itemsHeading->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    bodyLayout->addWidget(itemsHeading);
    bodyLayout->addSpacing(8);

    auto *frame = new QFrame(body);
    frame->setObjectName(QStringLiteral("itemsFrame"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#itemsFrame { border: 1px solid #E2E8F0; border-radius: 8px; }"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // The stretch factors share spare width 3:2:1:2:2 across ten parts. Medicine gets about three
    // tenths of it and Qty about one tenth.
    const int shares[] = {3, 2, 1, 2, 2};
    for (int column = 0; column < 5; ++column)
        grid->setColumnStretch(column, shares[column]);
    // The heading, item and total rows all use these alignments, so each column lines up from top
    // to bottom.
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                    Qt::AlignRight};
    const QString pad = QStringLiteral("padding: 8px 10px;");
    const QStringList headings{QStringLiteral("Medicine"), QStringLiteral("Batch"), QStringLiteral("Qty"),
                               QStringLiteral("Purchase Price"), QStringLiteral("Return Value")};
    for (int column = 0; column < 5; ++column)
        grid->addWidget(cell(headings.at(column), aligns[column],
                             pad + QStringLiteral("background: #F1F5F9; font-weight: bold; color: #475569;"),
                             frame),
                        0, column);
    // Row 0 holds the headings, so items start at row 1. After the loop this counter equals the
    // item count plus one, which is the total row's index. With no items, the total row sits at
    // row 1.
    int line = 1;
    // Quantities are summed exactly and rounded once, in the total row. Two items of 1.4 each show
    // as 1 and 1, but the total reads 3 (2.8 rounded), not 2.
    ExactAmount quantity;
    for (const PurchaseReturnItem &item : record.items) {
        quantity += item.quantity;
        grid->addWidget(cell(item.medicineName, aligns[0],
                             pad + QStringLiteral("font-size: 13px; font-weight: 600;"), frame),
                        line, 0);
        grid->addWidget(cell(detailBatchText(item.batchNumber, item.expiryDate), aligns[1], pad, frame), line,
                        1);
        grid->addWidget(cell(wholeQuantityText(item.quantity), aligns[2],
                             pad + QStringLiteral("font-weight: bold;"), frame),
                        line, 2);
        grid->addWidget(cell(returnAmountText(item.purchasePrice), aligns[3], pad, frame), line, 3);
        grid->addWidget(cell(returnAmountText(item.returnValue), aligns[4],
                             pad + QStringLiteral("font-weight: bold; color: #DC2626;"), frame),
                        line, 4);
        ++line;
    }
    const QString totalCss = pad + QStringLiteral("background: #FEF2F2; font-weight: bold;");
    grid->addWidget(cell(QStringLiteral("TOTAL"), aligns[0], totalCss, frame), line, 0);
    grid->addWidget(cell(QString(), aligns[1], totalCss, frame), line, 1);
    grid->addWidget(cell(wholeQuantityText(quantity), aligns[2], totalCss, frame), line, 2);
    grid->addWidget(cell(QString(), aligns[3], totalCss, frame), line, 3);
    // The total cell shows the server's totalAmount, not a sum of the item values above it. Its
    // object name lets it be found by name.
    auto *total = cell(returnAmountText(record.totalAmount), aligns[4],
                       totalCss + QStringLiteral("color: #DC2626;"), frame);
    total->setObjectName(QStringLiteral("detailTotal"));
    grid->addWidget(total, line, 4);
    bodyLayout->addWidget(frame);
    bodyLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("detailScroll"));
    scroll->setAccessibleName(QStringLiteral("Return details"));
    // A resizable widget stretches the body to the viewport's width, so the grid fills the dialog
    // instead of keeping its size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);

    // Footer.
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFlat(true);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 0, 20, 16);
    footer->addStretch(1);
    footer->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);
    // As high as its content, up to what the screen offers; the body scrolls beyond.
    scroll->setMinimumHeight(qMin(body->sizeHint().height(), 560));

    // Neither button accepts. Both close the dialog as rejected.
    connect(closeIcon, &QPushButton::clicked, this, &QDialog::reject);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace tessaro
