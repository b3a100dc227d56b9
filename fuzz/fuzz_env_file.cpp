// The ".env" text the client takes its two server addresses from (compiled in, or the
// file TESSARO_ENV_FILE names), and the addresses the client makes of them.

#include "core/config/app_config.h"
#include "core/network/api_client.h"
#include "core/realtime/socket_io_client.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        AppConfig::loadFromText(text, QStringLiteral("fuzz input"));
    } catch (const AppError &) {
        fuzz::require(text.trimmed().isEmpty(), "only a blank text is refused");
        return 0;
    }
    const QString api = AppConfig::apiBaseUrl();
    const QString socket = AppConfig::socketUrl();
    fuzz::require(!api.contains(u'\n') && !socket.contains(u'\n'), "a value is one line");
    ApiClient::requestUrl(api, QStringLiteral("/medicines"),
                          {{QStringLiteral("search"), QStringLiteral("a b")}});
    SocketIoClient::webSocketUrl(socket);

    // Whatever a value holds, a line that quotes it gives it back.
    AppConfig::loadFromText(QStringLiteral("API_BASE_URL=\"") + api + QStringLiteral("\"\nSOCKET_URL='")
                                + socket + QStringLiteral("'"),
                            QStringLiteral("fuzz input"));
    fuzz::require(AppConfig::apiBaseUrl() == api && AppConfig::socketUrl() == socket,
                  "a quoted value reads back unchanged");
    return 0;
}
