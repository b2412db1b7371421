#pragma once
// Ids from service data, view parameters or the assistant go into a request path
// only through pathSegment: percent-encoded as one segment, so that no id can
// add a segment, climb out of its folder or start a query.

#include "shared/core/net/errors.h"

#include <QString>

// Thrown, before anything is sent, for an id that cannot be a path segment.
class PathSegmentError : public AppError {
public:
    PathSegmentError() : AppError(QStringLiteral("编号无效,请求没有发出")) {}
};

namespace net {

// The id percent-encoded as one path segment; throws PathSegmentError when it is
// empty, "." or "..".
QString pathSegment(const QString &id);
QString pathSegment(qint64 id);

} // namespace net
