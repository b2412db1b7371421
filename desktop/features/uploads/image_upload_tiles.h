#pragma once
// What the image and the video upload field share: the field's frame (a
// rounded area lit while files are dragged over it, tiles flowing in rows),
// its own list of uploads, the drop handling and the private tiles: a
// thumbnail of a stored item, a tile per upload under way and the add tile.
// Every tile plays its entrance once, drawn from a grabbed picture of itself.

#include "desktop/app/uploads/upload_center.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class NetImg;
class QMimeData;
class QVariantAnimation;
class Tween;
class UploadRing;

// ---- tiles ----

class FieldTile : public QWidget {
    Q_OBJECT
public:
    FieldTile(qreal tileSize, QWidget *parent = nullptr);
    qreal tileSize() const { return m_tile; }
    bool hovered() const { return m_hovered; }
    // Pixels the tile reaches beyond its cell on each side (room for the hover growth).
    virtual int outset() const { return 0; }
    bool poppingIn() const { return !m_shot.isNull(); }

protected:
    void paintEvent(QPaintEvent *) final;
    virtual void paintTile(QPainter &p) = 0;
    virtual void hoverChanged() {}
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void showEvent(QShowEvent *) override;
    QRectF cellRect() const; // the tile's own square inside its outset

private:
    void popIn();
    qreal m_tile;
    bool m_hovered = false;
    bool m_popped = false;
    QPixmap m_shot;
    qreal m_pop = 1;
    QList<QPointer<QWidget>> m_hiddenForPop;
};

// A stored image or video: the picture through NetImg, a remove chip while hovered.
struct MediaThumbSpec {
    QString image; // address of the picture to show
    bool video = false;
    std::function<void()> onRemove;
    std::function<void()> onView;                    // none: a click does nothing
    std::function<void()> onRetouch;                 // none: no pill, no menu
    std::function<void(QPoint globalPos)> onContext; // right click, only with a retouch action
    // Reordering by drag: the field's identity, this thumb's index and the move.
    QString fieldId;
    int index = -1;
    std::function<void(int from, int to)> onMove;
};

class MediaThumb : public FieldTile {
    Q_OBJECT
public:
    MediaThumb(qreal tileSize, MediaThumbSpec spec, QWidget *parent = nullptr);
    void setSpec(MediaThumbSpec spec);
    const MediaThumbSpec &spec() const { return m_spec; }
    int outset() const override;
    QWidget *removeButton() const { return m_remove; }
    QWidget *retouchPill() const { return m_retouch; }
    bool dropHighlighted() const { return m_dropHot; }
    // How far the drop highlight has come in (0 … 1).
    qreal dropHighlightLevel() const;
    static QString mimeType();

protected:
    void paintTile(QPainter &p) override;
    void hoverChanged() override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragLeaveEvent(QDragLeaveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    void placeChildren();
    void startDrag();
    MediaThumbSpec m_spec;
    NetImg *m_img = nullptr;
    QWidget *m_play = nullptr;
    QWidget *m_remove = nullptr;
    QWidget *m_retouch = nullptr;
    QVariantAnimation *m_grow;
    QVariantAnimation *m_chipFade;
    Tween *m_dropGlow;
    QPixmap m_dragFace;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_dropHot = false;
};

// One upload of the field: its local preview (or a video glyph) under a veil,
// a progress ring, and the actions that fit: retry and remove once it failed,
// cancel while hovered before.
class TaskTile : public FieldTile {
    Q_OBJECT
public:
    TaskTile(qreal tileSize, UploadTaskPtr task, bool video, std::function<void()> onRetry,
             std::function<void()> onRemove, std::function<void()> onCancel, QWidget *parent = nullptr);
    const UploadTaskPtr &task() const { return m_task; }
    void refresh();
    QString caption() const; // "排队中" or the percentage; empty once failed
    UploadRing *ring() const { return m_ring; }
    QWidget *retryButton() const { return m_retry; }
    QWidget *removeButton() const { return m_removeBtn; }
    QWidget *cancelButton() const { return m_cancel; }
    bool previewLoaded() const { return !m_preview.isNull(); }

protected:
    void paintTile(QPainter &p) override;
    void hoverChanged() override { refresh(); }
    void resizeEvent(QResizeEvent *) override;

private:
    QCoro::Task<> loadPreview();
    UploadTaskPtr m_task;
    bool m_video;
    QImage m_preview;
    UploadRing *m_ring;
    QWidget *m_retry;
    QWidget *m_removeBtn;
    QWidget *m_cancel;
};

class AddTile : public FieldTile {
    Q_OBJECT
public:
    AddTile(qreal tileSize, QString label, bool video, std::function<void()> onTap,
            QWidget *parent = nullptr);
    void setDragHover(bool on);
    QString shownLabel() const;

protected:
    void paintTile(QPainter &p) override;
    void hoverChanged() override { update(); }
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_label;
    bool m_video;
    bool m_dragHover = false;
    std::function<void()> m_onTap;
};

// The thumbnail's menu at the pointer: entries 36 px high with a 15-px glyph and
// 13-px text on the panel colour; `closed` gives the chosen value, or the empty
// text when the menu went away without a choice.
class ThumbMenu : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString glyph;
        QString label;
        QString value; // empty: a divider
        bool danger = false;
    };
    explicit ThumbMenu(QList<Entry> entries, QWidget *parent = nullptr);
    const QList<Entry> &entries() const { return m_entries; }
    // The height of an entry and of a divider's band (36 and 9 unless set).
    void setRowHeights(qreal entry, qreal divider);
    void popupAt(QPoint globalPos);
    // Where entry `i` (a divider's band for a divider) lies in the menu.
    QRectF entryRect(int i) const;
    // Closes with `value` as a press on its entry does.
    void choose(const QString &value);
    QSize sizeHint() const override;

Q_SIGNALS:
    void closed(const QString &value);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int entryAt(QPoint pos) const;
    QList<Entry> m_entries;
    qreal m_entryHeight = 36;
    qreal m_dividerHeight = 9;
    int m_hover = -1;
    QString m_chosen;
    bool m_done = false;
};

// ---- the field's frame ----

struct TileEntry {
    QString key; // "u_"/"v_" + address for a stored item, "t_" + task id for an upload
    std::function<FieldTile *()> make;
    std::function<void(FieldTile *)> update; // a kept tile gets the current values
};

class UploadFieldBase : public QWidget {
    Q_OBJECT
public:
    UploadFieldBase(UploadCenter *queue, qreal tileSize, QWidget *parent = nullptr);
    ~UploadFieldBase() override;

    UploadCenter &queue() const { return *m_queue; }
    // The uploads this field started, in start order.
    const QList<UploadTaskPtr> &fieldTasks() const { return m_tasks; }
    // Uploads of the field that are queued, uploading or paused.
    int _activeCount() const;
    bool addTileShown() const { return itemCount() + _activeCount() < maxCount(); }
    bool dragHover() const { return m_dragHover; }
    QStringList tileKeys() const { return m_order; }
    FieldTile *tile(const QString &key) const { return m_tiles.value(key); }
    AddTile *addTile() const { return m_add; }
    // Re-reads the tiles (the form's list, the field's uploads).
    void rebuild();

    static constexpr qreal kGap = 10;
    static constexpr qreal kPad = 4;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    virtual QList<TileEntry> itemTiles() = 0;
    virtual int itemCount() const = 0;
    virtual int maxCount() const = 0;
    virtual void dropped(PathNamePairs pairs) = 0;
    virtual bool isVideoField() const = 0;
    virtual QString addLabel() const = 0;
    virtual void addTapped() = 0;
    // Once per task of the field that reached done (however it got there).
    virtual QCoro::Task<> taskDone(UploadTaskPtr task);

    // Takes a task into the field's list and follows it to its end.
    void adopt(const UploadTaskPtr &task);
    void forget(const UploadTaskPtr &task);
    void errorToast(const QString &text);
    void setTileSize(qreal size);
    qreal tileSizeValue() const { return m_tileSize; }

    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dragLeaveEvent(QDragLeaveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    void onQueueChanged();
    static void retire(QWidget *tile);
    void settle(const UploadTaskPtr &task);
    QCoro::Task<> follow(UploadTaskPtr task);
    void layoutTiles();
    void setDragHover(bool on);
    int columnsFor(int width) const;

    QPointer<UploadCenter> m_queue;
    qreal m_tileSize;
    QList<UploadTaskPtr> m_tasks;
    QSet<QString> m_settled; // task ids whose end was handled
    QHash<QString, FieldTile *> m_tiles;
    QStringList m_order;
    AddTile *m_add = nullptr;
    bool m_dragHover = false;
    qreal m_hoverT = 0;
    QVariantAnimation *m_hoverAnim;
};

// The largest photo any upload field, picker or drop takes: 30 MiB, the bound included.
inline constexpr qint64 kImageUploadLimit = 31'457'280;

// (path, file name) pairs of the local files of a drop; the name is the last path segment.
PathNamePairs droppedPairs(const QList<QUrl> &urls);
// The same for a drop's data; data that is not there holds no files.
PathNamePairs droppedPairs(const QMimeData *mime);
