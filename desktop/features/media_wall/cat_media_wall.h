#pragma once
// The view "catMediaWall": one cat's photos, live photos and videos, newest
// first, one header per calendar day, with kind and time filters, the desktop
// selection of the grid and the inspector that acts on it.

#include "desktop/features/media_wall/wall_grid.h"
#include "shared/domain/media_wall/media_wall.h"
#include "shared/domain/media_wall/wall_layout.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
struct MediaExportRequest;

struct WallTimeRange {
    QString label = QStringLiteral("全部");
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool bounded() const { return from || to; }
};

class CatMediaWall : public QWidget {
    Q_OBJECT
public:
    CatMediaWall(const QJsonObject &params, QWidget *parent = nullptr);
    ~CatMediaWall() override;

    // What the wall hands to others; tests replace them.
    struct Hooks {
        std::function<void(QWidget *, QStringList urls, int index, QList<std::pair<QString, QString>> saveItems)> openImages;
        std::function<void(QWidget *, QString url, QString title, std::pair<QString, QString> saveItem)> openVideo;
        std::function<QCoro::Task<std::optional<std::pair<QDate, QDate>>>(QWidget *, std::optional<std::pair<QDate, QDate>>)>
            pickRange;
        std::function<QCoro::Task<bool>(QWidget *, MediaExportRequest, bool lite)> exportSelection;
        std::function<QCoro::Task<std::optional<QStringList>>(QWidget *)> pickFiles;
    };
    static Hooks &hooks();

    qint64 catId() const { return m_catId; }
    QString catName() const { return m_catName; }
    const QList<MediaWallItem> &items() const { return m_items; }
    const QList<WallDay> &days() const { return m_days; }
    const WallSelection &selection() const { return m_sel; }
    QList<MediaWallItem> selectedOrdered() const;
    QStringList order() const;
    QString kind() const { return m_kind; }
    WallTimeRange timeRange() const { return m_range; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool loadFailed() const { return m_loadFailed; }
    std::optional<QString> nextCursor() const { return m_next; }
    // The line under the last row: "…" while a further page loads, the retry, or the total.
    QString footerText() const;
    WallGrid *grid() const { return m_grid; }
    QList<WallTimeRange> timeChoices() const;
    static QString caption(const MediaWallItem &item);
    static QString dayTitle(const WallDay &day, const QDate &today);

    QCoro::Task<> load(bool first = false);
    QCoro::Task<> loadMore();
    QCoro::Task<> selectAll();
    void setKind(const QString &kind);
    void setTime(const WallTimeRange &range);
    void clearFilters();
    void clearSel();
    void openViewer(int position);
    QCoro::Task<> exportSelected(bool lite);
    void makeGrowth();
    QCoro::Task<> addToAlbum();
    QCoro::Task<> addRecord();
    QCoro::Task<> uploadToAlbum();
    // Width of the inspector panel for a view width.
    static int inspectorWidth(int viewWidth);
    // Thumbnails the panel shows for `count` selected and the "+K" of the last slot.
    static std::pair<int, int> thumbSlots(int panelWidth, int count);
    // How often the inspector was built whole (tests: a selection step updates it in place).
    int inspectorBuilds() const { return m_inspectorBuilds; }
    // Builds the inspector whole, as a width change does (tests compare it with one followed in place).
    void rebuildInspector() { renderInspector(); }

protected:
    void keyPressEvent(QKeyEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void reindex();
    void syncSel();
    void afterSelect(int refused);
    const QMap<QString, int> &numbering();
    bool filtered() const;
    void renderToolbar();
    void renderInspector();
    // The inspector after a selection change: its texts and thumbnails updated in place, or
    // built whole when its buttons or their labels change.
    void followSelection();
    struct InspectorFacts;
    InspectorFacts inspectorFacts() const;
    void buildInspector(const InspectorFacts &facts);
    void fillStrip(const InspectorFacts &facts);
    QWidget *growthButton(bool growthOk, bool any);
    QWidget *albumButton(const QString &label, bool any);
    void renderState();
    QWidget *stateWidget();
    QString daySubtitle(const WallDay &day) const;
    QString dayMilestone(const WallDay &day) const;

    qint64 m_catId = 0;
    QString m_catName;
    QList<MediaWallItem> m_items;
    QHash<QString, int> m_index;
    QList<WallDay> m_days;
    MediaWallCounts m_counts;
    qint64 m_total = 0;
    std::optional<QString> m_next;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_loadFailed = false;
    bool m_moreFailed = false;
    int m_generation = 0;
    std::optional<QDate> m_birthday;
    QString m_kind = QStringLiteral("all");
    WallTimeRange m_range;
    WallSelection m_sel;
    QHash<QString, MediaWallItem> m_selectedItems;
    std::optional<QMap<QString, int>> m_numbering;
    bool m_overflowWarned = false;
    bool m_adding = false;

    QVBoxLayout *m_root = nullptr;
    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_toolbarRow = nullptr;
    QStackedLayout *m_stack = nullptr;
    WallGrid *m_grid = nullptr;
    QWidget *m_state = nullptr;
    QWidget *m_inspectorBox = nullptr;
    QWidget *m_inspector = nullptr;
    // The inspector's parts a selection change updates, and what the rest was built for.
    struct InspectorParts {
        QString shape;
        QLabel *title = nullptr;
        QLabel *sub = nullptr;
        QLabel *raw = nullptr;
        QLabel *lite = nullptr;
        QLabel *liteKey = nullptr;
        QWidget *growth = nullptr;
        bool growthOk = false;
        QWidget *album = nullptr;
        QString albumLabel;
        QHBoxLayout *strip = nullptr;
        QList<QWidget *> thumbs;
        QStringList thumbIds;
        QWidget *plusBox = nullptr;
        QLabel *plus = nullptr;
    } m_parts;
    int m_inspectorBuilds = 0;
};

QWidget *catMediaWallView(QWidget *context, const QJsonObject &params);
