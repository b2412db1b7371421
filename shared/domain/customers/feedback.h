#pragma once
// A buyer feedback's pictures: its "images" value is JSON text holding a list
// of objects, each with the picture's address under "url".

#include <QJsonValue>
#include <QStringList>

namespace customers {

// The non-empty "url"s of the list's objects, in order; nothing for any other value.
QStringList feedbackImages(const QJsonValue &images);

} // namespace customers
