#pragma once
// Defaults of new document elements and the cleaning of text before it enters
// a growth-video document, shared by the edit operations, the migration, the
// edit session and the cover controller so that text is cleaned one way.
//
// Lines hold at most 40 code points; a text element and a hook at most 2 lines,
// a cover title 3. "\r\n", "\r" and "\n" all break lines.

#include "shared/core/gv4/model/gv_doc.h"

#include <QStringList>
#include <optional>

class GvFacts;
struct GrowthSegInfo;

class GvDefaults {
public:
    // The clip for an asset, timed by the template; nothing when the facts do not know it.
    static std::optional<GvClip> clip(const QString &asset, const GvFacts &facts, const QString &id,
                                      const QString &templateName);
    static GvFrame frameOf(const GrowthSegInfo &info, double x, double y);
    static QString textOf(const QString &text);
    static QString cleanTextOf(const QString &text);
    static QString lineOf(const QString &text);
    static QStringList hookLinesOf(const QStringList &lines);
    static QStringList coverLinesOf(const QStringList &lines);
    static QStringList emphasisOf(const QStringList &words, const QString &text);
    static QStringList defaultEmphasis(const QString &text, const std::optional<QString> &extra = std::nullopt);

    static QStringList _lines(const QString &text);
    static QString _take(const QString &text);
};
