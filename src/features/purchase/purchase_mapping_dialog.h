#pragma once

#include <optional>

#include <QDialog>
#include <QJsonObject>

#include <qcoro/qcorotask.h>

#include "features/purchase/purchase_column_mapping.h"
#include "features/purchase/purchase_import_results.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaro {

class PurchaseRepository;

// "Spreadsheet Column Mapping": which column holds which value, a preview of the sheet's
// first rows (plain text, model/view), the supplier and whether to keep the mapping as
// the supplier's template. Accepting it means "Import File".
class PurchaseMappingDialog : public QDialog
{
    Q_OBJECT

public:
    PurchaseMappingDialog(std::shared_ptr<PurchaseRepository> repository, QString fileName,
                          SpreadsheetHeadersResult headers, QString supplierName,
                          std::optional<QJsonObject> supplierTemplate, QWidget *parent = nullptr);

    const ColumnMapping &mapping() const { return _mapping; }
    QString supplierName() const;
    bool saveTemplate() const;
    const SpreadsheetHeadersResult &headers() const { return _headers; }

    QLineEdit *supplierField() const { return _supplier; }
    QCheckBox *saveTemplateBox() const { return _save; }
    QComboBox *choice(int key) const { return _choices[key]; }
    QTableView *preview() const { return _preview; }
    QPushButton *importButton() const { return _import; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showMapping();
    QCoro::Task<void> loadTemplate(QString name);

    std::shared_ptr<PurchaseRepository> _repository;
    SpreadsheetHeadersResult _headers;
    ColumnMapping _mapping;
    QLineEdit *_supplier = nullptr;
    QCheckBox *_save = nullptr;
    std::array<QComboBox *, ColumnMapping::keyCount> _choices{};
    QTableView *_preview = nullptr;
    QPushButton *_import = nullptr;
    // Where the clerk starts: given the focus each time the dialog shows.
    QWidget *_firstFocus = nullptr;
};

} // namespace tessaro
