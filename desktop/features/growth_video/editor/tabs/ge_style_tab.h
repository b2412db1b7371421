#pragma once
// The style tab: the film's purpose template, its style pack and its accent
// colour. Every pack shows as a live thumbnail of what it really draws on the
// clip under the playhead: a one-clip copy of the document compiled and planned
// as the preview is, painted over the clip's picture. The layers of a pack and
// clip are kept per editor controller until the document changes.

#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/player/gv_media_source.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

// The thumbnails of one controller, by pack and clip: each one-clip copy with its layers and its
// composed picture. A revision that leaves a copy as it was (the copy of another pack with its own
// accent, a film whose sample clip and caption did not change) keeps both: only the thumbnails whose
// copy changed are compiled, planned and painted again.
class GePackMemo : public QObject {
    Q_OBJECT
public:
    using Entry = std::pair<QList<GvLayer>, qint64>; // layers and the time shown
    // The memo of `c` (made on first use, deleted with the controller).
    static GePackMemo *of(DeskGrowthEditorController *c);
    Entry layers(const QString &pack, const GvClip &clip);
    // A number that changes whenever the layers of this pack and clip are computed again.
    quint64 serialOf(const QString &pack, const QString &clipId) const;
    // The picture composed for these layers (their serial), at `pixels` over the picture `pictureKey`;
    // `compose` makes it when none is kept.
    QImage frame(const QString &pack, const QString &clipId, quint64 serial, QSize pixels, qint64 pictureKey,
                 const std::function<QImage()> &compose);
    // How many one-clip copies were compiled and planned, and how many pictures composed.
    int computed() const { return m_computed; }
    int composed() const { return m_composed; }
    // The one-clip copy of the document a thumbnail shows.
    static GvDoc oneClipCopy(const GvDoc &doc, const QString &pack, const GvClip &sample);

private:
    struct Kept {
        GvDoc copy;
        const GvFacts *facts = nullptr;
        QString engine;
        Entry entry;
        quint64 serial = 0;
        QImage frame;
        QSize pixels;
        qint64 pictureKey = 0;
    };
    explicit GePackMemo(DeskGrowthEditorController *c);
    Entry compute(const GvDoc &copy, const QString &clipId) const;
    DeskGrowthEditorController *m_c;
    QHash<QString, Kept> m_memo;
    quint64 m_serial = 0;
    int m_computed = 0;
    int m_composed = 0;
};

// The time a thumbnail shows: 80 ms after the last layer settles, within the segment.
qint64 gePackThumbTime(const QList<GvLayer> &layers, qint64 segmentMs);

class GePackThumb : public QWidget {
    Q_OBJECT
public:
    GePackThumb(DeskGrowthEditorController *controller, QString pack, GvClip clip, int width,
                QWidget *parent = nullptr);
    qint64 time() const { return m_entry.second; }
    const QList<GvLayer> &layers() const { return m_entry.first; }
    // The composed frame at the thumbnail's size.
    const QImage &frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void compose();
    QImage composeNow() const;
    QPointer<DeskGrowthEditorController> m_c;
    QString m_pack;
    quint64 m_serial = 0;
    GePackMemo::Entry m_entry;
    GvClip m_clip;
    GvImageRef m_picture;
    QImage m_shown; // the last picture loaded
    QImage m_frame;
};

class GeStyleTab : public GeTabView {
    Q_OBJECT
public:
    explicit GeStyleTab(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    // The clip whose pictures the thumbnails show: the one under the playhead, clamped.
    static std::optional<GvClip> sampleClip(const DeskGrowthEditorController *c);

protected:
    void build(QVBoxLayout *column) override;
};
