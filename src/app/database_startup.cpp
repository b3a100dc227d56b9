#include "app/database_startup.h"

#include <cstdio>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "app/startup.h"
#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "shared/utils/debug_log.h"
#include "shared/widgets/dialog_outcome.h"

namespace tessaro {

namespace {

void toStandardError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

QCoro::Task<bool> openDatabaseAtStart(LocalDb &db, bool canAsk, QWidget *window)
{
    std::optional<DatabaseProblem> problem;
    try {
        co_await db.init();
        co_return true;
    } catch (const DatabaseProblemError &error) {
        problem = error.problem();
    }

    const QString aside = DatabaseProblem::asidePath(problem->path, QDateTime::currentDateTime());
    const QString text = problem->text(QFileInfo(aside).fileName());
    toStandardError(text);
    if (!canAsk)
        co_return false;

    QPointer<QWidget> shown(window && window->isVisible() ? window : nullptr);
    if (shown)
        shown->hide();
    QMessageBox box;
    box.setObjectName(QStringLiteral("databaseProblemDialog"));
    box.setWindowTitle(QStringLiteral("Morvane plus"));
    box.setIcon(problem->kind == DatabaseProblem::Kind::Newer ? QMessageBox::Information
                                                              : QMessageBox::Warning);
    // The path and SQLite's words are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton *fresh = nullptr;
    if (problem->offersFreshStart()) {
        fresh = box.addButton(QStringLiteral("Start with a fresh database"), QMessageBox::AcceptRole);
        fresh->setObjectName(QStringLiteral("startFreshButton"));
    }
    QPushButton *quit = box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    quit->setObjectName(QStringLiteral("quitButton"));
    // Enter alone never moves the user's file.
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    co_await awaitDialogOutcome(&box);
    if (!fresh || box.clickedButton() != fresh)
        co_return false;

    try {
        moveDatabaseAside(problem->path, aside);
    } catch (const std::exception &error) {
        reportStartupFailure(
            QStringLiteral("The old database could not be moved aside, so no fresh one was started. It is "
                           "still where it was.\n\n%1")
                .arg(errorText(error)));
        co_return false;
    }
    debugLine(QStringLiteral("The old database was moved aside to %1").arg(aside));
    try {
        co_await db.init();
    } catch (const std::exception &error) {
        reportStartupFailure(
            QStringLiteral("A fresh database could not be started either. The old one is kept "
                           "as %1.\n\n%2")
                .arg(QDir::toNativeSeparators(aside), errorText(error)));
        co_return false;
    }
    if (shown)
        shown->show();
    co_return true;
}

} // namespace tessaro
