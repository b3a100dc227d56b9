/*
 * Registers the provider that binds a ReportPreviewOpener to its container, and opens one
 * self-deleting, window-modal preview dialog per call.
 */
#include "features/reports/report_preview_opener.h"

#include "features/reports/report_preview_dialog.h"

namespace tessaro {

const Provider<ReportPreviewOpener>
    reportPreviewOpenerProvider("reportPreviewOpenerProvider", [](ProviderContainer &c) {
        return std::make_shared<ReportPreviewOpener>(&c);
    });

void ReportPreviewOpener::open(QWidget *parent, const ReportExport &report)
{
    // An opener made without a container opens nothing.
    if (!_container)
        return;
    auto *dialog = new ReportPreviewDialog(*_container, report, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace tessaro
