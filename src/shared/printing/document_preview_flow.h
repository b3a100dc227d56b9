#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/threading/worker_thread.h"
#include "shared/documents/file_names.h"

class QProgressBar;

namespace tessaro {

// What every document preview does with its document, whatever the document: builds
// it off the UI thread, shows work going on while a build runs, refuses a build that
// wrote nothing, and writes a copy into Downloads off the UI thread. A dialog keeps one
// as its last member, so that closing the dialog in the middle of a build waits for
// the build before anything else of the dialog goes; the result then reaches nobody.
class DocumentPreviewFlow : public QObject
{
    Q_OBJECT

public:
    // Makes the document's bytes on a worker thread. It owns everything it reads (values
    // copied when it is made, never a widget or another QObject) and throws, an
    // AppError with the reason, to refuse a document that would print wrong.
    using Builder = std::function<QByteArray()>;

    DocumentPreviewFlow() = default;
    ~DocumentPreviewFlow() override;

    // The running bar a preview shows while its document is being made, named
    // "Generating PDF..." for the screen reader; hidden until showWorkOn() shows it.
    static QProgressBar *workIndicator(const QString &objectName, QWidget *parent);

    // While any build runs `indicator` shows and `actions` do nothing; once the last
    // ends, the indicator hides and the actions answer again. Either may be left out.
    void showWorkOn(QWidget *indicator, const QList<QWidget *> &actions = {});

    // The document's bytes. Fails with what `builder` throws, and with "The PDF could
    // not be written." when it gave no bytes: an empty file is never a document.
    QCoro::Task<QByteArray> build(Builder builder);
    bool isBuilding() const { return _buildsRunning > 0; }

    // Writes `bytes` into Downloads under `fileName` (see documents::saveToDownloads) on
    // a thread of its own: a slow or network Downloads folder never holds the window
    // still, and the file is written whole even when the dialog closes meanwhile.
    static QCoro::Task<documents::SavedFile> download(QString fileName, QByteArray bytes);

signals:
    void buildingChanged(bool building);

private:
    void buildsChanged(int by);

    int _buildsRunning = 0;
    QPointer<QWidget> _indicator;
    QList<QPointer<QWidget>> _actions;
    // Declared last: the builds end before anything above is freed.
    OwnedWorkerThreads _threads;
};

} // namespace tessaro
