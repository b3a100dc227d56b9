#include "shared/widgets/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QStandardPaths>
#include <QTimer>

#include <qcoro/qcorofuture.h>

namespace tessaro {

namespace {

FileDialog::DialogHook &dialogHook()
{
    static FileDialog::DialogHook hook;
    return hook;
}

QFileDialog *createDialog(QWidget *parent, const QString &title, const QStringList &extensions)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("fileDialog"));
    // The title is set as data on the dialog; nothing is ever built from it as a script
    // or a command line.
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setNameFilters(FileDialog::nameFilters(extensions));
    // Where the clerk keeps bills and reports, never the folder the client was started in.
    dialog->setDirectory(FileDialog::startFolder());
    return dialog;
}

} // namespace

QString FileDialog::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

QStringList FileDialog::nameFilters(const QStringList &extensions)
{
    QStringList names;
    QStringList patterns;
    for (const QString &extension : extensions) {
        names << extension.toUpper();
        patterns << QStringLiteral("*.") + extension;
    }
    QStringList filters;
    if (!extensions.isEmpty())
        filters << QStringLiteral("%1 files (%2)")
                       .arg(names.join(QLatin1Char('/')), patterns.join(QLatin1Char(' ')));
    // "*" rather than "*.*": on this platform a file need not have an extension.
    filters << QStringLiteral("All Files (*)");
    return filters;
}

void FileDialog::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

QCoro::Task<std::optional<QString>> FileDialog::pickFile(QStringList extensions, QString title,
                                                         QWidget *parent)
{
    QFileDialog *dialog = createDialog(parent, title, extensions);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await run(dialog);
}

QCoro::Task<std::optional<QString>> FileDialog::saveFile(QString defaultFileName, QStringList extensions,
                                                         QString title, QWidget *parent)
{
    QFileDialog *dialog = createDialog(parent, title, extensions);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!extensions.isEmpty())
        dialog->setDefaultSuffix(extensions.first());
    dialog->selectFile(defaultFileName);
    co_return co_await run(dialog);
}

QCoro::Task<std::optional<QString>> FileDialog::run(QFileDialog *dialog)
{
    // The outcome travels through a promise rather than the dialog's own signal, so
    // that a dialog destroyed with its window before it was closed ends the wait too.
    auto outcome = std::make_shared<QPromise<QString>>();
    outcome->start();
    QFuture<QString> chosen = outcome->future();
    const auto settle = [outcome](const QString &path) {
        if (outcome->future().isFinished())
            return;
        outcome->addResult(path);
        outcome->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, settle](int result) {
        const QStringList files = dialog->selectedFiles();
        settle(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
        dialog->deleteLater();
    });
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QString()); });
    dialog->open();
    if (dialogHook()) {
        // After the dialog has settled in the event loop, as a user's input would come.
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialogHook())
                dialogHook()(dialog);
        });
    }
    const QString path = co_await chosen;
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

} // namespace tessaro
