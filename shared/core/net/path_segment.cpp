#include "shared/core/net/path_segment.h"

#include <QUrl>

namespace net {

QString pathSegment(const QString &id)
{
    if (id.isEmpty() || id == u"." || id == u"..")
        throw PathSegmentError();
    // Everything but the unreserved characters is encoded, "/", "?", "#" and "%" among them.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString pathSegment(qint64 id)
{
    return QString::number(id);
}

} // namespace net
