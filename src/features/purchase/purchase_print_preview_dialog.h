#pragma once

#include <optional>

#include <QAbstractTableModel>
#include <QDialog>
#include <QGridLayout>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"

#include "features/purchase/purchase_document.h"
#include "features/purchase/purchase_line_print_data.h"
#include "features/parties/supplier_model.h"
#include "features/settings/company_profile.h"
#include "shared/printing/document_preview_flow.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tessaro {

class PurchaseEntryState;
class PrintService;

// The lines of the on-screen purchase document, one row a line, the thirteen columns of
// the printed one.
class PurchasePreviewLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PurchasePreviewLinesModel(QList<PurchaseLinePrintData> lines, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A cell's text as shown.
    static QString cellText(const PurchaseLinePrintData &line, int column);

private:
    QList<PurchaseLinePrintData> _lines;
};

// The purchase document on screen, drawn as a sheet of paper, with "Save PDF" (into
// Downloads), "Print" (through the system print dialog) and "Close". It reads the
// store's profile once when it opens; until the profile arrives, and for good when it
// cannot be loaded, the store block shows only the store's last known name. It changes
// nothing on the server or on the entry page.
class PurchasePrintPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    PurchasePrintPreviewDialog(PurchasePrintInputs inputs, ProviderContainer &container,
                               QWidget *parent = nullptr);
    ~PurchasePrintPreviewDialog() override;

    const PurchasePrintInputs &inputs() const { return _inputs; }
    const std::optional<CompanyProfile> &profile() const { return _profile; }
    // True once the profile load ended, loaded or not.
    bool profileSettled() const { return _profileSettled; }

    // The document as it would be printed or saved now, on `format`.
    PurchaseDocumentInputs documentInputs(const documents::PageFormat &format) const;

    // The button actions. Each may run again while an earlier one runs; the buttons
    // stay disabled while a document is being made.
    QCoro::Task<void> print();
    QCoro::Task<void> savePdf();
    // True while a document is being made off the UI thread.
    bool isBuilding() const { return _flow.isBuilding(); }

signals:
    void profileLoaded();
    // A save finished, written or not (for callers that wait on it).
    void saveFinished();

private:
    QCoro::Task<void> loadProfile();
    QWidget *buildHeader();
    QWidget *buildSheet();
    QWidget *buildFooterBar();
    void refreshStore();
    // The GST breakup and the tax's label, split as the supplier's and the store's
    // states say; again once the store's profile (its GST number) has arrived.
    void refreshTaxSplit();
    // The document's bytes, made on a thread this dialog waits for as it closes.
    QCoro::Task<QByteArray> buildOffUiThread(PurchaseDocumentInputs inputs);

    PurchasePrintInputs _inputs;
    ProviderContainer &_container;
    PrintService &_printService;
    QString _knownStoreName;
    std::optional<CompanyProfile> _profile;
    bool _profileSettled = false;

    PurchasePreviewLinesModel *_model = nullptr;
    QTableView *_lines = nullptr;
    QLabel *_storeName = nullptr;
    QLabel *_storeDetails = nullptr;
    QLabel *_bankDetails = nullptr;
    QGridLayout *_breakup = nullptr;
    QLabel *_gstPayable = nullptr;
    QProgressBar *_buildingBar = nullptr;
    QPushButton *_save = nullptr;
    QPushButton *_print = nullptr;
    // Declared last, so a build still running ends before anything above is freed.
    DocumentPreviewFlow _flow;
};

// Opens the purchase document preview over a screen and completes once it is closed.
// The entry page opens it only through this, so a test can take its place and see what
// the page asked to print without a dialog waiting on screen.
class PurchasePreviewOpener
{
public:
    virtual ~PurchasePreviewOpener() = default;

    // Modal over `parent`'s window, without a nested event loop. A preview whose parent
    // goes away counts as closed.
    virtual QCoro::Task<void> open(QWidget *parent, PurchasePrintInputs inputs, ProviderContainer &container);
};

extern const Provider<PurchasePreviewOpener> purchasePreviewOpenerProvider;

// What the Purchase Entry page's Print button and Ctrl+P call: checks that the entry can
// be printed (else the shell's notice says why and this answers false) and opens the
// preview of the entry over `parent`'s window.
bool openPurchasePrintPreview(PurchaseEntryState &state, QWidget *parent);

// The GST number of the supplier the entry names (case and blanks around it aside), as
// the supplier list knows it; none for a supplier it does not know.
std::optional<QString> knownSupplierGst(const QList<SupplierModel> &suppliers, const QString &name);

} // namespace tessaro
