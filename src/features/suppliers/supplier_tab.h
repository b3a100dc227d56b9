#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/suppliers/suppliers_fields.h"

class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class PageRedraw;
class SuppliersState;

// "Suppliers & Distributors": the searchable directory on the left, the selected
// supplier's profile, dues, actions and payments on the right. It keeps only its search
// text; the suppliers are the suppliers' state's, on whose changes alone it redraws.
class SupplierTab : public QWidget
{
    Q_OBJECT

public:
    explicit SupplierTab(ProviderContainer &container, QWidget *parent = nullptr);
    ~SupplierTab() override;

    QCoro::Task<void> showAddSupplierDialog();
    QCoro::Task<void> showEditSupplierDialog(SupplierModel supplier);
    QCoro::Task<void> showClearPaymentDialog(SupplierModel supplier);
    QCoro::Task<void> confirmDeleteSupplier(SupplierModel supplier);
    void showSupplierReportDialog(const SupplierModel &supplier);

private:
    void render();
    void renderDirectory(const SuppliersFields &state);
    void renderDetail(const SuppliersFields &state);
    QWidget *buildDetail(const SupplierModel &supplier, const QList<SupplierPaymentModel> &payments);
    QCoro::Task<void> runDialog(QDialog *dialog);

    ProviderContainer &_container;
    std::shared_ptr<SuppliersState> _suppliers;
    QString _searchQuery;
    QLineEdit *_searchController = nullptr;
    QProgressBar *_loading = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QStackedWidget *_detail = nullptr;
    QWidget *_placeholder = nullptr;
    QWidget *_shownDetail = nullptr;
    PageRedraw *_redraws = nullptr;
    std::optional<SuppliersFields> _drawn;
    QString _drawnQuery;
};

} // namespace tessaro
