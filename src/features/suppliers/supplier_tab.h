#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/parties/customer_state.h"

class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class CustomerStateNotifier;

// "Suppliers & Distributors": the searchable directory on the left, the selected
// supplier's profile, dues, actions and payments on the right. It keeps only its search
// text; the parties are the customer state's.
class SupplierTab : public QWidget
{
    Q_OBJECT

public:
    explicit SupplierTab(ProviderContainer &container, QWidget *parent = nullptr);
    ~SupplierTab() override;

    QCoro::Task<void> _showAddSupplierDialog();
    QCoro::Task<void> _showEditSupplierDialog(SupplierModel supplier);
    QCoro::Task<void> _showClearPaymentDialog(SupplierModel supplier);
    QCoro::Task<void> _confirmDeleteSupplier(SupplierModel supplier);
    void _showSupplierReportDialog(const SupplierModel &supplier);

private:
    void render();
    void renderDirectory(const CustomerState &state);
    void renderDetail(const CustomerState &state);
    QWidget *buildDetail(const SupplierModel &supplier, const QList<SupplierPaymentModel> &payments);
    QCoro::Task<void> runDialog(QDialog *dialog);

    ProviderContainer &_container;
    std::shared_ptr<CustomerStateNotifier> _notifier;
    QString _searchQuery;
    QLineEdit *_searchController = nullptr;
    QProgressBar *_loading = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QStackedWidget *_detail = nullptr;
    QWidget *_placeholder = nullptr;
    QWidget *_shownDetail = nullptr;
    std::optional<CustomerState> _drawn;
    QString _drawnQuery;
};

} // namespace tessaro
