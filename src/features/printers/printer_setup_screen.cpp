/*
 * The Printers page: a header, a paper-size legend, a fixed-width pane of printer tiles, and a
 * right pane showing either a placeholder or a PrinterForm. It owns a PrinterSetupNotifier. Every
 * state change passes through onStateChanged, which redraws both panes and turns new messages or
 * errors into notices. _selected and _isAddingNew decide which form the right pane shows. The form
 * is rebuilt only when its key changes, so an open form keeps the user's input across list
 * updates. Old tiles and forms are removed with deleteLater, because the widget whose click
 * started a redraw may still be handling that click.
 */
#include "features/printers/printer_setup_screen.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/printers/paper_size_legend.h"
#include "features/printers/print_service_provider.h"
#include "features/printers/printer_form.h"
#include "features/printers/printer_repository.h"
#include "features/printers/printer_setup_notifier.h"
#include "features/printers/printer_tile.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/safe_answer.h"

namespace tessaro {

namespace {

constexpr int listPaneWidth = 320;
const QColor indigo(0x63, 0x66, 0xF1);
const QColor grey(0x64, 0x74, 0x8B);

// The values follow the order of the addWidget calls in buildListPane and are used as indices into
// _listStack.
enum ListPage {
    spinnerPage,
    emptyPage,
    tilesPage,
};

QPushButton *addButton(const QString &objectName, const QString &text, QWidget *parent)
{
    // The accessible name is the plain text without the glyph prefix, so screen readers do not
    // read the symbol aloud.
    auto *button = new QPushButton(QStringLiteral("＋  ") + text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #6366F1; color: white; border-radius: 8px; "
                       "padding: 8px 16px; font-weight: bold; }"));
    return button;
}

QWidget *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("printerCard"));
    frame->setStyleSheet(QStringLiteral("QFrame#printerCard { background: white; border: 1px solid #E2E8F0; "
                                        "border-radius: 12px; }"));
    return frame;
}

// The window's notice on show and those waiting give way to the page's newer result.
void clearNotices(QWidget *widget)
{
    NoticeBar *bar = NoticeBar::of(widget);
    // Dismisses one notice per pass for as long as the bar reports one showing, which clears the
    // current notice and any that were queued behind it.
    while (bar && bar->isShowingNotice())
        bar->dismissCurrent();
}

} // namespace

PrinterSetupScreen::PrinterSetupScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _printService(container.read(printServiceProvider))
    , _notifier(new PrinterSetupNotifier(container.read(printerRepositoryProvider), this))
{
    setObjectName(QStringLiteral("printersPage"));
    setAccessibleName(tr("Printer Setup"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(buildHeader());
    layout->addWidget(new PaperSizeLegend(this));

    auto *panes = new QHBoxLayout;
    panes->setSpacing(16);
    panes->addWidget(buildListPane());
    QWidget *right = card(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    _rightPane = new QStackedWidget(right);
    rightLayout->addWidget(_rightPane);

    // The placeholder is the right pane's first page. renderRightPane switches back to it whenever
    // no printer is selected and nothing new is being added.
    _placeholder = new QWidget(_rightPane);
    _placeholder->setObjectName(QStringLiteral("printerFormPlaceholder"));
    auto *placeholderLayout = new QVBoxLayout(_placeholder);
    placeholderLayout->addStretch(1);
    auto *bigIcon = plainLabel(_placeholder);
    bigIcon->setPixmap(lineIconPixmap(LineIcon::Printer, 72, QColor(0xCB, 0xD5, 0xE1), devicePixelRatioF()));
    placeholderLayout->addWidget(bigIcon, 0, Qt::AlignHCenter);
    auto *selectText = plainLabel(tr("Select a printer to edit"), _placeholder);
    selectText->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #334155;"));
    placeholderLayout->addWidget(selectText, 0, Qt::AlignHCenter);
    auto *orText = plainLabel(tr("or add a new one to get started"), _placeholder);
    orText->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
    placeholderLayout->addWidget(orText, 0, Qt::AlignHCenter);
    QPushButton *placeholderAdd =
        addButton(QStringLiteral("placeholderAddPrinter"), tr("Add Printer"), _placeholder);
    connect(placeholderAdd, &QPushButton::clicked, this, &PrinterSetupScreen::startNew);
    placeholderLayout->addWidget(placeholderAdd, 0, Qt::AlignHCenter);
    placeholderLayout->addStretch(1);
    _rightPane->addWidget(_placeholder);
    panes->addWidget(right, 1);
    layout->addLayout(panes, 1);

    // _shown is the baseline that onStateChanged compares against, so only feedback that arrives
    // after construction is shown as a notice.
    _shown = _notifier->state();
    connect(_notifier, &PrinterSetupNotifier::changed, this, &PrinterSetupScreen::onStateChanged);
    render();
    // The list is asked for once the page has been drawn, not while it is built.
    QTimer::singleShot(0, this, [this] { _notifier->load(); });
}

PrinterSetupScreen::~PrinterSetupScreen() = default;

QWidget *PrinterSetupScreen::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *square = plainLabel(header);
    square->setFixedSize(44, 44);
    square->setAlignment(Qt::AlignCenter);
    square->setPixmap(lineIconPixmap(LineIcon::Printer, 24, Qt::white, devicePixelRatioF()));
    square->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #6366F1, "
                       "stop:1 #8B5CF6); border-radius: 10px;"));
    row->addWidget(square);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = plainLabel(tr("Printer Setup"), header);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #0F172A;"));
    auto *line =
        plainLabel(tr("Configure thermal (50mm / 80mm) and A4 printers for billing receipts"), header);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
    texts->addWidget(title);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    QPushButton *add = addButton(QStringLiteral("headerAddPrinter"), tr("Add Printer"), header);
    connect(add, &QPushButton::clicked, this, &PrinterSetupScreen::startNew);
    row->addWidget(add);
    return header;
}

QWidget *PrinterSetupScreen::buildListPane()
{
    QWidget *pane = card(this);
    pane->setFixedWidth(listPaneWidth);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(12, 12, 12, 12);
    _listTitle = plainLabel(pane);
    _listTitle->setObjectName(QStringLiteral("printerListTitle"));
    _listTitle->setStyleSheet(QStringLiteral("font-weight: bold; color: #1F2937; border: none;"));
    layout->addWidget(_listTitle);
    _listStack = new QStackedWidget(pane);

    auto *spinner = new QProgressBar(_listStack);
    spinner->setObjectName(QStringLiteral("printerListSpinner"));
    spinner->setAccessibleName(tr("Loading printers"));
    // A range of 0 to 0 makes QProgressBar show an indeterminate busy animation instead of a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumHeight(6);
    auto *spinnerPage = new QWidget(_listStack);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addStretch(1);
    spinnerLayout->addWidget(spinner);
    spinnerLayout->addStretch(1);
    _listStack->addWidget(spinnerPage);

    auto *empty = new QWidget(_listStack);
    empty->setObjectName(QStringLiteral("printerListEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *crossed = plainLabel(QStringLiteral("⎙̸"), empty);
    crossed->setStyleSheet(QStringLiteral("font-size: 40px; color: #CBD5E1; border: none;"));
    emptyLayout->addWidget(crossed, 0, Qt::AlignHCenter);
    auto *none = plainLabel(tr("No printers configured"), empty);
    none->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(grey.name()));
    emptyLayout->addWidget(none, 0, Qt::AlignHCenter);
    auto *first = new QPushButton(tr("Add your first printer"), empty);
    first->setObjectName(QStringLiteral("addFirstPrinter"));
    first->setAccessibleName(tr("Add your first printer"));
    first->setFlat(true);
    first->setStyleSheet(QStringLiteral("color: #6366F1; font-weight: bold; border: none;"));
    connect(first, &QPushButton::clicked, this, &PrinterSetupScreen::startNew);
    emptyLayout->addWidget(first, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    _listStack->addWidget(empty);

    auto *scroll = new QScrollArea(_listStack);
    scroll->setObjectName(QStringLiteral("printerListScroll"));
    scroll->setAccessibleName(tr("Configured printers"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tiles = new QWidget(scroll);
    _tiles->setObjectName(QStringLiteral("printerTiles"));
    _tilesLayout = new QVBoxLayout(_tiles);
    _tilesLayout->setContentsMargins(0, 0, 0, 0);
    _tilesLayout->setSpacing(4);
    // The trailing stretch keeps the tiles packed at the top. renderList inserts tiles by
    // position, which places them before the stretch.
    _tilesLayout->addStretch(1);
    scroll->setWidget(_tiles);
    _listStack->addWidget(scroll);
    layout->addWidget(_listStack, 1);
    return pane;
}

void PrinterSetupScreen::selectPrinter(const PrinterDevice &device)
{
    // The selection is a copy of the record; later code compares it with the list by id only.
    _selected = device;
    _isAddingNew = false;
    render();
    // Focus is set after render, so it lands in the form that render just built or kept.
    if (_form)
        _form->focusFirstField();
}

void PrinterSetupScreen::startNew()
{
    _selected.reset();
    _isAddingNew = true;
    render();
    if (_form)
        _form->focusFirstField();
}

void PrinterSetupScreen::cancelEdit()
{
    // With both cleared, the form key becomes empty and render shows the placeholder.
    _selected.reset();
    _isAddingNew = false;
    render();
}

void PrinterSetupScreen::onSaved(const PrinterDevice &device)
{
    _selected = device;
    _isAddingNew = false;
    // The form is made anew for the saved printer. Keys that were in the old one (or
    // that its disabled button sent out of the page) go to the new one, as choosing the
    // printer from the list puts them, never to whatever comes first in the window.
    QWidget *focus = QApplication::focusWidget();
    // keysInForm is true when nothing has focus, when focus is outside this page, or when focus is
    // inside the current form host. For example, focus on a tile's menu button gives false, so the
    // keys stay on the tile. The check has to run before render replaces _formHost.
    const bool keysInForm = !focus || !isAncestorOf(focus) || (_formHost && _formHost->isAncestorOf(focus));
    render();
    // The isVisible check stops a page that was hidden in the meantime from taking focus.
    if (keysInForm && _form && isVisible())
        _form->focusFirstField();
}

QCoro::Task<void> PrinterSetupScreen::save(PrinterDevice device)
{
    QPointer<PrinterSetupScreen> self(this);
    // An empty result means the save failed and the notifier already holds the error for
    // onStateChanged to show.
    const std::optional<PrinterDevice> saved = co_await _notifier->save(std::move(device));
    if (!self || !saved)
        co_return;
    // The form stays open on the saved printer, as the reloaded list has it: a second
    // press then updates it instead of creating another.
    co_await _notifier->load();
    if (!self)
        co_return;
    onSaved(*saved);
}

QCoro::Task<bool> PrinterSetupScreen::confirmDelete(QString name)
{
    QPointer<PrinterSetupScreen> self(this);
    // The dialog is a child of the page. If the page is destroyed while the dialog is open, the
    // dialog goes with it, which is why the self check comes before deleteLater.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("removePrinterDialog"));
    dialog->setWindowTitle(tr("Remove Printer"));
    dialog->setAccessibleName(tr("Remove Printer"));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = plainLabel(tr("Remove") + QStringLiteral(" \"") + name + QStringLiteral("\"")
                                + tr("? This cannot be undone."),
                            dialog);
    text->setObjectName(QStringLiteral("removePrinterText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("removePrinterCancel"));
    cancel->setAccessibleName(tr("Cancel"));
    QPushButton *remove = buttons->addButton(tr("Remove"), QDialogButtonBox::AcceptRole);
    remove->setObjectName(QStringLiteral("removePrinterConfirm"));
    remove->setAccessibleName(tr("Remove"));
    remove->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: #EF4444; border-radius: 6px; "
                       "padding: 6px 14px; }"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    openOnSafeAnswer(dialog, cancel);
    const int outcome = co_await awaitDialogOutcome(dialog);
    if (!self)
        co_return false;
    dialog->deleteLater();
    // True only when the Remove button (AcceptRole) closed the dialog; Cancel or closing the
    // window gives false.
    co_return outcome == QDialog::Accepted;
}

QCoro::Task<void> PrinterSetupScreen::removePrinter(PrinterDevice device)
{
    // A printer without an id was never stored on the server, so there is nothing to remove.
    if (!device.id)
        co_return;
    // The id is copied before the awaits, so the request uses the record as it was when removal
    // started.
    const qint64 id = *device.id;
    QPointer<PrinterSetupScreen> self(this);
    const bool confirmed = co_await confirmDelete(device.name);
    if (!self || !confirmed)
        co_return;
    co_await _notifier->remove(id);
    if (!self)
        co_return;
    // Whatever the server answered, a form on that printer no longer stands for a
    // printer the user wants.
    if (_selected && _selected->id == id)
        cancelEdit();
}

void PrinterSetupScreen::onStateChanged()
{
    // previous is compared with next, so a message or error that was already shown is not raised
    // again.
    const PrinterSetupState previous = _shown;
    const PrinterSetupState next = _notifier->state();
    _shown = next;
    render();
    if (next.message && next.message != previous.message) {
        clearNotices(this);
        NoticeBar::show(this, *next.message, NoticeKind::Success);
        // next is a local copy, so the error check below still sees a new error even though
        // clearFeedback has just cleared it from the notifier.
        _notifier->clearFeedback();
    }
    if (next.error && next.error != previous.error) {
        clearNotices(this);
        NoticeBar::show(this, *next.error, NoticeKind::Error);
        _notifier->clearFeedback();
    }
}

void PrinterSetupScreen::render()
{
    renderList();
    renderRightPane();
}

void PrinterSetupScreen::renderList()
{
    const PrinterSetupState &state = _notifier->state();
    // For example, three printers give the title "Configured Printers (3)".
    _listTitle->setText(QStringLiteral("▤  ") + tr("Configured Printers (")
                        + QString::number(state.printers.size()) + QStringLiteral(")"));
    _listTitle->setAccessibleName(_listTitle->text());
    // The keys stay on the tile they were on (after "Set as Default", say), not on
    // whatever follows the list once its tiles go.
    std::optional<qint64> focusedId;
    QWidget *focus = QApplication::focusWidget();
    // Tiles go later: the tile that was clicked is still handling its click.
    for (PrinterTile *tile : _tiles->findChildren<PrinterTile *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (focus && (focus == tile || tile->isAncestorOf(focus)))
            focusedId = tile->device().id;
        tile->hide();
        // Detaching at once takes the tile out of _tiles' children and out of the layout now;
        // deletion itself waits until control returns to the event loop.
        tile->setParent(nullptr);
        tile->deleteLater();
    }
    // While loading, the old tiles are already gone and the spinner page is shown; the selection
    // and the form are left alone.
    if (state.loading) {
        _listStack->setCurrentIndex(spinnerPage);
        return;
    }
    if (state.printers.isEmpty()) {
        _listStack->setCurrentIndex(emptyPage);
        return;
    }
    int position = 0;
    for (const PrinterDevice &device : state.printers) {
        // A tile is highlighted only when both the selection and the device have ids and those ids
        // are equal.
        const bool isSelected = _selected && _selected->id && device.id && *_selected->id == *device.id;
        // Each callback captures its device by value, so a tile acts on the record as it was when
        // it was drawn.
        auto *tile = new PrinterTile(
            device, isSelected, [this, device] { selectPrinter(device); },
            [this, device] { removePrinter(device); },
            [this, device] {
                if (device.id)
                    _notifier->setDefault(*device.id);
            },
            _tiles);
        // Tiles are inserted by running position, ahead of the trailing stretch, which keeps them
        // in state order.
        _tilesLayout->insertWidget(position++, tile);
        // Focus returns to the menu button of the tile that has the same id as the one that held
        // focus before.
        if (focusedId && device.id == focusedId)
            tile->menuButton()->setFocus(Qt::OtherFocusReason);
    }
    _listStack->setCurrentIndex(tilesPage);
}

void PrinterSetupScreen::renderRightPane()
{
    const PrinterSetupState &state = _notifier->state();
    // The list may have changed the selected record's default mark; the open form must
    // not send the stale one back.
    if (_selected && _selected->id) {
        for (const PrinterDevice &device : state.printers) {
            // Only the selected record's entry is handled, and only when its default mark differs
            // from the copy held in _selected.
            if (device.id != _selected->id || device.isDefault == _selected->isDefault)
                continue;
            _selected->isDefault = device.isDefault;
            if (_form)
                _form->followDefaultMark(device.isDefault);
        }
    }
    // The key names which form should be open: "new" for an unsaved printer, the id as text for a
    // saved one, and empty for none. For example, selecting printer 7 gives "7".
    QString key;
    if (_isAddingNew)
        key = QStringLiteral("new");
    else if (_selected)
        key = _selected->id ? QString::number(*_selected->id) : QStringLiteral("new");

    // With the same key and a live form, only the saving flag is passed on, so the user's input
    // survives. An empty key with no form means the placeholder is already showing.
    if (key == _formKey && (_form || key.isEmpty())) {
        if (_form)
            _form->setSaving(state.saving);
        return;
    }
    if (_formHost) {
        // Later: the form may be the one whose button started this.
        _rightPane->removeWidget(_formHost);
        _formHost->hide();
        _formHost->deleteLater();
        _formHost = nullptr;
        _form = nullptr;
    }
    _formKey = key;
    if (key.isEmpty()) {
        _rightPane->setCurrentWidget(_placeholder);
        return;
    }
    // Created without a parent; addWidget on the stack takes ownership of it.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // An unsaved printer starts the form with no record. The form's callbacks call back into this
    // page, and the form belongs to the scroll area, which is deleted only through the path above.
    _form = new PrinterForm(
        _isAddingNew ? std::nullopt : _selected, state.saving,
        [this](PrinterDevice device) { return save(std::move(device)); }, [this] { cancelEdit(); },
        _printService);
    scroll->setWidget(_form);
    _formHost = scroll;
    _rightPane->addWidget(scroll);
    _rightPane->setCurrentWidget(scroll);
}

} // namespace tessaro
