#pragma once

#include <optional>

#include <QFrame>

class QLabel;
class QPushButton;

namespace tessaro {

// The sidebar's "SYNC & CACHE CONTROL" box: "Refresh Screen", "Force Sync" and the time
// of the last forced sync. Both commands are off while a forced sync runs.
class ShellSyncBox : public QFrame
{
    Q_OBJECT

public:
    explicit ShellSyncBox(QWidget *parent = nullptr);

    void setSyncing(bool syncing);
    void setLastSyncTime(const std::optional<QString> &time);

    QPushButton *refreshButton() const { return _refresh; }
    QPushButton *forceSyncButton() const { return _forceSync; }
    QString lastSyncText() const;

signals:
    void refreshRequested();
    void forceSyncRequested();

private:
    QPushButton *_refresh;
    QPushButton *_forceSync;
    QLabel *_lastSync;
};

} // namespace tessaro
