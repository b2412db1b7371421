#pragma once
// The preview surface of a growth video: the player's current frame, scaled
// from the 1080-wide canvas to the view's width (its height follows the
// timeline's ratio), rebuilt whenever the player notifies or its playhead
// moves. Photos are decoded at the size they are drawn (edges in steps of
// 256), those on screen or starting within 1500 ms are loaded ahead once, and
// sizes the media source does not know are learnt from the decoded picture.

#include "shared/core/gv4/player/gv_frame_view.h"
#include "shared/core/gv4/player/gv_media_source.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class GvPlayer;
class GvLayerImages;

class GvPlayerView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kPrecacheAheadMs = 1500;

    using Overlay = std::function<void(QPainter &, QSizeF canvas, const QList<GvLayer> &, qint64 t)>;

    // `player` and `source` must outlive the view (the edit session owns both).
    GvPlayerView(GvPlayer *player, GvMediaSource *source, QWidget *parent = nullptr);
    ~GvPlayerView() override;

    // Empty: the overlay stack's own painting of the layers.
    void setOverlay(Overlay overlay);
    void setBackground(QColor color);

    // The current frame at the view's width, `dpr` image pixels per logical pixel
    // (0: the screen's, 2 when the platform gives none).
    QImage frameImage(qreal dpr = 0);
    // Physical pixels per canvas pixel at `dpr` (as `frameImage` takes it).
    double scaleAt(qreal dpr) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

    // For tests: the assets whose size is being learnt, and the pictures loaded ahead.
    QSet<QString> probedAssets() const;
    int precachedCount() const { return int(m_precached.size()); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage pictureOf(const GvSegDraw &d, double scale);
    GvImageRef photoFor(const GvSegment &seg, const GvPlacement &placement, double scale);
    void probe(const QString &asset, const GvImageRef &image);
    void watch(const GvImageRef &image);
    void schedulePrecache(qint64 t, double scale);
    void runPrecache(const QList<GvImageRef> &images);
    void pruneKept();

    QPointer<GvPlayer> m_player;
    GvMediaSource *m_source;
    Overlay m_overlay;
    std::unique_ptr<GvLayerImages> m_layerImages;
    // The frame's images, painted over from one frame to the next.
    GvFrameBuffers m_buffers;
    QColor m_background = QColor::fromRgba(0xFF111111);
    // The last picture shown per segment, kept while a picture of another size loads.
    QHash<QString, QImage> m_kept;
    QHash<GvImageHandle *, GvImageRef> m_precached;
    QHash<QString, QMetaObject::Connection> m_probes;
    QSet<GvImageHandle *> m_watched;
    bool m_precacheScheduled = false;
};
