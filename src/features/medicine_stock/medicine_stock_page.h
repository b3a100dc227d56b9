#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/medicine/medicine_item.h"
#include "features/medicine_stock/stock_index.h"
#include "features/medicine_stock/stock_rules.h"
#include "shared/printing/document_preview_flow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace tessaro {

class EmptyState;
class MedicineStockState;
class ExpiryCards;
class MedicineListNotifier;
class PageRedraw;
class StockSidePane;
class StockTableModel;

// The Medicine Stock page: the shared medicine list as a stock table, narrowed by the
// page's own search, category and stock filter and ordered by its sort; a banner for
// empty and low stock; the expiry cards. Everything the user chose lives in the page's
// state, so it survives a visit to another page.
class MedicineStockPage : public QWidget
{
    Q_OBJECT

public:
    explicit MedicineStockPage(MedicineStockState &state, QWidget *parent = nullptr);
    ~MedicineStockPage() override;

    // The clock of the stock filters and the expiry colours (the current time unless
    // a test fixes it).
    void setClock(std::function<QDateTime()> clock);

    QLineEdit *searchField() const { return _search; }
    QComboBox *sortChoice() const { return _sort; }
    QComboBox *categoryChoice() const { return _category; }
    QComboBox *filterChoice() const { return _filter; }
    QPushButton *addProductButton() const { return _addProduct; }
    QWidget *banner() const { return _banner; }
    QLabel *bannerLabel() const { return _bannerText; }
    QPushButton *viewOutOfStockButton() const { return _viewOutOfStock; }
    QPushButton *viewLowStockButton() const { return _viewLowStock; }
    ExpiryCards *expiryCards() const { return _cards; }
    EmptyState *emptyState() const { return _empty; }
    QWidget *tablePanel() const { return _tablePanel; }
    QLabel *listedChip() const { return _listedChip; }
    QPushButton *printPreviewButton() const { return _printPreview; }
    QPushButton *downloadPdfButton() const { return _downloadPdf; }
    QPushButton *syncButton() const { return _sync; }
    QProgressBar *syncSpinner() const { return _syncSpinner; }
    QTableView *table() const { return _table; }
    StockTableModel *model() const { return _model; }
    StockSidePane *sidePane() const { return _pane; }

    // Shows the state's fields and the shared list: what changed since last time.
    void render();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildToolRow();
    QWidget *buildBanner();
    QWidget *buildTableCard();

    void renderChoices(bool listChanged);
    void renderBanner(bool listChanged);
    void renderTableCard();
    // The columns shared out over the table's width, the prices and dates whole.
    void fitColumns();

    void onSearchEdited(const QString &text);
    void chooseFilter(const QString &filter);
    void selectRow(int row);
    // The pencil of a row: "Edit Medicine Details".
    void showMedicineEditDialog(int row);
    void addProduct();
    void sync();
    // Print Preview and Download PDF: the stock list of the rows as shown.
    void showStockListPrintPreview();
    QCoro::Task<void> downloadStockListPdf();

    MedicineStockState &_state;
    std::shared_ptr<MedicineListNotifier> _medicines;
    std::function<QDateTime()> _clock;

    // The list the table was last built from (shared, never copied) and its index.
    QList<MedicineItem> _listedItems;
    std::shared_ptr<const StockIndex> _index;
    StockChoices _applied;
    bool _built = false;
    stock::StockCounts _counts;
    // The longest price text of the list, which its column always has room for.
    QString _longestPrice;

    QLineEdit *_search = nullptr;
    QComboBox *_sort = nullptr;
    QComboBox *_category = nullptr;
    QComboBox *_filter = nullptr;
    QPushButton *_addProduct = nullptr;
    QWidget *_banner = nullptr;
    QLabel *_bannerText = nullptr;
    QPushButton *_viewOutOfStock = nullptr;
    QPushButton *_viewLowStock = nullptr;
    ExpiryCards *_cards = nullptr;
    QStackedWidget *_tableCard = nullptr;
    EmptyState *_empty = nullptr;
    QWidget *_tablePanel = nullptr;
    QLabel *_listedChip = nullptr;
    QPushButton *_printPreview = nullptr;
    QPushButton *_downloadPdf = nullptr;
    QPushButton *_sync = nullptr;
    QProgressBar *_syncSpinner = nullptr;
    QTableView *_table = nullptr;
    StockTableModel *_model = nullptr;
    StockSidePane *_pane = nullptr;
    PageRedraw *_redraw = nullptr;
    // A download's document and its write end before the page does.
    DocumentPreviewFlow _pdfWork;
};

} // namespace tessaro
