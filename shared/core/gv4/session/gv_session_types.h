#pragma once
// Small types the growth-video edit session shares with its host and with the
// engine below it: the selection, the side panels, the steps of the one-tap
// draft, the export state, notice levels, a spoken text's voice readiness, and
// the keys of the session's message table with its Chinese texts.

#include <QString>
#include <QVariantList>
#include <optional>

// The export's stages (gv_exporter.h); the types here stay light.
enum class GvExportStage;

// The readiness of a spoken text's voice line: `ready` (the compiled voice-over
// uses a line for the text), `stale` (a line exists but is not used as it is, or
// its text is gone), `missing` (the text has no line).
enum class GvVoiceState { ready, stale, missing };

enum class GeSelKind { clip, text, sticker, hook, music, voice, endCard };

QString geSelKindName(GeSelKind kind);

// What is selected in the editor. `id` is the clip id (clip), the text id (text,
// voice), the sticker kind (sticker), and empty for hook, music and end card.
struct GeSel {
    GeSelKind kind = GeSelKind::clip;
    QString id;

    static GeSel clip(QString id) { return {GeSelKind::clip, std::move(id)}; }
    static GeSel text(QString id) { return {GeSelKind::text, std::move(id)}; }
    static GeSel sticker(QString kind) { return {GeSelKind::sticker, std::move(kind)}; }
    static GeSel voice(QString id) { return {GeSelKind::voice, std::move(id)}; }
    static GeSel of(GeSelKind kind) { return {kind, QString()}; }

    // The overlay target the selection's layers carry; none for clip, music and voice.
    std::optional<QString> target() const;
    // The selection a hit layer stands for; none for an empty or a cover target.
    static std::optional<GeSel> fromTarget(const std::optional<QString> &target);
    // "GeSel(clip c_1)"
    QString toString() const;

    friend bool operator==(const GeSel &a, const GeSel &b) { return a.kind == b.kind && a.id == b.id; }
};

enum class GePanel { speed, clipVolume, frame, transition, textTime, musicParams, audio };

enum class GeDraftStep { pick, caption, voice, music };

// A running export (progress of its stage) or a failed one (`error` set).
struct GeExportState {
    GvExportStage stage{}; // fonts
    qint64 done = 0;
    qint64 total = 0;
    std::optional<QString> error;
    bool voicing = false;

    GeExportState failed(const QString &text) const { return {stage, done, total, text, false}; }
    friend bool operator==(const GeExportState &, const GeExportState &) = default;
};

enum class GvNoticeLevel { info, success, error };

// Keys of the session's messages; the host may word them its own way.
enum class GvStr {
    segGone,
    parentDropped,
    missingDropped,
    overLimitCut,
    undone,
    redone,
    clipsAtMax,
    clipsMaxHit,
    clipsOverMax,
    needMin,
    transitionAppliedAll,
    keepOneClip,
    removedOne,
    undo,
    replaceFirstOnly,
    captionRefreshFailed,
    aiFailed,
    aiWritten,
    aiRerollLimit,
    aiBlocked,
    aiRerollNeedsSession,
    fitVoiceNoop,
    voiceSampleLine,
    voiceAuditionFailed,
    keepOriginalNoMusic,
    musicNoBeats,
    beatSyncNoop,
    aiMusicTooMany,
    aiMusicFailed,
    aiMusicSlow,
    aiMusicDone,
    exportUnavailable,
    queueAhead,
    exportErrFonts,
    exportErrUpload,
    exportErrNetwork,
    exportErrRender,
    generateFailed,
    busy,
    segN,
    rejectedText,
    rejectedEndCard,
    rejectedMusic,
    toolVoice,
    coverLabel,
    rejectedAt,
    opFreeze,
    opAddClips,
    opSpeakOn,
    opSpeakOff,
    opCaptionSource,
    opLanguage,
    opFitVoice,
    opNoMusic,
    opTemplate,
    opSkipFailedVoice,
    opDropMissing,
    textDefault,
    tplDiary,
    tplHome,
    tplSale,
    editorTitle,
};

// The Chinese text of a key; each placeholder takes the text form of the argument
// at its position, a missing argument the empty text.
QString gvStrZh(GvStr key, const QVariantList &args = {});
