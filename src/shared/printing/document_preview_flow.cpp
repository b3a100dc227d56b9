/*
 * Tracks the work a document preview runs and mirrors it onto the widgets registered through
 * showWorkOn(). Action and Step are guards: making one sets the acting flag or appends a named
 * step, destroying it undoes that, and each change, like the build counter in buildsChanged(),
 * ends in refresh(), which recomputes the indicator, the progress line, the actions' enabled
 * state, where the keys rest and the progress signal from that state alone. Builds and file writes
 * run on _threads inside coroutines that hold a QPointer to the flow, so a flow gone while they
 * wait is not touched afterwards.
 */
#include "shared/printing/document_preview_flow.h"

#include <QLabel>
#include <QProgressBar>

#include "base/app_error.h"
#include "base/owner_only_file.h"
#include "shared/printing/pdf_build.h"
#include "shared/widgets/file_dialog.h"

namespace tessaro {

DocumentPreviewFlow::Action::Action(DocumentPreviewFlow &flow)
    : _flow(&flow)
{
    // Set before refresh() so the actions are disabled at once; startAction() only makes an Action
    // while this flag is false.
    flow._acting = true;
    flow.refresh();
}

// The source is left with a null flow, so only the Action moved into clears the flag; this is what
// lets startAction() hand it back inside std::optional.
DocumentPreviewFlow::Action::Action(Action &&other) noexcept
    : _flow(std::exchange(other._flow, nullptr))
{}

DocumentPreviewFlow::Action::~Action()
{
    // A moved-from Action, or one outliving its flow (the QPointer is then null), has nothing to
    // undo.
    if (!_flow)
        return;
    _flow->_acting = false;
    _flow->refresh();
}

// Each step takes a fresh id from _nextStep, so two steps with the same text still each remove
// only themselves.
DocumentPreviewFlow::Step::Step(DocumentPreviewFlow &flow, const QString &text)
    : _flow(&flow)
    , _id(flow._nextStep++)
{
    // Appended last, so the newest live step is the one shown; when it ends, an older step still
    // running shows again.
    flow._steps.append({_id, text});
    flow.refresh();
}

DocumentPreviewFlow::Step::~Step()
{
    if (!_flow)
        return;
    // Removed by id, not by position, since steps may end out of order, such as a save ending
    // while a build still runs.
    _flow->_steps.removeIf([this](const std::pair<int, QString> &step) { return step.first == _id; });
    _flow->refresh();
}

DocumentPreviewFlow::~DocumentPreviewFlow() = default;

QProgressBar *DocumentPreviewFlow::workIndicator(const QString &objectName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(QStringLiteral("Generating PDF..."));
    // A range of 0 to 0 makes the bar run as a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(80);
    bar->hide();
    return bar;
}

QLabel *DocumentPreviewFlow::progressLine(const QString &objectName, QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setObjectName(objectName);
    // Printer names come from outside.
    line->setTextFormat(Qt::PlainText);
    line->setStyleSheet(QStringLiteral("color: #475569;"));
    line->hide();
    return line;
}

// Replaces any earlier registration; the refresh applies the current state at once, so work
// already under way shows immediately.
void DocumentPreviewFlow::showWorkOn(QWidget *indicator, const QList<QWidget *> &actions, QLabel *progress)
{
    _indicator = indicator;
    _progress = progress;
    _actions.clear();
    for (QWidget *action : actions)
        _actions.append(action);
    refresh();
}

std::optional<DocumentPreviewFlow::Action> DocumentPreviewFlow::startAction()
{
    if (_acting)
        return std::nullopt;
    return std::optional<Action>(std::in_place, *this);
}

QString DocumentPreviewFlow::currentStep() const
{
    // The newest live step; empty when none runs, which keeps the progress line hidden.
    return _steps.isEmpty() ? QString() : _steps.constLast().second;
}

void DocumentPreviewFlow::refresh()
{
    const bool working = isWorking();
    if (_indicator)
        _indicator->setVisible(working);
    const QString step = currentStep();
    if (_progress) {
        _progress->setText(step);
        _progress->setAccessibleName(step);
        _progress->setVisible(working && !step.isEmpty());
    }
    // A second document or job while one is under way would only queue behind it.
    // Disabling the action that holds the keys hands them on to the next control; once
    // the work is over they come back to it, unless the clerk moved them on meanwhile.
    QPointer<QWidget> heldTheKeys;
    for (const QPointer<QWidget> &action : std::as_const(_actions)) {
        // Actions already in the wanted state are skipped, so the keys are recorded only at the
        // change from idle to working, not on each refresh during it.
        if (!action || action->isEnabled() == !working)
            continue;
        // Checked before setEnabled(): disabling the focused widget moves the focus on, and only
        // the first focused action is kept.
        if (working && !heldTheKeys && action->window()->focusWidget() == action)
            heldTheKeys = action;
        action->setEnabled(!working);
    }
    if (heldTheKeys) {
        _keysWereOn = heldTheKeys;
        // By now the focus has moved off the disabled action; where it went is recorded so its
        // return can be judged later.
        _keysHandedTo = heldTheKeys->window()->focusWidget();
    } else if (!working && _keysWereOn) {
        // The keys go back only if they still sit where they were handed; had the user moved them,
        // they stay put.
        if (_keysWereOn->isEnabled() && _keysWereOn->window()->focusWidget() == _keysHandedTo)
            _keysWereOn->setFocus(Qt::OtherFocusReason);
        _keysWereOn.clear();
        _keysHandedTo.clear();
    }
    // Emitted only on a change, so the signal carries an empty step once when all work ends.
    if (step != _shownStep) {
        _shownStep = step;
        emit progressChanged(step);
    }
}

void DocumentPreviewFlow::buildsChanged(int by)
{
    const bool wasBuilding = isBuilding();
    _buildsRunning += by;
    refresh();
    // Fires only when the count crosses zero: 0 to 1 and 1 to 0 signal, 1 to 2 does not.
    if (isBuilding() != wasBuilding)
        emit buildingChanged(isBuilding());
}

QCoro::Task<QByteArray> DocumentPreviewFlow::build(Builder builder)
{
    QPointer<DocumentPreviewFlow> self(this);
    // Lives across the co_await, so the step leaves the progress line when the coroutine ends,
    // whether it returns or throws.
    const Step step(*this, QStringLiteral("Generating PDF..."));
    buildsChanged(+1);
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    // The failure is caught and held rather than left to propagate, so the counter is lowered
    // first; otherwise a throwing builder would leave isBuilding() true for good.
    try {
        bytes = co_await buildPdfOffUiThread(_threads, std::move(builder));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        buildsChanged(-1);
    if (failure)
        std::rethrow_exception(failure);
    // bytes is set whenever no failure was caught; an empty result becomes an AppError, so an
    // empty file never counts as a document.
    if (bytes->isEmpty())
        throw AppError(QStringLiteral("The PDF could not be written."));
    co_return std::move(*bytes);
}

QCoro::Task<documents::SavedFile> DocumentPreviewFlow::buildAndDownload(Builder builder, QString fileName)
{
    auto saved = std::make_shared<documents::SavedFile>();
    // The save runs inside the builder on the worker thread, so it is part of the build a closing
    // dialog waits on; its result comes back through the shared SavedFile.
    co_await build([builder = std::move(builder), fileName = std::move(fileName), saved] {
        QByteArray bytes = builder();
        // Empty bytes skip the save and build() then throws, so nothing empty is written into
        // Downloads.
        if (!bytes.isEmpty())
            *saved = documents::saveToDownloads(fileName, bytes);
        return bytes;
    });
    co_return *saved;
}

QCoro::Task<QList<InstalledPrinter>> DocumentPreviewFlow::installedPrinters(PrintService &service)
{
    const Step step(*this, QStringLiteral("Looking for the printer..."));
    co_return co_await service.printers();
}

QCoro::Task<bool> DocumentPreviewFlow::printDirect(PrintService &service, QByteArray pdf,
                                                   InstalledPrinter printer, QString jobName)
{
    // The printer's name appears in the step text; the progress line shows it as plain text.
    const Step step(*this, QStringLiteral("Sending to \"") + printer.name + QStringLiteral("\"..."));
    co_return co_await service.printPdf(std::move(pdf), printer.address, std::move(jobName));
}

QCoro::Task<PrintOutcome> DocumentPreviewFlow::printWithDialog(PrintService &service, QByteArray pdf,
                                                               QString jobName, QWidget *parent)
{
    const Step step(*this, QStringLiteral("Printing..."));
    co_return co_await service.printWithDialog(std::move(pdf), std::move(jobName), parent);
}

QCoro::Task<PrintOutcome> DocumentPreviewFlow::printBuiltWithDialog(PrintService &service,
                                                                    BuilderForPaper builderFor,
                                                                    QString jobName, QWidget *parent)
{
    QPointer<DocumentPreviewFlow> self(this);
    const Step step(*this, QStringLiteral("Printing..."));
    // The service calls the lambda only after the user chose the paper; by then the flow may be
    // gone, hence the captured QPointer.
    co_return co_await service.printBuiltWithDialog(
        [self, builderFor = std::move(builderFor)](QSizeF paper) {
            // The preview may have closed while the user chose the paper.
            if (!self)
                throw AppError(QStringLiteral("The preview was closed"));
            // Going through build() makes the paper-specific document count as a build and be
            // refused when empty.
            return self->build(builderFor(paper));
        },
        std::move(jobName), parent);
}

QCoro::Task<documents::SavedFile> DocumentPreviewFlow::download(QString fileName, QByteArray bytes)
{
    const Step step(*this, QStringLiteral("Saving..."));
    co_return co_await _threads.run([fileName = std::move(fileName), bytes = std::move(bytes)] {
        return documents::saveToDownloads(fileName, bytes);
    });
}

QCoro::Task<std::optional<DocumentPreviewFlow::SaveOutcome>>
DocumentPreviewFlow::saveAs(QByteArray bytes, QString suggestedName, QStringList extensions, QString caption,
                            QWidget *parent)
{
    QPointer<DocumentPreviewFlow> self(this);
    const std::optional<QString> path =
        co_await FileDialog::saveFile(documents::safeFileName(suggestedName), extensions, caption, parent);
    // No path means the user cancelled the dialog.
    if (!path)
        co_return std::nullopt;
    // Closed while the user chose the place: the write has no owner left to wait for it.
    if (!self)
        co_return SaveOutcome{*path, QStringLiteral("The preview was closed")};
    // The step starts only after the dialog closed, so the preview does not show work while the
    // user is still choosing.
    const Step step(*this, QStringLiteral("Saving..."));
    // The error from the write becomes the outcome's reason, alongside the path chosen.
    const FileWrite written = co_await _threads.run(
        [path = *path, bytes = std::move(bytes)] { return writeOwnerOnlyFile(path, bytes); });
    co_return SaveOutcome{*path, written.error};
}

} // namespace tessaro
