#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace tessaro {

class EmptyState;
class PageRedraw;
class PartnerOrdersState;
class PartnerNetworkView;
class RequestTableModel;

// The B2B Smart Orders page: the retailer's own requests, the distributor's incoming
// orders and the partner network, chosen by a segmented control. Its panel and lists
// live in its state, which loadPartnersAndRequests fills.
class PartnerOrdersPage : public QWidget
{
    Q_OBJECT

public:
    explicit PartnerOrdersPage(PartnerOrdersState &state, QWidget *parent = nullptr);
    ~PartnerOrdersPage() override;

    QAbstractButton *segment(int panel) const;
    QToolButton *refreshButton() const { return _refresh; }
    QPushButton *lowStockButton() const { return _lowStock; }
    QPushButton *newRequestButton() const { return _newRequest; }
    QTableView *table() const { return _table; }
    RequestTableModel *model() const { return _model; }
    EmptyState *emptyState() const { return _empty; }
    QProgressBar *spinner() const { return _spinner; }
    PartnerNetworkView *networkView() const { return _network; }

    // Opens "Create Purchase Request", with `initialItems` in place of one blank line.
    void createB2BRequestDialog(const QList<QJsonObject> &initialItems = {});
    // Builds lines from the low-stock medicines of the shared list and opens the create
    // dialog with them, or says that there are none.
    void generateB2BRequestFromLowStock();
    // Opens the details of one request of the table.
    void showB2BRequestDetailsDialog(const QJsonObject &request);

    void render();

private:
    void choosePanel(int panel);
    void openRow(const QModelIndex &index);

    PartnerOrdersState &_state;
    QButtonGroup *_segments = nullptr;
    QToolButton *_refresh = nullptr;
    QPushButton *_lowStock = nullptr;
    QPushButton *_newRequest = nullptr;
    QStackedWidget *_body = nullptr;
    QProgressBar *_spinner = nullptr;
    EmptyState *_empty = nullptr;
    QWidget *_tableCard = nullptr;
    QTableView *_table = nullptr;
    RequestTableModel *_model = nullptr;
    PartnerNetworkView *_network = nullptr;
    // The lists the table was last filled from, so a redraw for another reason keeps
    // the table's scroll position and selection.
    QList<QJsonObject> _shownRequests;
    int _shownPanel = -1;
    PageRedraw *_redraw = nullptr;
};

} // namespace tessaro
