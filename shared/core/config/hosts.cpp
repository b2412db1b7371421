/*
 * Resolves each service address from its environment variable or its built-in default, and
 * compares addresses by origin. The address getters go through `pick`, which takes an override
 * only when `acceptable` passes it, while the login host lists go through `hostList`. Nothing is
 * cached, so each call reads the environment again, and `isConfigured` rebuilds its list of
 * origins every time.
 */
#include "shared/core/config/hosts.h"

#include <QHostAddress>

namespace {
// An override that is empty or not acceptable is dropped without a message and the built-in
// address is used.
QUrl pick(const char *env, const char *builtIn)
{
    const QString over = qEnvironmentVariable(env);
    if (!over.isEmpty()) {
        const QUrl url(over);
        if (Hosts::acceptable(url))
            return url;
    }
    return QUrl(QString::fromUtf8(builtIn));
}

QStringList hostList(const char *env, const char *builtIn)
{
    QString text = qEnvironmentVariable(env);
    if (text.trimmed().isEmpty())
        text = QString::fromUtf8(builtIn);
    QStringList out;
    // Empty parts are skipped, so "A.example, ,b.example" gives "a.example" and "b.example".
    for (const QString &part : text.split(u',')) {
        const QString host = part.trimmed().toLower();
        if (!host.isEmpty())
            out.append(host);
    }
    return out;
}
} // namespace

bool Hosts::acceptable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress addr(url.host());
    return !addr.isNull() && addr.isLoopback();
}

QUrl Hosts::apiBase() { return pick("MEWSTEAD_API_BASE", MEWSTEAD_DEFAULT_API_BASE); }
QUrl Hosts::webHost() { return pick("MEWSTEAD_WEB_HOST", MEWSTEAD_DEFAULT_WEB_HOST); }
QUrl Hosts::cdnHost() { return pick("MEWSTEAD_CDN_HOST", MEWSTEAD_DEFAULT_CDN_HOST); }
QUrl Hosts::ossHost() { return pick("MEWSTEAD_OSS_HOST", MEWSTEAD_DEFAULT_OSS_HOST); }
QUrl Hosts::siteOrigin() { return pick("MEWSTEAD_SITE_ORIGIN", MEWSTEAD_DEFAULT_SITE_ORIGIN); }

bool Hosts::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The site origin and the creator hosts are not in this list, so `isConfigured` refuses them
// unless they share an origin with one of these four.
QList<QUrl> Hosts::configured()
{
    return {apiBase(), webHost(), cdnHost(), ossHost()};
}

bool Hosts::isConfigured(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    for (const QUrl &ours : configured()) {
        if (!ours.host().isEmpty() && sameOrigin(url, ours))
            return true;
    }
    return false;
}

QUrl Hosts::creatorHost(const QString &platformKey)
{
    // Keys are matched exactly, case included; a new platform needs a branch here and in
    // `creatorLoginHosts`.
    if (platformKey == QLatin1String("douyin"))
        return pick("MEWSTEAD_CREATOR_HOST_DOUYIN", MEWSTEAD_DEFAULT_CREATOR_HOST_DOUYIN);
    if (platformKey == QLatin1String("xhs"))
        return pick("MEWSTEAD_CREATOR_HOST_XHS", MEWSTEAD_DEFAULT_CREATOR_HOST_XHS);
    if (platformKey == QLatin1String("bilibili"))
        return pick("MEWSTEAD_CREATOR_HOST_BILIBILI", MEWSTEAD_DEFAULT_CREATOR_HOST_BILIBILI);
    if (platformKey == QLatin1String("shipinhao"))
        return pick("MEWSTEAD_CREATOR_HOST_SHIPINHAO", MEWSTEAD_DEFAULT_CREATOR_HOST_SHIPINHAO);
    return {};
}

QStringList Hosts::creatorLoginHosts(const QString &platformKey)
{
    if (platformKey == QLatin1String("douyin"))
        return hostList("MEWSTEAD_CREATOR_LOGIN_HOSTS_DOUYIN", MEWSTEAD_DEFAULT_CREATOR_LOGIN_HOSTS_DOUYIN);
    if (platformKey == QLatin1String("xhs"))
        return hostList("MEWSTEAD_CREATOR_LOGIN_HOSTS_XHS", MEWSTEAD_DEFAULT_CREATOR_LOGIN_HOSTS_XHS);
    if (platformKey == QLatin1String("bilibili"))
        return hostList("MEWSTEAD_CREATOR_LOGIN_HOSTS_BILIBILI", MEWSTEAD_DEFAULT_CREATOR_LOGIN_HOSTS_BILIBILI);
    if (platformKey == QLatin1String("shipinhao"))
        return hostList("MEWSTEAD_CREATOR_LOGIN_HOSTS_SHIPINHAO", MEWSTEAD_DEFAULT_CREATOR_LOGIN_HOSTS_SHIPINHAO);
    return {};
}
