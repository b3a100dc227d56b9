/*
 * Builds a modal dialog where the user assigns spreadsheet columns to each import key, with a
 * preview of the sheet's first rows, a supplier field and a box to keep the mapping as a template.
 * The combo boxes, the preview model and the Import button all follow one ColumnMapping, _mapping.
 * Each user choice writes into it, and showMapping() then brings every box, the required-column
 * highlight, the Import button and the preview back in line. Typing a supplier name starts an
 * asynchronous template lookup, which replaces the mapping only if the field still names that
 * supplier when the answer arrives. Callers read mapping(), supplierName() and saveTemplate() once
 * the dialog is accepted.
 */
#include "features/purchase/purchase_mapping_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/purchase/mapping_preview_model.h"
#include "features/purchase/purchase_repository.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

// Indexed by key, in the order of ColumnMapping::keys(). Key 0 is the medicine column, the one the
// dialog marks as required.
const char *const captions[ColumnMapping::keyCount] = {
    "Medicine/Product Name *",
    "Quantity",
    "Purchase Rate / Price",
    "MRP (Max Retail Price)",
    "GST %",
    "Batch Number",
    "Expiry Date",
};

} // namespace

// The starting mapping combines the auto-detected columns with the supplier's template, bounded by
// the number of headers.
PurchaseMappingDialog::PurchaseMappingDialog(std::shared_ptr<PurchaseRepository> repository, QString fileName,
                                             SpreadsheetHeadersResult headers, QString supplierName,
                                             std::optional<QJsonObject> supplierTemplate, QWidget *parent)
    : QDialog(parent)
    , _repository(std::move(repository))
    , _headers(std::move(headers))
    , _mapping(ColumnMapping::initial(_headers.autoMapping, supplierTemplate, _headers.headers.size()))
{
    setObjectName(QStringLiteral("columnMappingDialog"));
    setAccessibleName(QStringLiteral("Spreadsheet Column Mapping"));
    setWindowTitle(QStringLiteral("Spreadsheet Column Mapping"));
    setModal(true);
    resize(850, 640);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Spreadsheet Column Mapping"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 700;"));
    titleRow->addWidget(title, 1);
    // A way out in the dialog itself: a window manager may draw no title bar.
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("mappingCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(lineIconAsIcon(LineIcon::Close, theme::textMuted));
    close->setIconSize(QSize(18, 18));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(titleRow);
    auto *file = new QLabel(this);
    file->setTextFormat(Qt::PlainText);
    file->setText(QStringLiteral("File: ") + fileName);
    layout->addWidget(file);

    auto *supplierRow = new QHBoxLayout;
    auto *supplierColumn = new QVBoxLayout;
    supplierColumn->addWidget(plainLabel(QStringLiteral("Supplier Name"), this));
    _supplier = new QLineEdit(supplierName, this);
    _supplier->setObjectName(QStringLiteral("mappingSupplierField"));
    _supplier->setAccessibleName(QStringLiteral("Supplier Name"));
    _supplier->setPlaceholderText(QStringLiteral("Enter supplier name (e.g. Cipla)"));
    supplierColumn->addWidget(_supplier);
    supplierRow->addLayout(supplierColumn, 1);
    _save = new QCheckBox(QStringLiteral("Save mapping as supplier template"), this);
    _save->setObjectName(QStringLiteral("mappingSaveTemplateBox"));
    _save->setAccessibleName(QStringLiteral("Save mapping as supplier template"));
    _save->setToolTip(QStringLiteral("Auto-applies for this supplier next time"));
    // The box starts checked and enabled only when a supplier name was passed in.
    _save->setChecked(!supplierName.trimmed().isEmpty());
    _save->setEnabled(!supplierName.trimmed().isEmpty());
    supplierRow->addWidget(_save, 1);
    layout->addLayout(supplierRow);
    // Each keystroke re-checks the box, even if the user had unchecked it, and starts a template
    // lookup. The returned task is not awaited, so the lookup finishes later.
    connect(_supplier, &QLineEdit::textChanged, this, [this](const QString &text) {
        const bool named = !text.trimmed().isEmpty();
        _save->setEnabled(named);
        _save->setChecked(named);
        loadTemplate(text);
    });

    layout->addWidget(plainLabel(QStringLiteral("Define Column Mappings"), this));
    auto *grid = new QGridLayout;
    for (int key = 0; key < ColumnMapping::keyCount; ++key) {
        auto *cell = new QVBoxLayout;
        const QString caption = QString::fromUtf8(captions[key]);
        auto *label = plainLabel(caption, this);
        if (key == 0)
            label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::primary.name()));
        cell->addWidget(label);
        auto *box = new QComboBox(this);
        box->setObjectName(ColumnMapping::keys()[key] + QStringLiteral("Choice"));
        box->setAccessibleName(caption);
        box->setMinimumHeight(38);
        // Item indices differ between boxes. With 3 headers, a non-medicine box holds "Not Mapped"
        // (no data) at 0 and columns 0 to 2 at items 1 to 3, while the medicine box holds the
        // columns at items 0 to 2.
        if (key != 0)
            box->addItem(QStringLiteral("Not Mapped"));
        else
            // The medicine column must be chosen; until it is, the box says so.
            box->setPlaceholderText(QStringLiteral("Not Mapped"));
        for (int column = 0; column < _headers.headers.size(); ++column)
            box->addItem(mappingColumnLabel(column, _headers.headers), column);
        // activated fires only on a user's choice, not on setCurrentIndex(), so showMapping() does
        // not loop back into this handler. "Not Mapped" carries no data and clears the key.
        connect(box, &QComboBox::activated, this, [this, key, box](int item) {
            const QVariant value = box->itemData(item);
            _mapping.columns[key] =
                value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
            showMapping();
        });
        _choices[key] = box;
        cell->addWidget(box);
        // Two boxes per grid row. For example, key 5 goes to row 2, column 1.
        grid->addLayout(cell, key / 2, key % 2);
    }
    layout->addLayout(grid);

    layout->addWidget(plainLabel(QStringLiteral("File Preview (First 5 rows)"), this));
    _preview = new QTableView(this);
    _preview->setObjectName(QStringLiteral("mappingPreview"));
    _preview->setAccessibleName(QStringLiteral("File Preview"));
    _preview->setModel(new MappingPreviewModel(_headers, _mapping, _preview));
    _preview->verticalHeader()->hide();
    _preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop of the Tab chain: the arrows walk its cells.
    _preview->setTabKeyNavigation(false);
    // Fixed row heights.
    _preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    layout->addWidget(_preview, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("mappingCancelButton"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    _import = new QPushButton(QStringLiteral("Import File"), this);
    _import->setObjectName(QStringLiteral("mappingImportButton"));
    _import->setAccessibleName(QStringLiteral("Import File"));
    connect(_import, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(_import);
    layout->addLayout(buttons);
    // Brings the boxes, the Import button and the preview in line with the starting mapping.
    showMapping();
    // Where the clerk has something to do first: the supplier's name, the required
    // medicine column, or else the import itself.
    if (supplierName.trimmed().isEmpty())
        _firstFocus = _supplier;
    else if (!_mapping.canImport())
        _firstFocus = _choices[0];
    else
        _firstFocus = _import;
}

void PurchaseMappingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // _firstFocus is set at the end of the constructor, so it is present by the time the dialog
    // can be shown.
    _firstFocus->setFocus(Qt::OtherFocusReason);
}

QString PurchaseMappingDialog::supplierName() const
{
    return _supplier->text().trimmed();
}

bool PurchaseMappingDialog::saveTemplate() const
{
    // Keeping a template needs both the box checked and a non-blank supplier name.
    return _save->isChecked() && !supplierName().isEmpty();
}

void PurchaseMappingDialog::showMapping()
{
    for (int key = 0; key < ColumnMapping::keyCount; ++key) {
        QComboBox *box = _choices[key];
        // When a mapped column is not among the box's items, findData() gives -1 and the box shows
        // nothing. An unmapped medicine key shows the placeholder at -1, while other unmapped keys
        // select "Not Mapped" at 0.
        const int item =
            _mapping.columns[key] ? box->findData(qlonglong(*_mapping.columns[key])) : (key == 0 ? -1 : 0);
        box->setCurrentIndex(item);
    }
    const bool missing = !_mapping.canImport();
    // A red border marks the medicine box while the mapping cannot be imported.
    _choices[0]->setStyleSheet(missing ? QStringLiteral("QComboBox { border: 1.5px solid #EF4444; }")
                                       : QString());
    _import->setEnabled(_mapping.canImport());
    // The cast holds because the constructor installed a MappingPreviewModel on the preview.
    static_cast<MappingPreviewModel *>(_preview->model())->refresh();
}

QCoro::Task<void> PurchaseMappingDialog::loadTemplate(QString name)
{
    // The dialog may close while the lookup is pending, and the QPointer becomes null when it is
    // destroyed.
    QPointer<PurchaseMappingDialog> self(this);
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        co_return;
    const std::optional<QJsonObject> found = co_await _repository->fetchSupplierTemplate(wanted);
    // A template applies only while the field still names its supplier.
    if (!self || !found || !templateStillApplies(_supplier->text(), wanted))
        co_return;
    try {
        // If initial() throws, the assignment never happens and the current mapping stays.
        _mapping = ColumnMapping::initial({}, found, _headers.headers.size());
    } catch (...) {
        co_return;
    }
    showMapping();
}

} // namespace tessaro
