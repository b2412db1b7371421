#pragma once
// The shop page designer's live preview: the page as the buyer's phone shows it, inside a phone
// frame (status strip, the page's top bar, background picture, floating buttons) with every
// module placed by the page's spacing and drawn by its type. The designer keeps one canvas and
// hands it its page object; every change of the page is a new resolve of it.
//
// The module column is one painted list, not a widget per module. The pointer over a module
// outlines it, a click selects it and the handle on the outlined module drags it to another
// place; the canvas reports both (`selectRequested`, `reorderRequested`) and changes nothing:
// selection and order belong to the designer. A new selection from outside is revealed (scrolled
// into view) after the layout it belongs to.
//
// Each module's drawing is kept by the identity of its map and rebuilt only when what it draws
// (a hash of its placed map), the page style or the width changes, so one edit rebuilds one module;
// a map that leaves the page drops its drawing, and a map the designer replaces starts afresh.
// A look drawn before (an undo bringing back a module's earlier text) has its height known: off
// the screen, its drawing is made on the turns after the frame, or when it is painted or asked for.
// A change the designer names (`hintChange`: one module's text field) lays out only the modules
// its spacing can reach; so does, unnamed, a page of as many modules whose maps are the same and
// hold what they held (by write mark) outside a few stretches (an undo, a move); a change that moves no module paints the modules drawn anew in their
// places and keeps the rest of the screen, and one that moves, adds or takes out modules takes the
// pixels of those drawn as they were to their new places and paints only the rest.
//
// An opaque frame paints its inside opaque (the viewport masked to the pixels the rounded outline
// covers whole), so a frame of the screen repaints nothing under it; the shadow under the canvas
// paints the smooth edge from the same composed screen.

#include "desktop/features/storefront/pc_node.h"
#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "desktop/features/storefront/renderer/pc_renderer_rules.h"
#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/page_settings.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>

class QTimer;
class QVariantAnimation;
class GoodsCatalog;
class CouponCatalog;

namespace ojson {
class Page;
}

namespace pc {

namespace canvas_impl {
class FrameShadow;
}

class PcModuleCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The frame: 375 px of phone screen and a 6-px border on each side.
    static constexpr qreal kFrameWidth = 387;
    static constexpr qreal kBorder = 6;
    static constexpr qreal kStatusHeight = 26;
    static constexpr qreal kSearchBarHeight = 88;

    explicit PcModuleCanvas(QWidget *parent = nullptr);
    ~PcModuleCanvas() override;

    // The page whose modules and configuration are drawn; followed on `changed` and `replaced`.
    void setPage(ojson::Page *page);
    void setBackground(const std::optional<QColor> &color);
    void setBackgroundImage(const QString &url);
    void setStoreName(const QString &name);
    const QString &storeName() const { return m_storeName; }
    // The shop's catalogues the shop modules draw from; none outside the designer. They are read
    // only when loaded, and a change (a load ending, a reset) draws those modules again.
    void setCatalogs(GoodsCatalog *goods, CouponCatalog *coupons);
    // Any value that is not an index selects nothing. A change after the first is revealed.
    void setSelectedIndex(int index);
    // The designer's word that the next change of the page wrote into the module at `index` alone
    // (a text field of its form): that change lays out and looks at only the modules whose
    // spacing it can reach. Any other change resolves every module.
    void hintChange(int index) { m_hint = index; }
    int selectedIndex() const { return m_selected; }

    // What the canvas shows, for tests and the designer.
    int moduleCount() const { return int(m_items.size()); }
    // The module's box (without its gaps) and its whole item (with them), in widget pixels.
    QRectF moduleRect(int index) const;
    QRectF itemRect(int index) const;
    QRectF bodyRect() const;
    QRectF handleRect(int index) const;
    // The floating buttons drawn over the screen, top first: each key and its circle, in widget
    // pixels. Assistive tools hear each as a picture named by its key (the screen beneath is one
    // picture).
    QList<std::pair<QString, QRectF>> floatButtons() const;
    int hoveredIndex() const { return m_hovered; }
    int draggedIndex() const { return m_drag ? m_drag->index : -1; }
    // The built module tree (laid out at the module's top left, 0 0).
    const Node *moduleNode(int index) const;
    const PcPlacement *placement(int index) const;
    // The page's spacing layout of the last resolve (`layoutModules` of its modules and
    // configuration): up to date after every change of the page, as the canvas follows them.
    const QList<storefront::ModuleLayout> &layouts() const { return m_layouts; }
    QColor frameColor() const { return m_frameColor; }
    // The frame's shadow leaves out what the opaque screen covers (on unless told otherwise;
    // off, every shadow paints whole, the check that both show the same pixels).
    static void setShadowCut(bool on);
    const storefront::TopbarView &topbar() const { return m_topbar; }
    const PcScope &scope() const { return m_scope; }
    // The stateful preview of a module (the notice's line, the pet modules), or none.
    PcLiveModule *liveModule(int index) const;
    // How many module drawings were built since the canvas was made.
    int moduleBuilds() const { return m_builds; }
    // How many times the phone screen under the outlines was painted: a frame that only moves
    // the hover outline or a dragged copy draws the kept screen.
    int screenPaints() const { return m_screenPaints; }
    // How many times a moving module (a marquee step, a pager), a module drawn anew in its place
    // (an edit that moved nothing) or a changed column of the same screen (modules moved, added or
    // taken out) was painted again into the kept screen in part, the rest of the screen left as
    // it was.
    int partialPaints() const { return m_partialPaints; }
    bool revealRunning() const;
    int scrollOffset() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectRequested(int index);
    // `to` counts places in the list before the dragged module is taken out.
    void reorderRequested(int from, int to);

protected:
    bool event(QEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;
    void hideEvent(QHideEvent *) override;
    void showEvent(QShowEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    bool viewportEvent(QEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Item {
        ojson::Map module; // the designer's map: its identity is the item's
        PcPlacement placement;
        NodeP node;
        std::unique_ptr<PcLiveModule> live; // a preview with state of its own, if its type has one
        QString liveKind;
        QByteArray key; // what the drawing was built from
        size_t source = 0; // the designer's map's write mark when it was resolved
        quint64 drawing = 0; // which drawing: a new one for every build
        // The drawing is owed: its look was drawn before (`m_heightOf` has its height), it is made
        // when painted, asked for or on the turns after the next frame.
        bool owed = false;
        qreal height = 0;
        qreal top = 0; // the item's top in the column, gaps included
        bool drawn() const { return node || owed; }
    };
    struct Drag {
        int index = -1;
        QPointF grab;  // the pointer within the module's box
        QPointF at;    // the pointer now, widget pixels
        bool moved = false;
    };

    void resolve();
    // Lays out again only the modules around `first` to `last` whose spacing a write into those
    // modules can reach, in `m_layouts`; the range of modules laid out, or none (the whole page
    // then is).
    std::optional<std::pair<qsizetype, qsizetype>> relayoutAround(const ojson::List &modules, const ojson::Map &config,
                                                                  qsizetype first, qsizetype last);
    // The modules' places in the column and the scroll range (the screen is the caller's to paint).
    void relayoutColumn();
    void updateScrollRange();
    int itemAt(const QPointF &pos, bool boxOnly) const;
    int dropIndexAt(const QPointF &pos) const;
    void setHovered(int index);
    void liveChanged(PcLiveModule *live);
    void hoverLive(int index, const QPointF &pos);
    void scheduleReveal(int index);
    void reveal(int index);
    QImage pictureFor(const QString &url, QSize fit);
    // Whether the picture asked for `url` at `fit` is still on its way (a web address, not there
    // and not failed).
    bool pictureWaiting(const QString &url, QSize fit) const;
    void paintModule(QPainter &p, Item &item, const QPointF &at);
    // Builds the item's drawing from its placed map and lays it out (its height, and the column's
    // if an owed drawing comes out another height).
    void draw(Item &item);
    void drawOwed();
    void queueOwed(bool afterFrame);
    // The screen as it shows: the kept layers brought up to date, the pointer's outlines and the
    // border ring over them (kept too, and composed again only where something changed).
    const QImage &composedScreen();
    // The frame whole: the composed screen clipped to the rounded outline with smooth edges.
    void paintFrameWhole(QPainter &p);
    // The screen up to the modules, and the bars and buttons over them.
    void paintUnder(QPainter &lp);
    void paintOver(QPainter &lp);
    void paintPointer(QPainter &lp);
    // Something the kept screen shows changed: it is painted again on the next frame.
    void repaintScreen();
    // A part of the screen (all of it when empty) to show again on the next frame, its smooth
    // edge included.
    void updateScreen(const QRegion &part = QRegion());
    // While the frame is opaque (and the shadow cut), the viewport is opaque and masked to the
    // pixels the rounded outline covers whole (`m_covered`); the shadow under it paints the rest
    // of the frame, its smooth edge (`frameEdge`).
    void followCover();
    bool leavesEdge() const;
    QRegion frameEdge() const;
    friend class canvas_impl::FrameShadow;
    // A live module's moving parts were posed again: only its place on the screen is painted.
    void reposeScreen(const PcLiveModule *live);

    void catalogsChanged();

    QPointer<ojson::Page> m_page;
    QPointer<GoodsCatalog> m_goodsCatalog;
    QPointer<CouponCatalog> m_couponCatalog;
    std::shared_ptr<const storefront::GoodsPool> m_goods;
    std::shared_ptr<const QList<QJsonObject>> m_coupons;
    quint64 m_catalogEpoch = 0;
    std::optional<QColor> m_background;
    QString m_backgroundImage, m_storeName;
    int m_selected = -1;
    bool m_selectionSeen = false;
    int m_hovered = -1;
    std::optional<Drag> m_drag;
    std::optional<int> m_pressed; // the module a press began on, until the release
    struct LiveDrag {
        QPointer<PcLiveModule> live;
        QPointF at;
        bool moved = false;
    };
    std::optional<LiveDrag> m_liveDrag; // a drag a preview took (a divider)
    QPointer<PcLiveModule> m_hoverLive;

    PcScope m_scope;
    storefront::TopbarView m_topbar;
    storefront::PageFloatView m_float;
    QColor m_frameColor;
    std::vector<Item> m_items;
    QList<storefront::ModuleLayout> m_layouts;
    std::optional<int> m_hint;
    QByteArray m_shopKey; // what the shop modules of the last resolve drew from
    qreal m_contentHeight = 0;
    int m_builds = 0;
    // The height of each look drawn (by the key of what it drew), while the pictures' proportions
    // stay as they were: a look drawn again later owes its drawing until it shows.
    QHash<QByteArray, qreal> m_heightOf;
    QTimer *m_owedTimer = nullptr;
    quint64 m_revealGeneration = 0;
    QVariantAnimation *m_revealAnim = nullptr;
    // The frame's drop shadow: a sibling under the canvas, as a widget draws nothing outside itself.
    QPointer<QWidget> m_shadow;
    void followShadow();
    QSet<QString> m_asked;
    QSet<QString> m_failedPictures; // of `m_asked`, those whose load failed
    // The kept screen (under and over the pointer's outlines) and what it was painted for.
    struct ScreenKey {
        quint64 generation = 0;
        QSize size;
        qreal dpr = 0;
        int scroll = 0;
        int dimmed = -1;
        QRgb ink = 0;
        bool operator==(const ScreenKey &) const = default;
    };
    QImage m_under, m_over;
    bool m_overDrawn = false; // whether anything lies over the outlines (the immersive bar, the buttons)
    std::optional<ScreenKey> m_screenKey;
    // The composed screen and the pointer's state and ring it was composed with.
    struct PointerKey {
        int hovered = -1, selected = -1, dragged = -1;
        bool moved = false;
        QPointF at, grab;
        bool operator==(const PointerKey &) const = default;
    };
    QImage m_composed;
    PointerKey m_composedPointer;
    qint64 m_composedRing = 0;
    QRegion m_covered;
    size_t m_screenHash = 0; // the configuration and frame colour the kept screen was painted for
    quint64 m_screenGeneration = 0;
    int m_screenPaints = 0;
    int m_partialPaints = 0;
    // Parts of the kept screen to paint again before it is shown; while painting them, the only
    // modules drawn are those that meet `m_underClip`.
    QRegion m_underDirty;
    // Modules that moved drawn as they were: the pixels of the kept screen at `from` go to `to`
    // before the parts above are painted.
    struct UnderMove {
        QRectF from;
        QPointF to;
    };
    std::vector<UnderMove> m_underMoves;
    quint64 m_drawings = 0;
    std::optional<QRectF> m_underClip;
    // Pictures drawn in their own proportions: the ratio of each once it has been seen, and the
    // ones learnt since the last resolve (their modules are built again).
    QHash<QString, qreal> m_aspects;
    QSet<QString> m_newAspects;
    QSet<QString> m_failedUrls; // addresses whose picture could not be loaded
    bool m_aspectResolveQueued = false;
    void learnAspect(const QString &url, const QImage &img);
    // The modules drawing `url` built again a turn later (its size, or its failure, is known now).
    void redrawPicture(const QString &url);
};

} // namespace pc
