#include "app/database_startup.h"

#include <cstdio>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "app/startup.h"
#include "base/debug_log.h"
#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "core/sync/aside_bill_recovery.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

void toStandardError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// `unanswered`: the dialog went without a button pressed (closed by its window, say).
enum class Answer { quit, tryAgain, startFresh, unanswered };

// Asks over `window` (modal to it, so that nothing else can be answered meanwhile; the
// window stays on show, and closing the dialog never ends the program by itself). The
// question is the program's, not the session's: a sign-out does not close it.
QCoro::Task<Answer> ask(const DatabaseProblem &problem, const QString &text, QWidget *window)
{
    QPointer<QMessageBox> box(new QMessageBox(window));
    box->setObjectName(QStringLiteral("databaseProblemDialog"));
    keepPastSessionEnd(box);
    box->setWindowTitle(QStringLiteral("Morvane plus — local database"));
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(problem.kind == DatabaseProblem::Kind::Newer ? QMessageBox::Information
                                                              : QMessageBox::Warning);
    // The path and SQLite's words are shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    QPushButton *fresh = nullptr;
    if (problem.offersFreshStart()) {
        fresh = box->addButton(QStringLiteral("Start with a &fresh database"), QMessageBox::AcceptRole);
        fresh->setObjectName(QStringLiteral("startFreshButton"));
    }
    QPushButton *again = nullptr;
    if (problem.offersTryAgain()) {
        again = box->addButton(QStringLiteral("&Try again"), QMessageBox::AcceptRole);
        again->setObjectName(QStringLiteral("tryAgainButton"));
    }
    QPushButton *quit = box->addButton(QStringLiteral("&Quit"), QMessageBox::RejectRole);
    quit->setObjectName(QStringLiteral("quitButton"));
    // Enter alone never moves the user's file.
    box->setDefaultButton(again ? again : quit);
    box->setEscapeButton(quit);
    co_await awaitDialogOutcome(box);
    Answer answer = Answer::unanswered;
    if (box) {
        QAbstractButton *clicked = box->clickedButton();
        if (fresh && clicked == fresh)
            answer = Answer::startFresh;
        else if (again && clicked == again)
            answer = Answer::tryAgain;
        else if (clicked == quit)
            answer = Answer::quit;
        delete box.data();
    }
    co_return answer;
}

// Tells of bills recovered from files moved aside, and of any that could not be read.
// The notice does not hold up the start: the bills are back in the queue already.
QCoro::Task<void> recoverAndTell(LocalDb &db, bool canAsk, QWidget *window)
{
    QString text;
    try {
        const AsideBillRecovery recovery = co_await recoverAsideBills(db);
        if (recovery.isEmpty())
            co_return;
        text = recovery.text();
    } catch (const std::exception &error) {
        text = QStringLiteral("Bills still queued in database files moved aside could not be looked for; "
                              "the files are kept as they are. Details: %1")
                   .arg(errorText(error));
    }
    toStandardError(text);
    if (!canAsk)
        co_return;
    auto *box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("recoveredBillsNotice"));
    box->setWindowTitle(QStringLiteral("Morvane plus — recovered bills"));
    box->setIcon(QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->addButton(QMessageBox::Ok)->setObjectName(QStringLiteral("okButton"));
    box->open();
}

// Moves the file aside and opens a fresh one; false (told) when either fails.
QCoro::Task<bool> startFresh(LocalDb &db, const QString &path, const QString &aside)
{
    db.close();
    try {
        moveDatabaseAside(path, aside);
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
    co_return true;
}

// Damage met by a statement after the start: the same question as at start. One
// question at a time; what other statements meet meanwhile is the same damage.
QCoro::Task<void> answerDamage(LocalDb &db, QString detail, QPointer<QWidget> window,
                               std::shared_ptr<bool> asking)
{
    if (*asking || !db.isOpen())
        co_return;
    *asking = true;
    DatabaseProblem problem;
    problem.kind = DatabaseProblem::Kind::Damaged;
    problem.path = QDir::toNativeSeparators(db.path());
    problem.detail = detail;
    const QString path = db.path();
    const QString aside = DatabaseProblem::asidePath(path, QDateTime::currentDateTime());
    const QString text = problem.text(QFileInfo(aside).fileName());
    toStandardError(text);
    const Answer answer = co_await ask(problem, text, window);
    *asking = false;
    // Only the user's own Quit ends the program over damage met while it runs; a
    // question that went unanswered leaves the file as it is, to be asked about again
    // at the next statement that meets the damage.
    if (answer == Answer::unanswered)
        co_return;
    if (answer != Answer::startFresh) {
        db.close();
        QCoreApplication::exit(1);
        co_return;
    }
    if (!co_await startFresh(db, path, aside)) {
        QCoreApplication::exit(1);
        co_return;
    }
    co_await recoverAndTell(db, true, window);
}

void watchForDamage(LocalDb &db, QWidget *window)
{
    // Connected once per database object, for as long as the window lives.
    static const char *const watched = "tessaroDamageWatched";
    if (!window || db.property(watched).toBool())
        return;
    db.setProperty(watched, true);
    auto asking = std::make_shared<bool>(false);
    QPointer<QWidget> guard(window);
    QObject::connect(&db, &LocalDb::damaged, window, [&db, guard, asking](const QString &detail) {
        answerDamage(db, detail, guard, asking);
    });
    QObject::connect(window, &QObject::destroyed, &db, [&db] { db.setProperty(watched, false); });
}

} // namespace

QCoro::Task<bool> openDatabaseAtStart(LocalDb &db, bool canAsk, QWidget *window)
{
    QPointer<QWidget> shown(window);
    for (;;) {
        std::optional<DatabaseProblem> problem;
        try {
            co_await db.init();
        } catch (const DatabaseProblemError &error) {
            problem = error.problem();
        }
        if (!problem) {
            co_await recoverAndTell(db, canAsk, shown);
            if (canAsk)
                watchForDamage(db, shown);
            co_return true;
        }

        const QString aside = DatabaseProblem::asidePath(problem->path, QDateTime::currentDateTime());
        const QString text = problem->text(QFileInfo(aside).fileName());
        toStandardError(text);
        if (!canAsk)
            co_return false;
        const Answer answer = co_await ask(*problem, text, shown);
        if (answer == Answer::tryAgain)
            continue;
        // At the start nothing can go on without the file: a question that went
        // unanswered ends the start as Quit does.
        if (answer == Answer::quit || answer == Answer::unanswered)
            co_return false;
        if (!co_await startFresh(db, problem->path, aside))
            co_return false;
        co_await recoverAndTell(db, canAsk, shown);
        if (canAsk)
            watchForDamage(db, shown);
        co_return true;
    }
}

} // namespace tessaro
