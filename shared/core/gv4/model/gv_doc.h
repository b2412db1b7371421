#pragma once
// The growth-video document: the editable description of one cat's growth
// video, and its JSON form.
//
// Records are plain data with public fields; the edit operations change them in
// place. Times and durations are whole milliseconds, canvas positions fractions
// 0..1. Reading JSON never fails: wrong kinds give defaults, numbers are clamped
// to their ranges, values outside a value set give its default, unreadable
// optional records are absent and unreadable list entries skipped. The document,
// style, clip and text keep the keys they do not know in `extra` and write them
// back first. `extra` maps are shared handles: a C++ copy of a record shares
// them, `copy()` does not (no edit operation writes into them, so the editor
// keeps C++ copies). Records compare field by field.

#include "shared/core/json/ordered_value.h"

namespace ojson {
// Records compare their unknown keys by content; two handles to one map are equal at once.
bool operator==(const Map &a, const Map &b);
} // namespace ojson

#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

struct GvPos {
    double x = 0;
    double y = 0;

    static std::optional<GvPos> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    GvPos copy() const { return *this; }
    bool operator==(const GvPos &) const = default;
};

struct GvFrame {
    QString fit = QStringLiteral("cover"); // "cover" or "contain"
    double x = 0.5;
    double y = 0.45;
    double zoom = 1;
    QString motion = QStringLiteral("none"); // "none" or "pan"

    static GvFrame fromJson(const ojson::Map &m);
    ojson::Map toJson() const;
    GvFrame copy() const { return *this; }
    bool operator==(const GvFrame &) const = default;
};

struct GvTransition {
    QString type;
    qint64 dur = 0; // 0 for a cut

    bool isCut() const { return type == u"cut"; }
    static std::optional<GvTransition> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    GvTransition copy() const { return *this; }
    bool operator==(const GvTransition &) const = default;
};

struct GvStyle {
    QString templateName = QStringLiteral("diary"); // JSON "template"
    QString pack = QStringLiteral("hud");
    QString accent = QStringLiteral("gold");
    QString language = QStringLiteral("zh");
    QString platform = QStringLiteral("douyin");
    ojson::Map extra;

    static GvStyle fromJson(const ojson::Map &m);
    ojson::Map toJson() const;
    bool operator==(const GvStyle &) const = default;
};

struct GvClip {
    QString id;
    QString asset;
    QString kind = QStringLiteral("photo"); // "video" or "photo"
    qint64 inMs = 0;                        // JSON "in"
    qint64 dur = 2500;
    double speed = 1;
    bool freeze = false;
    double volume = 1;
    qint64 fadeIn = 0;
    qint64 fadeOut = 0;
    GvFrame frame;
    std::optional<GvTransition> transition; // absent: the style pack decides
    ojson::Map extra;

    bool isVideo() const { return kind == u"video"; }
    static GvClip fromJson(const ojson::Map &m);
    ojson::Map toJson() const;
    // A deep copy through the JSON form, so also normalised.
    GvClip copy() const;
    bool operator==(const GvClip &) const = default;
};

struct GvText {
    QString id;
    QString role = QStringLiteral("caption"); // "caption" or "free"
    std::optional<QString> clip;
    qint64 start = 0;
    std::optional<qint64> end;
    QString text;
    QStringList emphasis;
    std::optional<GvPos> pos;
    double scale = 1;
    bool ai = false;
    bool edited = false;
    bool speak = true; // free texts are made with false
    ojson::Map extra;

    bool isCaption() const { return role == u"caption"; }
    static GvText fromJson(const ojson::Map &m);
    ojson::Map toJson() const;
    GvText copy() const;
    bool operator==(const GvText &) const = default;
};

struct GvHook {
    QString type = QStringLiteral("custom");
    QStringList lines;
    std::optional<GvPos> pos;
    double scale = 1;

    bool hasText() const;
    static std::optional<GvHook> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvHook &) const = default;
};

struct GvSticker {
    QString kind;
    bool on = true;
    std::optional<GvPos> pos;
    double scale = 1;
    std::optional<QStringList> range; // exactly two clip ids when set

    static std::optional<GvSticker> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvSticker &) const = default;
};

struct GvMusic {
    qint64 id = 0;
    QString url;
    QString title;
    std::optional<qint64> duration;
    qint64 inMs = 0; // JSON "in"
    qint64 start = 0;
    std::optional<qint64> end;
    double volume = 0.5;
    qint64 fadeIn = 500;
    qint64 fadeOut = 1500;
    bool loop = true;

    static std::optional<GvMusic> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvMusic &) const = default;
};

struct GvVoiceLine {
    QString text; // id of the spoken GvText
    QString say;
    QString url;
    qint64 dur = 0;
    QString sig;

    static std::optional<GvVoiceLine> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvVoiceLine &) const = default;
};

struct GvVoice {
    bool on = false;
    QString voice;
    qint64 speed = 0;
    QList<GvVoiceLine> lines;

    // The first line that speaks the text `textId`.
    const GvVoiceLine *lineOf(const QString &textId) const;
    static GvVoice fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvVoice &) const = default;
};

struct GvEndCard {
    bool on = true;
    QString title;
    std::optional<QString> sub;
    qint64 dur = 3000;

    bool visible() const;
    static GvEndCard fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvEndCard &) const = default;
};

struct GvCoverTitle {
    QStringList lines;
    bool followHook = true;
    std::optional<GvPos> pos;
    double scale = 1;
    QString style = QStringLiteral("poster"); // "poster" or "pack"

    static GvCoverTitle fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvCoverTitle &) const = default;
};

struct GvCover {
    std::optional<QString> asset;
    qint64 at = 0;
    GvFrame frame;
    GvCoverTitle title;
    QStringList stickers;
    // Results of the last export, kept as they are ("v916", "v34", "sig", "frame", "frameKey").
    QList<std::pair<QString, QString>> rendered;

    static std::optional<GvCover> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvCover &) const = default;
};

struct GvAi {
    QString session;
    QString language = QStringLiteral("zh");

    static std::optional<GvAi> fromJson(const ojson::Value &v);
    ojson::Map toJson() const;
    bool operator==(const GvAi &) const = default;
};

class GvDoc {
public:
    GvDoc();

    qint64 v = 2;
    QString ratio = QStringLiteral("9:16");
    GvStyle style;
    QList<GvClip> clips;
    QList<GvText> texts;
    std::optional<GvHook> hook;
    QList<GvSticker> stickers;
    std::optional<GvMusic> music;
    GvVoice voice;
    bool keepOriginal = true;
    GvEndCard endCard;
    std::optional<GvCover> cover;
    QString captionSource = QStringLiteral("auto");
    std::optional<GvAi> ai;
    ojson::Map extra;

    // The data sticker kinds in their canonical order.
    static const QStringList &stickerKinds();
    static QList<GvSticker> defaultStickers();

    static GvDoc fromJson(const ojson::Map &m);
    ojson::Map toJson() const;
    // A deep copy through the JSON form, so also normalised.
    GvDoc copy() const;

    // Lookups compare ids exactly and take the first match in list order.
    const GvClip *clipById(const QString &id) const;
    GvClip *clipById(const QString &id);
    qsizetype indexOfClip(const QString &id) const;
    const GvText *textById(const QString &id) const;
    GvText *textById(const QString &id);
    const GvText *captionOf(const QString &clipId) const;
    // The first sticker of the kind, or a new default one that is not added.
    GvSticker stickerOf(const QString &kind) const;
    // The first sticker of the kind; one (on, scale 1, no place, no range) is appended when there is none.
    GvSticker &ensureSticker(const QString &kind);
    QSet<QString> takenIds() const;
    QString newTextId() const;
    // Field by field, the unknown keys by content: what a change left as it was.
    bool operator==(const GvDoc &) const = default;
};
