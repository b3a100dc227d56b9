#pragma once

#include <QWidget>

#include "core/state/provider_container.h"
#include "features/reports/reports_notifier.h"

namespace tessaro {

// Opens the document preview of the report on show ("Export PDF"). The page goes
// through this, so that a test can see what would be previewed without a document.
class ReportPreviewOpener
{
public:
    explicit ReportPreviewOpener(ProviderContainer *container = nullptr)
        : _container(container)
    {}
    virtual ~ReportPreviewOpener() = default;
    // Shows the preview over `parent`'s window and returns at once.
    virtual void open(QWidget *parent, const ReportExport &report);

private:
    ProviderContainer *_container;
};

extern const Provider<ReportPreviewOpener> reportPreviewOpenerProvider;

} // namespace tessaro
