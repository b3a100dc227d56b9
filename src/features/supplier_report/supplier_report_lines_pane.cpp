#include "features/supplier_report/supplier_report_lines_pane.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "features/supplier_report/supplier_report_lines.h"
#include "features/supplier_report/supplier_report_table_model.h"
#include "features/supplier_report/supplier_report_widgets.h"
#include "shared/theme/palette.h"

namespace tessaro {

using namespace supplier_report_widgets;

namespace {

const QColor slateGrey(0x47, 0x55, 0x69);
const QColor orange(0xEA, 0x58, 0x0C);
constexpr int tableRowHeight = 26;

// A table whose figures take the width they need and whose medicine column takes the
// rest: no column is narrower than its header, a name that does not fit ends in "…"
// (whole in its tooltip and its accessible text), and none is cut before its first
// words. Only when even that is more than the pane gives does the table scroll
// sideways, rather than cut a figure or widen the window. It is as tall as its rows.
class FittedTableView : public QTableView
{
public:
    explicit FittedTableView(QWidget *parent = nullptr)
        : QTableView(parent)
    {
        // One stop of the Tab chain: the arrows walk its cells, Tab goes on past it.
        setTabKeyNavigation(false);
        setTextElideMode(Qt::ElideRight);
    }

    void setModel(QAbstractItemModel *model) override
    {
        QTableView::setModel(model);
        connect(model, &QAbstractItemModel::modelReset, this, &FittedTableView::fit);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTableView::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        if (!model())
            return;
        // Measured in the bold of the sections' style sheet: the header's own font is
        // narrower, and the captions were cut without a sign.
        QFont captionFont = horizontalHeader()->font();
        captionFont.setBold(true);
        const QFontMetrics captions(captionFont);
        const int padding = 16;
        const int columns = model()->columnCount();
        const int medicine = SupplierReportTableModel::MedicineColumn;
        QList<int> widths(columns, 0);
        int figures = 0;
        for (int column = 0; column < columns; ++column) {
            const QString header = model()->headerData(column, Qt::Horizontal).toString();
            widths[column] = captions.horizontalAdvance(header) + padding;
            if (column == medicine)
                continue;
            widths[column] = std::max(widths.at(column), sizeHintForColumn(column));
            if (column == SupplierReportTableModel::DateColumn)
                widths[column] =
                    std::max(widths.at(column),
                             fontMetrics().horizontalAdvance(QStringLiteral("8888-88-88")) + padding);
            figures += widths.at(column);
        }
        // The names take what the figures leave, never less than their first words (24
        // letters): a longer name ends in "…" there.
        int firstWords = 0;
        for (int row = 0; row < model()->rowCount(); ++row)
            firstWords = std::max(firstWords, fontMetrics().horizontalAdvance(
                                                  model()->index(row, medicine).data().toString().left(24)));
        widths[medicine] =
            std::max({widths.at(medicine), firstWords + padding, viewport()->width() - figures});
        for (int column = 0; column < columns; ++column)
            horizontalHeader()->resizeSection(column, widths.at(column));
        const bool sideways = figures + widths.at(medicine) > viewport()->width();
        setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setFixedHeight(horizontalHeader()->sizeHint().height() + model()->rowCount() * tableRowHeight
                       + 2 * frameWidth() + (sideways ? horizontalScrollBar()->sizeHint().height() : 0));
    }
};

QWidget *buildMetric(const QString &caption, const QString &amount, const QColor &colour, QWidget *parent)
{
    auto *metric = new QWidget(parent);
    auto *layout = new QVBoxLayout(metric);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label(caption, metric, QStringLiteral("color: #64748B; font-size: 11px;")));
    QLabel *value = label(
        amount, metric, QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(colour.name()));
    value->setObjectName(caption);
    value->setAccessibleName(caption + QStringLiteral(": ") + amount);
    layout->addWidget(value);
    return metric;
}

} // namespace

SupplierReportLinesPane::SupplierReportLinesPane(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("reportLinesPane"));
    setAccessibleName(QStringLiteral("Report lines"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto *lines = new QWidget(this);
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(20, 16, 20, 16);
    linesLayout->setSpacing(20);
    _summaryCard = new QFrame(lines);
    _summaryCard->setObjectName(QStringLiteral("summaryCard"));
    _summaryCard->setAccessibleName(QStringLiteral("Summary"));
    _summaryCard->setStyleSheet(QStringLiteral(
        "QFrame#summaryCard { background: #F8FAFC; border: 1px solid #E2E8F0; border-radius: 10px; }"));
    _summaryLayout = new QVBoxLayout(_summaryCard);
    _summaryLayout->setContentsMargins(16, 14, 16, 14);
    linesLayout->addWidget(_summaryCard);
    linesLayout->addWidget(buildTableSection(false, QStringLiteral("1. Supplied Items (Purchases)"),
                                             palette::teal700, _purchasesTable, _purchasesModel,
                                             _purchasesEmpty));
    linesLayout->addWidget(buildTableSection(true,
                                             QStringLiteral("2. Returned Items (Returns & Cancellations)"),
                                             darkRed, _returnsTable, _returnsModel, _returnsEmpty));
    linesLayout->addStretch(1);
    setWidget(lines);
}

QWidget *SupplierReportLinesPane::buildTableSection(bool returns, const QString &title, const QColor &colour,
                                                    QTableView *&view, SupplierReportTableModel *&model,
                                                    QLabel *&empty)
{
    auto *section = new QWidget(this);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(label(
        title, section, QStringLiteral("color: %1; font-weight: bold; font-size: 14px;").arg(colour.name())));
    model = new SupplierReportTableModel(returns, section);
    view = new FittedTableView(section);
    view->setObjectName(returns ? QStringLiteral("returnsTable") : QStringLiteral("purchasesTable"));
    view->setAccessibleName(title);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(tableRowHeight);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStyleSheet(
        QStringLiteral(
            "QHeaderView::section { background: rgba(%1, %2, %3, 25); font-weight: bold; border: none;"
            " padding: 4px; }")
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue()));
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    if (auto *corner = view->findChild<QAbstractButton *>())
        corner->setAccessibleName(title);
    // Each table is as tall as its rows; the pane around them scrolls.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(view);
    empty =
        label(QStringLiteral("No transactions recorded in this date range."), section,
              QStringLiteral("color: #64748B; border: 1px solid #E2E8F0; border-radius: 6px; padding: 16px;"),
              returns ? QStringLiteral("returnsEmptyText") : QStringLiteral("purchasesEmptyText"));
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty);
    return section;
}

void SupplierReportLinesPane::fitTable(QTableView *view, QLabel *empty, int rows)
{
    // The view sizes itself to its rows as its model resets.
    view->setVisible(rows > 0);
    empty->setVisible(rows == 0);
}

void SupplierReportLinesPane::showReport(const SupplierItemsReport &report, const QString &supplierName)
{
    const SupplierReportSummary &summary = report.summary;
    const SupplierReportLines lines = SupplierReportLines::of(report);

    // The card's content is made anew for each report; the old one goes at once, so
    // nothing of an earlier report stays findable.
    delete _summaryContent;
    _summaryContent = new QWidget(_summaryCard);
    auto *content = new QVBoxLayout(_summaryContent);
    content->setContentsMargins(0, 0, 0, 0);
    _summaryLayout->addWidget(_summaryContent);
    // The card names the supplier as the tab passed it; the totals are the server's.
    QLabel *name = label(supplierName, _summaryContent, QStringLiteral("font-size: 18px; font-weight: bold;"),
                         QStringLiteral("summaryName"));
    QLabel *contact = label(
        QStringLiteral("GSTIN: ") + summary.gstNumber + QStringLiteral(" \u00B7 Mobile: ") + summary.phone,
        _summaryContent, QStringLiteral("color: #475569;"), QStringLiteral("summaryContact"));
    QLabel *address = label(QStringLiteral("Address: ") + summary.address, _summaryContent,
                            QStringLiteral("color: #475569;"), QStringLiteral("summaryAddress"));
    address->setWordWrap(true);
    content->addWidget(name);
    content->addWidget(contact);
    content->addWidget(address);
    content->addWidget(divider(_summaryContent));
    auto *metrics = new QHBoxLayout;
    metrics->addWidget(buildMetric(QStringLiteral("Total Purchases"),
                                   supplierReportMoney(summary.totalPurchaseValue), palette::teal700,
                                   _summaryContent),
                       1);
    metrics->addWidget(buildMetric(QStringLiteral("Total Returns"),
                                   supplierReportMoney(summary.totalReturnValue), darkRed, _summaryContent),
                       1);
    metrics->addWidget(buildMetric(QStringLiteral("Net Purchase Value"),
                                   supplierReportMoney(summary.netPurchaseValue), slateGrey, _summaryContent),
                       1);
    metrics->addWidget(buildMetric(QStringLiteral("Outstanding Dues"),
                                   supplierReportMoney(summary.outstandingBalance), orange, _summaryContent),
                       1);
    content->addLayout(metrics);

    _purchasesModel->setLines(lines.purchases, lines.purchasesRoundOff);
    _returnsModel->setLines(lines.returns, lines.returnsRoundOff);
    fitTable(_purchasesTable, _purchasesEmpty, _purchasesModel->rowCount());
    fitTable(_returnsTable, _returnsEmpty, _returnsModel->rowCount());
}

} // namespace tessaro
