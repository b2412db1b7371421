#pragma once
// The small stateless rules of the growth-video desk: its stage, how a refusal
// of the service reads, caption limits and how a caption edit is taken, the
// waiting texts of a generation, the posting text and the export of a
// finished video.

#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_draft.h"
#include "shared/domain/growth/growth_results.h"
#include "shared/domain/growth/growth_task.h"
#include "shared/domain/media_wall/media_wall.h"

#include <QDateTime>
#include <QStringList>
#include <optional>
#include <utility>

enum class GvStage { compose, generating, done, failed };
enum class GvFailFocus { none, found, gone };
enum class GvRefusalKind { missing, tooFew, tooMany, busy, sampleLimit, serviceDown, other };

struct GvRefusal {
    GvRefusalKind kind = GvRefusalKind::other;
    QString message;
    QStringList missing; // only for `missing`
};

// "compose", "generating", "done", "failed"; and back (anything else: compose).
QString gvStageName(GvStage stage);
GvStage gvStageFromName(const QString &name);

GvStage gvStageOf(const std::optional<GrowthTask> &task, const std::optional<GrowthProject> &project);
GvRefusal gvRefusalOf(const GrowthGenerateResult &reply, qint64 maxSegments, qint64 minSegments);
// Whether the notice is an error notice, and its text.
std::pair<bool, std::optional<QString>> gvAiRefusal(const GrowthAiResult &reply);

constexpr qsizetype kGvLineChars = 14;
constexpr qsizetype kGvLineWords = 6;
constexpr qsizetype kGvCaptionCap = 40; // code points an input keeps

// The counter of the first line ("9/14", "4/6 词") and whether it is over.
std::pair<QString, bool> gvCaptionMeter(const QString &text, const QString &language);
qsizetype gvWordCount(const QString &text);
bool gvLineCountsWords(const QString &language, int line);
std::optional<QString> gvCaptionWarning(const QString &text, const QString &language);
// Nothing grows beyond 40 code points; a longer text may still shrink.
bool gvAcceptEdit(const QString &before, const QString &after);
// The caption the segment dialog leaves, or none when neither its text nor its emphasis changed.
std::optional<GrowthCaption> gvCaptionAfterEdit(const GrowthCaption &before, const std::optional<QString> &aiOffered,
                                                const std::optional<QString> &chapter, const QStringList &chosen,
                                                const QString &newText);

int gvMinutesLeft(const GrowthTask &task, const QDateTime &now);
QString gvQueueText(const GrowthTask &task, const QDateTime &now);
double gvProgress(const GrowthTask &task, const QDateTime &now);

QString gvPostText(const GrowthProject &project, const QString &catName, const QString &fallbackTitle);
// What the export's manifest says of a film's files: the growth its materials reach (the
// latest material's day and the cat's day number then, the latest weighing up to that day).
struct GvFilmFacts {
    std::optional<QDate> date;
    std::optional<qint64> dayNo;
    std::optional<qint64> weightG;
};
GvFilmFacts gvFilmFacts(const QList<GrowthSegInfo> &materials);
// The film and its covers for the export queue, each with the film's facts and, as its note,
// the film's hook (else its title).
QList<MediaWallItem> gvExportItems(const GrowthProject &project, bool withVideo, const GvFilmFacts &film = {});

// The records are values: a copy shares nothing with its source. The voice-over
// settings travel with the rest.
inline GrowthCaption gvCopyCaption(const GrowthCaption &c) { return c; }
inline GrowthSegCfg gvCopySeg(const GrowthSegCfg &s) { return s; }
inline GrowthConfig gvCopyConfig(const GrowthConfig &c) { return c; }
