#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>

namespace tessaro {

// The signed-in user as the rest of the client sees it. Immutable: a change is a new
// record, published by AuthStateNotifier.
struct AuthSession
{
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<qint64> tenantId;
    std::optional<QString> userName;
    std::optional<QString> role;
    std::optional<QString> businessType;
    bool termsAccepted = false;

    static const AuthSession &empty();

    bool isLoggedIn() const { return accessToken && !accessToken->isEmpty(); }
    bool isEmpty() const { return *this == empty(); }

    // A copy with a new access token, terms flag and refresh token; a value not given
    // keeps the old one.
    AuthSession copyWith(std::optional<QString> newAccessToken = std::nullopt,
                         std::optional<bool> newTermsAccepted = std::nullopt,
                         std::optional<QString> newRefreshToken = std::nullopt) const;

    // Reads the reply of "/auth/login" and "/auth/register". Strict: "data" and
    // "data"."user" must be objects and every key its type; throws TypeError otherwise.
    static AuthSession fromSignInReply(const QJsonValue &body);

    bool operator==(const AuthSession &) const = default;
};

} // namespace tessaro
