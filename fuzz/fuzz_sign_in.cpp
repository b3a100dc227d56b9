// The sign-in and registration reply, the refreshed tokens, and the server's message
// on a refused request.

#include "core/network/api_error.h"
#include "core/state/auth_session.h"
#include "features/auth/sign_in_failure.h"
#include "fuzz_support.h"
#include "shared/utils/json_read.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] { AuthSession::fromSignInReply(body); });
    fuzz::read([&] {
        const QJsonObject tokens =
            json::requireObject(json::requireObject(body, QStringLiteral("reply")), QStringLiteral("data"));
        json::optionalString(tokens, QStringLiteral("accessToken"));
        json::optionalString(tokens, QStringLiteral("refreshToken"));
    });
    // The same body as the reply to a refused sign-in.
    const ApiException refused(ApiException::Kind::BadResponse,
                               ApiRequest{"POST", QStringLiteral("/auth/login")}, 401, body, std::nullopt);
    serverReplyMessage(std::make_exception_ptr(refused));
    refused.serverMessage();
    return 0;
}
