#pragma once
// The model behind the growth-video desk of one cat: the draft the service
// proposed last, the settings being edited (their segment list is the video's
// order), what the service said of each material, the AI caption state and the
// state of the 5-second sample. No input or output: the desk calls its
// operations and draws from its getters. Every change ends in `touch`, which
// bumps `revision`, so that the desk can tell an edit made while a request ran.
// Nothing here fails: a bad index, an unknown key or an unchanged value leaves
// the model alone and the result says so.

#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_draft.h"
#include "shared/domain/growth/growth_results.h"
#include "shared/domain/growth/growth_task.h"
#include "shared/domain/growth/gv_desk_rules.h"
#include "shared/domain/growth/gv_seg_patch.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <optional>

// The token of a removal, kept by the caller while it offers to undo it.
struct GvRemoval {
    qint64 index = 0;
    GrowthSegCfg segment;
    bool wasCover = false;
    qint64 coverEpoch = 0;
};

// The timing rules of one segment, in place; `clip` is the video's length when known.
class GvSegEdit {
public:
    static void fill(GrowthSegCfg &seg, bool isVideo, std::optional<double> clip, double defaultDur);
    static void setDur(GrowthSegCfg &seg, std::optional<double> clip, double seconds);
    static void setSpeed(GrowthSegCfg &seg, std::optional<double> clip, double speed);
    static void setTrim(GrowthSegCfg &seg, std::optional<double> clip, double start);
    static double maxStart(const GrowthSegCfg &seg, std::optional<double> clip);
    static void _clampTrim(GrowthSegCfg &seg, std::optional<double> clip);
    // round(x × 10) ÷ 10, halves away from zero.
    static double tenth(double x);
};

struct GvPickedItem {
    QString key;
    std::optional<QDate> date;
};

class GrowthEditor {
public:
    // What a desk session keeps of the model between two desks.
    struct Memo {
        std::optional<GrowthConfig> config;
        bool musicTouched = false;
        std::optional<GrowthHook> lastHook;
        std::optional<QString> aiSession;
        std::optional<QString> aiLanguage;
        QList<GrowthHook> aiHooks;
        std::optional<QString> personaKey;
    };

    std::optional<GrowthDraft> draft;
    GrowthConfig config;
    QHash<QString, GrowthSegInfo> infos;
    qint64 revision = 0;
    bool musicTouched = false;
    std::optional<QString> focusKey;
    qint64 coverEpoch = 0;
    QSet<GrowthHook> seenHooks;
    std::optional<GrowthHook> lastHook;
    std::optional<QString> aiSession;
    std::optional<QString> aiLanguage;
    QList<GrowthHook> aiHooks;
    std::optional<QString> personaKey;
    std::optional<GrowthTask> sampleTask;
    std::optional<QString> sampleConfig;
    qint64 sampleUsedAtStart = 0;
    bool sampleJustDone = false;
    qint64 sampleUsed = 0;
    qint64 sampleLimit = 10;

    // Lifecycle.
    void reset();
    void adopt(const GrowthDraft &next, bool takeConfig = true);
    void saveTo(Memo &memo) const;
    void restoreFrom(const Memo &memo);
    void touch() { ++revision; }

    // Segments.
    int mergePicked(const QStringList &keys, const QList<GvPickedItem> &items);
    bool replaceAt(qsizetype index, const QString &key);
    std::optional<GvRemoval> removeAt(qsizetype index);
    void undoRemove(const GvRemoval &removal);
    void move(qsizetype from, qsizetype to);
    void reorderFromList(qsizetype oldIndex, qsizetype newIndex);
    bool applySegmentPatch(const GvSegPatch &patch);
    int dropMissing(const QStringList &keys);
    GvFailFocus focusFailed(const std::optional<GrowthTask> &task);
    qsizetype indexOfKey(const QString &key) const;
    std::optional<GrowthSegInfo> infoOf(const QString &key) const;

    // Captions.
    bool setCaptionSource(const QString &source);
    bool setCaptionText(const QString &key, const QString &text);
    void applyAi(const GrowthAiResult &reply, const QString &language);
    QString aiButtonLabel() const;

    // Texts of one segment.
    QString lengthText(qsizetype index) const;
    QString sourceText(qsizetype index) const;
    double durOf(const GrowthSegCfg &seg) const;
    // The video's length when the material is a video whose length is known.
    std::optional<double> clipOf(const QString &key) const;
    bool isVideo(const QString &key) const;

    // Getters.
    std::optional<GrowthTemplate> templateEntry() const;
    QList<GrowthSegInfo> orderedInfos() const;
    bool tooMany() const;
    bool enoughSegments() const;
    qint64 minSegments() const { return draft ? draft->minSegments : 3; }
    qint64 maxSegments() const { return draft ? draft->maxSegments : 30; }
    int noCaptionCount() const;
    qsizetype firstNoCaption() const;
    double estSeconds() const;
    qsizetype previewIndex() const;
    std::optional<qsizetype> focusIndex() const;
    bool hasEndCard() const;
    bool aiSource() const;
    bool aiStale() const;

    // Style, hook, cover, stickers, end card.
    bool switchTemplate(const QString &key);
    void setPack(const QString &pack);
    void setAccent(const QString &accent);
    void setRatio(const QString &ratio);
    void setPlatform(const QString &platform);
    void setTransition(const QString &mode);
    bool setLanguage(const QString &language);
    void setEndCard(bool on);
    void setHook(const GrowthHook &hook);
    void setCustomHook(const QString &text);
    void setCoverKey(const std::optional<QString> &key);
    void setCoverLines(const std::optional<QStringList> &lines);
    bool layerOn(const QString &kind) const;
    std::optional<QString> layerDisabledReason(const QString &kind) const;
    bool setLayer(const QString &kind, bool on);

    // Sound.
    void setAudioMode(const QString &mode);
    void setMusic(std::optional<qint64> musicId);
    bool setBeatSync(bool on);

    // Sample.
    void sampleStarted(const GrowthTask &task, std::optional<qint64> used);
    bool sampleUpdated(const GrowthTask &task);

    qsizetype coverIndex() const;
    bool coverFallback() const;
    QList<GrowthHook> hookCandidates() const;
    bool hasMusicLibrary() const;
    std::optional<GrowthMusic> music() const;
    bool sampleFresh() const;
    bool sampleReady() const;
    bool sampleActive() const;
    bool sampleFailed() const;

private:
    void _reslot();
    qsizetype _insertAt(const std::optional<QDate> &date) const;
    void _defaultMusicFor(const QString &templateKey, const QString &mode);
    std::optional<GrowthMusic> trackOf(std::optional<qint64> id) const;
    static GrowthSegCfg newSegment(const QString &key, const QString &position = QStringLiteral("auto"));
};
