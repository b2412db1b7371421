#pragma once
// The cover editor's model: a private working copy of the document's cover
// (source frame, framing, title, stickers) that the cover dialog and its canvas
// change, the source frame fetched and decoded for the preview (the newest fetch
// wins), and saving, which writes the cover into the document as one undo step
// with the fetched frame. Closing without saving changes nothing.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/overlay/gv_cover.h"

#include <QImage>
#include <QObject>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DeskGrowthEditorController;
class GvOneShot;

// Decodes a fetched frame (the first picture, at full size) by the format its bytes show; a null
// image and the reason when it cannot.
QImage geDecodeFrame(const QByteArray &bytes, QString *error);

// The cover an editor starts from and the film clip its source frame comes from.
struct GeCoverStart {
    GvCover cover;
    std::optional<QString> clipId;
};

class GeDeskCoverController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kGrabDelayMs = 250;

    explicit GeDeskCoverController(DeskGrowthEditorController *desk, QObject *parent = nullptr);
    ~GeDeskCoverController() override;

    void onInit();
    void onClose();
    bool closed() const { return m_closed; }

    static GeCoverStart workingCopyOf(const DeskGrowthEditorController &desk);
    // The default cover: no asset, time 0, fit "cover" at (0.5, 0.45), zoom 1, the default title.
    static GvCover defaultCover();
    // The document used to plan and draw a cover: ratio, style, clips, hook and stickers of `doc`,
    // no texts, and `cover`.
    static GvDoc previewDocOf(const GvDoc &doc, const GvCover &cover);
    // The title lines of a text: split at line breaks, each line's breaks made one space, trimmed and
    // cut to 40 code points; blank lines dropped; the first three kept.
    static QStringList cleanLines(const QString &text);

    const GvCover &working() const { return m_working; }
    GvCoverSize size() const { return m_size; }
    void setSize(GvCoverSize size);
    const QImage &frameImage() const { return m_frameImage; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &clipId() const { return m_clipId; }
    bool outside() const { return m_outside; }
    const std::optional<QByteArray> &frameBytes() const { return m_frameBytes; }
    const std::optional<QString> &frameKey() const { return m_frameKey; }
    qint64 grabGeneration() const { return m_generation; }
    bool grabPending() const;

    const GvClip *clip() const;
    std::optional<std::pair<qint64, qint64>> timeRange() const;
    void pickClip(const QString &id);
    void setTime(qint64 ms);
    QCoro::Task<> pickFromWall();
    void moveFrame(double x, double y, double zoom);
    void moveTitle(QPointF pos, double scale);
    void resetTitle();
    void setTitleStyle(const QString &style);
    void setLines(const QString &text);
    void setFollowHook(bool on);
    void toggleSticker(const QString &kind);
    GvDoc previewDoc() const;
    // The cover layers of the preview document at the chosen size (needs the facts).
    QList<GvLayer> layers() const;
    void save();

    DeskGrowthEditorController *desk() const { return m_desk; }

Q_SIGNALS:
    // The working cover, the source or the outside flag changed.
    void workingChanged();
    void sizeChanged();
    void frameImageChanged();
    void busyChanged();
    // A fetch's answer came (used or dropped as stale).
    void fetchEnded(qint64 generation);

private:
    void announce();
    void setBusy(bool on);
    void fetch();
    QCoro::Task<> fetchRun(QString asset, qint64 at, bool outsidePhoto);
    void decode(const QByteArray &bytes, qint64 generation);

    DeskGrowthEditorController *m_desk;
    GvCover m_working;
    GvCoverSize m_size = GvCoverSize::v916;
    QImage m_frameImage;
    bool m_busy = false;
    std::optional<QString> m_clipId;
    bool m_outside = false;
    std::optional<QByteArray> m_frameBytes;
    std::optional<QString> m_frameKey;
    std::unique_ptr<GvOneShot> m_grabTimer;
    qint64 m_generation = 0;
    bool m_closed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
