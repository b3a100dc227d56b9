#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QFileDialog;
class QWidget;

namespace tessaro {

// The open and save file dialogs. The title and the default file name reach the dialog
// as plain data: whatever characters they hold appear as they are. A cancelled dialog,
// or one that could not be shown, gives no path.
class FileDialog
{
public:
    // One file to open, of the given extensions (without dot, lower case) or any file.
    static QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QString title,
                                                        QWidget *parent = nullptr);
    // A place to save a file, the name box filled with `defaultFileName`. Writes nothing:
    // the caller writes the file at the returned path.
    static QCoro::Task<std::optional<QString>> saveFile(QString defaultFileName, QStringList extensions,
                                                        QString title, QWidget *parent = nullptr);

    // Where both dialogs open: the user's Documents, or the home folder without one.
    static QString startFolder();

    // The type choices of the dialog: the given types ("CSV/XLSX/XLS files (*.csv
    // *.xlsx *.xls)"), then all files.
    static QStringList nameFilters(const QStringList &extensions);

    // Tests drive the dialog through this hook: it is called with every dialog once the
    // dialog is open, and may fill it in and accept or reject it.
    using DialogHook = std::function<void(QFileDialog *)>;
    static void setDialogHook(DialogHook hook);

private:
    static QCoro::Task<std::optional<QString>> run(QFileDialog *dialog);
};

} // namespace tessaro
