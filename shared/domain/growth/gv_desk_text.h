#pragma once
// Display texts of the growth-video desk: seconds, minutes, weights, days,
// style packs and purpose templates. Kept apart from the document's text
// element by its namespace.

#include "shared/domain/growth/growth_draft.h"

#include <QDate>
#include <QString>
#include <optional>

namespace gvdesk {

class GvText {
public:
    // Unicode code points.
    static qsizetype charLen(const QString &text);
    // The style pack's name; "数据看板" for any key that is not a pack.
    static QString pack(const QString &key);
    static bool packLive(const QString &key);
    // Rounded to a tenth (halves away from zero): "3", "2.5", "2.3".
    static QString secs(double seconds);
    // Whole seconds (halves away from zero) as m:ss; not finite or negative gives 0:00.
    static QString mmss(double seconds);
    // Every space removed; none gives the empty text.
    static QString compactWeight(const std::optional<QString> &text);
    // "3月5日"; none gives the empty text.
    static QString date(const std::optional<QDate> &day);
    // One line on a purpose template's pace and end card.
    static QString templateDesc(const std::optional<GrowthTemplate> &entry, const QString &key);
};

} // namespace gvdesk
