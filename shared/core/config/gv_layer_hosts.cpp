/*
 * Reads the storage host lists, from the environment or the built-in text, as trimmed lower-case
 * names.
 */
#include "shared/core/config/gv_layer_hosts.h"

namespace {

QStringList hostList(const char *env, const char *builtIn)
{
    QString text = qEnvironmentVariable(env);
    // Blank counts as unset, but a lone comma does not: it gives an empty list.
    if (text.trimmed().isEmpty())
        text = QString::fromUtf8(builtIn);
    QStringList out;
    for (const QString &part : text.split(u',')) {
        const QString host = part.trimmed().toLower();
        if (!host.isEmpty())
            out.append(host);
    }
    return out;
}

} // namespace

QStringList gvhosts::contentHosts()
{
    return hostList("MEWSTEAD_GV_CONTENT_HOSTS", MEWSTEAD_DEFAULT_GV_CONTENT_HOSTS);
}

QStringList gvhosts::bucketHosts()
{
    return hostList("MEWSTEAD_GV_BUCKET_HOSTS", MEWSTEAD_DEFAULT_GV_BUCKET_HOSTS);
}
