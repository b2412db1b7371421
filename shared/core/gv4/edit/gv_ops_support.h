#pragma once
// Helpers shared by the edit operations' source files; not for other callers.

#include "shared/core/gv4/model/gv_doc.h"

#include <cmath>
#include <optional>

class GvFacts;

namespace gvops {

constexpr qint64 kMaxFilmMs = 180000;
constexpr qint64 kMaxClips = 60;
constexpr qint64 kMinClipMs = 300;
constexpr qint64 kMaxPhotoMs = 30000;

inline bool isFinite(double v) { return std::isfinite(v); }

// `id` when no clip and no text has it, else a fresh id with the prefix.
QString fresh(const GvDoc &doc, const QString &id, const QString &prefix);
void rangesOnRemove(GvDoc &doc, const QString &clipId);
void rangesOnInsertAfter(GvDoc &doc, const QString &clipId, const QString &newId);
void normalizeRanges(GvDoc &doc);
void coverOnAssetGone(GvDoc &doc, const QString &asset);
void dropOrphanLines(GvDoc &doc);
void fitInPoint(GvClip &clip, const GvFacts *facts);
GvText *captionOf(GvDoc &doc, const QString &clipId);

bool okPos(const std::optional<GvPos> &p);
std::optional<GvPos> clampPos(const std::optional<GvPos> &p);
double textScale(double s);

// An operation's JSON form: "op" first, then the fields in order.
ojson::Map opJson(const char16_t *name, std::initializer_list<ojson::Map::Entry> fields);

ojson::Value orNull(const std::optional<bool> &v);
ojson::Value orNull(const std::optional<double> &v);
ojson::Value orNull(const std::optional<qint64> &v);
ojson::Value orNull(const std::optional<QString> &v);

} // namespace gvops
