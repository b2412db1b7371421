#pragma once
// The dialog in which the user picks which photos and videos of one cat a
// growth video is made of, paging through the cat's media wall by kind. Many
// mode (the default): the materials already in the video come picked and
// numbered, picks are added and removed between a minimum and a maximum. Single
// mode: one material replaces one segment; the ones already in the video are
// dimmed and cannot be picked. The growth editor opens it too, with its own
// title, subtitle and confirm label.
//
// The grid is a list view in icon mode over a model with a painting delegate;
// thumbnails come through the image loader at the tile's size. The next page
// is asked for whenever less than 400 px remain below the view, checked on
// scrolling, after each page and on resizing, so a short page never strands
// the rest.

#include "shared/domain/growth/growth_editor.h"
#include "shared/domain/media_wall/media_wall.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class NetThumbs;
class QListView;
class GvPickerModel;

// One picked material: its key and its day.
using GvPicked = GvPickedItem;

struct GvPickResult {
    QStringList keys;          // in pick order
    QList<GvPicked> picked;    // the keys whose item was loaded, in the same order
};

struct GvPickerOptions {
    std::optional<QString> title;
    std::optional<QString> sub;
    std::optional<QString> confirmLabel;
    int min = 3;
    int max = 30;
    bool single = false;
    std::optional<int> replaceIndex;
};

// The picker over `context`; none when it was closed without confirming.
QCoro::Task<std::optional<GvPickResult>> showGrowthMaterialPicker(QWidget *context, qint64 catId, QString catName,
                                                                  QStringList usedKeys, GvPickerOptions options = {});

class GvMaterialPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageRemainPx = 400;
    static constexpr int kTileMax = 118;
    static constexpr int kGap = 10;

    GvMaterialPicker(DialogRoute *route, qint64 catId, QString catName, QStringList usedKeys, GvPickerOptions options,
                     std::function<void(GvPickResult)> done, QWidget *parent = nullptr);

    // State, for the grid's model and for tests.
    const QList<MediaWallItem> &items() const { return m_items; }
    const QStringList &keys() const { return m_keys; }
    const QStringList &usedKeys() const { return m_used; }
    const QString &filter() const { return m_filter; }
    const std::optional<QString> &cursor() const { return m_cursor; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool failed() const { return m_failed; }
    bool single() const { return m_o.single; }
    bool canConfirm() const;
    QListView *grid() const { return m_grid; }
    NetThumbs *thumbs() const { return m_thumbs; }
    // The pick's order number from 1, or 0.
    int orderOf(const QString &key) const;
    // The tile's side at the grid's width now.
    int tileWidth() const { return m_tile; }

    void tap(const QString &key);
    // The key of the tile a click at a point of the grid's viewport picks: on a tile's picture
    // or date line, never in the 10 px between tiles nor on a tile that does not react (one
    // already in the video, in single mode); empty elsewhere. A hand shows there only.
    QString tileAt(const QPoint &viewportPos) const;
    void setFilter(const QString &key);
    QCoro::Task<> load(bool more = false);
    void confirm();
    // Starts the next page when less than 400 px remain, a cursor is set and none is loading.
    void checkPaging();

    // 620 px high where the window has room; in a lower one the frame holds it lower and the grid
    // takes what is left between the head and the foot.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return 620; }
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), 620}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void showPaging(); // the paging cell's spinner while a next page loads
    void updateTilesOf(const QString &url); // the tiles in sight that show this thumbnail
    void layoutGrid();
    QWidget *buildChips();
    QWidget *buildFoot();
    QWidget *buildState();

    QPointer<DialogRoute> m_route;
    QPoint m_releaseAt; // where the last button release in the grid was
    qint64 m_catId;
    QString m_catName;
    QStringList m_used;
    GvPickerOptions m_o;
    std::function<void(GvPickResult)> m_done;

    QList<MediaWallItem> m_items;
    QHash<QString, MediaWallItem> m_byKey;
    QSet<QString> m_shown; // the keys of m_items: a next page skips what the list holds
    QStringList m_keys;
    MediaWallCounts m_counts;
    QString m_filter = QStringLiteral("all");
    std::optional<QString> m_cursor;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_failed = false;
    bool m_moreFailed = false; // a next page failed: only a scroll pages on again
    int m_lastScroll = 0;      // the grid's scroll position last seen
    int m_generation = 0;
    int m_tile = kTileMax;

    QWidget *m_chips = nullptr;
    QWidget *m_state = nullptr;
    QWidget *m_foot = nullptr;
    QListView *m_grid = nullptr;
    QPointer<QObject> m_viewport;
    GvPickerModel *m_model = nullptr;
    NetThumbs *m_thumbs = nullptr;
};
