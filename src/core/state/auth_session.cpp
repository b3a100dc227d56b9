/*
 * Builds AuthSession records: one shared empty record to compare against, copies that change a few
 * fields, and a session read from a sign-in reply. The reader goes down through reply, "data" and
 * "data"."user" with requireObject. It takes both tokens from "data" and the tenant, name, role,
 * business type and terms flag from "user".
 */
#include "core/state/auth_session.h"

#include "base/json_read.h"

namespace tessaro {

const AuthSession &AuthSession::empty()
{
    // A single static instance, built on the first call; isEmpty() compares against it, so it must
    // keep every field at its default.
    static const AuthSession session;
    return session;
}

AuthSession AuthSession::copyWith(std::optional<QString> newAccessToken, std::optional<bool> newTermsAccepted,
                                  std::optional<QString> newRefreshToken) const
{
    AuthSession copy = *this;
    // An empty optional means "keep the old value", so copyWith can never clear a token back to
    // none.
    if (newAccessToken)
        copy.accessToken = std::move(newAccessToken);
    if (newTermsAccepted)
        copy.termsAccepted = *newTermsAccepted;
    if (newRefreshToken)
        copy.refreshToken = std::move(newRefreshToken);
    return copy;
}

AuthSession AuthSession::fromSignInReply(const QJsonValue &body)
{
    const QJsonObject root = json::requireObject(body, QStringLiteral("reply"));
    const QJsonObject data = json::requireObject(root, QStringLiteral("data"));
    const QJsonObject user = json::requireObject(data, QStringLiteral("user"));
    AuthSession session;
    session.accessToken = json::optionalString(data, QStringLiteral("accessToken"));
    session.refreshToken = json::optionalString(data, QStringLiteral("refreshToken"));
    session.tenantId = json::optionalInt(user, QStringLiteral("tenantId"));
    session.userName = json::optionalString(user, QStringLiteral("fullName"));
    session.role = json::optionalString(user, QStringLiteral("role"));
    session.businessType = json::optionalString(user, QStringLiteral("businessType"));
    // A missing termsAccepted reads as false, the same as a default-built session.
    session.termsAccepted = json::optionalBool(user, QStringLiteral("termsAccepted")).value_or(false);
    return session;
}

} // namespace tessaro
