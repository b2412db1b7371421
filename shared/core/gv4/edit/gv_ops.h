#pragma once
// Edit operations of a growth-video document.
//
// Every change to a document is one of these small immutable values. `apply`
// changes the document in place; it checks its input first and, when it
// refuses, leaves the document exactly as it was (a refusal is silent: the
// editor sees that the JSON form did not change and records no step). An
// operation never puts its own objects into a document, so one operation can
// be applied again to another copy of the document with the same result, which
// live edits and redo rely on. Ids an operation introduces are fixed when it is
// made; applying replaces an id the document already uses by a fresh one.
//
// The limits kept: at most 60 clips, a film (clips plus a visible end card) of
// at most 180000 ms, clips of at least 300 ms, photo clips of at most 30000 ms,
// video speed 0.25..4. On a film that is already too long (reading and the
// migration can give one) a clip may still be shortened but never lengthened.
//
// Operations that need the compile facts keep a pointer to them: the facts
// must outlive the operation.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/domain/growth/growth_config.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class GvFacts;

class GvOp {
public:
    virtual ~GvOp();
    virtual void apply(GvDoc &doc) const = 0;
    // "op" first, then the fields in their fixed order; values as given, not as clamped.
    virtual ojson::Map toJson() const = 0;
    // The label of the undo step.
    virtual QString describe() const = 0;
};

using GvOpPtr = std::shared_ptr<const GvOp>;

// Clips.

class AddClips final : public GvOp {
public:
    AddClips(qint64 at, QStringList assets, const GvFacts &facts, const QStringList &ids = {});
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;
    const QStringList &ids() const { return m_ids; }

private:
    qint64 m_at;
    QStringList m_assets;
    QStringList m_ids;
    const GvFacts *m_facts;
};

class RemoveClip final : public GvOp {
public:
    explicit RemoveClip(QString id) : m_id(std::move(id)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
};

class MoveClip final : public GvOp {
public:
    MoveClip(QString id, qint64 toIndex) : m_id(std::move(id)), m_to(toIndex) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    qint64 m_to;
};

class TrimClip final : public GvOp {
public:
    TrimClip(QString id, qint64 inMs, qint64 dur, const GvFacts &facts)
        : m_id(std::move(id)), m_in(inMs), m_dur(dur), m_facts(&facts) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    qint64 m_in, m_dur;
    const GvFacts *m_facts;
};

class SplitClip final : public GvOp {
public:
    SplitClip(QString id, qint64 atMs, QString newId) : m_id(std::move(id)), m_at(atMs), m_newId(std::move(newId)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    qint64 m_at;
    QString m_newId;
};

class DuplicateClip final : public GvOp {
public:
    DuplicateClip(QString id, QString newId, QString newTextId)
        : m_id(std::move(id)), m_newId(std::move(newId)), m_newTextId(std::move(newTextId)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id, m_newId, m_newTextId;
};

class ReplaceClip final : public GvOp {
public:
    ReplaceClip(QString id, QString asset, const GvFacts &facts)
        : m_id(std::move(id)), m_asset(std::move(asset)), m_facts(&facts) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id, m_asset;
    const GvFacts *m_facts;
};

class SetSpeed final : public GvOp {
public:
    SetSpeed(QString id, double speed, const GvFacts &facts) : m_id(std::move(id)), m_speed(speed), m_facts(&facts) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    double m_speed;
    const GvFacts *m_facts;
};

class SetFreeze final : public GvOp {
public:
    SetFreeze(QString id, bool freeze, const GvFacts &facts) : m_id(std::move(id)), m_freeze(freeze), m_facts(&facts) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    bool m_freeze;
    const GvFacts *m_facts;
};

class SetClipAudio final : public GvOp {
public:
    SetClipAudio(QString id, std::optional<double> volume, std::optional<qint64> fadeIn = std::nullopt,
                 std::optional<qint64> fadeOut = std::nullopt)
        : m_id(std::move(id)), m_volume(volume), m_fadeIn(fadeIn), m_fadeOut(fadeOut) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    std::optional<double> m_volume;
    std::optional<qint64> m_fadeIn, m_fadeOut;
};

class SetFrame final : public GvOp {
public:
    SetFrame(QString id, GvFrame frame) : m_id(std::move(id)), m_frame(std::move(frame)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    GvFrame m_frame;
};

class SetTransition final : public GvOp {
public:
    SetTransition(QString id, std::optional<GvTransition> transition)
        : m_id(std::move(id)), m_transition(std::move(transition)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    std::optional<GvTransition> m_transition;
};

class SetAllTransitions final : public GvOp {
public:
    explicit SetAllTransitions(std::optional<GvTransition> transition) : m_transition(std::move(transition)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    std::optional<GvTransition> m_transition;
};

// Texts and overlays.

class AddText final : public GvOp {
public:
    explicit AddText(const GvText &text);
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    GvText m_text;
    // The text as given, for the JSON form (its copy above is normalised: clamped times, place and scale).
    ojson::Map m_given;
    // Judged on the text as given: its copy reads a position or scale that is not a number as the default.
    bool m_numbersOk = true;
};

class UpdateText final : public GvOp {
public:
    UpdateText(QString id, QString text, QStringList emphasis, std::optional<bool> ai = std::nullopt,
               std::optional<bool> edited = std::nullopt)
        : m_id(std::move(id)), m_text(std::move(text)), m_emphasis(std::move(emphasis)), m_ai(ai), m_edited(edited) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id, m_text;
    QStringList m_emphasis;
    std::optional<bool> m_ai, m_edited;
};

class MoveText final : public GvOp {
public:
    MoveText(QString id, std::optional<GvPos> pos, double scale) : m_id(std::move(id)), m_pos(pos), m_scale(scale) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    std::optional<GvPos> m_pos;
    double m_scale;
};

class SetTextSpeak final : public GvOp {
public:
    SetTextSpeak(QString id, bool speak) : m_id(std::move(id)), m_speak(speak) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    bool m_speak;
};

class SetTextTime final : public GvOp {
public:
    SetTextTime(QString id, qint64 start, std::optional<qint64> end)
        : m_id(std::move(id)), m_start(start), m_end(end) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
    qint64 m_start;
    std::optional<qint64> m_end;
};

class RemoveText final : public GvOp {
public:
    explicit RemoveText(QString id) : m_id(std::move(id)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_id;
};

class SetHook final : public GvOp {
public:
    explicit SetHook(std::optional<GvHook> hook) : m_hook(std::move(hook)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    std::optional<GvHook> m_hook;
};

class SetSticker final : public GvOp {
public:
    struct Args {
        std::optional<bool> on;
        std::optional<GvPos> pos;
        std::optional<QStringList> range;
        bool resetPos = false;
        std::optional<double> scale;
        bool wholeFilm = false;
    };
    SetSticker(QString kind, Args args) : m_kind(std::move(kind)), m_a(std::move(args)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_kind;
    Args m_a;
};

class SetEndCard final : public GvOp {
public:
    struct Args {
        std::optional<bool> on;
        std::optional<QString> title;
        std::optional<QString> sub;
        bool clearSub = false;
        std::optional<qint64> dur; // carried, not applied
    };
    explicit SetEndCard(Args args) : m_a(std::move(args)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    Args m_a;
};

class SetCover final : public GvOp {
public:
    explicit SetCover(std::optional<GvCover> cover);
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    std::optional<ojson::Map> m_cover; // the cover's JSON form
};

class SetStyle final : public GvOp {
public:
    struct Args {
        std::optional<QString> templateName, pack, accent, language, platform;
    };
    explicit SetStyle(Args args) : m_a(std::move(args)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    Args m_a;
};

class SetRatio final : public GvOp {
public:
    explicit SetRatio(QString ratio) : m_ratio(std::move(ratio)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QString m_ratio;
};

// Music, voice, AI captions, beat sync and batches.

class SetMusic final : public GvOp {
public:
    explicit SetMusic(const std::optional<GvMusic> &music);
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    std::optional<GvMusic> m_music;
};

class SetMusicParams final : public GvOp {
public:
    struct Args {
        std::optional<qint64> inMs, start, end;
        bool toFilmEnd = false; // carried, not applied
        std::optional<double> volume;
        std::optional<qint64> fadeIn, fadeOut;
        std::optional<bool> loop; // carried, not applied
    };
    explicit SetMusicParams(Args args) : m_a(std::move(args)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    Args m_a;
};

class SetKeepOriginal final : public GvOp {
public:
    explicit SetKeepOriginal(bool keep) : m_keep(keep) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    bool m_keep;
};

class SetVoice final : public GvOp {
public:
    SetVoice(std::optional<bool> on, std::optional<QString> voice, std::optional<qint64> speed)
        : m_on(on), m_voice(std::move(voice)), m_speed(speed) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

    // "^[0-9A-Za-z_]{1,32}\z": a trailing line break does not pass.
    static bool isVoiceId(const QString &id);

private:
    std::optional<bool> m_on;
    std::optional<QString> m_voice;
    std::optional<qint64> m_speed;
};

class SetVoiceLines final : public GvOp {
public:
    explicit SetVoiceLines(QList<GvVoiceLine> lines) : m_lines(std::move(lines)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QList<GvVoiceLine> m_lines;
};

class ApplyAiCaptions final : public GvOp {
public:
    struct Args {
        QList<GrowthHook> hooks;
        std::optional<QString> language;
        std::optional<QString> session;
    };
    // `lines` maps a clip id or an asset key to a caption, in the order given.
    ApplyAiCaptions(QList<std::pair<QString, QString>> lines, std::optional<QString> source, Args args = {})
        : m_lines(std::move(lines)), m_source(std::move(source)), m_a(std::move(args)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;
    // Captions added or rewritten by the last apply.
    int written() const { return m_written; }

private:
    QList<std::pair<QString, QString>> m_lines;
    std::optional<QString> m_source;
    Args m_a;
    mutable int m_written = 0;
};

class FitVoice final : public GvOp {
public:
    FitVoice(const GvFacts &facts, QString engine) : m_facts(&facts), m_engine(std::move(engine)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    const GvFacts *m_facts;
    QString m_engine;
};

class BeatSync final : public GvOp {
public:
    explicit BeatSync(const GvFacts &facts) : m_facts(&facts) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    const GvFacts *m_facts;
};

class Batch final : public GvOp {
public:
    Batch(QList<GvOpPtr> ops, QString label) : m_ops(std::move(ops)), m_label(std::move(label)) {}
    void apply(GvDoc &doc) const override;
    ojson::Map toJson() const override;
    QString describe() const override;

private:
    QList<GvOpPtr> m_ops;
    QString m_label;
};

// Film length (clips plus a visible end card) and the time left of 180000 ms (may be negative).
qint64 gvSumMs(const GvDoc &doc);
qint64 gvRoomMs(const GvDoc &doc);
