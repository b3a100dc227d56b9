#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "core/state/provider_container.h"
#include "core/threading/worker_thread.h"
#include "features/medicine/medicine_list_state.h"

namespace tessaro {

class MedicineLocalRepository;
class MedicineRemoteRepository;

// Holds a medicine list: loaded from the server and written through to the local cache;
// answered from the cache when the server cannot be reached. The session shares one
// (medicineListProvider); a page whose search is its own holds another. A session the
// server rejects (401 after the client's own token refresh) is signed out.
//
// Loads may overlap (a search, a manual refresh, the reload after a sale): the one
// started last decides the list, and an earlier one that finishes later is dropped.
// No operation reports a server failure to its caller; every load ends with loading off.
class MedicineListNotifier : public QObject
{
    Q_OBJECT

public:
    // The tenant of the current session, 0 when there is none.
    using TenantReader = std::function<qint64()>;
    // Signs the user out.
    using Logout = std::function<QCoro::Task<void>()>;

    static constexpr std::chrono::milliseconds defaultSearchDelay{350};

    MedicineListNotifier(std::shared_ptr<MedicineRemoteRepository> remote,
                         std::shared_ptr<MedicineLocalRepository> local, TenantReader readTenantId,
                         Logout logout, QObject *parent = nullptr);

    // A list of its own for a page whose search must not move the shared list that other
    // pages show. It loads, falls back on the cache and follows the session as the shared
    // one does, but starts empty: its first search loads it.
    static std::shared_ptr<MedicineListNotifier> searchOfItsOwn(ProviderContainer &container);

    const MedicineListState &state() const { return _state; }

    // The first load; started by the provider.
    QCoro::Task<void> initialize();
    // Reloads the list for the current search text.
    QCoro::Task<void> refresh();
    // Searches for `text` once typing has paused for the search delay.
    void onSearchChanged(const QString &text);
    // Searches for `text` at once: what the search delay ends in (the trimmed text as the
    // query, the list emptied, a reload), without the wait. A search still pending is
    // dropped. For a page whose own search text must decide the list when it shows.
    void searchNow(const QString &text);
    // A search text was given and its load has not started yet.
    bool searchPending() const { return _debounce.isActive(); }
    // Empties the cache and reloads. Throws "Database is not initialized." before the
    // database is open, leaving the list as it was.
    QCoro::Task<void> clearLocalCache();
    // Sends an edit of one medicine and reloads: nothing when the server took it, else
    // the words for the clerk (the list is then left as it was). An edit the server may
    // have taken is told as not confirmed, never as failed.
    QCoro::Task<std::optional<QString>> updateMedicine(qint64 id, QJsonObject body);

    // The session ended (sign-out, failed token refresh): the list of that session goes,
    // and loads still under way for it are dropped.
    void sessionEnded();
    // A session began after none: the list loads for it.
    void sessionStarted();

    // How long typing must pause before a search starts (350 ms unless changed).
    void setSearchDelay(std::chrono::milliseconds delay);

signals:
    void changed();

private:
    using Ticket = GenerationCounter::Ticket;

    void publish(MedicineListState state);
    void runPendingSearch();
    QCoro::Task<void> recover(std::exception_ptr failure, QString failedStep, Ticket ticket, QString query,
                              qint64 tenantId);
    // The expiry of the session is still news: no load began since this one, except
    // the sign-out that the expiry itself caused.
    bool mayReportExpiry(Ticket ticket) const;

    static QString friendlyLoadError(std::exception_ptr error);

    std::shared_ptr<MedicineRemoteRepository> _remote;
    std::shared_ptr<MedicineLocalRepository> _local;
    TenantReader _readTenantId;
    Logout _logout;
    QTimer _debounce;
    QString _pendingSearch;
    GenerationCounter _loads;
    // The ticket the last sign-out took, while no load or sign-in followed it.
    std::optional<Ticket> _signOutTicket;
    MedicineListState _state;
    // The error log's writes; the last member, so that a list that goes waits for them
    // first.
    OwnedWorkerThreads _logWrites;
};

// Created on first read and kept for the whole run; its first load starts right then.
// Follows the session: a sign-out clears the list, the next sign-in loads it again.
extern const Provider<MedicineListNotifier> medicineListProvider;

} // namespace tessaro
