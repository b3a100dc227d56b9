/*
 * Checks that the client fits a counter PC's 1366-pixel-wide screen when it is filled with long
 * names, large sums and dates. Pages are checked in a ShellFixture shell resized to counterScreen.
 * Dialogs are checked in CounterWindow, a signed-in HostWindow at counterWindow, whose server is
 * scripted with long parties, stock and returns. Before measuring, each check flushes posted
 * layout requests so that a page's growth shows. The checks collect readable fault lines: controls
 * clipped by their ancestors, label text wider than its room, stock and report figures wider than
 * their columns or past the table's edge, and dialogs larger than the screen. Each dialog row
 * holds a capture-less DialogOpener that drives the window to its dialog.
 */
#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>

#include "app/host_window.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/customer_console/payment_receipt_dialog.h"
#include "features/customers/customer_screen.h"
#include "features/customers/customer_view.h"
#include "features/medicine/medicine_item.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/medicine_stock/stock_row_delegate.h"
#include "features/medicine_stock/stock_side_pane.h"
#include "features/medicine_stock/stock_table_model.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "features/purchase_returns/return_fixtures.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/session/page_registry.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/navigator.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// 1366x768, less a title bar and a task bar: the screen most counter PCs have.
const QSize counterScreen(1366, 700);

// Buttons, line edits and combo boxes always count. Labels count only when they hold text, so
// empty and picture-only labels are left out. Any other widget never counts.
bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget))
        return true;
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && !label->text().isEmpty();
}

// The part of `widget` its parents leave on show, left to right, in its own
// coordinates; whole when a parent on the way scrolls sideways.
QRect shownPart(const QWidget *widget, const QWidget *top)
{
    // Only the horizontal extent is clipped. Each ancestor's rect is moved into the widget's
    // coordinates by the offset gathered so far. For example, a 100 px widget at x 1300 in a 1366
    // px parent gets offset 1300. The parent then spans -1300..65 in the widget's coordinates, so
    // 0..65, 66 px, shows.
    QRect shown = widget->rect();
    QPoint offset(0, 0);
    // Walks up to `top` or to a widget with no parent. The widget's own position is added before
    // its parent is looked at, so the offset is always in the parent's coordinates.
    for (const QWidget *w = widget; w && w != top; w = w->parentWidget()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        // A sideways-scrolling area's viewport can bring the widget into view, so nothing above it
        // counts as cutting.
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
            area && area->viewport() == parent && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            return shown;
        const QRect parentInWidget = parent->rect().translated(-offset);
        shown.setLeft(std::max(shown.left(), parentInWidget.left()));
        shown.setRight(std::min(shown.right(), parentInWidget.right()));
    }
    return shown;
}

// The controls that run past an edge of what holds them, with how much of them shows.
QStringList cutControls(QWidget *shell)
{
    QStringList cut;
    // findChildren searches recursively, so controls nested at any depth are checked.
    for (QWidget *widget : shell->findChildren<QWidget *>()) {
        // Hidden controls and slivers of 2 px or less are skipped.
        if (!isControl(widget) || !widget->isVisibleTo(shell) || widget->width() <= 2)
            continue;
        // A label's own text runs past its width without a sign.
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->pixmap().isNull()) {
            const int room = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent();
            const QStringList words = label->wordWrap()
                                          ? label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                          : QStringList{label->text()};
            for (const QString &word : words) {
                if (label->textFormat() != Qt::RichText && label->fontMetrics().horizontalAdvance(word) > room + 1)
                    cut << QStringLiteral("QLabel %1 \"%2\" is cut to %3").arg(label->objectName(), word, QString::number(room));
            }
        }
        const QRect shown = shownPart(widget, shell);
        // A clip of 1 px is tolerated. The shown width is clamped at 0 in the message, since a
        // widget clipped away entirely gives an empty or negative width.
        if (shown.width() < widget->width() - 1) {
            const auto *label = qobject_cast<const QLabel *>(widget);
            cut << QStringLiteral("%1 %2 \"%3\" shows %4 of %5")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                            label ? label->text().left(30) : widget->accessibleName(),
                            QString::number(std::max(0, shown.width())), QString::number(widget->width()));
        }
    }
    return cut;
}

// The prices, batch counts and dates of the stock table's rows on show that their columns
// cut.
QStringList cutStockFigures(QWidget *shell)
{
    QStringList cut;
    // Only stock tables that are shown are checked.
    for (auto *table : shell->findChildren<QTableView *>(QStringLiteral("stockTable"))) {
        if (!table->isVisible())
            continue;
        const QHeaderView *header = table->horizontalHeader();
        // Every row of the model is checked, whether or not it is scrolled into view vertically.
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            for (int column : {int(StockTableModel::PriceColumn), int(StockTableModel::BatchesColumn),
                               int(StockTableModel::ExpiryColumn)}) {
                const QString text = table->model()->index(row, column).data().toString();
                // The delegate's own measure of the width this text needs in this column, compared
                // with the column's current size.
                const int wanted = StockRowDelegate::widthToShow(column, text, table->font());
                if (wanted > header->sectionSize(column))
                    cut << QStringLiteral("stock table \"%1\" needs %2 of %3")
                               .arg(text, QString::number(wanted), QString::number(header->sectionSize(column)));
                // Wide enough, but past the table's edge until it is scrolled sideways.
                const int end = header->sectionViewportPosition(column) + header->sectionSize(column);
                if (end > table->viewport()->width())
                    cut << QStringLiteral("stock table \"%1\" ends at %2 past the edge at %3")
                               .arg(text, QString::number(end), QString::number(table->viewport()->width()));
            }
        }
    }
    return cut;
}

// The figures of the report tables on show that their cells cut, or that lie past the
// table's edge: invoice numbers, dates and times, GSTINs, quantities and money. A cell
// elides its text to the room the style leaves for it, which is measured here.
QStringList cutReportFigures(QWidget *shell)
{
    // Only columns with these captions are checked; names and other text columns are allowed to
    // elide.
    static const QStringList figureCaptions{
        "Invoice No", "Date",         "GSTIN",     "Taxable Val", "CGST",       "SGST",     "IGST",
        "Total GST",  "Gross Amount", "Stock Qty", "Expiry",      "Cost Value", "MRP Value"};
    QStringList cut;
    for (auto *table : shell->findChildren<QTableView *>(QStringLiteral("reportTable"))) {
        if (!table->isVisible())
            continue;
        const QAbstractItemModel *model = table->model();
        // Qt's common style pads item text on each side by the focus-frame margin plus one pixel,
        // so that padding is added to the text's own width.
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            if (!figureCaptions.contains(caption))
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, column);
                // Builds the option as the view would paint the cell, so the style's text rect
                // matches what is drawn.
                QStyleOptionViewItem option;
                option.initFrom(table->viewport());
                option.widget = table;
                option.features = QStyleOptionViewItem::HasDisplay;
                option.text = index.data().toString();
                // A font from the model is resolved against the table's font, so attributes it
                // does not set are inherited.
                option.font = index.data(Qt::FontRole).isValid()
                                  ? index.data(Qt::FontRole).value<QFont>().resolve(table->font())
                                  : table->font();
                option.fontMetrics = QFontMetrics(option.font);
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                // The cell's rect in viewport coordinates, already shifted by any horizontal
                // scroll.
                option.rect = table->visualRect(index);
                const QRect room =
                    table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, table);
                // For example, text 100 px wide with a 3 px margin needs 106 px of the text rect.
                const int needed = option.fontMetrics.horizontalAdvance(option.text) + 2 * margin;
                if (needed > room.width())
                    cut << QStringLiteral("%1 \"%2\" needs %3 of %4")
                               .arg(caption, option.text, QString::number(needed),
                                    QString::number(room.width()));
                // The viewport's last pixel is at width − 1, so a right edge at width or beyond
                // lies outside it.
                if (option.rect.right() >= table->viewport()->width())
                    cut << QStringLiteral("%1 \"%2\" lies past the table's edge").arg(caption, option.text);
            }
        }
    }
    return cut;
}

// A sales, a GST and a stock report with numbers, names and sums as long as a
// distributor's year holds.
void scriptLongReports(FakeHttpServer &server)
{
    // Twelve invoices are written into both registers. Numbers are zero-padded to six digits, so i
    // = 0 gives "INV/2026-27/000100". Odd rows are b2b and even rows are b2c. Every third stock
    // row holds 4 instead of 123456, so short and long quantities sit side by side.
    QJsonArray invoices, gstInvoices, medicines;
    for (int i = 0; i < 12; ++i) {
        const QString number = QStringLiteral("INV/2026-27/%1").arg(100 + i, 6, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("Sri Venkateshwara Medical and General Stores %1").arg(i);
        invoices.append(QJsonObject{{"invoice_number", number},
                                    {"date", "2026-12-16T03:59:00.000Z"},
                                    {"customer_name", name},
                                    {"invoice_type", i % 2 ? "b2b_tax" : "b2c_retail"},
                                    {"payment_mode", "bank_transfer"},
                                    {"taxable_value", 1234567.89},
                                    {"total_gst", 222222.22},
                                    {"gross_total", 14567890.11}});
        gstInvoices.append(QJsonObject{{"invoice_number", number},
                                       {"date", "2026-12-16T03:59:00.000Z"},
                                       {"customer_name", name},
                                       {"customer_gstin", "29ABCDE1234F1Z5"},
                                       {"taxable_value", 1234567.89},
                                       {"cgst_amount", 111111.11},
                                       {"sgst_amount", 111111.11},
                                       {"igst_amount", 0},
                                       {"total_gst", 222222.22},
                                       {"gross_total", 14567890.11}});
        medicines.append(
            QJsonObject{{"medicine_name", "Augmentin Duo 625 mg Tablets (Amoxycillin + Clavulanic Acid)"},
                        {"category", "Antibiotics and Anti-infectives"},
                        {"stock_qty", i % 3 ? 123456 : 4},
                        {"earliest_expiry", "2027-09-15T00:00:00.000Z"},
                        {"stock_value_cost", 12345678.5},
                        {"stock_value_mrp", 23456789.75}});
    }
    // The sales and stock replies wrap their payload in "data" by hand, with status 200.
    server.setReply("GET", api("/reports/sales"),
                    FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"invoices", invoices}}}}));
    server.setReply("GET", api("/reports/gst"),
                    FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"invoices", gstInvoices}}}}));
    server.setReply("GET", api("/reports/stock"),
                    FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"medicines", medicines}}}}));
}

// What keeps the shell from fitting a counter's screen now: a window grown past it,
// controls cut, prices or dates cut.
QStringList misfits(QWidget *shell)
{
    // A page that asks for more room grows the window when its layout request is
    // handled: handle every request still posted, then look.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QStringList faults;
    // The shell is resized to counterScreen before the check, so any other size means a page grew
    // it.
    if (shell->size() != counterScreen)
        faults << QStringLiteral("the window is %1x%2").arg(shell->width()).arg(shell->height());
    faults += cutControls(shell);
    faults += cutStockFigures(shell);
    return faults;
}

// Medicines whose names, prices and dates are as long as a real store's get.
QJsonObject longStockReply()
{
    // Three rows, ids 1 to 3. minMrp grows with the id, and only row 1 has the long maxMrp. The
    // meta total equals the row count, which the stock test waits for as 3.
    QJsonArray rows;
    const QStringList names{"Augmentin Duo 625 mg Tablets (Amoxycillin + Clavulanic Acid)",
                            "Dolo 650", "Pantoprazole Gastro-resistant 40 mg"};
    for (int id = 1; id <= names.size(); ++id) {
        rows.append(QJsonObject{{"id", id},
                                {"batchId", id * 10},
                                {"medicineName", names.at(id - 1)},
                                {"genericName", "Amoxycillin Trihydrate and Potassium Clavulanate Diluted"},
                                {"category", "Antibiotics and Anti-infectives"},
                                {"rackLocation", "R1-S5"},
                                {"stockQty", 123456},
                                {"reorderLevel", 10},
                                {"drugSchedule", "H1"},
                                {"activeBatches", 12},
                                {"nearestExpiry", "2026-10-11"},
                                {"expiryDate", "2026-10-11"},
                                {"minMrp", 1234.5 * id},
                                {"maxMrp", id == 1 ? 1234567.75 : 1234.5 * id},
                                {"unitsPerPack", 10}});
    }
    // The count is converted to int for the JSON value.
    return QJsonObject{{"data", rows}, {"meta", QJsonObject{{"total", int(rows.size())}}}};
}

// Every batch carries the long MRP, quantity and supplier name. It is neither expired nor expiring
// soon unless the caller overrides those fields.
QJsonObject longBatch(int id, const QString &number)
{
    return {{"id", id},          {"batchNumber", number},    {"expiryDate", "2026-10-11"},
            {"mrp", 1234567.75}, {"availableQty", 123456},   {"isExpired", false},
            {"isExpiringSoon", false}, {"supplierId", 31}, {"supplierName", "Karnataka Medical Agencies Pvt Ltd"}};
}

// The one shown button named `name` in the windows of the application.
QPushButton *shownButton(const QString &name)
{
    // Searches every top-level window, since dialogs and panes may sit in their own windows. Gives
    // the first visible match, or null when none shows.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QPushButton *button : window->findChildren<QPushButton *>(name)) {
            if (button->isVisible())
                return button;
        }
    }
    return nullptr;
}


// The client's window on a 1366x768 screen.
const QSize counterWindow(1366, 768);

// Whether `text` holds a sum of money or a date: the figures a clerk must read whole.
bool holdsFigure(const QString &text)
{
    // Dates as the client writes them (28/11/2026, 28 Nov 2026, 2026-11-28, Nov 28,
    // 2026), not document numbers such as DN/2026-27/000123.
    static const QRegularExpression figure(QStringLiteral(
        "₹|\\d\\.\\d"
        "|(?<![\\d/-])\\d{1,2}[ /-](Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|\\d{1,2})[ ,/-]+\\d{4}(?![\\d/-])"
        "|(?<![\\d/-])\\d{4}-\\d{2}-\\d{2}(?![\\d/-])"
        "|(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* \\d{1,2}, \\d{4}"));
    // Matches any of: the rupee sign; a digit, a point and a digit; a day, a month or number and a
    // year; an ISO date; or a month name, day and year. The lookarounds reject dates inside longer
    // slash or dash runs. So "28/11/2026" matches, while "DN/2026-27/000123" does not.
    return figure.match(text).hasMatch();
}

// The labels of `dialog` that show less than they hold: a figure cut short, or any
// label running past the dialog's edge.
QStringList cutDialogLabels(QDialog *dialog)
{
    // Hidden labels, labels 2 px wide or less and picture labels are skipped. An ElidedLabel is
    // judged by its full text, not by what it shows.
    QStringList cut;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(dialog) || label->width() <= 2 || !label->pixmap().isNull())
            continue;
        const auto *elided = qobject_cast<const ElidedLabel *>(label);
        const QString whole = elided ? elided->fullText() : label->text();
        if (whole.isEmpty())
            continue;
        const QString name = QStringLiteral("%1 \"%2\"").arg(label->objectName(), whole.left(60));
        // Only figures must be whole. A figure fails when elided, or, if it does not wrap, when
        // its size hint is wider than the label.
        if (holdsFigure(whole)) {
            if (elided && elided->isElided())
                cut << name + QStringLiteral(" is elided");
            else if (!label->wordWrap() && label->sizeHint().width() > label->width())
                cut << QStringLiteral("%1 needs %2 of %3")
                           .arg(name, QString::number(label->sizeHint().width()), QString::number(label->width()));
        }
        // The label's rect in dialog coordinates, which is checked on both axes. shownPart adds
        // clipping by any ancestor between label and dialog.
        const QRect inDialog(label->mapTo(dialog, QPoint(0, 0)), label->size());
        // Any label fails here, figure or not, when it lies partly outside the dialog or is cut by
        // a parent.
        if (!dialog->rect().contains(inDialog) || shownPart(label, dialog).width() < label->width() - 1)
            cut << QStringLiteral("%1 at x %2..%3 runs past the dialog's 0..%4")
                       .arg(name, QString::number(inDialog.left()), QString::number(inDialog.right()),
                            QString::number(dialog->width() - 1));
    }
    return cut;
}

// What keeps `dialog` over the client's window from fitting a counter's screen.
QStringList dialogMisfits(HostWindow &window, QDialog *dialog)
{
    // Flushes posted layout requests first, so a dialog or page that asks for more room has
    // already resized.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QStringList faults;
    if (window.size() != counterWindow)
        faults << QStringLiteral("the window is %1x%2").arg(window.width()).arg(window.height());
    // The window's least width is held to the screen's: what a page asks beyond it is
    // squeezed out of sight.
    if (const int asked = window.layout()->totalMinimumSize().width(); asked > counterWindow.width())
        faults << QStringLiteral("the page asks %1 px of width").arg(asked);
    // frameGeometry includes the window frame, so the dialog is measured as it sits on screen.
    if (dialog->frameGeometry().width() > counterWindow.width()
        || dialog->frameGeometry().height() > counterWindow.height())
        faults << QStringLiteral("the dialog is %1x%2").arg(dialog->frameGeometry().width()).arg(dialog->frameGeometry().height());
    if (dialog->layout()) {
        // The least size the dialog's layout can take. If that is wider than the dialog, the
        // content is squeezed or clipped.
        const QSize least = dialog->layout()->totalMinimumSize();
        if (least.width() > dialog->width())
            faults << QStringLiteral("the dialog's content needs %1 px of its %2").arg(least.width()).arg(dialog->width());
    }
    faults += cutDialogLabels(dialog);
    return faults;
}

// A customer, a supplier, a doctor and a printer with names, sums and dates as long
// as a distributor's books hold.
void scriptLongParties(FakeHttpServer &server)
{
    // The third batch is expired, which the "Delete an expired batch" row relies on when
    // deleteBatch presses the third row's delete button.
    QJsonObject expiredBatch = longBatch(13, "AUG-2024-LONG-BATCH-0003");
    expiredBatch.insert("expiryDate", "2024-10-11");
    expiredBatch.insert("isExpired", true);
    const QString longName = QStringLiteral("Sri Venkateshwara Pharmaceutical Distributors Private Limited");
    const QString longStockName = QStringLiteral("Augmentin Duo 625 mg Tablets (Amoxycillin + Clavulanic Acid)");
    // Customer 13 gets a long name and a ledger with two long invoice numbers and large sums. This
    // is the customer the distributor tab's first tile opens.
    server.setReply("GET", api("/customers"),
                    dataReply(QJsonArray{customer(13, longName, "wholesale", "9845012345")}));
    server.setReply(
        "GET", api("/customers/13/ledger"),
        dataReply(QJsonObject{
            {"summary", QJsonObject{{"openingBalance", 1234567.5},
                                    {"totalSales", 98765432.75},
                                    {"totalPaid", 87654321.25},
                                    {"outstandingBalance", 11111111.5},
                                    {"creditLimit", 99999999.99},
                                    {"availableCredit", 88888888.49}}},
            {"timeline", QJsonArray{QJsonObject{{"id", 7},
                                                {"type", "invoice"},
                                                {"number", "INV/2026-27/WS/000123456"},
                                                {"amount", 9876543.21},
                                                {"status", "pending"},
                                                {"date", "2026-11-28T20:07:00Z"}},
                                    QJsonObject{{"id", 8},
                                                {"type", "invoice"},
                                                {"number", "INV/2026-27/WS/BLR-MAIN/000123457"},
                                                {"amount", 1234567.89},
                                                {"status", "pending"},
                                                {"date", "2026-12-01T10:00:00Z"}}}}}));
    // Supplier 31 with long contact details and one payment, for the suppliers tab's row and its
    // settlement and edit dialogs.
    server.setReply("GET", api("/suppliers"),
                    dataReply(QJsonArray{QJsonObject{{"id", 31},
                                                     {"name", longName},
                                                     {"phone", "9845012345"},
                                                     {"contactPerson", "Venkataramana Subramaniam Iyer"},
                                                     {"address", "No. 1234, 5th Cross, Gandhinagar Industrial Area, Bengaluru"},
                                                     {"gstNumber", "29ABCDE1234F1Z5"},
                                                     {"outstandingBalance", 98765432.75}}}));
    server.setReply("GET", api("/suppliers/31/payments"),
                    dataReply(QJsonArray{QJsonObject{{"id", 1},
                                                     {"amount", 1234567.5},
                                                     {"paymentMode", "bank_transfer"},
                                                     {"referenceNo", "NEFT/HDFC/2026/000987654321"},
                                                     {"paymentDate", "2026-11-28T10:00:00Z"}}}));
    server.setReply("GET", api("/doctors"),
                    dataReply(QJsonArray{QJsonObject{{"id", 21},
                                                     {"name", "Dr. Venkataramana Subramaniam Iyer"},
                                                     {"specialization", "Interventional Cardiology and Electrophysiology"},
                                                     {"commissionRate", 12.5}}}));
    server.setReply("GET", api("/doctors/commissions"), dataReply(commissionReport(9876543.21)));
    server.setReply("GET", api("/print/printers"),
                    dataReply(QJsonArray{QJsonObject{{"id", 1},
                                                     {"name", "Office A4 LaserJet Pro MFP M428fdw"},
                                                     {"role", "invoice"},
                                                     {"paperSize", "A4"},
                                                     {"connectionType", "Network"},
                                                     {"address", "192.168.100.240"},
                                                     {"isDefault", true},
                                                     {"isActive", true}}}));
    // The same long stock and batches the stock pane and medicine edit rows open.
    server.setReply("GET", api("/medicines"), FakeReply::json(200, longStockReply()));
    server.setReply("GET", api("/medicines/expiry-dashboard"), dataReply(QJsonObject()));
    server.setReply(
        "GET", api("/medicines/1/batches"),
        dataReply(QJsonArray{longBatch(11, "AUG-2026-LONG-BATCH-0001"), longBatch(12, "AUG-2026-LONG-BATCH-0002"),
                             expiredBatch}));
    // Purchase return 1024 holds two long item rows and a long reason. It is listed and also
    // answered on its own path for the details dialog.
    QJsonObject returned = returns::returnJson(
        1024, QStringLiteral("COMPLETED"),
        QJsonArray{returns::itemJson(1, longStockName, "2026-10-11", 123456),
                   returns::itemJson(2, QStringLiteral("Pantoprazole Gastro-resistant 40 mg"), "2027-01-31", 9999)});
    returned.insert("supplierName", longName);
    returned.insert("totalAmount", 98765432.75);
    returned.insert("reason", "Expired stock returned against debit note DN/2026-27/000123 of the supplier");
    server.setReply("GET", api("/purchase-returns"), FakeReply::json(200, returns::listReply({returned}, 1)));
    server.setReply("GET", api("/purchase-returns/1024"), dataReply(returned));
}

// The client as a counter PC shows it: its own window at the screen's size, with the
// window's cap on its least width, signed in.
struct CounterWindowParts : ServedFixture
{
    // Replaces the container's Connectivity with a fixed one before the window is built, so the
    // window reads the fixed state from the start.
    std::shared_ptr<FixedConnectivity> network = std::make_shared<FixedConnectivity>();
    std::unique_ptr<HostWindow> window;

    explicit CounterWindowParts(const QString &businessType)
    {
        env.container().overrideValue<Connectivity>(connectivityProvider, network);
        scriptPageReplies(server);
        scriptLongParties(server);
        // The window is built from the container, sized to the screen and shown before sign-in.
        // The shell therefore appears only after signIn, which is why openPage polls for it.
        window = std::make_unique<HostWindow>(env.container());
        window->resize(counterWindow);
        window->show();
        AuthSession session = TestEnvironment::sampleSession();
        session.businessType = businessType;
        env.signIn(session);
    }

    // The navigator's home cast to ShellScreen. It is null until the signed-in home is a
    // ShellScreen.
    ShellScreen *shell() const { return qobject_cast<ShellScreen *>(window->app()->navigator()->home()); }

    bool settled() { return waitUntilRepliesSettled(server, env.container()); }

    // Opens the page `page` (on `tab` of the customers' page, when given), its lists in.
    QWidget *openPage(int page, int tab = -1)
    {
        // Gives null on any timeout, so callers can stop before pressing anything.
        if (!waitUntil([&] { return shell() != nullptr; }))
            return nullptr;
        shell()->state().onNavItemTapped(page);
        if (!settled())
            return nullptr;
        // A tab is chosen only on the customers' page and only when `tab` is 0 or more. Changing
        // tab loads its list, so replies are settled again.
        if (auto *customers = qobject_cast<CustomerScreen *>(shell()->currentPage()); customers && tab >= 0) {
            customers->selectTab(tab);
            if (!settled())
                return nullptr;
        }
        return shell()->currentPage();
    }

    // Presses, one after the other, the shown buttons named `presses`, each once it can
    // be pressed, and gives the dialog named `dialog` once it is on show.
    QDialog *press(const QStringList &presses, const QString &dialog)
    {
        for (const QString &name : presses) {
            QAbstractButton *button = nullptr;
            // Among several shown, enabled buttons of that name, the last one findChildren gives
            // wins.
            const bool shown = waitUntil([&] {
                button = nullptr;
                for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>(name))
                    if (candidate->isVisible() && candidate->isEnabled())
                        button = candidate;
                return button != nullptr;
            });
            if (!shown) {
                qWarning("no %s to press", qPrintable(name));
                return nullptr;
            }
            // Each press is followed by settling its replies. The result is not checked here,
            // since the dialog wait that follows decides.
            QTest::mouseClick(button, Qt::LeftButton);
            settled();
        }
        // The dialog is looked up under the window.
        return waitForDialog(window.get(), dialog);
    }

    // Clicks the first shown widget named `name`, as a row of a list is chosen.
    bool click(const QString &name)
    {
        QWidget *row = nullptr;
        const bool shown = waitUntil([&] {
            row = window->findChild<QWidget *>(name);
            return row && row->isVisible();
        });
        if (!shown) {
            qWarning("no %s to choose", qPrintable(name));
            return false;
        }
        // The click lands 8 px in from the row's left edge, halfway down.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, row->height() / 2));
        return settled();
    }
};
using CounterWindow = Served<CounterWindowParts>;

// Opens `page` (on `tab` of the customers' page, or -1), chooses the first `row` of
// its list when named, presses `presses` and gives the dialog named `dialog`.
QDialog *fromPage(CounterWindow &w, int page, int tab, const QString &row, const QStringList &presses,
                  const QString &dialog)
{
    // An empty `row` skips choosing a row. A failed page or row gives null before any press.
    if (!w.openPage(page, tab) || (!row.isEmpty() && !w.click(row)))
        return nullptr;
    return w.press(presses, dialog);
}

// The stock page with the side pane open on its first row, the batches in.
bool openStockPane(CounterWindow &w)
{
    // The pane counts as open once the first batch's return button shows anywhere in the
    // application. Replies are then settled so its figures are in.
    QWidget *page = w.openPage(shellpage::medicineStock);
    auto *table = page ? page->findChild<QTableView *>(QStringLiteral("stockTable")) : nullptr;
    if (!table || !waitUntil([&] { return table->model()->rowCount() > 0; }))
        return false;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    return waitUntil([&] { return shownButton(QStringLiteral("stockBatchReturn0")) != nullptr; }) && w.settled();
}

// The pane's result is not checked; if the return button never shows, press gives null.
QDialog *supplierReturn(CounterWindow &w)
{
    openStockPane(w);
    return w.press({"stockBatchReturn0"}, "supplierReturnDialog");
}

QDialog *deleteBatch(CounterWindow &w)
{
    if (!openStockPane(w))
        return nullptr;
    // The third batch's delete button, which is the expired batch scriptLongParties sets up.
    return w.press({"stockBatchDelete2"}, "deleteBatchDialog");
}

// The receipt of a large payment by a customer of a long name, as the ledger opens it.
QDialog *paymentReceipt(CounterWindow &w)
{
    QWidget *page = w.openPage(shellpage::customers, customertab::distributor);
    if (!page)
        return nullptr;
    // Shown directly over the customers page rather than reached from the ledger. The amount is
    // parsed from decimal text and dereferenced, so the text must parse.
    showPaymentReceiptDialog(
        page, PaymentReceipt{.paymentId = 9,
                             .amount = *ExactAmount::fromDecimalText("98765432.75"),
                             .dateText = QStringLiteral("28 Nov 2026, 08:07 pm"),
                             .mode = QStringLiteral("bank_transfer"),
                             .referenceNo = QStringLiteral("NEFT/HDFC/2026/000987654321"),
                             .notes = QStringLiteral("Against INV/2026-27/WS/000123456 and INV/2026-27/WS/000123457"),
                             .customerName = QStringLiteral("Sri Venkateshwara Pharmaceutical Distributors Private Limited"),
                             .shopName = QStringLiteral("Venkateshwara Medicals and General Stores"),
                             .phone = QStringLiteral("9845012345")});
    return waitForDialog(w.window.get(), QStringLiteral("paymentReceiptDialog"));
}

QDialog *editMedicine(CounterWindow &w)
{
    QWidget *page = w.openPage(shellpage::medicineStock);
    auto *table = page ? page->findChild<QTableView *>(QStringLiteral("stockTable")) : nullptr;
    if (!table || !waitUntil([&] { return table->model()->rowCount() > 0; }))
        return nullptr;
    // The edit cell may lie past the table's edge at this width, so it is scrolled into view
    // before its centre is clicked.
    const QModelIndex edit = table->model()->index(0, StockTableModel::EditColumn);
    table->scrollTo(edit);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(edit).center());
    return waitForDialog(w.window.get(), QStringLiteral("medicineEditDialog"));
}


QDialog *removePrinter(CounterWindow &w)
{
    QWidget *page = w.openPage(shellpage::printers);
    QAction *remove = page ? page->findChild<QAction *>(QStringLiteral("removeAction")) : nullptr;
    if (!remove)
        return nullptr;
    // Triggers the action directly, without opening any menu.
    remove->trigger();
    return waitForDialog(w.window.get(), QStringLiteral("removePrinterDialog"));
}

// The retail counter with a line of a long name and a large sum on the bill.
RetailCounterPage *retailBill(CounterWindow &w)
{
    // Puts 99 strips of a long-named medicine priced at 98765.43 on the bill through the session
    // state, so the bill's totals run long.
    QWidget *page = w.openPage(shellpage::billing);
    auto *retail = page ? page->findChild<RetailCounterPage *>() : nullptr;
    if (!retail)
        return nullptr;
    QJsonObject row = sellableMedicineRow(1, QStringLiteral("Augmentin Duo 625 mg Tablets (Amoxycillin + Clavulanic Acid)"));
    row.insert("salePrice", 98765.43);
    row.insert("mrp", 98765.43);
    PosCartLine line(MedicineItem::fromApi(row, 1));
    line.strips = 99;
    line.stripsText = wholeNumberText(99);
    w.shell()->session().retailCounter().appendLine(line);
    return retail;
}

QDialog *checkout(CounterWindow &w)
{
    // The page's result is not checked; without a bill button, press gives null.
    retailBill(w);
    return w.press({"posBillButton"}, "posCheckoutDialog");
}

QDialog *heldBills(CounterWindow &w)
{
    RetailCounterPage *retail = retailBill(w);
    if (!retail)
        return nullptr;
    // Holds the bill so the held-bills badge shows, then presses it to open the list.
    emit retail->holdRequested();
    drainNotices(w.window.get());
    return w.press({"posHeldBadge"}, "heldBillsDialog");
}

using DialogOpener = QDialog *(*)(CounterWindow &);

} // namespace

// Lets the function-pointer type be stored in a QTest data column.
Q_DECLARE_METATYPE(DialogOpener)

class TestShellFitsTheScreen : public QObject
{
    Q_OBJECT

private slots:
    // Each test slot is preceded by its _data slot, which QtTest runs first to build the rows.
    void reportTablesShowTheirFiguresWhole_data();
    void reportTablesShowTheirFiguresWhole();
    void noControlRunsPastAnEdge_data();
    void noControlRunsPastAnEdge();
    void stockPaneAndAReturnFromItKeepTheWindow_data();
    void stockPaneAndAReturnFromItKeepTheWindow();
    void everyDialogFitsTheScreen_data();
    void everyDialogFitsTheScreen();
};

// The column holds the report's tab key, used both in the tab button's name and in the report's
// path.
void TestShellFitsTheScreen::reportTablesShowTheirFiguresWhole_data()
{
    QTest::addColumn<QString>("tab");
    QTest::newRow("Sales Invoice Register") << "sales";
    QTest::newRow("GST invoices") << "gst";
    QTest::newRow("Stock") << "stock";
}

// Invoice numbers, dates and times, tax numbers and money in the reports' tables are
// read whole at the counter's screen size; the names beside them give way.
void TestShellFitsTheScreen::reportTablesShowTheirFiguresWhole()
{
    QFETCH(QString, tab);
    // Uses the "both" business type, the same as noControlRunsPastAnEdge.
    ShellFixture fixture(QStringLiteral("both"));
    scriptLongReports(fixture.server);
    auto shell = fixture.openShell();
    shell->resize(counterScreen);
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    shell->state().onNavItemTapped(shellpage::reports);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // Sales is shown on arrival, so only the other tabs are clicked. The wait on the request count
    // makes sure the tab's own report was asked for before replies are settled.
    if (tab != QStringLiteral("sales")) {
        auto *button = shell->currentPage()->findChild<QAbstractButton *>(QStringLiteral("reportTab_") + tab);
        QVERIFY(button);
        button->click();
        QVERIFY(waitUntil([&] { return fixture.count(QStringLiteral("/reports/") + tab) > 0; }));
        QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    }
    QVERIFY(waitUntil([&] {
        const auto tables = shell->findChildren<QTableView *>(QStringLiteral("reportTable"));
        return std::any_of(tables.begin(), tables.end(),
                           [](QTableView *table) { return table->isVisible(); });
    }));
    // Flushes layout requests so a table that widened the shell has done so before the size is
    // compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCOMPARE(shell->size(), counterScreen);
    // Screenshots only when the environment names a folder. The last report table is first
    // scrolled into view within its nearest QScrollArea.
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        // The last table (the register) scrolled into view.
        QTableView *last = shell->findChildren<QTableView *>(QStringLiteral("reportTable")).constLast();
        for (QWidget *w = last; w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(last);
                break;
            }
        }
        shell->grab().save(QDir(folder).filePath(QStringLiteral("report ") + tab + QStringLiteral(".png")));
    }
    const QStringList cut = cutReportFigures(shell.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

void TestShellFitsTheScreen::noControlRunsPastAnEdge_data()
{
    QTest::addColumn<int>("page");
    // A tab of the page to choose, or -1.
    QTest::addColumn<int>("tab");
    // One row per registered page, named by its nav label for the "both" business type, with no
    // tab.
    for (int index = 0; index < PageRegistry::count(); ++index)
        QTest::newRow(qPrintable(PageRegistry::at(index).navItem(QStringLiteral("both")).label))
            << index << -1;
    // A tab of 0 or more makes the test look further: the stock page has no customer tabs, but its
    // stockTable gets its first row clicked, which opens the side pane.
    QTest::newRow("Medicine Stock, side pane open") << int(shellpage::medicineStock) << 0;
    QTest::newRow("Distributor Customers") << int(shellpage::customers) << int(customertab::distributor);
    QTest::newRow("Doctors & Commissions, no range yet") << int(shellpage::customers) << int(customertab::doctors);
    QTest::newRow("Suppliers & Distributors") << int(shellpage::customers) << int(customertab::suppliers);
}

// A page at the counter's screen size shows every control whole, or scrolls to it.
void TestShellFitsTheScreen::noControlRunsPastAnEdge()
{
    QFETCH(int, page);
    QFETCH(int, tab);
    ShellFixture fixture(QStringLiteral("both"));
    // Three purchase returns from 1024, a summary and two printers, so those pages are measured
    // with content rather than empty.
    fixture.server.setReply(
        "GET", api("/purchase-returns"),
        FakeReply::json(200, returns::listReply(returns::manyReturns(3, 1024), 3)));
    fixture.server.setReply(
        "GET", api("/purchase-returns/summary"),
        dataReply(QJsonObject{{"today", QJsonObject{{"count", 2}, {"value", 45000.5}}},
                              {"thisMonth", QJsonObject{{"count", 19}, {"value", 1250000.75}}},
                              {"topSuppliers", QJsonArray{QJsonObject{{"supplierName", "Karnataka Medical Agencies"},
                                                                      {"returnCount", 14},
                                                                      {"totalValue", 981500.25}}}}}));
    const auto printer = [](int id, const QString &name, const QString &role, bool isDefault) {
        return QJsonObject{{"id", id},           {"name", name},     {"role", role},
                           {"paperSize", "A4"},  {"connectionType", "Network"},
                           {"address", "192.168.1.40"}, {"isDefault", isDefault}, {"isActive", true}};
    };
    fixture.server.setReply("GET", api("/print/printers"),
                            dataReply(QJsonArray{printer(1, "Office A4 LaserJet Pro MFP M428fdw", "invoice", true),
                                                 printer(2, "Counter Thermal TVS RP3230", "receipt", false)}));
    auto shell = fixture.openShell();
    shell->resize(counterScreen);
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    shell->state().onNavItemTapped(page);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    if (tab >= 0) {
        if (auto *customers = qobject_cast<CustomerScreen *>(shell->currentPage()))
            customers->selectTab(tab);
        // Only a page holding a stockTable has a row clicked, after waiting for its rows.
        if (auto *stock = shell->currentPage()->findChild<QTableView *>(QStringLiteral("stockTable"))) {
            QVERIFY(waitUntil([&] { return stock->model()->rowCount() > 0; }));
            QTest::mouseClick(stock->viewport(), Qt::LeftButton, {},
                              stock->visualRect(stock->model()->index(0, 0)).center());
        }
        QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    }
    // A page that asks for more room grows the window when its layout request is
    // handled: handle every request still posted, then look.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // A page that grew the window fails here, before any control is measured.
    QCOMPARE(shell->size(), counterScreen);
    // Pictures for review, under a real display.
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
        shell->grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
    const QStringList cut = cutControls(shell.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

void TestShellFitsTheScreen::stockPaneAndAReturnFromItKeepTheWindow_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::newRow("pharmacy") << "pharmacy";
    QTest::newRow("both") << "both";
}

// The side pane opened on a row with long data, a return to the supplier made from it
// (and the list reloading after it), and the pane closed: the window stays on the
// screen throughout, every price and date whole, and the keys stay on the page.
void TestShellFitsTheScreen::stockPaneAndAReturnFromItKeepTheWindow()
{
    QFETCH(QString, businessType);
    // Long stock, two long batches and a POST for the return that succeeds with 201.
    ShellFixture fixture(businessType);
    fixture.server.setReply("GET", api("/medicines"), FakeReply::json(200, longStockReply()));
    fixture.server.setReply("GET", api("/medicines/expiry-dashboard"), dataReply(QJsonObject()));
    fixture.server.setReply(
        "GET", api("/medicines/1/batches"),
        dataReply(QJsonArray{longBatch(11, "AUG-2026-LONG-BATCH-0001"), longBatch(12, "AUG-2026-LONG-BATCH-0002")}));
    fixture.server.setReply("POST", api("/medicines/1/returns"), FakeReply::json(201, QJsonObject{{"success", true}}));
    auto shell = fixture.openShell();
    shell->resize(counterScreen);
    // The window must be active for the focus check at the end, and for the keys to reach the
    // pane.
    shell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    shell->state().onNavItemTapped(shellpage::medicineStock);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    auto *table = shell->currentPage()->findChild<QTableView *>(QStringLiteral("stockTable"));
    QVERIFY(table);
    // Three rows, the count longStockReply writes.
    QVERIFY(waitUntil([&] { return table->model()->rowCount() == 3; }));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    QVERIFY(waitUntil([&] { return shownButton(QStringLiteral("stockBatchReturn0")) != nullptr; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QStringList faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("pane open:\n") + faults.join('\n')));

    // The return, and the list reloading after it (its spinner on show) held back.
    const auto reload = std::make_shared<FakeReplyGate>();
    // From here on the medicine list's reply is held, so the reload after the return stays loading
    // while the shell is measured.
    fixture.server.setReply("GET", api("/medicines"), FakeReply::json(200, longStockReply()).heldBy(reload));
    QTest::mouseClick(shownButton(QStringLiteral("stockBatchReturn0")), Qt::LeftButton);
    QPointer<SupplierReturnDialog> dialog;
    // The return dialog is found as a top-level window. The QPointer lets it be deleted after
    // confirming without leaving the test holding a dangling pointer.
    QVERIFY(waitUntil([&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<SupplierReturnDialog *>(window); found && found->isVisible())
                dialog = found;
        return !dialog.isNull();
    }));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("return dialog open:\n") + faults.join('\n')));
    dialog->findChild<QLineEdit *>(QStringLiteral("returnQuantityField"))->setText(QStringLiteral("1"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmReturnButton")), Qt::LeftButton);
    // Confirming either hides the dialog or deletes it.
    QVERIFY(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
    // The shared medicine list whose loading flag shows the reload has begun and, after the gate
    // opens, has ended.
    const auto medicines = fixture.container().readShared(medicineListProvider);
    QVERIFY(waitUntil([&] { return medicines->state().isLoading; }));
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after the return, reloading:\n") + faults.join('\n')));
    reload->open();
    QVERIFY(waitUntil([&] { return !medicines->state().isLoading; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after the return:\n") + faults.join('\n')));

    // Closed by its ✕, pressed by keys (Space): the keys go back to the table, not the
    // sidebar.
    auto *pane = shell->currentPage()->findChild<StockSidePane *>();
    QVERIFY(pane && pane->isVisible());
    shell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    // Focus is given by tab reason, as keyboard navigation would, and Space presses the focused
    // close button.
    pane->closeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pane->closeButton(), Qt::Key_Space);
    QVERIFY(waitUntil([&] { return !pane->isVisible(); }));
    // Closing the pane must hand focus to the stock table.
    QCOMPARE(QApplication::focusWidget(), table);
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("pane closed:\n") + faults.join('\n')));
}

void TestShellFitsTheScreen::everyDialogFitsTheScreen_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<DialogOpener>("open");
    using namespace customertab;
    // A local constant that the capture-less lambdas below can use. They must stay capture-less to
    // convert to the DialogOpener function pointer.
    const int customers = shellpage::customers;
    // The customer, supplier and doctor rows choose the list's first row when the dialog acts on
    // one, and skip that step for "add" dialogs.
    QTest::newRow("Record Payment") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, distributor, "customerTile", {"recordPaymentButton"}, "recordPaymentDialog");
    });
    QTest::newRow("Update Credit Limit") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, distributor, "customerTile", {"updateCreditLimitButton"}, "creditLimitDialog");
    });
    QTest::newRow("Add Customer") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, distributor, {}, {"addCustomerButton"}, "addCustomerDialog");
    });
    QTest::newRow("Edit Customer") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, distributor, "customerTile", {"editCustomerButton"}, "addCustomerDialog");
    });
    QTest::newRow("Supplier settlement") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, suppliers, "supplierRow", {"recordSettlementButton"}, "supplierSettlementDialog");
    });
    QTest::newRow("Add Supplier") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, suppliers, {}, {"addSupplierButton"}, "supplierFormDialog");
    });
    QTest::newRow("Edit Supplier") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, suppliers, "supplierRow", {"editDetailsButton"}, "supplierFormDialog");
    });
    QTest::newRow("Confirm Settlement") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, doctors, "doctorRow", {"settleOutstandingButton"}, "confirmSettlementDialog");
    });
    QTest::newRow("Register Doctor") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, doctors, {}, {"registerDoctorButton"}, "registerDoctorDialog");
    });
    QTest::newRow("Edit Doctor") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, doctors, "doctorRow", {"editDoctorButton"}, "registerDoctorDialog");
    });
    QTest::newRow("Commission date range") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, customers, doctors, "doctorRow", {"filterDatesButton"}, "dateRangeDialog");
    });
    QTest::newRow("Return to supplier from the stock pane") << "both" << DialogOpener(supplierReturn);
    QTest::newRow("Edit medicine") << "both" << DialogOpener(editMedicine);
    QTest::newRow("Import purchase invoice") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, shellpage::purchaseEntry, -1, {}, {"purchaseImportInvoiceButton"}, "purchaseImportDialog");
    });
    QTest::newRow("Delete an expired batch") << "both" << DialogOpener(deleteBatch);
    QTest::newRow("Payment receipt") << "both" << DialogOpener(paymentReceipt);
    QTest::newRow("Clear the purchase entry") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, shellpage::purchaseEntry, -1, {}, {"purchaseClearAllButton"}, "purchaseClearAllDialog");
    });
    QTest::newRow("Purchase return details") << "both" << DialogOpener([](CounterWindow &w) {
        return fromPage(w, shellpage::purchaseReturns, -1, {}, {"viewDetailsButton"}, "returnDetailDialog");
    });
    QTest::newRow("Remove printer") << "both" << DialogOpener(removePrinter);
    // The two retail rows sign in as a pharmacy; the others as "both".
    QTest::newRow("Retail checkout") << "pharmacy" << DialogOpener(checkout);
    QTest::newRow("Held bills") << "pharmacy" << DialogOpener(heldBills);
}

// A dialog opened over a page full of long data, in the client's window on a counter's
// screen: the window keeps its width, the dialog fits the screen, and every sum and
// date in it is whole and inside its edges.
void TestShellFitsTheScreen::everyDialogFitsTheScreen()
{
    QFETCH(QString, businessType);
    QFETCH(DialogOpener, open);
    // Builds, signs in and scripts the long data; the opener then drives it to the dialog.
    CounterWindow w(businessType);
    QPointer<QDialog> dialog = open(w);
    QVERIFY2(dialog, "the dialog did not open");
    // A dialog that opened but never showed fails here.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(w.settled());
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        dialog->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        w.window->grab().save(QDir(folder).filePath(name + QStringLiteral(", window.png")));
    }
    // Measured once the dialog's replies have settled, so its figures are in.
    const QStringList faults = dialogMisfits(*w.window, dialog);
    // Rejected before the verdict, because QVERIFY2 returns on failure and would otherwise leave
    // the dialog up.
    dialog->reject();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

TESSARO_TEST(TestShellFitsTheScreen)
#include "tst_shell_fits_the_screen.moc"
