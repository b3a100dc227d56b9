#include "shared/printing/document_preview_flow.h"

#include <optional>

#include <QProgressBar>

#include "shared/printing/pdf_build.h"
#include "shared/utils/app_error.h"

namespace tessaro {

DocumentPreviewFlow::~DocumentPreviewFlow() = default;

QProgressBar *DocumentPreviewFlow::workIndicator(const QString &objectName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(QStringLiteral("Generating PDF..."));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(80);
    bar->hide();
    return bar;
}

void DocumentPreviewFlow::showWorkOn(QWidget *indicator, const QList<QWidget *> &actions)
{
    _indicator = indicator;
    _actions.clear();
    for (QWidget *action : actions)
        _actions.append(action);
    buildsChanged(0);
}

void DocumentPreviewFlow::buildsChanged(int by)
{
    const bool wasBuilding = isBuilding();
    _buildsRunning += by;
    const bool building = isBuilding();
    if (_indicator)
        _indicator->setVisible(building);
    // A second document while one is being made would only queue behind it.
    for (const QPointer<QWidget> &action : std::as_const(_actions)) {
        if (action)
            action->setEnabled(!building);
    }
    if (building != wasBuilding)
        emit buildingChanged(building);
}

QCoro::Task<QByteArray> DocumentPreviewFlow::build(Builder builder)
{
    QPointer<DocumentPreviewFlow> self(this);
    buildsChanged(+1);
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        bytes = co_await buildPdfOffUiThread(_threads, std::move(builder));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        buildsChanged(-1);
    if (failure)
        std::rethrow_exception(failure);
    if (bytes->isEmpty())
        throw AppError(QStringLiteral("The PDF could not be written."));
    co_return std::move(*bytes);
}

QCoro::Task<documents::SavedFile> DocumentPreviewFlow::download(QString fileName, QByteArray bytes)
{
    // Not on Qt's shared pool: the window's own painting waits for that pool's threads.
    co_return co_await runOffUiThread([fileName = std::move(fileName), bytes = std::move(bytes)] {
        return documents::saveToDownloads(fileName, bytes);
    });
}

} // namespace tessaro
