/*
 * Keeps a reply's redirects within the origin of its request. applyTo leaves each redirect to the
 * client's decision; watch then connects to the reply's redirected signal, lets a target of the
 * same scheme, host and port through, and otherwise stores the target's origin in the shared
 * object and aborts the reply. That object stays behind for refusalText to report where the
 * refused redirect led, while writeRedirectText builds the message for a write's redirect from the
 * target alone.
 */
#include "core/network/same_origin_redirects.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace tessaro {

namespace {

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

void SameOriginRedirects::applyTo(QNetworkRequest &request)
{
    // Under this policy Qt follows a redirect only once redirectAllowed is emitted for it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
}

std::shared_ptr<SameOriginRedirects> SameOriginRedirects::watch(QNetworkReply *reply)
{
    // Shared with the handler, so the refused target stays readable after the reply is gone.
    auto redirects = std::make_shared<SameOriginRedirects>();
    const QUrl origin = reply->request().url();
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, origin, redirects](const QUrl &target) {
                         if (sameOrigin(origin, target)) {
                             emit reply->redirectAllowed();
                             return;
                         }
                         // Only the origin is kept: the rest of the address may carry what the other
                         // host asked for, and it is shown to the user.
                         redirects->_refusedTarget = target
                                                         .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath
                                                                   | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                                         .toString();
                         reply->abort();
                     });
    return redirects;
}

bool SameOriginRedirects::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

QString SameOriginRedirects::writeRedirectText(const QUrl &target)
{
    // Only the origin: the rest of the address may carry what the other end asked for.
    const QString origin =
        target.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString();
    return QStringLiteral("The server sent this request on to another address (") + origin
           + QStringLiteral("). The client does not follow it with a change it sends, so whether the server "
                            "took the change is not known. Check the server address or ask your "
                            "administrator.");
}

QString SameOriginRedirects::refusalText() const
{
    return QStringLiteral("The server sent this request on to another address (%1). The client does not "
                          "follow it there, so that your sign-in and data stay with your server. Check "
                          "the server address or ask your administrator.")
        .arg(_refusedTarget.value_or(QString()));
}

} // namespace tessaro
