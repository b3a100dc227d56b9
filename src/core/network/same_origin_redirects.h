#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

namespace tessaro {

// Qt's default redirect policy follows a redirect to any host and sends the request's
// headers (the bearer token, the tenant) and, on a 307 or 308, its body (a password)
// there too. A request of the client follows a redirect only within its own origin
// (scheme, host and port); any other is refused and the reply aborted. A write (POST,
// PUT, PATCH, DELETE) follows none at all: the client does not put it under this policy.
class SameOriginRedirects
{
public:
    // Puts `request` under the client's own decision on every redirect.
    static void applyTo(QNetworkRequest &request);

    // Watches the redirects of `reply`, whose request went through applyTo(). The
    // returned object outlives the reply and says where a refused redirect led.
    static std::shared_ptr<SameOriginRedirects> watch(QNetworkReply *reply);

    static bool sameOrigin(const QUrl &a, const QUrl &b);

    // The origin ("https://host:port") a refused redirect pointed to, if one was refused.
    const std::optional<QString> &refusedTarget() const { return _refusedTarget; }
    // What the user is told of a refused redirect.
    QString refusalText() const;
    // What the user is told of a redirect answered to a write, which follows none, to
    // whatever address it pointed.
    static QString writeRedirectText(const QUrl &target);

private:
    std::optional<QString> _refusedTarget;
};

} // namespace tessaro
