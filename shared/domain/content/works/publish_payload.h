#pragma once
// One piece of content as the publish desk fills it into a platform's own
// publishing page: a composed video, or an image-text note (a poster travels as
// a one-image note), with its title, body, topic tags, media and cover.
//
// A payload is made from a work (`fromProject`, none while the work cannot be
// published) or by the desk from a hand-off, and adapted to one platform just
// before a fill (`forPlatform`: the platform's own copy, its length limits and
// the declaration of AI-made content). Lengths are counted in code points.

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct PlatformCopy {
    QString title;
    QString body;
    QStringList tags; // normalised
    bool operator==(const PlatformCopy &) const = default;
};

class PublishPayload {
public:
    PublishPayload(QString kind, QString title, QString body, QStringList tags, QStringList media,
                   std::optional<QString> cover, std::optional<QString> scheduleAt,
                   std::optional<QMap<QString, PlatformCopy>> copies, bool aiGenerated);

    const QString &kind() const { return m_kind; }
    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    const QStringList &tags() const { return m_tags; }
    const QStringList &media() const { return m_media; }
    const std::optional<QString> &cover() const { return m_cover; }
    const std::optional<QString> &scheduleAt() const { return m_scheduleAt; }
    const std::optional<QMap<QString, PlatformCopy>> &copies() const { return m_copies; }
    bool aiGenerated() const { return m_aiGenerated; }

    // The payload of a work, or none while it cannot be published (a video not
    // composed to a web address, a note without a web image, a poster without
    // its picture, an article or any other kind).
    static std::optional<PublishPayload> fromProject(const QJsonObject &project);
    // Text forms trimmed, "#" runs at both ends and every white-space run removed,
    // empty results and repeats dropped, order kept.
    static QStringList normalizeTags(const QJsonArray &items);
    // The first n code points (none for n below 1).
    static QString clip(const QString &text, qsizetype n);

    // Adapted to one platform's copy and limits; `scheduleAt` replaces the payload's own when given.
    PublishPayload forPlatform(const QString &key, std::optional<QString> scheduleAt = std::nullopt) const;
    // Title, body and "#tag" line, for pasting by hand.
    QString caption() const;
    // The object the page's fill takes: kind, title, body, tags, media, and cover and
    // scheduleAt when set.
    QJsonObject toJson() const;

private:
    QString m_kind;
    QString m_title;
    QString m_body;
    QStringList m_tags;
    QStringList m_media;
    std::optional<QString> m_cover;
    std::optional<QString> m_scheduleAt;
    std::optional<QMap<QString, PlatformCopy>> m_copies;
    bool m_aiGenerated = false;
};

// The tags of a typed topics field: split at every run of commas (half or full
// width), "、", white space and "#", then normalised.
QStringList topicTags(const QString &topics);

// One platform whose web publishing page the desk can fill.
struct PublishPlatform {
    QString key;
    QString label;
    bool supportsNote = false;
    QString uploadUrl;
    std::optional<QString> noteUrl;
    QString host;
};

// Douyin, Xiaohongshu, Bilibili and WeChat Channels, in the desk's order. The
// creator hosts come from `Hosts::creatorHost`.
QList<PublishPlatform> publishPlatforms();
// The entry whose key equals `key` exactly; the official account is not one.
std::optional<PublishPlatform> publishPlatformOf(const QString &key);
