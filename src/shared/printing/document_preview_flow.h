#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/threading/worker_thread.h"
#include "shared/documents/file_names.h"
#include "shared/printing/print_service.h"

class QLabel;
class QProgressBar;

namespace tessaro {

// What every document preview does with its document, whatever the document: builds
// it off the UI thread, refuses a build that wrote nothing, prints it, and writes it
// into Downloads or where the save dialog says off the UI thread. While any of that
// runs, the preview shows which step is under way and its actions do nothing, and one
// action (a print, a save) runs at a time. A dialog keeps one as its last member, so
// that closing the dialog in the middle of a build or a write waits for it before
// anything else of the dialog goes; the result then reaches nobody.
class DocumentPreviewFlow : public QObject
{
    Q_OBJECT

public:
    // Makes the document's bytes on a worker thread. It owns everything it reads (values
    // copied when it is made, never a widget or another QObject) and throws, an
    // AppError with the reason, to refuse a document that would print wrong.
    using Builder = std::function<QByteArray()>;

    // The one action running: it ends when this goes.
    class Action
    {
    public:
        explicit Action(DocumentPreviewFlow &flow);
        Action(Action &&other) noexcept;
        Action &operator=(Action &&) = delete;
        ~Action();

    private:
        QPointer<DocumentPreviewFlow> _flow;
    };

    // Where a save through the save dialog went: the path written, or why not.
    using SaveOutcome = documents::SavedFile;

    DocumentPreviewFlow() = default;
    ~DocumentPreviewFlow() override;

    // The running bar a preview shows while its document is being made, named
    // "Generating PDF..." for the screen reader; hidden until showWorkOn() shows it.
    static QProgressBar *workIndicator(const QString &objectName, QWidget *parent);
    // The line beside it that names the step under way; hidden with it.
    static QLabel *progressLine(const QString &objectName, QWidget *parent);

    // While any work runs `indicator` and `progress` show and `actions` do nothing; once
    // the last ends, they hide and the actions answer again. Any may be left out.
    void showWorkOn(QWidget *indicator, const QList<QWidget *> &actions = {}, QLabel *progress = nullptr);

    // Starts the preview's one action, or none while another runs: a second press, or
    // its key, then does nothing.
    [[nodiscard]] std::optional<Action> startAction();
    bool isActing() const { return _acting; }
    bool isWorking() const { return _acting || _buildsRunning > 0 || !_steps.isEmpty(); }

    // The document's bytes. Fails with what `builder` throws, and with "The PDF could
    // not be written." when it gave no bytes: an empty file is never a document.
    QCoro::Task<QByteArray> build(Builder builder);
    bool isBuilding() const { return _buildsRunning > 0; }

    // The document built and written into Downloads under `fileName` in one work, which
    // a closing dialog waits for: the file is written whole even then. Fails as build().
    QCoro::Task<documents::SavedFile> buildAndDownload(Builder builder, QString fileName);

    // The steps of a print: the printers installed, and `pdf` sent to one of them
    // without a dialog, or through the system print dialog.
    QCoro::Task<QList<InstalledPrinter>> installedPrinters(PrintService &service);
    QCoro::Task<bool> printDirect(PrintService &service, QByteArray pdf, InstalledPrinter printer,
                                  QString jobName);
    QCoro::Task<PrintOutcome> printWithDialog(PrintService &service, QByteArray pdf, QString jobName,
                                              QWidget *parent);
    // The system print dialog, then the document built by `builderFor` for the paper
    // chosen (in points, as it lies). Fails as build(), and when the preview closed
    // while the user chose.
    using BuilderForPaper = std::function<Builder(QSizeF paper)>;
    QCoro::Task<PrintOutcome> printBuiltWithDialog(PrintService &service, BuilderForPaper builderFor,
                                                   QString jobName, QWidget *parent);

    // Writes `bytes` into Downloads under `fileName` (see documents::saveToDownloads): a
    // slow or network Downloads folder never holds the window still.
    QCoro::Task<documents::SavedFile> download(QString fileName, QByteArray bytes);
    // The save dialog offering `suggestedName` (made safe) for files of `extensions`,
    // then `bytes` written whole at the place chosen, off the UI thread. None when the
    // user cancelled.
    QCoro::Task<std::optional<SaveOutcome>> saveAs(QByteArray bytes, QString suggestedName,
                                                   QStringList extensions, QString caption, QWidget *parent);

signals:
    void buildingChanged(bool building);
    // The step under way changed; empty when none runs.
    void progressChanged(const QString &step);

private:
    // A step under way while it lives, named on the progress line.
    class Step
    {
    public:
        Step(DocumentPreviewFlow &flow, const QString &text);
        ~Step();
        Q_DISABLE_COPY_MOVE(Step)

    private:
        QPointer<DocumentPreviewFlow> _flow;
        int _id;
    };

    void buildsChanged(int by);
    void refresh();
    QString currentStep() const;

    int _buildsRunning = 0;
    bool _acting = false;
    int _nextStep = 0;
    QList<std::pair<int, QString>> _steps;
    QString _shownStep;
    QPointer<QWidget> _indicator;
    QPointer<QLabel> _progress;
    QList<QPointer<QWidget>> _actions;
    // The action that held the keys when the work began, and where they went then.
    QPointer<QWidget> _keysWereOn;
    QPointer<QWidget> _keysHandedTo;
    // Declared last: the builds and writes end before anything above is freed.
    OwnedWorkerThreads _threads;
};

} // namespace tessaro
