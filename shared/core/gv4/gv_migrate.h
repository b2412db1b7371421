#pragma once
// Turns the older server settings of a cat's draft into a fresh growth-video
// document, for a cat that has neither a stored document nor a project one.
// Pure: reads the settings and the facts, returns a new document. Only the
// clip count is capped (60); the film may be longer than the editor allows,
// which the edit operations deal with.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"

#include <QJsonObject>
#include <optional>

struct GrowthConfig;
struct GrowthCover;
struct GrowthDraft;
struct GrowthMusic;

class GvMigrate {
public:
    static GvDoc fromDraft(const GrowthDraft &draft, const GvFacts &facts);
    static GvDoc fromConfig(const GrowthConfig &settings, const GvFacts &facts);
    static GvMusic musicOf(const GrowthMusic &entry);
    static std::optional<GvCover> _coverOf(const GrowthCover &choice, const QList<GvClip> &clips);
    static std::optional<GvFocal> _focusOf(const std::optional<QJsonObject> &focus);
};
