// The replies around start-up: the sign-in and registration reply, the refreshed
// tokens, the server's message on a refused request, and the update check.

#include "base/json_read.h"
#include "core/network/api_error.h"
#include "core/state/auth_session.h"
#include "features/auth/sign_in_failure.h"
#include "features/update/app_update_info.h"
#include "features/update/update_service.h"
#include "features/update/url_opener.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    // The session is discarded: the reader only has to return or refuse the reply with TypeError.
    fuzz::read([&] { AuthSession::fromSignInReply(body); });
    fuzz::read([&] {
        // The tokens are looked up two objects deep, under reply and then data, and each is read
        // as an optional string whose value is discarded.
        const QJsonObject tokens =
            json::requireObject(json::requireObject(body, QStringLiteral("reply")), QStringLiteral("data"));
        json::optionalString(tokens, QStringLiteral("accessToken"));
        json::optionalString(tokens, QStringLiteral("refreshToken"));
    });
    // The same body as the reply to a refused sign-in.
    const ApiException refused(ApiException::Kind::BadResponse,
                               ApiRequest{"POST", QStringLiteral("/auth/login")}, 401, body, std::nullopt);
    // Both message readers run outside fuzz::read, so any exception either one throws, TypeError
    // included, stops the fuzzer.
    serverReplyMessage(std::make_exception_ptr(refused));
    refused.serverMessage();
    fuzz::read([&] {
        if (!body.isObject())
            return;
        const AppUpdateInfo offer = AppUpdateInfo::fromJson(body.toObject());
        const QString running = QString::fromLatin1(appVersion);
        // isNewer must never call a version newer than itself, and of the offered and the running
        // appVersion at most one may be newer than the other.
        fuzz::require(!UpdateService::isNewer(offer.latestVersion, offer.latestVersion),
                      "a version is never newer than itself");
        fuzz::require(!(UpdateService::isNewer(offer.latestVersion, running)
                        && UpdateService::isNewer(running, offer.latestVersion)),
                      "of two versions at most one is the newer");
        // StrictMode makes QUrl mark malformed input invalid instead of correcting it, and
        // isWebAddress must return on whatever the download URL becomes.
        isWebAddress(QUrl(offer.downloadUrl, QUrl::StrictMode));
    });
    return 0;
}
