#pragma once
// Service hosts: build settings, each overridable from the environment so that
// tests and the local stand-in point the program at loopback. Plain http is
// accepted for loopback addresses only.

#include <QStringList>
#include <QUrl>

class Hosts {
public:
    static QUrl apiBase();  // MEWSTEAD_API_BASE
    static QUrl webHost();  // MEWSTEAD_WEB_HOST
    static QUrl cdnHost();  // MEWSTEAD_CDN_HOST
    static QUrl ossHost();  // MEWSTEAD_OSS_HOST
    // The storefront's public web origin (a cat's public page is "/cat/" + id there).
    static QUrl siteOrigin(); // MEWSTEAD_SITE_ORIGIN
    // The creator site of a publishing platform ("douyin", "xhs", "bilibili",
    // "shipinhao"): MEWSTEAD_CREATOR_HOST_<KEY>; an empty address for another key.
    static QUrl creatorHost(const QString &platformKey);
    // The hosts beside the creator site where a platform's login pages live (host
    // names, comma-separated): MEWSTEAD_CREATOR_LOGIN_HOSTS_<KEY>; empty for another key.
    static QStringList creatorLoginHosts(const QString &platformKey);
    // An address is acceptable when it is https, or http to a loopback host.
    static bool acceptable(const QUrl &url);
    // One origin: the same scheme, host (in any case) and port (the scheme's own when none is
    // written). The API client trusts an origin with credentials by this rule.
    static bool sameOrigin(const QUrl &a, const QUrl &b);
    // The addresses the program is pointed at: the API base, the web host, the content host and
    // the object storage endpoint, each with its environment override.
    static QList<QUrl> configured();
    // True when `url` has the origin of one of `configured()`.
    static bool isConfigured(const QUrl &url);
};
