#pragma once
// The service's settings of one growth video (`GrowthConfig`) and their parts.
// The growth-video desk edits them in place and sends them back with every
// draft refresh and generation. Read tolerantly: a wrong scalar gives its
// default; only a list key holding something other than a list fails
// (JsonTypeError). Written with the order-keeping values (`ojson`): the keys
// go out in their fixed order, as the service's own writer sends them.

#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

struct GrowthLayers {
    bool day = true;
    bool weight = true;
    bool curve = true;
    bool progress = true;
    bool chapter = true;

    static GrowthLayers fromJson(const QJsonObject &m);
    ojson::Map toJson() const;
    bool operator==(const GrowthLayers &) const = default;
};

struct GrowthHook {
    QString type = QStringLiteral("custom");
    QStringList lines;

    // The lines joined with ",".
    QString text() const { return lines.join(u','); }
    static GrowthHook fromJson(const QJsonObject &m);
    ojson::Map toJson() const;
    friend bool operator==(const GrowthHook &a, const GrowthHook &b)
    {
        return a.type == b.type && a.text() == b.text();
    }
};
size_t qHash(const GrowthHook &h, size_t seed = 0);

struct GrowthCover {
    std::optional<QString> key;
    std::optional<QStringList> lines;

    static GrowthCover fromJson(const QJsonObject &m);
    ojson::Map toJson() const;
};

struct GrowthAudio {
    QString mode = QStringLiteral("sync"); // "sync" or "music"
    std::optional<qint64> musicId;

    static GrowthAudio fromJson(const QJsonObject &m);
    ojson::Map toJson() const;
};

struct GrowthVoice {
    QString mode = QStringLiteral("none"); // "none" or "tts"
    QString voice = QStringLiteral("101001");
    qint64 speed = 0; // -2..2

    bool on() const { return mode == u"tts"; }
    static GrowthVoice fromJson(const QJsonObject &m);
    ojson::Map toJson() const;
};

struct GrowthCaption {
    std::optional<QString> text;
    std::optional<QStringList> emphasis;
    QString position = QStringLiteral("auto");
    bool edited = false;
    bool ai = false;

    bool hasText() const;
    static GrowthCaption fromJson(const QJsonObject &m);
    ojson::Map toJson() const;
};

struct GrowthSegCfg {
    QString key;
    double trimStart = 0; // seconds; negative: none chosen
    double dur = 3;       // seconds; 0 or less: the template's default
    double speed = 1;
    GrowthCaption caption;
    std::optional<QJsonObject> focus;
    bool mute = false;

    static GrowthSegCfg fromJson(const QJsonObject &m);
    ojson::Map toJson() const;
};

struct GrowthConfig {
    QString templateName = QStringLiteral("diary"); // JSON "template"
    QString pack = QStringLiteral("hud");
    bool packManual = false;
    QString accent = QStringLiteral("gold");
    QString ratio = QStringLiteral("9:16");
    QString platform = QStringLiteral("douyin");
    GrowthLayers layers;
    QString captionSource = QStringLiteral("auto");
    std::optional<GrowthHook> hook;
    GrowthCover cover;
    bool endCard = true;
    GrowthAudio audio;
    QList<GrowthSegCfg> segments;
    QString language = QStringLiteral("zh");
    QString transition = QStringLiteral("auto"); // "auto" or "cut"
    bool beatSync = false;
    GrowthVoice voice;

    static GrowthConfig fromJson(const QJsonObject &m);
    // The keys in their fixed order: "template", "pack", … "voice" ("hook" only when set).
    ojson::Map toOrderedJson() const;
    // The same as a Qt object (its text lists the keys sorted).
    QJsonObject toJson() const;
    // Equal exactly when the JSON forms are equal; compared, never parsed or stored.
    QString fingerprint() const;
};
