/*
 * Lays out the Medicine Stock page: a tool row of search and three choices, a low-stock banner,
 * the expiry cards, and a table card beside the StockSidePane. It keeps the page in step with
 * MedicineStockState, the shared medicine list and the warehouse layout through the single
 * render(). Every user choice goes into the state through its setters, and the state's changed
 * signal returns as render(), which reads the fields back into the widgets. render() rebuilds the
 * StockIndex and stock counts only when the list's data changes, and recomputes rows only when the
 * list or one of the four row choices changes. Printing, PDF download and the edit dialog work on
 * the rows the model shows at that moment.
 */
#include "features/medicine_stock/medicine_stock_page.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "features/medicine/medicine_list_notifier.h"
#include "features/medicine_stock/busy_bar.h"
#include "features/medicine_stock/expiry_cards.h"
#include "features/medicine_stock/medicine_edit_dialog.h"
#include "features/medicine_stock/stock_list_pdf.h"
#include "features/medicine_stock/stock_list_preview_dialog.h"
#include "features/medicine_stock/stock_side_pane.h"
#include "features/settings/company_name_provider.h"
#include "features/medicine_stock/stock_row_delegate.h"
#include "features/medicine_stock/stock_table_model.h"
#include "features/lookups/lookup_lists.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "shared/session/page_host.h"
#include "shared/session/page_index.h"
#include "shared/theme/app_theme.h"
#include "base/app_error.h"
#include "shared/theme/palette.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/primary_button.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/elided_header_view.h"

namespace tessaro {

namespace {

// The banner's red, the same value as the Expired card's.
const QColor bannerRed(0xB9, 0x1C, 0x1C);

QPushButton *textButton(const QString &label, LineIcon icon, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, palette::teal700), label, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: 600; padding: 4px 8px; border: none; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(palette::teal700.name(), theme::disabledText.name()));
    return button;
}

QComboBox *choice(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(caption);
    box->setToolTip(caption);
    box->setMinimumWidth(160);
    return box;
}

// Puts `items` (value, label) into `box` when they differ from what it holds, and
// shows `current` without telling anyone: only the user's choice is news.
void fillChoice(QComboBox *box, const QList<std::pair<QString, QString>> &items, const QString &current)
{
    // The blocker stops clear, addItem and setCurrentIndex from emitting; the page listens to
    // activated, which only a user's pick sends.
    const QSignalBlocker quiet(box);
    // The items count as the same only when the count, every value and every label match; then the
    // box is kept and only the current index moves.
    bool same = box->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = box->itemData(i).toString() == items[i].first && box->itemText(i) == items[i].second;
    if (!same) {
        box->clear();
        for (const auto &[value, label] : items)
            box->addItem(label, value);
    }
    // A current value not among the items gives index -1, an empty box.
    box->setCurrentIndex(box->findData(current));
}

// Each value doubles as its own label.
QList<std::pair<QString, QString>> plainItems(const QStringList &values)
{
    QList<std::pair<QString, QString>> items;
    for (const QString &value : values)
        items.append({value, value});
    return items;
}

} // namespace

// The list notifier comes from the state's container and is shared with other pages; _index starts
// as an empty StockIndex, which the first render() replaces.
MedicineStockPage::MedicineStockPage(MedicineStockState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _medicines(state.container().readShared(medicineListProvider))
    , _clock([] { return QDateTime::currentDateTime(); })
    , _index(std::make_shared<StockIndex>())
{
    setObjectName(QStringLiteral("medicineStockPage"));
    setAccessibleName(QStringLiteral("Medicine Stock"));
    // render() returns early whenever postpone() says so; the PageRedraw was given render itself
    // as its callback.
    _redraw = new PageRedraw(this, [this] { render(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(buildToolRow());
    layout->addWidget(buildBanner());
    _cards = new ExpiryCards(this);
    layout->addWidget(_cards);
    auto *tableRow = new QHBoxLayout;
    tableRow->setSpacing(14);
    tableRow->addWidget(buildTableCard(), 1);
    _pane = new StockSidePane(_state, this);
    // Hidden until a medicine is selected; render() shows it.
    _pane->hide();
    tableRow->addWidget(_pane);
    layout->addLayout(tableRow, 1);

    connect(_cards, &ExpiryCards::filterRequested, this, &MedicineStockPage::chooseFilter);
    connect(&_state, &MedicineStockState::changed, this, &MedicineStockPage::render);
    // The side pane shows the racks of the warehouse layout.
    connect(&_state.lookups(), &LookupLists::warehouseLayoutChanged, this, &MedicineStockPage::render);
    connect(_medicines.get(), &MedicineListNotifier::changed, this, &MedicineStockPage::render);
    // The first render() fills the rows, the category choice and the table card.
    render();
}

MedicineStockPage::~MedicineStockPage() = default;

void MedicineStockPage::setClock(std::function<QDateTime()> clock)
{
    _clock = std::move(clock);
    // Clearing _built makes the next render() treat the list as new, so rows are recomputed with
    // the new clock's time.
    _built = false;
    render();
}

QWidget *MedicineStockPage::buildToolRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    _search = new QLineEdit(row);
    _search->setObjectName(QStringLiteral("stockSearchField"));
    _search->setPlaceholderText(QStringLiteral("Search by medicine, formula generic, or barcode (F2)..."));
    _search->setAccessibleName(QStringLiteral("Search medicines"));
    _search->addAction(lineIconAsIcon(LineIcon::Search, theme::textMuted), QLineEdit::LeadingPosition);
    _search->setClearButtonEnabled(true);
    // The line edit's own icon buttons are controls too.
    for (QToolButton *button : _search->findChildren<QToolButton *>()) {
        const bool clears =
            button->defaultAction() && button->defaultAction()->objectName().contains(u"clear");
        button->setObjectName(clears ? QStringLiteral("stockSearchClearButton")
                                     : QStringLiteral("stockSearchIcon"));
        button->setAccessibleName(clears ? QStringLiteral("Clear search") : QStringLiteral("Search"));
    }
    _search->setMinimumHeight(36);
    // textEdited fires on the user's edits but not on setText, so render() restoring the field
    // from the state does not loop back into the state.
    connect(_search, &QLineEdit::textEdited, this, &MedicineStockPage::onSearchEdited);
    layout->addWidget(_search, 1);

    _sort = choice(QStringLiteral("Sort order"), QStringLiteral("stockSortChoice"), row);
    _category = choice(QStringLiteral("Category"), QStringLiteral("stockCategoryChoice"), row);
    _filter = choice(QStringLiteral("Stock filter"), QStringLiteral("stockFilterChoice"), row);
    // Each box passes the item data of the picked entry to its state setter, and an entry with
    // empty data is ignored. activated fires only for a user's pick, never for fillChoice's index
    // changes.
    const auto store = [this](QComboBox *box, void (MedicineStockState::*choose)(const QString &)) {
        connect(box, &QComboBox::activated, this, [this, box, choose](int index) {
            const QString value = box->itemData(index).toString();
            if (!value.isEmpty())
                (_state.*choose)(value);
        });
    };
    store(_sort, &MedicineStockState::setSortOrder);
    store(_category, &MedicineStockState::setCategoryFilter);
    store(_filter, &MedicineStockState::setStockFilter);
    for (QComboBox *box : {_sort, _category, _filter})
        layout->addWidget(box);

    QList<std::pair<QString, QString>> filters;
    for (const QString &value : stock::stockFilterValues())
        filters.append({value, stock::stockFilterLabel(value)});
    // Sort and filter are filled here; the category box is first filled by render(), since its
    // choices come from the list.
    fillChoice(_filter, filters, _state.fields().stockFilter);
    fillChoice(_sort, plainItems(stock::sortOrders()), _state.fields().sortOrder);

    auto *add = new PrimaryButton(QStringLiteral("Add Product"), row);
    add->setObjectName(QStringLiteral("stockAddProductButton"));
    add->setAccessibleName(QStringLiteral("Add Product"));
    add->setOnPressed([this] { addProduct(); });
    _addProduct = add;
    layout->addWidget(add);
    return row;
}

QWidget *MedicineStockPage::buildBanner()
{
    _banner = new QWidget(this);
    _banner->setObjectName(QStringLiteral("stockBanner"));
    _banner->setAttribute(Qt::WA_StyledBackground);
    _banner->setStyleSheet(
        QStringLiteral("QWidget#stockBanner { background: #FEF2F2; border: 1px solid #FECACA; "
                       "border-radius: 10px; }"));
    auto *layout = new QHBoxLayout(_banner);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);
    auto *icon = plainLabel(_banner);
    icon->setPixmap(lineIconPixmap(LineIcon::Warning, 20, bannerRed, devicePixelRatioF()));
    layout->addWidget(icon);
    _bannerText = plainLabel(_banner);
    _bannerText->setObjectName(QStringLiteral("stockBannerText"));
    _bannerText->setWordWrap(true);
    _bannerText->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(bannerRed.name()));
    layout->addWidget(_bannerText, 1);
    // Each banner button sets the stock filter through chooseFilter, as a card tap does.
    const auto bannerButton = [this](const QString &label, const QString &name, const QString &filter) {
        auto *button = new QPushButton(label, _banner);
        button->setObjectName(name);
        button->setAccessibleName(label);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                             "border-radius: 6px; padding: 6px 12px; font-weight: 600; }")
                                  .arg(bannerRed.name()));
        connect(button, &QPushButton::clicked, this, [this, filter] { chooseFilter(filter); });
        return button;
    };
    _viewOutOfStock = bannerButton(QStringLiteral("View Out of Stock"),
                                   QStringLiteral("viewOutOfStockButton"), stock::filterOutOfStock);
    _viewLowStock = bannerButton(QStringLiteral("View Low Stock"), QStringLiteral("viewLowStockButton"),
                                 stock::filterLowStock);
    layout->addWidget(_viewOutOfStock);
    layout->addWidget(_viewLowStock);
    return _banner;
}

QWidget *MedicineStockPage::buildTableCard()
{
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("stockTableCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QWidget#stockTableCard { background: white; border: 1px solid %1; "
                                       "border-radius: 12px; }")
                            .arg(theme::border.name()));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    _tableCard = new QStackedWidget(card);
    cardLayout->addWidget(_tableCard);

    // Made without a parent and handed to EmptyState as its action.
    auto *load =
        new QPushButton(lineIconAsIcon(LineIcon::Refresh, palette::teal700), QStringLiteral("Load stock"));
    load->setObjectName(QStringLiteral("loadStockButton"));
    load->setAccessibleName(QStringLiteral("Load stock"));
    load->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; "
                                       "padding: 6px 14px; font-weight: 600; background: white; }")
                            .arg(palette::teal700.name()));
    // It sits only in the empty state and asks the shared list to reload.
    connect(load, &QPushButton::clicked, this, [this] { _medicines->refresh(); });
    _empty = new EmptyState(lineIconAsIcon(LineIcon::Medication, theme::textMuted),
                            QStringLiteral("No medicines found"), QString(), load, _tableCard);
    _empty->setObjectName(QStringLiteral("stockEmptyState"));
    _tableCard->addWidget(_empty);

    _tablePanel = new QWidget(_tableCard);
    _tablePanel->setObjectName(QStringLiteral("stockTablePanel"));
    auto *panel = new QVBoxLayout(_tablePanel);
    panel->setContentsMargins(16, 12, 16, 12);
    panel->setSpacing(10);
    auto *title = new QHBoxLayout;
    auto *heading = plainLabel(QStringLiteral("MEDICINE STOCK MASTER"), _tablePanel);
    heading->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 800; letter-spacing: 1px;").arg(theme::textStrong.name()));
    title->addWidget(heading);
    _listedChip = plainLabel(_tablePanel);
    _listedChip->setObjectName(QStringLiteral("stockListedChip"));
    _listedChip->setStyleSheet(
        QStringLiteral("color: %1; background: #F1F5F9; border-radius: 8px; padding: 2px 8px; "
                       "font-size: 11px;")
            .arg(theme::textMuted.name()));
    title->addWidget(_listedChip);
    title->addStretch(1);
    _printPreview = textButton(QStringLiteral("Print Preview"), LineIcon::Document,
                               QStringLiteral("stockPrintPreviewButton"), _tablePanel);
    _downloadPdf = textButton(QStringLiteral("Download PDF"), LineIcon::Receipt,
                              QStringLiteral("stockDownloadPdfButton"), _tablePanel);
    _syncSpinner =
        busyBar(QStringLiteral("stockSyncSpinner"), QStringLiteral("Loading medicines"), 40, _tablePanel);
    _sync = textButton(QStringLiteral("Sync"), LineIcon::CloudSync, QStringLiteral("stockSyncButton"),
                       _tablePanel);
    connect(_sync, &QPushButton::clicked, this, &MedicineStockPage::sync);
    connect(_printPreview, &QPushButton::clicked, this, &MedicineStockPage::showStockListPrintPreview);
    connect(_downloadPdf, &QPushButton::clicked, this, [this] { downloadStockListPdf(); });
    for (QWidget *widget : {static_cast<QWidget *>(_printPreview), static_cast<QWidget *>(_downloadPdf),
                            static_cast<QWidget *>(_syncSpinner), static_cast<QWidget *>(_sync)})
        title->addWidget(widget);
    panel->addLayout(title);

    _model = new StockTableModel(this);
    _table = new QTableView(_tablePanel);
    _table->setObjectName(QStringLiteral("stockTable"));
    _table->setAccessibleName(QStringLiteral("Medicine stock"));
    _table->setModel(_model);
    _table->setItemDelegate(new StockRowDelegate(_table));
    // The view selects nothing itself; the chosen row is carried by the model's selected key
    // instead.
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setMouseTracking(false);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->verticalHeader()->hide();
    // Fixed heights: the view never asks each of tens of thousands of rows for a size.
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(StockRowDelegate::rowHeight);
    // Captions too long for their narrowed columns end in an ellipsis, whole in a tooltip.
    _table->setHorizontalHeader(new ElidedHeaderView(Qt::Horizontal, _table));
    QHeaderView *header = _table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    QFont captionFont = header->font();
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    header->setFont(captionFont);
    // Columns never resize by themselves: the widths start from columnWidth, and fitColumns sets
    // them from then on.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    for (int column = 0; column < StockTableModel::ColumnCount; ++column)
        header->resizeSection(column, StockTableModel::columnWidth(column));
    // The columns follow the table's width, so that Edit is on the screen at 1366.
    _table->viewport()->installEventFilter(this);
    header->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; padding: 8px 0; border: none; }")
            .arg(palette::slate800.name()));
    _table->setStyleSheet(QStringLiteral("QTableView { border: none; background: white; }"));
    // The table is one stop of the Tab chain (the arrows walk its cells), and Enter on
    // the edit column opens the edit as a click does.
    _table->setTabKeyNavigation(false);
    _table->installEventFilter(this);
    // A click on the edit column opens the edit dialog; on any other column it selects the row for
    // the side pane.
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != StockTableModel::EditColumn)
            selectRow(index.row());
        else
            showMedicineEditDialog(index.row());
    });
    // Enter on a row. Styles that activate on a single click send this after `clicked`
    // too; the row is chosen by then and is not loaded twice.
    connect(_table, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (index.column() != StockTableModel::EditColumn && !_model->isSelected(index.row()))
            selectRow(index.row());
    });
    panel->addWidget(_table, 1);
    _tableCard->addWidget(_tablePanel);
    return card;
}

void MedicineStockPage::render()
{
    if (_redraw->postpone())
        return;
    const MedicineListState &list = _medicines->state();
    // isSharedWith compares the list's shared data, not its elements. A list the notifier replaced
    // counts as changed even when its items are equal, and unchanged data is never rescanned.
    // Before the first build, or after setClock, everything is treated as new.
    const bool listChanged = !_built || !list.items.isSharedWith(_listedItems);
    if (listChanged) {
        _listedItems = list.items;
        _index = std::make_shared<StockIndex>(list.items);
        _counts = stock::stockCounts(list.items);
        const QString longestPrice = stock::longestPriceText(list.items);
        // The column floors depend on the longest price text, so the columns are refitted only
        // when that text changes.
        if (longestPrice != _longestPrice) {
            _longestPrice = longestPrice;
            fitColumns();
        }
    }
    const MedicineStockFields &fields = _state.fields();
    const StockChoices choices{fields.searchText, fields.categoryFilter, fields.stockFilter,
                               fields.sortOrder};
    // The state tells of every field it holds; only these five change the rows.
    if (listChanged || choices != _applied) {
        _applied = choices;
        // The model's time is taken only when rows are recomputed, so expiry-based rows reflect
        // the moment of the last list or choice change.
        _model->setNow(_clock());
        _model->setRows(_index, _index->shownRows(choices, _model->now()));
    }
    _built = true;
    // Re-marks the selected medicine by cache key on every render, passing row -1; with no
    // selection the key is cleared.
    _model->setSelectedKey(
        fields.selectedMedicine ? std::optional<QString>(fields.selectedMedicine->cacheKey()) : std::nullopt,
        -1);

    if (_search->text() != fields.searchText) {
        // Set only when the texts differ, so the field is not rewritten, and its cursor not moved,
        // while the user types.
        const QSignalBlocker quiet(_search);
        _search->setText(fields.searchText);
    }
    renderChoices(listChanged);
    renderBanner(listChanged);
    _cards->setDashboard(fields.expiryDashboard, fields.expiryDashboardLoading);
    renderTableCard();
    // The pane closing (its ✕, Esc) would hand its keys to the next widget of the
    // window, the sidebar; they go back to the table whose row opened it.
    if (!fields.selectedMedicine && _pane->isVisible()) {
        // The focus moves while the pane still holds it, before the pane is hidden below.
        QWidget *focus = QApplication::focusWidget();
        if (focus && _pane->isAncestorOf(focus))
            _table->setFocus(Qt::OtherFocusReason);
    }
    // True exactly when the pane's visibility disagrees with the selection: hidden with a medicine
    // selected, or shown with none.
    if (_pane->isHidden() == fields.selectedMedicine.has_value()) {
        _pane->setVisible(fields.selectedMedicine.has_value());
        // Whether the rack may leave the table changes with the pane, whatever the
        // table's width does.
        fitColumns();
    }
    // The pane redraws on every render.
    _pane->render();
}

void MedicineStockPage::renderChoices(bool listChanged)
{
    const MedicineStockFields &fields = _state.fields();
    // Sort and stock filter are refilled each time; fillChoice leaves them untouched when nothing
    // differs.
    fillChoice(_sort, plainItems(stock::sortOrders()), fields.sortOrder);
    QList<std::pair<QString, QString>> filters;
    for (const QString &value : stock::stockFilterValues())
        filters.append({value, stock::stockFilterLabel(value)});
    fillChoice(_filter, filters, fields.stockFilter);
    // Category choices come from scanning the whole list, so they are rebuilt only for a new list
    // or when the box's value differs from the state's category.
    if (listChanged || _category->currentData().toString() != fields.categoryFilter)
        fillChoice(_category, plainItems(stock::categoryChoices(_listedItems, fields.categoryFilter)),
                   fields.categoryFilter);
}

void MedicineStockPage::renderBanner(bool listChanged)
{
    // The counts change only with the list, so the text is set only then.
    if (listChanged)
        _bannerText->setText(stock::bannerText(_counts));
    // Which view buttons show also depends on the current stock filter, so this runs on every
    // render.
    const stock::BannerButtons buttons = stock::bannerButtons(_counts, _state.fields().stockFilter);
    _viewOutOfStock->setVisible(buttons.viewOutOfStock);
    _viewLowStock->setVisible(buttons.viewLowStock);
    // With no out-of-stock and no low-stock medicine, the banner is hidden.
    _banner->setVisible(_counts.outOfStock + _counts.lowStock > 0);
}

void MedicineStockPage::renderTableCard()
{
    const MedicineListState &list = _medicines->state();
    // The empty state appears only for an empty list that is not loading; an empty list still
    // loading keeps the table panel with its spinner. The message is the list's error when it has
    // one.
    if (list.items.isEmpty() && !list.isLoading) {
        _empty->setMessage(
            list.error.value_or(QStringLiteral("Try another search or refresh from the server.")));
        _tableCard->setCurrentWidget(_empty);
        return;
    }
    _tableCard->setCurrentWidget(_tablePanel);
    // Counts the rows after search and filters, not the whole list.
    _listedChip->setText(QString::number(_model->rowCount()) + QStringLiteral(" listed"));
    _printPreview->setEnabled(!list.isLoading);
    _downloadPdf->setEnabled(!list.isLoading);
    _sync->setEnabled(!list.isLoading);
    // Beside the open side pane the table's card is narrow: its commands show their
    // icons alone (their names in tooltips and for screen readers), so the card never
    // asks for more room than the page has and the window never grows past the screen.
    const bool compact = _state.fields().selectedMedicine.has_value();
    for (QPushButton *command : {_printPreview, _downloadPdf, _sync}) {
        const QString label = command->accessibleName();
        command->setText(compact ? QString() : label);
        command->setToolTip(compact ? label : QString());
    }
    // While the list loads the spinner stands beside Sync in place of its icon; on the
    // narrow card, in place of the whole button.
    _sync->setIcon(list.isLoading ? QIcon() : lineIconAsIcon(LineIcon::CloudSync, palette::teal700));
    _sync->setVisible(!(compact && list.isLoading));
    _syncSpinner->setVisible(list.isLoading);
}

void MedicineStockPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The list is shared with other pages; whatever searched it meanwhile, back on this
    // page the table lists what this page's own search asks for, at once.
    const QString wanted = _state.fields().searchText.trimmed();
    // Compared trimmed, as the list's query is; an equal query is not searched again.
    if (_medicines->state().query != wanted)
        _medicines->searchNow(wanted);
}

void MedicineStockPage::onSearchEdited(const QString &text)
{
    _state.setSearchText(text);
    // The state keeps the raw text, and the list receives it for its search.
    _medicines->onSearchChanged(text);
}

void MedicineStockPage::chooseFilter(const QString &filter)
{
    _state.setStockFilter(filter);
}

void MedicineStockPage::selectRow(int row)
{
    // Rows outside the model are ignored.
    if (row < 0 || row >= _model->rowCount())
        return;
    const MedicineItem medicine = _model->medicine(row);
    // The model marks the row at once, with its row number, before the state's changed signal
    // brings render(), which re-marks it by key alone.
    _model->setSelectedKey(medicine.cacheKey(), row);
    _state.selectMedicine(medicine);
}

void MedicineStockPage::showMedicineEditDialog(int row)
{
    if (row < 0 || row >= _model->rowCount())
        return;
    // Parented to the window, which the dialog keeps as the anchor for its notices and rack
    // questions; WA_DeleteOnClose frees it once closed, and open() returns at once.
    auto *dialog = new MedicineEditDialog(_state, _model->medicine(row), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MedicineStockPage::addProduct()
{
    // The notice first: the page leaves the screen with the switch.
    NoticeBar::show(
        this,
        QStringLiteral("Redirected to Purchase Entry. Enter supplier invoice details to add new stock "
                       "records."),
        NoticeKind::Accent, NoticeBar::defaultDurationMs);
    _state.host().showPage(shellpage::purchaseEntry);
}

void MedicineStockPage::showStockListPrintPreview()
{
    // The rows as shown now; a reload meanwhile does not change the document.
    auto *dialog = new StockListPreviewDialog(_state.container(), _model->shownMedicines(), _clock, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QCoro::Task<void> MedicineStockPage::downloadStockListPdf()
{
    // Rows, container and clock are taken before the first await, so the PDF holds the rows shown
    // at the press whatever the page does meanwhile.
    QPointer<MedicineStockPage> self(this);
    const QList<MedicineItem> rows = _model->shownMedicines();
    ProviderContainer &container = _state.container();
    const std::function<QDateTime()> clock = _clock;
    // The progress dialog belongs to the window, not the page, so it is deleted by hand on each
    // path shown below, including when the page is gone; the QPointer makes that a no-op if the
    // window already destroyed it.
    QPointer<QDialog> progress = new QDialog(window());
    progress->setObjectName(QStringLiteral("stockDownloadProgress"));
    progress->setAccessibleName(QStringLiteral("Generating and downloading PDF..."));
    progress->setWindowTitle(QStringLiteral("Medicine Stock"));
    progress->setModal(true);
    auto *progressLayout = new QHBoxLayout(progress);
    auto *spinner = busyBar(QStringLiteral("stockDownloadSpinner"),
                            QStringLiteral("Generating and downloading PDF..."), 40, progress);
    progressLayout->addWidget(spinner);
    progressLayout->addWidget(plainLabel(QStringLiteral("Generating and downloading PDF..."), progress));
    // Only the end of the work closes it: Escape and the window's close do nothing.
    progress->setWindowFlags(progress->windowFlags() & ~Qt::WindowCloseButtonHint);
    // The page's eventFilter recognises it by its object name and swallows its Close and Escape
    // events.
    progress->installEventFilter(this);
    progress->open();

    const std::optional<CompanyProfile> profile =
        co_await loadStockListProfile(container, QStringLiteral("Failed to load company profile: "));
    if (!self) {
        delete progress;
        co_return;
    }
    QByteArray pdf;
    QString failure;
    try {
        pdf = co_await _pdfWork.build(
            [rows, profile, fallbackName = container.read(companyNameProvider).state(), builtAt = clock()] {
                return stock::buildStockListPdf(rows, profile, fallbackName, builtAt);
            });
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    delete progress;
    if (!self)
        co_return;
    // An exception from the build ends as an error notice with its text, and nothing is
    // downloaded.
    if (!failure.isNull()) {
        NoticeBar::show(this, QStringLiteral("Download failed: ") + failure, NoticeKind::Error);
        co_return;
    }
    // The clock is read again for the download step.
    co_await downloadStockList(_pdfWork, this, pdf, clock());
}

bool MedicineStockPage::eventFilter(QObject *watched, QEvent *event)
{
    // Every viewport resize refits the columns.
    if (watched == _table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (watched == _table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex current = _table->currentIndex();
        // Enter on the edit column opens the dialog and is consumed; on other columns it goes on
        // to the view, whose activated signal selects the row.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()
            && current.column() == StockTableModel::EditColumn) {
            showMedicineEditDialog(current.row());
            return true;
        }
    }
    // Close events and Escape on the download progress are ignored and stopped, so only the end of
    // the work removes it.
    if (watched->objectName() == QStringLiteral("stockDownloadProgress")
        && (event->type() == QEvent::Close
            || (event->type() == QEvent::KeyPress
                && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape))) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MedicineStockPage::fitColumns()
{
    // The open side pane shows the selected medicine's rack: beside it the rack's column
    // may leave the table so that the names stay readable.
    const bool paneShowsRack = _state.fields().selectedMedicine.has_value();
    // With the pane open, the third argument is the readable name width, which lets
    // columnWidthsFor drop the rack column; with the pane closed it is 0.
    const QList<int> widths = StockTableModel::columnWidthsFor(
        _table->viewport()->width(),
        StockRowDelegate::columnFloors(_longestPrice, _table->font(), _table->horizontalHeader()->font()),
        paneShowsRack ? StockRowDelegate::readableNameWidth(_table->font()) : 0);
    QHeaderView *header = _table->horizontalHeader();
    for (int column = 0; column < widths.size(); ++column) {
        // A column with no width is hidden, so that the arrow keys pass over it.
        header->setSectionHidden(column, widths.at(column) == 0);
        // Only sizes that differ are set, and a hidden column keeps its last size.
        if (widths.at(column) > 0 && header->sectionSize(column) != widths.at(column))
            header->resizeSection(column, widths.at(column));
    }
}

void MedicineStockPage::sync()
{
    _medicines->refresh();
    // The layout reload comes back through warehouseLayoutChanged, which the constructor tied to
    // render().
    _state.reloadWarehouseLayout();
}

} // namespace tessaro
