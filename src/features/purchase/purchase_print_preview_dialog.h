#pragma once

#include <optional>

#include <QDialog>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"

#include "features/purchase/purchase_document.h"
#include "features/purchase/purchase_line_print_data.h"
#include "features/settings/company_profile.h"
#include "shared/printing/document_preview_flow.h"

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tessaro {

class PrintService;
class PurchasePreviewLinesModel;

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

    // The button actions, one at a time: a press while one runs does nothing, and the
    // buttons stay disabled until it ends.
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

} // namespace tessaro
