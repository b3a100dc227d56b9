#include "shared/widgets/session_dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace tessaro {

namespace {

const char *const workUnderWayProperty = "tessaroWorkUnderWay";
const char *const pastSessionEndProperty = "tessaroPastSessionEnd";

// How many dialogs lie between `dialog` and its window's root; a question asked over
// another dialog lies deeper than that dialog.
int depthOf(const QWidget *dialog)
{
    int depth = 0;
    for (const QWidget *w = dialog->parentWidget(); w; w = w->parentWidget())
        ++depth;
    return depth;
}

bool isOver(const QWidget *dialog, const QWidget *window)
{
    const QWidget *root = dialog;
    while (root->parentWidget())
        root = root->parentWidget();
    return root == window || root == dialog;
}

} // namespace

void markDialogWorkUnderWay(QWidget *dialog, bool underWay)
{
    if (dialog)
        dialog->window()->setProperty(workUnderWayProperty, underWay);
}

void keepPastSessionEnd(QWidget *dialog)
{
    if (dialog)
        dialog->setProperty(pastSessionEndProperty, true);
}

QStringList closeSessionDialogs(QWidget *window)
{
    QList<QPointer<QDialog>> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && isOver(dialog, window)
            && !dialog->property(pastSessionEndProperty).toBool())
            open.append(dialog);
    }
    // Inner dialogs first: closing an outer one may delete those over it.
    std::stable_sort(open.begin(), open.end(), [](const QPointer<QDialog> &a, const QPointer<QDialog> &b) {
        return depthOf(a) > depthOf(b);
    });
    QStringList cutOff;
    for (const QPointer<QDialog> &dialog : open) {
        if (!dialog || !dialog->isVisible())
            continue;
        if (dialog->property(workUnderWayProperty).toBool()) {
            const QString title = dialog->windowTitle();
            cutOff.append(title.isEmpty() ? dialog->accessibleName() : title);
        }
        // done() closes past a closeEvent that refuses while work runs, and ends a
        // nested event loop of exec() as well as an open().
        dialog->done(QDialog::Rejected);
    }
    return cutOff;
}

QString cutOffWorkNotice(const QStringList &cutOff)
{
    return QObject::tr("You were signed out while \"%1\" was saving. The change may not have been "
                       "saved: check it after signing in.")
        .arg(cutOff.join(QStringLiteral("\", \"")));
}

} // namespace tessaro
