#pragma once

#include <atomic>

#include <QString>
#include <QThread>

namespace tessaro::test {

class HeldAnswersRelay;

// A print server that answers late: a relay on a free loopback port, run on a thread of
// its own, that passes every request on to the real scheduler at once and holds the
// scheduler's answers until release(), or at the latest `holdMs` after the first
// request came. Pointed at it (CUPS_SERVER), a client asking on its UI thread would
// stand still that long.
class HeldPrintServer
{
public:
    // `upstream` is the real scheduler, "host:port".
    explicit HeldPrintServer(const QString &upstream, int holdMs = 5000);
    ~HeldPrintServer();
    Q_DISABLE_COPY_MOVE(HeldPrintServer)

    // "127.0.0.1:port", for CUPS_SERVER; empty when it could not listen.
    QString server() const;
    // How many connections have sent a request so far.
    int requestsSeen() const { return _requests.load(); }
    // Whether the answers flow, released or by the time limit.
    bool isReleased() const { return _released.load(); }
    void release();
    // From now on every answer is held for good: a scheduler that listed its printers
    // and then went silent. Requests still reach the scheduler.
    void goSilent();

private:
    QThread _thread;
    HeldAnswersRelay *_relay = nullptr;
    quint16 _port = 0;
    std::atomic_int _requests = 0;
    std::atomic_bool _released = false;
};

} // namespace tessaro::test
