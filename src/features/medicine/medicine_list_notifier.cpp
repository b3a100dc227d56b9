/*
 * Keeps a medicine list for the UI and keeps it in step with the server, the local cache and the
 * session. refresh publishes a loading state, fetches a page, writes it to the cache and publishes
 * it only if its ticket from _loads is still current. On failure, recover writes an error log on a
 * worker thread, then either signs out on a 401 or falls back on cached rows for the same query
 * and tenant. sessionEnded takes a new ticket, so loads started earlier drop their results. Typed
 * searches pass through a single-shot debounce timer to searchNow, and every state change goes
 * through publish.
 */
#include "features/medicine/medicine_list_notifier.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/owner_only.h"
#include "base/owner_only_file.h"
#include "core/bookings/booking_actions.h"
#include "core/network/api_error.h"
#include "features/auth/auth_state_notifier.h"
#include "features/medicine/medicine_local_repository.h"
#include "features/medicine/medicine_remote_repository.h"

namespace tessaro {

namespace {

QCoro::Task<void> signOut(std::shared_ptr<AuthStateNotifier> auth)
{
    if (auth)
        co_await auth->logout();
}

// Rethrows the stored exception only to see whether it is an ApiException; any other kind yields
// nothing, which callers read as a non-API failure.
std::optional<ApiException> apiFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        return failure;
    } catch (...) {
    }
    return std::nullopt;
}

// Support staff ask for this file when the list stays empty. It goes to the program's
// own data folder; the error texts it holds name the request and the server's message,
// never a token or a header. Empty when written, else why not. Waits on the disk: run
// off the UI thread.
QString writeErrorLog(const QString &folder, const QString &error, const QString &trace)
{
    // The requests and messages it holds are the business's own: its owner's alone.
    if (folder.isEmpty() || !makeOwnerOnlyFolder(folder))
        return QStringLiteral("no writable data folder");
    const QString content = QStringLiteral("ERROR in refresh:\n") + error
                            + QStringLiteral("\n\nSTACKTRACE:\n") + trace + QLatin1Char('\n');
    // Gives the write's error text, which is empty when the file was written.
    return writeOwnerOnlyFile(QDir(folder).filePath(QStringLiteral("error_log.txt")), content.toUtf8()).error;
}

// A list that follows the session of the container: a sign-out empties it and drops its
// loads, a sign-in after none loads it.
std::shared_ptr<MedicineListNotifier> sessionList(ProviderContainer &c)
{
    std::shared_ptr<AuthStateNotifier> auth = c.readShared(authStateProvider);
    // The lambdas hold only a weak pointer, so the list never keeps the auth notifier alive; once
    // it is gone the tenant reads as 0 and logout does nothing.
    std::weak_ptr<AuthStateNotifier> weakAuth = auth;
    auto readTenantId = [weakAuth]() -> qint64 {
        const auto current = weakAuth.lock();
        return current ? current->state().tenantId.value_or(0) : 0;
    };
    auto logout = [weakAuth]() { return signOut(weakAuth.lock()); };
    auto notifier = std::make_shared<MedicineListNotifier>(c.readShared(medicineRemoteRepositoryProvider),
                                                           c.readShared(medicineLocalRepositoryProvider),
                                                           readTenantId, logout);
    // Only the moves between signed in and signed out matter; a refreshed token keeps
    // the list.
    QObject::connect(auth.get(), &AuthStateNotifier::changed, notifier.get(),
                     [list = notifier.get(), weakAuth, signedIn = auth->state().isLoggedIn()]() mutable {
                         const auto current = weakAuth.lock();
                         // signedIn starts as the state at creation and flips with each real move;
                         // for example, a refreshed token that leaves isLoggedIn true returns
                         // here, so the list is kept.
                         if (!current || current->state().isLoggedIn() == signedIn)
                             return;
                         signedIn = !signedIn;
                         if (signedIn)
                             list->sessionStarted();
                         else
                             list->sessionEnded();
                     });
    return notifier;
}

} // namespace

const Provider<MedicineListNotifier> medicineListProvider("medicineListProvider", [](ProviderContainer &c) {
    std::shared_ptr<MedicineListNotifier> notifier = sessionList(c);
    // The first load starts here; its task is not awaited, so the provider returns while the load
    // runs.
    notifier->initialize();
    return notifier;
});

std::shared_ptr<MedicineListNotifier> MedicineListNotifier::searchOfItsOwn(ProviderContainer &container)
{
    // No initialize call here, so this list stays empty until its first search.
    return sessionList(container);
}

MedicineListNotifier::MedicineListNotifier(std::shared_ptr<MedicineRemoteRepository> remote,
                                           std::shared_ptr<MedicineLocalRepository> local,
                                           TenantReader readTenantId, Logout logout, QObject *parent)
    : QObject(parent)
    , _remote(std::move(remote))
    , _local(std::move(local))
    , _readTenantId(std::move(readTenantId))
    , _logout(std::move(logout))
{
    // Single-shot, and restarted on each keystroke, so only a pause in typing fires one search.
    _debounce.setSingleShot(true);
    _debounce.setInterval(defaultSearchDelay);
    connect(&_debounce, &QTimer::timeout, this, &MedicineListNotifier::runPendingSearch);
}

void MedicineListNotifier::setSearchDelay(std::chrono::milliseconds delay)
{
    _debounce.setInterval(delay);
}

void MedicineListNotifier::publish(MedicineListState state)
{
    // An equal state emits nothing, so repeated publishes cause no redraws.
    if (state == _state)
        return;
    _state = std::move(state);
    emit changed();
}

QCoro::Task<void> MedicineListNotifier::initialize()
{
    co_await refresh();
}

QCoro::Task<void> MedicineListNotifier::refresh()
{
    // After each co_await, the QPointer tells whether this notifier was destroyed while the load
    // was suspended.
    QPointer<MedicineListNotifier> self(this);
    // The repositories stay alive for this load even if the list goes meanwhile.
    const auto remote = _remote;
    const auto local = _local;
    const Ticket ticket = _loads.next();
    // The tenant is read before any suspension, so the cache fallback uses the session in which
    // the load began.
    const qint64 tenantId = _readTenantId ? _readTenantId() : 0;
    const QString query = _state.query;

    MedicineListState loading = _state;
    // Items are kept while loading, so the old list stays on screen.
    loading.isLoading = true;
    loading.error.reset();
    publish(std::move(loading));

    std::exception_ptr failure;
    // Names the step that failed, for the error log's trace.
    QString step = QStringLiteral("fetching the medicine page");
    try {
        MedicinePageResult page = co_await remote->fetchPage(query);
        step = QStringLiteral("writing the medicine page to the cache");
        // The page is cached before the ticket check, so a superseded load still stores its rows.
        co_await local->saveBatch(page.data);
        if (!self || !_loads.isCurrent(ticket))
            co_return;
        MedicineListState loaded = _state;
        loaded.items = std::move(page.data);
        loaded.total = page.total;
        loaded.isLoading = false;
        loaded.error.reset();
        publish(std::move(loaded));
        co_return;
    } catch (...) {
        // The exception is only stored here, because co_await is not allowed inside a catch
        // handler.
        failure = std::current_exception();
    }
    if (self)
        co_await recover(failure, step, ticket, query, tenantId);
}

QCoro::Task<void> MedicineListNotifier::recover(std::exception_ptr failure, QString failedStep, Ticket ticket,
                                                QString query, qint64 tenantId)
{
    QPointer<MedicineListNotifier> self(this);
    const auto local = _local;
    const QString errorText = currentExceptionText(failure);
    debugLine(QStringLiteral("DEBUG: medicine_list_state refresh failed: ") + errorText);
    // The folder is resolved on this thread, and the blocking write runs on _logWrites.
    const QString logProblem = co_await _logWrites.run(
        [folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), errorText,
         trace = QStringLiteral("MedicineListNotifier::refresh, while ") + failedStep] {
            return writeErrorLog(folder, errorText, trace);
        });
    if (!logProblem.isEmpty())
        debugLine(QStringLiteral("DEBUG: failed to write to error_log.txt: ") + logProblem);
    if (!self)
        co_return;

    const std::optional<ApiException> api = apiFailure(failure);
    if (api && api->status() == 401) {
        if (!mayReportExpiry(ticket))
            co_return;
        std::exception_ptr logoutFailure;
        try {
            // A failing logout is only logged; the expiry is still reported.
            co_await _logout();
        } catch (...) {
            logoutFailure = std::current_exception();
        }
        if (logoutFailure)
            debugLine(QStringLiteral("DEBUG: medicine_list_state logout failed: ")
                      + currentExceptionText(logoutFailure));
        // Checked again because the logout can end the session through changed, and sessionEnded
        // takes a newer ticket that makes this load's ticket stale.
        if (!self || !mayReportExpiry(ticket))
            co_return;
        MedicineListState expired = _state;
        // The query is kept, but the rows of the rejected session go.
        expired.items.clear();
        expired.isLoading = false;
        expired.error = QStringLiteral("Session expired. Please login again.");
        publish(std::move(expired));
        co_return;
    }

    // A load that a newer one replaced, or whose session ended, shows nothing: the
    // cache could only bring back rows that are no longer wanted.
    if (!_loads.isCurrent(ticket))
        co_return;
    std::optional<QList<MedicineItem>> cached;
    std::exception_ptr cacheFailure;
    try {
        // The fallback uses the query and tenant captured when the load started, not the current
        // ones.
        cached = co_await local->queryCached(query, tenantId);
    } catch (...) {
        cacheFailure = std::current_exception();
    }
    if (!self || !_loads.isCurrent(ticket))
        co_return;
    MedicineListState fallback = _state;
    fallback.isLoading = false;
    if (cacheFailure) {
        debugLine(QStringLiteral("DEBUG: medicine_list_state cache fallback failed: ")
                  + currentExceptionText(cacheFailure));
        // The error text is set only when the cache gave nothing; cached rows are shown without an
        // error.
        fallback.items.clear();
        fallback.error = QStringLiteral("Unable to load medicines from server or cache.");
    } else {
        fallback.items = std::move(*cached);
        if (fallback.items.isEmpty())
            fallback.error = friendlyLoadError(failure);
        else
            fallback.error.reset();
    }
    publish(std::move(fallback));
}

bool MedicineListNotifier::mayReportExpiry(Ticket ticket) const
{
    // Example: a load takes ticket 5, and its logout makes sessionEnded take ticket 6 as
    // _signOutTicket. Ticket 5 is stale, but ticket 6 is still current, so the expiry is shown.
    // Any later load or sign-in stops that.
    return _loads.isCurrent(ticket) || (_signOutTicket && _loads.isCurrent(*_signOutTicket));
}

QString MedicineListNotifier::friendlyLoadError(std::exception_ptr error)
{
    const std::optional<ApiException> api = apiFailure(error);
    if (!api)
        return QStringLiteral("Unable to load medicines from server or cache.");
    // No HTTP status means the request never got an answer; the description, when there is one,
    // says why.
    if (!api->status()) {
        const QString description = api->description().value_or(QString());
        return QStringLiteral("Unable to load medicines. ")
               + (description.isEmpty() ? QStringLiteral("API connection failed.") : description);
    }
    // For example, a 500 with a server message reads "Unable to load medicines. API 500: "
    // followed by that message.
    QString text = QStringLiteral("Unable to load medicines. API ") + QString::number(*api->status());
    if (const std::optional<QString> message = api->serverMessage())
        text += QStringLiteral(": ") + *message;
    return text;
}

void MedicineListNotifier::onSearchChanged(const QString &text)
{
    _pendingSearch = text;
    // Restarting the timer drops the earlier text, so only the last text typed before a pause is
    // searched.
    _debounce.start();
}

void MedicineListNotifier::runPendingSearch()
{
    searchNow(_pendingSearch);
}

void MedicineListNotifier::searchNow(const QString &text)
{
    MedicineListState searching = _state;
    // Read before the pending text goes: the timer passes that very text.
    searching.query = text.trimmed();
    // Stopping the timer keeps a pending tick from running the same search a second time.
    _debounce.stop();
    _pendingSearch.clear();
    searching.items.clear();
    searching.error.reset();
    publish(std::move(searching));
    // Not awaited: the search returns at once, and the load publishes when it ends.
    refresh();
}

QCoro::Task<void> MedicineListNotifier::clearLocalCache()
{
    QPointer<MedicineListNotifier> self(this);
    const auto local = _local;
    // A throw here leaves the function before the state changes, so the list stays as it was.
    co_await local->clearCache();
    if (!self)
        co_return;
    MedicineListState cleared = _state;
    cleared.items.clear();
    cleared.total = 0;
    cleared.error.reset();
    publish(std::move(cleared));
    co_await refresh();
}

QCoro::Task<std::optional<QString>> MedicineListNotifier::updateMedicine(qint64 id, QJsonObject body)
{
    QPointer<MedicineListNotifier> self(this);
    const auto remote = _remote;
    std::optional<QString> failure;
    try {
        co_await remote->updateMedicine(id, body);
    } catch (...) {
        // A failure the server may still have acted on is worded as unconfirmed; any other failure
        // gets the generic text.
        failure = BookingActions::unconfirmedText(std::current_exception())
                      .value_or(QStringLiteral("Failed to save. Check connection."));
    }
    // On failure there is no reload, so the list is left untouched.
    if (failure)
        co_return failure;
    if (self)
        co_await refresh();
    co_return std::nullopt;
}

void MedicineListNotifier::sessionEnded()
{
    _debounce.stop();
    _pendingSearch.clear();
    // Taking a ticket makes every load started before the sign-out stale, yet mayReportExpiry
    // still accepts the expiry of that very sign-out.
    _signOutTicket = _loads.next();
    publish(MedicineListState{});
}

void MedicineListNotifier::sessionStarted()
{
    // Cleared so that an expiry left over from the ended session is not reported after the new
    // sign-in.
    _signOutTicket.reset();
    refresh();
}

} // namespace tessaro
