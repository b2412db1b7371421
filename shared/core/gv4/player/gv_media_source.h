#pragma once
// Where the preview gets its media: references for the engines, still images at
// the size they are drawn, durations and sizes, all answered from the cat's
// facts and the media cache. Only http(s) addresses of the facts are used; any
// other address counts as none, so local files come only from the cache folder.

#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/player/gv_media_cache.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

// One picture, decoded once at the size asked for (fitting a box, aspect kept, never
// enlarged). It loads from its creation on; `loaded` fires once, with or without a picture.
class GvImageHandle : public QObject {
    Q_OBJECT
public:
    const QImage &image() const { return m_image; }
    bool isDone() const { return m_done; }

Q_SIGNALS:
    void loaded();

private:
    friend class GvFactsMediaSource;
    void finish(QImage image, QSize box);

    QImage m_image;
    bool m_done = false;
};

using GvImageRef = std::shared_ptr<GvImageHandle>;

class GvMediaSource {
public:
    virtual ~GvMediaSource() = default;
    virtual std::optional<GvMediaRef> refOf(const QString &asset) = 0;
    virtual GvMediaRef audioRef(const QString &url) = 0;
    virtual GvImageRef imageOf(const QString &asset, int width) = 0;
    virtual GvImageRef thumbOf(const QString &asset) = 0;
    virtual std::optional<qint64> durationOf(const QString &asset) const = 0;
    virtual std::optional<QSizeF> sizeOf(const QString &asset) const = 0;
    virtual void prefetchVideos(const QStringList &assets) = 0;
    // The cache whose `changed` the player listens to; may be null.
    virtual GvMediaCache *cache() const = 0;
};

class GvFactsMediaSource : public GvMediaSource {
public:
    // Loads a network picture decoded to fit `box` and calls `done` once on the UI thread
    // (a null image on failure), never after `context` is gone: `NetImageLoader::load` in the program.
    using NetworkImages =
        std::function<void(const QString &url, QSize box, QObject *context, std::function<void(const QImage &)> done)>;

    static constexpr int kThumbBox = 720;

    GvFactsMediaSource(std::shared_ptr<const GvFacts> facts, GvMediaCache *cache, NetworkImages network);

    void setFacts(std::shared_ptr<const GvFacts> facts) { m_facts = std::move(facts); }
    const GvFacts &facts() const { return *m_facts; }

    std::optional<GvMediaRef> refOf(const QString &asset) override;
    GvMediaRef audioRef(const QString &url) override;
    GvImageRef imageOf(const QString &asset, int width) override;
    GvImageRef thumbOf(const QString &asset) override;
    std::optional<qint64> durationOf(const QString &asset) const override;
    std::optional<QSizeF> sizeOf(const QString &asset) const override;
    void prefetchVideos(const QStringList &assets) override;
    GvMediaCache *cache() const override { return m_cache; }

private:
    GvImageRef load(const QString &url, QSize box, bool fromCache);

    std::shared_ptr<const GvFacts> m_facts;
    QPointer<GvMediaCache> m_cache;
    NetworkImages m_network;
    QHash<QString, GvImageRef> m_images; // asset "@" width
    QHash<QString, GvImageRef> m_thumbs;
};
