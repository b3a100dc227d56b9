// Engine.IO and Socket.IO packets as the live channel receives them, in every state of
// the connection. The first byte picks the state the client is in; every further line
// is one WebSocket text message. Whatever arrives, the ping watchdog stays within its
// bounds, and events and the joined namespace are reported only when they may be.

#include <QCoreApplication>
#include <QString>

#include "core/realtime/socket_io_client.h"
#include "fuzz_support.h"

namespace tessaro {

struct SocketIoClientFuzzAccess
{
    static void run(const uint8_t *data, size_t size)
    {
        if (size == 0)
            return;
        SocketIoClient client(QStringLiteral("http://127.0.0.1:9"), SocketIoClient::Options{});
        const SocketIoClient::State states[] = {
            SocketIoClient::State::Idle, SocketIoClient::State::Connecting, SocketIoClient::State::Connected,
            SocketIoClient::State::WaitingToReconnect};
        client._state = states[data[0] % 4];

        QObject::connect(&client, &SocketIoClient::eventReceived, [&client] {
            fuzz::require(client._state == SocketIoClient::State::Connected,
                          "events arrive only when joined");
        });
        QObject::connect(&client, &SocketIoClient::connected, [&client] {
            fuzz::require(client._state == SocketIoClient::State::Connected, "joined means connected");
        });

        const QByteArray messages(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        for (const QByteArray &message : messages.split('\n')) {
            client.onTextMessage(QString::fromUtf8(message));
            const auto deadline = client._pingDeadline.count();
            fuzz::require(deadline == 0 || (deadline >= 1000 && deadline <= 600000),
                          "the ping deadline stays between 1 s and 10 min");
        }
    }
};

} // namespace tessaro

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The client's timers need an application; its event loop never runs here, so no
    // timer fires and no connection is attempted. The fuzzer's own arguments stay its own.
    static char name[] = "fuzz_socket_io";
    static char *argv[] = {name, nullptr};
    static int argc = 1;
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tessaro::SocketIoClientFuzzAccess::run(data, size);
    return 0;
}
