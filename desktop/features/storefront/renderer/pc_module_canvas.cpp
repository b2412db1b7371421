#include "desktop/features/storefront/renderer/pc_module_canvas.h"

#include "desktop/features/storefront/pets/pc_legacy_pets.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_topbars.h"
#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/pieces/painted_parts.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_hash.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/image_url.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/page/page_settings.h"
#include "shared/domain/storefront/page/page_style.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "desktop/theme/motion_curves.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace pc {

namespace canvas_impl {

constexpr qreal kScreenWidth = 375;
constexpr qreal kRadius = 28;
constexpr char32_t kDragGlyph = 0xE945;    // drag_indicator
constexpr char32_t kPictureGlyph = 0xE3F4; // image

// The ease curve of the reveal, as cubic-bezier(0.25, 0.1, 0.25, 1).
QEasingCurve easeCurve()
{
    return motion::curve(motion::Curve::ease);
}

// The pixels of a frame of `size` that its rounded outline covers whole, with a margin of a pixel
// and a half inside the corners' curves (so no pixel of the smooth edge is among them, at any
// device pixel ratio): every row of the straight middle, and each row of the top and bottom
// bands from where its corner's curve leaves it a whole pixel to the same place on the right.
QRegion coveredPart(QSize size)
{
    const int w = size.width(), h = size.height();
    const int r = int(std::ceil(kRadius));
    if (w < 2 * r + 2 || h < 2 * r + 2)
        return QRegion();
    constexpr qreal kMargin = 1.5;
    QRegion covered(0, r, w, h - 2 * r);
    for (int y = 0; y < r; ++y) {
        // A pixel of the top left corner's band is whole inside when its farthest corner from the
        // curve's centre, its own top left one, lies within the curve less the margin.
        const qreal dy = kRadius - y;
        const qreal reach = (kRadius - kMargin) * (kRadius - kMargin) - dy * dy;
        const int from = reach >= 0 ? std::min(r, int(std::ceil(kRadius - std::sqrt(reach)))) : r;
        covered += QRect(from, y, w - 2 * from, 1);
        covered += QRect(from, h - 1 - y, w - 2 * from, 1);
    }
    return covered;
}

// The phone's drop shadow (black at 0x55, 16 px down, blur 30), painted by a sibling that lies
// under the canvas and follows its geometry; it takes no pointer input. The shadow is kept as a
// picture of its size. While the canvas paints its screen opaque it leaves the pixels of its
// smooth rounded edge to this sibling (they blend the screen with what lies under it): this
// paints them from the canvas's composed screen, as the canvas paints its frame when nothing is
// left out.
class FrameShadow : public QWidget {
public:
    static constexpr qreal kBlur = 30;
    static constexpr qreal kDown = 16;
    static QMargins margins() { return QMargins(int(kBlur / 2), 0, int(kBlur / 2), int(kDown + kBlur / 2)); }

    FrameShadow(PcModuleCanvas *canvas, QWidget *parent) : QWidget(parent), m_canvas(canvas)
    {
        setObjectName(QStringLiteral("phoneShadow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    static inline bool s_cut = true; // PcModuleCanvas::setShadowCut

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        const qreal dpr = devicePixelRatioF();
        const QSize px(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
        if (m_picture.size() != px || m_picture.devicePixelRatio() != dpr) {
            m_picture = QImage(px, QImage::Format_ARGB32_Premultiplied);
            m_picture.setDevicePixelRatio(dpr);
            m_picture.fill(Qt::transparent);
            QPainter pp(&m_picture);
            pp.setRenderHint(QPainter::Antialiasing);
            // The fade runs from half the blur inside the frame's edge to half the blur outside
            // it, as a blurred shadow's does.
            const QRectF frame = QRectF(rect()).marginsRemoved(QMarginsF(margins()));
            const qreal half = kBlur / 2;
            kit::paintShadow(pp, frame.adjusted(half, half, -half, -half), kRadius - half, QColor(0, 0, 0, 0x55),
                             QPointF(0, kDown), 2 * kBlur, 12);
        }
        p.drawImage(QPointF(0, 0), m_picture);
        if (m_canvas && m_canvas->leavesEdge()) {
            const QPoint at = m_canvas->geometry().topLeft() - geometry().topLeft();
            const QRegion edge = m_canvas->frameEdge().translated(at) & e->region();
            if (!edge.isEmpty()) {
                p.setClipRegion(edge);
                p.translate(at);
                m_canvas->paintFrameWhole(p);
            }
        }
    }

private:
    QPointer<PcModuleCanvas> m_canvas;
    QImage m_picture;
};

// The pixels of `from` copied to `to` in the same picture (32 bits a pixel), the two may overlap;
// the parts outside the picture are left out.
void moveRows(QImage &img, QRect from, QPoint to)
{
    const QRect bounds = img.rect();
    QRect dest = QRect(to, from.size()) & bounds;
    dest &= (from & bounds).translated(to - from.topLeft());
    if (dest.isEmpty())
        return;
    from = dest.translated(from.topLeft() - to);
    const qsizetype stride = img.bytesPerLine();
    uchar *bits = img.bits();
    const size_t bytes = size_t(dest.width()) * 4;
    const auto row = [&](int k) {
        std::memmove(bits + (dest.top() + k) * stride + dest.left() * 4, bits + (from.top() + k) * stride + from.left() * 4, bytes);
    };
    if (dest.top() > from.top())
        for (int k = dest.height() - 1; k >= 0; --k)
            row(k);
    else
        for (int k = 0; k < dest.height(); ++k)
            row(k);
}

QByteArray styleKeyOf(const PcScope &scope)
{
    return QByteArray::number(quint64(storefront::qHash(scope.style)));
}

} // namespace canvas_impl

namespace {

// The preview's parts for assistive tools: the viewport holds one child per floating button,
// named as the panel names it and placed on its circle; the rest of the screen is one picture.
constexpr const char *kScreenMark = "pcScreenViewport";

QAccessibleInterface *screenFactory(const QString &className, QObject *object)
{
    if (className != u"QWidget" || !object || !object->isWidgetType() || !object->property(kScreenMark).toBool())
        return nullptr;
    auto *viewport = static_cast<QWidget *>(object);
    QPointer<PcModuleCanvas> canvas = qobject_cast<PcModuleCanvas *>(viewport->parentWidget());
    return new kit::PaintedPartsAccessible(
        viewport, QAccessible::Graphic, [canvas] { return canvas ? int(canvas->floatButtons().size()) : 0; },
        [canvas](int index) -> std::optional<kit::PaintedPart> {
            if (!canvas)
                return std::nullopt;
            const auto buttons = canvas->floatButtons();
            if (index >= buttons.size())
                return std::nullopt;
            return kit::PaintedPart{storefront::floatButtonName(buttons.at(index).first), buttons.at(index).second,
                                    QAccessible::Graphic};
        });
}

} // namespace

PcModuleCanvas::PcModuleCanvas(QWidget *parent) : QAbstractScrollArea(parent)
{
    static const bool screenHeard = (QAccessible::installFactory(screenFactory), true);
    Q_UNUSED(screenHeard);
    viewport()->setProperty(kScreenMark, true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFixedWidth(int(kFrameWidth));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_revealAnim = new QVariantAnimation(this);
    m_revealAnim->setEasingCurve(canvas_impl::easeCurve());
    connect(m_revealAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { verticalScrollBar()->setValue(qRound(v.toReal())); });
    resolve();
}

PcModuleCanvas::~PcModuleCanvas()
{
    delete m_shadow.data();
}

QSize PcModuleCanvas::sizeHint() const
{
    return QSize(int(kFrameWidth), 760);
}

void PcModuleCanvas::setPage(ojson::Page *page)
{
    if (m_page == page)
        return;
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (page) {
        connect(page, &ojson::Page::changed, this, &PcModuleCanvas::resolve);
        connect(page, &ojson::Page::replaced, this, &PcModuleCanvas::resolve);
        connect(page, &QObject::destroyed, this, &PcModuleCanvas::resolve, Qt::QueuedConnection);
    }
    resolve();
}

void PcModuleCanvas::setBackground(const std::optional<QColor> &color)
{
    // The editor sets it on every refresh (a selection too): only a new colour resolves the page.
    if (color == m_background && !m_items.empty())
        return;
    m_background = color;
    resolve();
}

void PcModuleCanvas::setBackgroundImage(const QString &url)
{
    // The editor sets it on every refresh (a keystroke too): only a new picture paints the screen.
    if (url == m_backgroundImage)
        return;
    m_backgroundImage = url;
    repaintScreen();
}

void PcModuleCanvas::setStoreName(const QString &name)
{
    m_storeName = name;
    repaintScreen();
}

void PcModuleCanvas::setCatalogs(GoodsCatalog *goods, CouponCatalog *coupons)
{
    if (m_goodsCatalog)
        disconnect(m_goodsCatalog, nullptr, this, nullptr);
    if (m_couponCatalog)
        disconnect(m_couponCatalog, nullptr, this, nullptr);
    m_goodsCatalog = goods;
    m_couponCatalog = coupons;
    if (goods)
        connect(goods, &GoodsCatalog::changed, this, &PcModuleCanvas::catalogsChanged);
    if (coupons)
        connect(coupons, &CouponCatalog::changed, this, &PcModuleCanvas::catalogsChanged);
    catalogsChanged();
}

void PcModuleCanvas::catalogsChanged()
{
    m_goods.reset();
    m_coupons.reset();
    if (m_goodsCatalog && m_goodsCatalog->loaded())
        m_goods = std::make_shared<const storefront::GoodsPool>(m_goodsCatalog->pool());
    if (m_couponCatalog && m_couponCatalog->coupons())
        m_coupons = std::make_shared<const QList<QJsonObject>>(*m_couponCatalog->coupons());
    ++m_catalogEpoch;
    resolve();
}

void PcModuleCanvas::setSelectedIndex(int index)
{
    const int old = m_selected;
    m_selected = index;
    // The same index again (each refresh of the editor tells it) changes no pixel: what a change
    // of the page repaints, its resolve asked for.
    if (index != old || !m_selectionSeen)
        updateScreen();
    const bool first = !m_selectionSeen;
    m_selectionSeen = true;
    if (!first && index != old)
        scheduleReveal(index);
}

void PcModuleCanvas::resolve()
{
    const ojson::List modules = m_page ? m_page->modules() : ojson::List();
    const ojson::Map config = m_page ? m_page->globalConfig() : ojson::Map();
    const storefront::PageStyle style = storefront::resolvePageStyle(config);
    m_scope = PcScope::forPage(style);
    m_scope.pictureAspect = [this](const QString &url) -> std::optional<qreal> {
        const auto it = m_aspects.constFind(url);
        return it == m_aspects.cend() ? std::nullopt : std::optional<qreal>(*it);
    };
    m_scope.pictureFailed = [this](const QString &url) { return m_failedUrls.contains(url); };
    m_scope.goods = m_goods;
    m_scope.coupons = m_coupons;
    m_topbar = storefront::resolvePageTopbar(config);
    m_float = storefront::resolvePageFloat(config);
    m_frameColor = frameColorOf(config, m_background);
    followCover();
    // What the screen shows besides the modules (the bars, the buttons, the frame's colour).
    const size_t screenHash = ojson::contentHash(config, size_t(m_frameColor.rgba64()));
    const bool sameScreen = m_screenHash == screenHash;
    m_screenHash = screenHash;
    // A write into one module's settings reaches the spacing of a few modules around it: only
    // those are laid out and looked at again, when the page is the same list of the same maps.
    const std::optional<int> hint = std::exchange(m_hint, std::nullopt);
    // The stretches laid out again, in order (none: nothing changed), or the whole page.
    std::optional<std::vector<std::pair<qsizetype, qsizetype>>> around;
    if (hint && sameScreen && m_newAspects.isEmpty() && m_layouts.size() == modules.size() &&
        m_items.size() == size_t(modules.size())) {
        bool same = true;
        for (qsizetype i = 0; same && i < modules.size(); ++i)
            same = m_items[size_t(i)].module.sameAs(modules.at(i).toMap()) && m_items[size_t(i)].drawn();
        if (same)
            if (const auto stretch = relayoutAround(modules, config, *hint, *hint))
                around = std::vector{*stretch};
    }
    const QByteArray styleKey = canvas_impl::styleKeyOf(m_scope);
    // Shop modules draw the catalogues and today's dates as well.
    const QByteArray shopKey = styleKey + '|' + QByteArray::number(m_catalogEpoch) + '|' +
                               CalendarDate::beijingToday().toString(Qt::ISODate).toLatin1();
    const bool sameKeys = std::exchange(m_shopKey, shopKey) == shopKey;
    // Without a hint, each map's write mark is taken: on a page of as many modules whose maps are
    // the same and were not written but in a few places (an undo: a move, a map put back far
    // below), only the modules those changes can reach are laid out again and looked at, each
    // stretch of nearby changes on its own.
    std::vector<size_t> sources(size_t(modules.size()));
    if (!around)
        for (qsizetype i = 0; i < modules.size(); ++i)
            sources[size_t(i)] = ojson::writeMark(modules.at(i));
    if (!around && !hint && sameScreen && sameKeys && m_newAspects.isEmpty() && m_layouts.size() == modules.size() &&
        m_items.size() == size_t(modules.size())) {
        // Changes this close lie in one stretch (their reaches would overlap).
        constexpr qsizetype kApart = 12;
        std::vector<std::pair<qsizetype, qsizetype>> changed, stretches;
        for (qsizetype i = 0; i < modules.size(); ++i) {
            const Item &was = m_items[size_t(i)];
            if (was.drawn() && was.module.sameAs(modules.at(i).toMap()) && was.source == sources[size_t(i)])
                continue;
            if (!changed.empty() && i - changed.back().second <= kApart)
                changed.back().second = i;
            else
                changed.emplace_back(i, i);
        }
        bool local = true;
        for (const auto &[first, last] : changed) {
            const auto stretch = relayoutAround(modules, config, first, last);
            local = local && stretch.has_value();
            if (!local)
                break;
            if (!stretches.empty() && stretch->first <= stretches.back().second + 1)
                stretches.back().second = std::max(stretches.back().second, stretch->second);
            else
                stretches.push_back(*stretch);
        }
        if (local)
            around = std::move(stretches);
    }
    if (!around)
        m_layouts = storefront::layoutModules(modules, config);
    const QList<storefront::ModuleLayout> &layouts = m_layouts;

    // The hovered module is the pointer's last entry: it stays hovered where the page moves it,
    // until the pointer leaves it or enters another.
    const ojson::Map hoveredMap = m_hovered >= 0 && size_t(m_hovered) < m_items.size() ? m_items[size_t(m_hovered)].module : ojson::Map();
    std::vector<Item> old = std::move(m_items);
    m_items.clear();
    m_items.reserve(size_t(modules.size()));
    // The column as it stood: when every module keeps its map, place and height, the modules
    // drawn anew are painted again where they stand and the rest of the kept screen stays.
    struct Shape {
        ojson::Map module;
        qreal height, above, below, top;
        quint64 drawing;
    };
    std::vector<Shape> shapes;
    shapes.reserve(old.size());
    for (const Item &was : old)
        shapes.push_back(Shape{was.module, was.height, was.placement.above, was.placement.below, was.top, was.drawing});
    std::vector<int> drawnAnew;
    int owed = 0;
    size_t stretch = 0; // of `around`, the first that does not end above `i`
    for (qsizetype i = 0; i < modules.size(); ++i) {
        while (around && stretch < around->size() && (*around)[stretch].second < i)
            ++stretch;
        if (around && (stretch == around->size() || i < (*around)[stretch].first)) {
            m_items.push_back(std::move(old[size_t(i)])); // out of the write's reach
            continue;
        }
        Item item;
        item.module = modules.at(i).toMap();
        item.source = around && hint ? ojson::writeMark(modules.at(i)) : sources[size_t(i)];
        if (i < layouts.size())
            item.placement = placeOf(layouts.at(i));
        else
            item.placement = {0, 0, item.module};
        // What it draws, told by a hash of the placed map (a walk of it: writing every module out
        // on each change cost a keystroke on a large page more than a frame).
        item.key = QByteArray::number(quint64(ojson::contentHash(item.placement.module))) + '|' +
                   (pcReadsShopData(storefront::moduleType(item.module)) ? shopKey : styleKey);
        // The same map keeps its drawing while what it draws is unchanged, and its state.
        const auto drawsNewAspect = [this](const Node &node) {
            if (m_newAspects.isEmpty())
                return false;
            for (const QString &url : pictures(node))
                if (m_newAspects.contains(url))
                    return true;
            return false;
        };
        item.liveKind = pcLiveKindOf(item.placement.module);
        // The same map most often stands where it stood: that place is looked at first, so a page
        // that did not change its order matches in linear time.
        const auto drawnFor = [&item](const Item &was) { return was.drawn() && was.module.sameAs(item.module); };
        Item *match = size_t(i) < old.size() && drawnFor(old[size_t(i)]) ? &old[size_t(i)] : nullptr;
        for (size_t k = 0; !match && k < old.size(); ++k)
            if (drawnFor(old[k]))
                match = &old[k];
        if (match) {
            Item &was = *match;
            if (was.key == item.key && was.liveKind == item.liveKind &&
                (was.node ? !drawsNewAspect(*was.node) : m_newAspects.isEmpty())) {
                item.node = std::move(was.node);
                item.owed = was.owed;
                item.drawing = was.drawing;
                item.height = was.height;
            }
            if (was.liveKind == item.liveKind)
                item.live = std::move(was.live);
            was.node.reset();
        }
        if (!item.live && !item.liveKind.isEmpty()) {
            item.live = pcLiveModuleFor(item.placement.module);
            if (item.live) {
                PcLiveModule *live = item.live.get();
                connect(live, &PcLiveModule::changed, this, [this, live] { liveChanged(live); });
                connect(live, &PcLiveModule::posed, this, [this, live] { reposeScreen(live); });
                live->setRunning(isVisible());
                item.node.reset();
            }
        }
        if (!item.node && item.live) {
            item.live->setInputs(item.placement.module, m_scope, canvas_impl::kScreenWidth);
            item.node = item.live->node();
            item.drawing = ++m_drawings;
            item.height = std::ceil(pc::layout(*item.node, canvas_impl::kScreenWidth).height());
            ++m_builds;
            drawnAnew.push_back(int(i));
        }
        if (!item.node && !item.owed) {
            item.drawing = ++m_drawings;
            // A look drawn before (an undo brings a module's earlier text back) has its height
            // known: its drawing is owed, made now only if it shows (below), else after the frame.
            const auto known = m_heightOf.constFind(item.key);
            if (known != m_heightOf.cend()) {
                item.owed = true;
                item.height = *known;
                ++owed;
            } else {
                draw(item);
            }
            drawnAnew.push_back(int(i));
        }
        m_items.push_back(std::move(item));
    }
    m_newAspects.clear();
    if (owed > 0) {
        // Those on the screen or within a screen of it are drawn at once; the others on the turns
        // after the next frame (or when they are painted or asked for first).
        const qreal offset = scrollOffset(), view = bodyRect().height();
        qreal y = 0;
        for (Item &item : m_items) {
            const qreal h = item.placement.above + item.height + item.placement.below;
            if (item.owed && y + h >= offset - view && y <= offset + 2 * view)
                draw(item);
            y += h;
        }
        queueOwed(false);
    }
    // The pointer's outlines follow their module, or go with it: the screen is composed whole again.
    if (m_hovered >= 0) {
        int now = -1;
        for (int i = 0; i < moduleCount() && now < 0; ++i)
            if (m_items[size_t(i)].module.sameAs(hoveredMap))
                now = i;
        if (now != m_hovered) {
            m_hovered = now;
            updateScreen();
        }
    }
    if (m_drag && m_drag->index >= moduleCount()) {
        m_drag.reset();
        updateScreen();
    }
    bool inPlace = sameScreen && m_screenKey && shapes.size() == m_items.size();
    for (size_t i = 0; inPlace && i < m_items.size(); ++i) {
        const Item &now = m_items[i];
        const Shape &was = shapes[i];
        inPlace = now.module.sameAs(was.module) && now.height == was.height && now.placement.above == was.above &&
                  now.placement.below == was.below;
    }
    if (!inPlace) {
        relayoutColumn();
        if (!sameScreen || !m_screenKey || m_screenKey->generation != m_screenGeneration || shapes.empty() ||
            m_items.empty())
            return repaintScreen();
        // The same screen with modules moved, added or taken out (a drag, an undo): where each
        // module stands drawn as it stood, its pixels stay; a module drawn as it was that moved
        // takes the pixels it showed to its new place (over the plain frame colour, so not over a
        // background picture, and by whole device pixels); the rest of the places of the others,
        // before and now, are painted again. A scroll the new height forces paints the screen
        // whole. Pixels taken along are taken from the screen as it was painted last, so only
        // when no part of it waits to be painted again.
        const QRectF body = bodyRect();
        const qreal dpr = devicePixelRatioF();
        const auto whole = [dpr](const QRectF &r) {
            const QRectF d(r.topLeft() * dpr, r.size() * dpr);
            return d == QRectF(d.toRect());
        };
        const auto place = [&](qreal top, qreal above, qreal height, qreal below) {
            return QRectF(body.left(), body.top() + top - scrollOffset(), canvas_impl::kScreenWidth, above + height + below)
                .intersected(body);
        };
        // What stays counts only its whole pixels: a pixel it shares with a changed neighbour is
        // painted again.
        const auto inner = [](const QRectF &r) {
            const QPoint from(int(std::ceil(r.left())), int(std::ceil(r.top())));
            const QPoint to(int(std::floor(r.right())), int(std::floor(r.bottom())));
            return to.x() > from.x() && to.y() > from.y() ? QRect(from, QSize(to.x() - from.x(), to.y() - from.y())) : QRect();
        };
        const bool takeAlong = m_underDirty.isEmpty() && m_underMoves.empty() && m_backgroundImage.isEmpty();
        QHash<quint64, size_t> drawnBefore;
        if (takeAlong)
            for (size_t j = 0; j < shapes.size(); ++j)
                drawnBefore.insert(shapes[j].drawing, j);
        QRegion changed, kept;
        for (size_t i = 0; i < std::max(shapes.size(), m_items.size()); ++i) {
            const Item *now = i < m_items.size() ? &m_items[i] : nullptr;
            const Shape *was = i < shapes.size() ? &shapes[i] : nullptr;
            if (now && was && now->module.sameAs(was->module) && now->drawing == was->drawing && now->top == was->top &&
                now->height == was->height && now->placement.above == was->above && now->placement.below == was->below) {
                kept += inner(place(now->top, now->placement.above, now->height, now->placement.below));
                continue;
            }
            if (was)
                changed += place(was->top, was->above, was->height, was->below).toAlignedRect();
            if (!now)
                continue;
            changed += place(now->top, now->placement.above, now->height, now->placement.below).toAlignedRect();
            // The module's own box (its gaps follow its neighbours, and are the plain frame colour).
            const auto drawnAs = drawnBefore.constFind(now->drawing);
            if (drawnAs == drawnBefore.cend())
                continue;
            const Shape &from = shapes[*drawnAs];
            if (!now->module.sameAs(from.module) || now->height != from.height)
                continue;
            const qreal shift = (now->top + now->placement.above) - (from.top + from.above);
            const QRectF at = place(now->top + now->placement.above, 0, now->height, 0);
            const QRectF shown = place(from.top + from.above, 0, from.height, 0).translated(0, shift).intersected(at);
            if (shown.isEmpty() || !whole(shown) || !whole(shown.translated(0, -shift)))
                continue;
            m_underMoves.push_back(UnderMove{shown.translated(0, -shift), shown.topLeft()});
            kept += inner(shown);
        }
        const QRegion dirty = changed - kept;
        m_underDirty += dirty;
        QRegion shown = dirty;
        for (const UnderMove &move : m_underMoves)
            shown += QRectF(move.to, move.from.size()).toAlignedRect();
        if (!shown.isEmpty())
            updateScreen(shown);
        return;
    }
    // A keystroke in one module: that module is painted again, not the screen.
    qreal y = 0;
    for (Item &item : m_items) {
        item.top = y;
        y += item.placement.above + item.height + item.placement.below;
    }
    for (const int i : drawnAnew) {
        const QRect r = moduleRect(i).intersected(bodyRect()).toAlignedRect();
        if (r.isEmpty())
            continue; // out of sight
        m_underDirty += r;
        updateScreen(r);
    }
}

void PcModuleCanvas::draw(Item &item)
{
    // The older skin of the pet modules has drawings of its own.
    NodeP node = pcLegacyPetPreview(item.placement.module);
    if (!node)
        node = pcModulePreview(item.placement.module, m_scope, canvas_impl::kScreenWidth);
    if (!node)
        node = nothing();
    // Whole pixels, so modules and their outlines sit on the pixel grid.
    const qreal height = std::ceil(pc::layout(*node, canvas_impl::kScreenWidth).height());
    ++m_builds;
    item.node = std::move(node);
    const bool wasOwed = std::exchange(item.owed, false);
    if (m_heightOf.size() >= 8192)
        m_heightOf.clear();
    m_heightOf.insert(item.key, height);
    if (wasOwed && height == item.height)
        return;
    item.height = height;
    if (wasOwed) { // not the height it had (never seen): the column follows
        relayoutColumn();
        repaintScreen();
    }
}

void PcModuleCanvas::drawOwed()
{
    // A few milliseconds a turn, so a keystroke or a frame waits for one drawing at most.
    QElapsedTimer spent;
    spent.start();
    for (Item &item : m_items) {
        if (!item.owed)
            continue;
        if (spent.elapsed() >= 4)
            return queueOwed(true);
        draw(item);
    }
}

void PcModuleCanvas::queueOwed(bool afterFrame)
{
    // After a frame, the next turn; from a change, a while later (its frame, if the change shows,
    // comes first and brings the drawings forward).
    if (!m_owedTimer) {
        m_owedTimer = new QTimer(this);
        m_owedTimer->setSingleShot(true);
        connect(m_owedTimer, &QTimer::timeout, this, &PcModuleCanvas::drawOwed);
    }
    if (afterFrame)
        m_owedTimer->start(0);
    else if (!m_owedTimer->isActive())
        m_owedTimer->start(50);
}

std::optional<std::pair<qsizetype, qsizetype>> PcModuleCanvas::relayoutAround(const ojson::List &modules,
                                                                             const ojson::Map &config, qsizetype changedFirst,
                                                                             qsizetype changedLast)
{
    // The page's layout is local: a module's gaps come from its own spacing intent (read with the
    // module before it, and whether it is the page's last) and those of the in-flow modules just
    // above and below it. A write into module c changes the intents of c and c + 1, and the
    // spacing panel may write c's in-flow neighbours; so the layouts that can change lie between
    // the second in-flow module above c and the third below it. Those are laid out on a slice of
    // the page that holds one more in-flow module on each side and the module before that, so
    // each of them sees what it sees on the whole page.
    const qsizetype n = modules.size();
    if (changedFirst < 0 || changedLast >= n || changedFirst > changedLast)
        return std::nullopt;
    const auto inFlow = [&](qsizetype i) {
        const ojson::Value &m = modules.at(i);
        return !storefront::isFloatingModule(m) && storefront::isKnownSpaceKey(storefront::spaceKeyOf(m));
    };
    const auto flowAbove = [&](qsizetype from, int count) {
        qsizetype i = from;
        while (count > 0 && i > 0)
            if (inFlow(--i))
                --count;
        return i;
    };
    const auto flowBelow = [&](qsizetype from, int count) {
        qsizetype i = from;
        while (count > 0 && i < n - 1)
            if (inFlow(++i))
                --count;
        return i;
    };
    const qsizetype first = flowAbove(changedFirst, 2), last = flowBelow(changedLast, 3);
    const qsizetype from = std::max<qsizetype>(0, flowAbove(first, 1) - 1);
    const qsizetype to = std::min<qsizetype>(n - 1, flowBelow(last, 1) + 1);
    ojson::List slice;
    for (qsizetype i = from; i <= to; ++i)
        slice.append(modules.at(i));
    const QList<storefront::ModuleLayout> part = storefront::layoutModules(slice, config);
    for (qsizetype i = first; i <= last; ++i)
        m_layouts[i] = part.at(i - from);
    return std::pair{first, last};
}

void PcModuleCanvas::relayoutColumn()
{
    qreal y = 0;
    for (Item &item : m_items) {
        item.top = y;
        y += item.placement.above + item.height + item.placement.below;
    }
    m_contentHeight = y;
    updateScrollRange();
}

QList<std::pair<QString, QRectF>> PcModuleCanvas::floatButtons() const
{
    QList<std::pair<QString, QRectF>> out;
    if (m_float.hidden)
        return out;
    // Laid out as the screen draws them (paintOver): the column's bottom right 14 px in and 16 up.
    NodeP floats = pcPageFloat(m_float, m_scope);
    const QSizeF s = pc::layout(*floats, canvas_impl::kScreenWidth);
    const QRectF body = bodyRect();
    const QPointF at(body.right() - 14 - s.width(), body.bottom() - 16 - s.height());
    for (const QString &key : m_float.stack)
        if (const Node *b = pc::find(*floats, QStringLiteral("float_") + key))
            out.append({key, b->rect.translated(at)});
    return out;
}

QRectF PcModuleCanvas::bodyRect() const
{
    const qreal top = kBorder + kStatusHeight + (m_topbar.mode == u"search" ? kSearchBarHeight : 0);
    return QRectF(kBorder, top, canvas_impl::kScreenWidth, std::max<qreal>(0, height() - kBorder - top));
}

void PcModuleCanvas::updateScrollRange()
{
    const QRectF body = bodyRect();
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, int(std::ceil(m_contentHeight - body.height()))));
    bar->setPageStep(std::max(1, int(body.height())));
    bar->setSingleStep(40);
}

int PcModuleCanvas::scrollOffset() const
{
    return verticalScrollBar()->value();
}

QRectF PcModuleCanvas::itemRect(int index) const
{
    if (index < 0 || index >= moduleCount())
        return {};
    const Item &item = m_items[size_t(index)];
    const QRectF body = bodyRect();
    return QRectF(body.left(), body.top() + item.top - scrollOffset(), canvas_impl::kScreenWidth,
                  item.placement.above + item.height + item.placement.below);
}

QRectF PcModuleCanvas::moduleRect(int index) const
{
    const QRectF r = itemRect(index);
    if (r.isNull())
        return r;
    const Item &item = m_items[size_t(index)];
    return QRectF(r.left(), r.top() + item.placement.above, r.width(), item.height);
}

QRectF PcModuleCanvas::handleRect(int index) const
{
    const QRectF m = moduleRect(index);
    if (m.isNull())
        return m;
    const qreal side = 13 + 8;
    return QRectF(m.right() - 4 - side, m.top() + 4, side, side);
}

const Node *PcModuleCanvas::moduleNode(int index) const
{
    if (index < 0 || index >= moduleCount())
        return nullptr;
    const Item &item = m_items[size_t(index)];
    if (item.owed) // drawn when first asked for (the canvas itself is not const)
        const_cast<PcModuleCanvas *>(this)->draw(const_cast<Item &>(item));
    return item.node.get();
}

PcLiveModule *PcModuleCanvas::liveModule(int index) const
{
    return index >= 0 && index < moduleCount() ? m_items[size_t(index)].live.get() : nullptr;
}

void PcModuleCanvas::liveChanged(PcLiveModule *live)
{
    for (Item &item : m_items)
        if (item.live.get() == live) {
            item.node = live->node();
            item.drawing = ++m_drawings;
            const qreal h = std::ceil(pc::layout(*item.node, canvas_impl::kScreenWidth).height());
            if (h != item.height) {
                item.height = h;
                relayoutColumn();
            }
            repaintScreen();
            return;
        }
}

void PcModuleCanvas::hoverLive(int index, const QPointF &pos)
{
    PcLiveModule *live = liveModule(index);
    if (m_hoverLive && m_hoverLive != live)
        m_hoverLive->hover(std::nullopt);
    m_hoverLive = live;
    if (live)
        live->hover(pos - moduleRect(index).topLeft());
}

const PcPlacement *PcModuleCanvas::placement(int index) const
{
    return index >= 0 && index < moduleCount() ? &m_items[size_t(index)].placement : nullptr;
}

int PcModuleCanvas::itemAt(const QPointF &pos, bool boxOnly) const
{
    if (!bodyRect().contains(pos))
        return -1;
    for (int i = 0; i < moduleCount(); ++i)
        if ((boxOnly ? moduleRect(i) : itemRect(i)).contains(pos))
            return i;
    return -1;
}

int PcModuleCanvas::dropIndexAt(const QPointF &pos) const
{
    // The place among the modules as they stand, the dragged one still in the list.
    int slot = 0;
    for (int i = 0; i < moduleCount(); ++i)
        if (moduleRect(i).center().y() < pos.y())
            slot = i + 1;
    return slot;
}

void PcModuleCanvas::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    updateScreen();
}

void PcModuleCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    for (const int i : {m_hovered, m_selected})
        if (i >= 0 && i < moduleCount() && handleRect(i).contains(pos)) {
            m_drag = Drag{i, pos - moduleRect(i).topLeft(), pos, false};
            viewport()->setCursor(Qt::ClosedHandCursor);
            return;
        }
    const int at = itemAt(pos, true);
    m_pressed = at >= 0 ? std::optional<int>(at) : std::nullopt;
    if (PcLiveModule *live = liveModule(at); live && live->beginDrag(pos - moduleRect(at).topLeft()))
        m_liveDrag = LiveDrag{live, pos, false};
}

void PcModuleCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    if (m_drag) {
        m_drag->moved = m_drag->moved || pos != m_drag->at;
        m_drag->at = pos;
        updateScreen();
        return;
    }
    if (m_liveDrag) {
        if (m_liveDrag->live && pos != m_liveDrag->at) {
            m_liveDrag->moved = true;
            m_liveDrag->live->dragBy(pos - m_liveDrag->at);
        }
        m_liveDrag->at = pos;
        return;
    }
    const int at = itemAt(pos, true);
    setHovered(at);
    hoverLive(at, pos);
    const bool onHandle = (at >= 0 && handleRect(at).contains(pos)) ||
                          (m_selected >= 0 && m_selected < moduleCount() && handleRect(m_selected).contains(pos));
    // The regions a preview acts on (tabs, marks, layout buttons) show the click cursor.
    const PcLiveModule *live = liveModule(at);
    const bool onRegion = live && live->root() && !hitTest(*live->root(), pos - moduleRect(at).topLeft()).isEmpty();
    const std::optional<Qt::CursorShape> own = onRegion ? live->cursorAt(pos - moduleRect(at).topLeft()) : std::nullopt;
    viewport()->setCursor(onHandle ? Qt::OpenHandCursor : own ? *own : onRegion ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PcModuleCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    if (m_drag) {
        const Drag drag = *m_drag;
        m_drag.reset();
        viewport()->setCursor(Qt::ArrowCursor);
        updateScreen();
        if (!drag.moved) {
            Q_EMIT selectRequested(drag.index);
            return;
        }
        const int to = dropIndexAt(pos);
        // A drop on its own place moves nothing.
        if (to != drag.index && to != drag.index + 1)
            Q_EMIT reorderRequested(drag.index, to);
        return;
    }
    const std::optional<int> pressed = m_pressed;
    m_pressed.reset();
    if (m_liveDrag) {
        const LiveDrag drag = *m_liveDrag;
        m_liveDrag.reset();
        if (drag.live)
            drag.live->endDrag();
        if (drag.moved) // the preview's own drag: no tap
            return;
    }
    if (pressed && itemAt(pos, true) == *pressed) {
        if (PcLiveModule *live = liveModule(*pressed))
            live->tap(pos - moduleRect(*pressed).topLeft());
        Q_EMIT selectRequested(*pressed);
    }
}

void PcModuleCanvas::leaveEvent(QEvent *e)
{
    QAbstractScrollArea::leaveEvent(e);
    setHovered(-1);
    hoverLive(-1, {});
}

bool PcModuleCanvas::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::Leave && !m_drag) {
        setHovered(-1);
        hoverLive(-1, {});
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void PcModuleCanvas::showEvent(QShowEvent *e)
{
    QAbstractScrollArea::showEvent(e);
    for (Item &item : m_items)
        if (item.live)
            item.live->setRunning(true);
}

void PcModuleCanvas::hideEvent(QHideEvent *e)
{
    QAbstractScrollArea::hideEvent(e);
    m_revealAnim->stop();
    m_drag.reset();
    m_hovered = -1;
    hoverLive(-1, {});
    // Nothing moves on its own while nobody sees it.
    for (Item &item : m_items)
        if (item.live)
            item.live->setRunning(false);
}

void PcModuleCanvas::wheelEvent(QWheelEvent *e)
{
    // A module that moves sideways (a rail) takes the wheel over it; elsewhere the page scrolls.
    const QPointF pos = e->position();
    const int at = itemAt(pos, true);
    if (PcLiveModule *live = liveModule(at); live && live->wheel(pos - moduleRect(at).topLeft(), e->angleDelta())) {
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void PcModuleCanvas::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
}

void PcModuleCanvas::scrollContentsBy(int, int)
{
    repaintScreen();
}

void PcModuleCanvas::scheduleReveal(int index)
{
    const quint64 generation = ++m_revealGeneration;
    // After the frame being built: a page change in the same turn is laid out first.
    QTimer::singleShot(0, this, [this, generation, index] {
        if (generation == m_revealGeneration)
            reveal(index);
    });
}

bool PcModuleCanvas::revealRunning() const
{
    return m_revealAnim->state() == QAbstractAnimation::Running;
}

void PcModuleCanvas::reveal(int index)
{
    if (!isVisible() || index < 0 || index >= moduleCount())
        return;
    const Item &item = m_items[size_t(index)];
    const qreal viewH = bodyRect().height();
    const qreal offset = scrollOffset();
    const qreal itemH = item.placement.above + item.height + item.placement.below;
    // Every module of the column is laid out (its height known), however far from the visible part:
    // a module picked in the list or just added at the foot of a long page is scrolled to as well.
    const qreal target = std::clamp<qreal>(item.top - (viewH - itemH) * 0.25, 0, verticalScrollBar()->maximum());
    if (qRound(target) == int(offset))
        return;
    m_revealAnim->stop();
    const int ms = AT::d(240);
    if (ms <= 0) {
        verticalScrollBar()->setValue(qRound(target));
        return;
    }
    m_revealAnim->setDuration(ms);
    m_revealAnim->setStartValue(offset);
    m_revealAnim->setEndValue(target);
    m_revealAnim->start();
}

QImage PcModuleCanvas::pictureFor(const QString &url, QSize fit)
{
    const QString address = cdnThumbForBox(url, fit.width() / 2.0, fit.height() / 2.0);
    NetImageLoader &loader = NetImageLoader::instance();
    const QImage img = loader.cached(address, fit);
    if (!img.isNull())
        learnAspect(url, img);
    // Asked once per address and box: a picture whose box changed (its own proportions learnt,
    // a module resized) is decoded again for the new box, from the disk cache.
    const QString asked = address + u'@' + QString::number(fit.width()) + u'x' + QString::number(fit.height());
    if (img.isNull() && NetImageLoader::isWebAddress(address) && !m_asked.contains(asked)) {
        m_asked.insert(asked);
        m_failedPictures.remove(asked);
        loader.load(address, this, [this, url, asked](const QImage &loaded) {
            if (loaded.isNull()) {
                m_failedPictures.insert(asked);
                if (!m_aspects.contains(url) && !m_failedUrls.contains(url)) {
                    m_failedUrls.insert(url);
                    redrawPicture(url);
                }
            }
            learnAspect(url, loaded);
            repaintScreen();
        }, fit);
    }
    return img;
}

bool PcModuleCanvas::pictureWaiting(const QString &url, QSize fit) const
{
    const QString address = cdnThumbForBox(url, fit.width() / 2.0, fit.height() / 2.0);
    const QString asked = address + u'@' + QString::number(fit.width()) + u'x' + QString::number(fit.height());
    // Not there yet, asked or about to be (a fallback is painted before its picture is asked for).
    return NetImageLoader::isWebAddress(address) && !m_failedPictures.contains(asked) &&
           NetImageLoader::instance().cached(address, fit).isNull();
}

void PcModuleCanvas::learnAspect(const QString &url, const QImage &img)
{
    if (img.isNull() || img.height() <= 0 || m_aspects.contains(url))
        return;
    m_aspects.insert(url, qreal(img.width()) / img.height());
    m_failedUrls.remove(url);
    redrawPicture(url);
}

void PcModuleCanvas::redrawPicture(const QString &url)
{
    m_newAspects.insert(url);
    m_heightOf.clear(); // a module drawing the picture takes another height now
    // Not inside a paint: the modules that draw the picture are built again one turn later.
    if (m_aspectResolveQueued)
        return;
    m_aspectResolveQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_aspectResolveQueued = false;
        resolve();
    });
}

void PcModuleCanvas::paintModule(QPainter &p, Item &item, const QPointF &at)
{
    if (item.owed)
        draw(item);
    p.save();
    p.translate(at);
    pc::paint(*item.node, p, [this](const QString &url, QSize fit) { return pictureFor(url, fit); },
              [this](const QString &url, QSize fit) { return pictureWaiting(url, fit); });
    p.restore();
}

void PcModuleCanvas::repaintScreen()
{
    ++m_screenGeneration;
    updateScreen();
}

void PcModuleCanvas::reposeScreen(const PcLiveModule *live)
{
    for (int i = 0; i < moduleCount(); ++i) {
        if (m_items[size_t(i)].live.get() != live)
            continue;
        const QRect r = moduleRect(i).intersected(bodyRect()).toAlignedRect();
        if (r.isEmpty())
            return; // scrolled out of sight
        m_underDirty += r;
        updateScreen(r);
        return;
    }
    repaintScreen();
}

void PcModuleCanvas::paintUnder(QPainter &lp)
{
    using namespace canvas_impl;
    const QRectF body = bodyRect();
    const auto pictures = [this](const QString &url, QSize fit) { return pictureFor(url, fit); };
    lp.setRenderHint(QPainter::Antialiasing);
    // Status strip.
    const PcStatusStripLook strip = statusStripOf(m_scope.tokens, m_topbar.mode);
    const QRectF stripRect(kBorder, kBorder, kScreenWidth, kStatusHeight);
    lp.fillRect(stripRect, strip.fill);
    lp.setPen(Qt::NoPen);
    lp.setBrush(strip.pill);
    lp.drawRoundedRect(QRectF(stripRect.center() - QPointF(45, 2.5), QSizeF(90, 5)), 3, 3);
    if (m_topbar.mode == u"search") {
        NodeP bar = pcTopbarSearch(m_topbar, storeNameOf(ojson::Value(m_storeName)), m_scope);
        pc::layout(*bar, kScreenWidth);
        lp.save();
        lp.translate(kBorder, kBorder + kStatusHeight);
        pc::paint(*bar, lp, pictures);
        lp.restore();
    }

    lp.save();
    lp.setClipRect(body, Qt::IntersectClip);
    if (!m_backgroundImage.isEmpty()) {
        const QSize fit(int(body.width() * 2), int(body.height() * 2));
        const QImage img = m_backgroundImage.startsWith(QLatin1String("http")) ? pictureFor(m_backgroundImage, fit) : QImage();
        if (!img.isNull()) {
            const QSizeF scaled = QSizeF(img.size()).scaled(body.size(), Qt::KeepAspectRatioByExpanding);
            lp.drawImage(QRectF(body.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), img);
        } else if (pictureWaiting(m_backgroundImage, fit)) {
            // On its way: the body's skeleton block, as a network picture's box; the glyph only once it failed.
            lp.fillRect(body, AT::surface);
        } else {
            lp.setFont(Glyphs::font(28));
            lp.setPen(AT::zinc600);
            lp.drawText(body, Qt::AlignCenter, Glyphs::text(kPictureGlyph));
        }
    }
    if (m_items.empty()) {
        lp.setFont(pcSansStyle(QColor(0x9E, 0x9E, 0x9E), 12).font());
        lp.setPen(QColor(0x9E, 0x9E, 0x9E));
        lp.drawText(body, Qt::AlignCenter, QStringLiteral("空页面 · 从左侧添加或编辑模块"));
    }
    for (int i = 0; i < moduleCount(); ++i) {
        const QRectF m = moduleRect(i);
        if (m.bottom() < body.top() || m.top() > body.bottom())
            continue;
        if (m_underClip && !m_underClip->intersects(m))
            continue;
        if (m_drag && m_drag->moved && m_drag->index == i)
            lp.setOpacity(0.35);
        paintModule(lp, m_items[size_t(i)], m.topLeft());
        lp.setOpacity(1);
    }
    lp.restore();
}

void PcModuleCanvas::paintPointer(QPainter &lp)
{
    using namespace canvas_impl;
    const QRectF body = bodyRect();
    lp.setRenderHint(QPainter::Antialiasing);
    lp.save();
    lp.setClipRect(body);
    // Outlines and handles: the selected module, and the hovered one when it is another.
    const auto outline = [&](int i, bool selected) {
        const QRectF m = moduleRect(i);
        const qreal w = selected ? 1.6 : 1.0;
        QColor c = AT::accent;
        if (!selected)
            c.setAlphaF(0.45f);
        lp.setBrush(Qt::NoBrush);
        lp.setPen(QPen(c, w));
        lp.drawRect(m.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        const QRectF h = handleRect(i);
        QColor fill = AT::accent;
        fill.setAlphaF(0.92f);
        lp.setPen(Qt::NoPen);
        lp.setBrush(fill);
        lp.drawRoundedRect(h, 6, 6);
        lp.setFont(Glyphs::font(13));
        lp.setPen(Qt::white);
        lp.drawText(h, Qt::AlignCenter, Glyphs::text(kDragGlyph));
    };
    if (!(m_drag && m_drag->moved)) {
        if (m_hovered >= 0 && m_hovered != m_selected && m_hovered < moduleCount())
            outline(m_hovered, false);
        if (m_selected >= 0 && m_selected < moduleCount())
            outline(m_selected, true);
    }
    if (m_drag && m_drag->moved) {
        // Where the module would land, and its lifted copy under the pointer.
        const int slot = dropIndexAt(m_drag->at);
        const qreal y = slot < moduleCount() ? moduleRect(slot).top()
                                             : (moduleCount() ? moduleRect(moduleCount() - 1).bottom() : body.top());
        lp.fillRect(QRectF(body.left(), y - 1, body.width(), 2), AT::accent);
        Item &item = m_items[size_t(m_drag->index)];
        const QRectF copy(QPointF(body.left(), m_drag->at.y() - m_drag->grab.y()), QSizeF(kScreenWidth, item.height));
        kit::paintShadow(lp, copy, 0, QColor(0, 0, 0, 97), QPointF(0, 3), 12);
        lp.fillRect(copy, m_scope.tokens.bg);
        paintModule(lp, item, copy.topLeft());
    }
    lp.restore();
}

void PcModuleCanvas::paintOver(QPainter &lp)
{
    using namespace canvas_impl;
    const QRectF body = bodyRect();
    const auto pictures = [this](const QString &url, QSize fit) { return pictureFor(url, fit); };
    lp.setRenderHint(QPainter::Antialiasing);
    if (m_topbar.mode == u"immersive") {
        NodeP bar = pcTopbarImmersive(m_topbar);
        pc::layout(*bar, kScreenWidth);
        lp.save();
        lp.translate(body.topLeft());
        pc::paint(*bar, lp, pictures);
        lp.restore();
    }
    if (!m_float.hidden) {
        NodeP floats = pcPageFloat(m_float, m_scope);
        const QSizeF s = pc::layout(*floats, kScreenWidth);
        lp.save();
        lp.translate(body.right() - 14 - s.width(), body.bottom() - 16 - s.height());
        pc::paint(*floats, lp, pictures);
        lp.restore();
    }
}

const QImage &PcModuleCanvas::composedScreen()
{
    using namespace canvas_impl;
    const QRectF frame(0, 0, kFrameWidth, height());

    // The screen, drawn on a layer that the rounded frame then clips with smooth edges. What lies
    // under the pointer's outlines and over them is kept between frames: a hover or drag frame
    // paints the outlines (and the lifted copy) between the two kept layers.
    const qreal dpr = devicePixelRatioF();
    const QSize px(int(std::ceil(frame.width() * dpr)), int(std::ceil(frame.height() * dpr)));
    const ScreenKey key{m_screenGeneration, px, dpr, scrollOffset(), m_drag && m_drag->moved ? m_drag->index : -1,
                        AT::zinc600.rgba()};
    QRegion changed;
    const QRegion whole(frame.toAlignedRect());
    if (!m_screenKey || !(*m_screenKey == key)) {
        m_under = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_under.setDevicePixelRatio(dpr);
        m_under.fill(m_frameColor);
        {
            QPainter lp(&m_under);
            paintUnder(lp);
        }
        m_over = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_over.setDevicePixelRatio(dpr);
        m_over.fill(Qt::transparent);
        m_overDrawn = m_topbar.mode == u"immersive" || !m_float.hidden;
        if (m_overDrawn) {
            QPainter lp(&m_over);
            paintOver(lp);
        }
        m_screenKey = key;
        m_underDirty = QRegion();
        m_underMoves.clear();
        ++m_screenPaints;
        changed = whole;
    } else if (!m_underDirty.isEmpty() || !m_underMoves.empty()) {
        // Modules moved as they were drawn: their pixels taken along from the screen as it stood,
        // in place when, taken from the top or from the bottom, no move writes where a later one
        // reads (one move, modules taken out or added: a column shifting one way), else from a
        // copy of where they read.
        const std::vector<UnderMove> moves = std::exchange(m_underMoves, {});
        std::vector<std::pair<QRect, QPoint>> devicePx; // from, to
        QRect read;
        for (const UnderMove &move : moves) {
            devicePx.emplace_back(QRectF(move.from.topLeft() * dpr, move.from.size() * dpr).toRect(), (move.to * dpr).toPoint());
            read |= devicePx.back().first;
            changed += QRectF(move.to, move.from.size()).toAlignedRect();
        }
        const auto clearRun = [&devicePx](auto begin, auto end) {
            for (auto k = begin; k != end; ++k)
                for (auto j = begin; j != k; ++j)
                    if (QRect(j->second, j->first.size()).intersects(k->first))
                        return false;
            return true;
        };
        const bool inPlace = clearRun(devicePx.begin(), devicePx.end()) || clearRun(devicePx.rbegin(), devicePx.rend());
        if (clearRun(devicePx.begin(), devicePx.end()))
            for (const auto &[from, to] : devicePx)
                moveRows(m_under, from, to);
        else if (inPlace)
            for (auto k = devicePx.rbegin(); k != devicePx.rend(); ++k)
                moveRows(m_under, k->first, k->second);
        QPainter lp(&m_under);
        if (!inPlace) {
            const QImage before = m_under.copy(read);
            lp.setCompositionMode(QPainter::CompositionMode_Source);
            for (size_t k = 0; k < moves.size(); ++k)
                lp.drawImage(moves[k].to, before, QRectF(devicePx[k].first.translated(-read.topLeft())));
            lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        // A module moved on its own or drawn anew: its place is painted again over what lies under it.
        if (!m_underDirty.isEmpty()) {
            lp.setClipRegion(m_underDirty);
            lp.setCompositionMode(QPainter::CompositionMode_Source);
            lp.fillRect(m_underDirty.boundingRect(), m_frameColor);
            lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
            m_underClip = QRectF(m_underDirty.boundingRect());
            paintUnder(lp);
            m_underClip.reset();
            changed += std::exchange(m_underDirty, QRegion());
        }
        ++m_partialPaints;
    }

    // The outline and its border ring depend on the frame's height alone: kept for the last one,
    // the ring as a picture drawn over the screen.
    static qreal outlineHeight = -1, outlineDpr = 0;
    static QImage ring;
    static QRegion ringBand; // where the ring has pixels: its edges' strips and its corners
    if (outlineHeight != frame.height() || outlineDpr != dpr) {
        QPainterPath shape, inner;
        shape.addRoundedRect(frame, kRadius, kRadius);
        inner.addRoundedRect(frame.adjusted(kBorder, kBorder, -kBorder, -kBorder), kRadius - kBorder, kRadius - kBorder);
        ring = QImage(px, QImage::Format_ARGB32_Premultiplied);
        ring.setDevicePixelRatio(dpr);
        ring.fill(Qt::transparent);
        QPainter rp(&ring);
        rp.setRenderHint(QPainter::Antialiasing);
        rp.fillPath(shape - inner, AT::whiteA10);
        const QRect f = frame.toAlignedRect();
        const int band = int(std::ceil(kBorder)) + 2, corner = int(std::ceil(kRadius)) + 2;
        ringBand = QRegion(f) - QRegion(f.adjusted(band, band, -band, -band));
        for (const QPoint at : {f.topLeft(), QPoint(f.right() - corner + 1, f.top()), QPoint(f.left(), f.bottom() - corner + 1),
                                QPoint(f.right() - corner + 1, f.bottom() - corner + 1)})
            ringBand += QRect(at, QSize(corner, corner));
        outlineHeight = frame.height();
        outlineDpr = dpr;
    }

    // The screen composed: the layer under the outlines, the outlines, what lies over them and
    // the border ring. A change of the pointer's outlines composes it whole, a module painted
    // again on its own only its place.
    const PointerKey pointer{m_hovered, m_selected, m_drag ? m_drag->index : -1, m_drag && m_drag->moved,
                             m_drag ? m_drag->at : QPointF(), m_drag ? m_drag->grab : QPointF()};
    if (m_composed.size() != px || m_composed.devicePixelRatio() != dpr || !(m_composedPointer == pointer) ||
        m_composedRing != ring.cacheKey()) {
        m_composed = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_composed.setDevicePixelRatio(dpr);
        changed = whole;
    }
    m_composedPointer = pointer;
    m_composedRing = ring.cacheKey();
    if (!changed.isEmpty()) {
        QPainter cp(&m_composed);
        if (changed != whole)
            cp.setClipRegion(changed);
        cp.setCompositionMode(QPainter::CompositionMode_Source);
        cp.drawImage(QPointF(0, 0), m_under);
        cp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintPointer(cp);
        if (m_overDrawn)
            cp.drawImage(QPointF(0, 0), m_over);
        // Elsewhere the ring is clear: blending it there changes no pixel.
        cp.setClipRegion(changed == whole ? ringBand : changed & ringBand);
        cp.drawImage(QPointF(0, 0), ring);
    }
    return m_composed;
}

void PcModuleCanvas::paintFrameWhole(QPainter &p)
{
    const QImage &screen = composedScreen();
    static qreal outlineHeight = -1;
    static QPainterPath shape;
    if (outlineHeight != height()) {
        shape = QPainterPath();
        shape.addRoundedRect(QRectF(0, 0, kFrameWidth, height()), canvas_impl::kRadius, canvas_impl::kRadius);
        outlineHeight = height();
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape, QBrush(screen));
}

bool PcModuleCanvas::leavesEdge() const
{
    return !m_covered.isEmpty();
}

QRegion PcModuleCanvas::frameEdge() const
{
    return QRegion(rect()) - m_covered;
}

void PcModuleCanvas::followCover()
{
    // An opaque frame is painted opaque inside its smooth edge, so a frame of the screen paints
    // the screen alone and nothing under it; the edge's pixels are the shadow's to paint.
    const bool opaque = m_frameColor.alpha() == 255 && canvas_impl::FrameShadow::s_cut && m_shadow;
    QRegion covered = opaque ? canvas_impl::coveredPart(size()) : QRegion();
    if (covered == m_covered)
        return;
    m_covered = std::move(covered);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, !m_covered.isEmpty());
    if (m_covered.isEmpty())
        viewport()->clearMask();
    else
        viewport()->setMask(m_covered);
    viewport()->update();
    if (m_shadow)
        m_shadow->update();
}

void PcModuleCanvas::updateScreen(const QRegion &part)
{
    if (part.isEmpty())
        viewport()->update();
    else
        viewport()->update(part);
    // What the viewport leaves out of the changed part: the frame's smooth edge, over the shadow.
    if (m_shadow && !m_covered.isEmpty()) {
        const QRegion edge = part.isEmpty() ? frameEdge() : frameEdge() & part;
        if (!edge.isEmpty())
            m_shadow->update(edge.translated(geometry().topLeft() - m_shadow->geometry().topLeft()));
    }
}

bool PcModuleCanvas::event(QEvent *e)
{
    const bool handled = QAbstractScrollArea::event(e);
    switch (e->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        followShadow();
        break;
    default:
        break;
    }
    return handled;
}

void PcModuleCanvas::setShadowCut(bool on)
{
    canvas_impl::FrameShadow::s_cut = on;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *canvas = qobject_cast<PcModuleCanvas *>(w))
            canvas->followCover();
}

void PcModuleCanvas::followShadow()
{
    QWidget *parent = parentWidget();
    if (m_shadow && m_shadow->parentWidget() != parent)
        delete m_shadow.data();
    if (!parent)
        return;
    if (!m_shadow)
        m_shadow = new canvas_impl::FrameShadow(this, parent);
    m_shadow->setGeometry(geometry().marginsAdded(canvas_impl::FrameShadow::margins()));
    m_shadow->setVisible(isVisible());
    m_shadow->stackUnder(this);
    followCover();
}

void PcModuleCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    if (m_covered.isEmpty()) {
        paintFrameWhole(p);
        return;
    }
    // Inside its smooth edge (the viewport's mask) the frame is the composed screen as it stands.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), composedScreen());
    // Drawings owed off the screen are made on the turns after this frame.
    if (std::any_of(m_items.cbegin(), m_items.cend(), [](const Item &item) { return item.owed; }))
        queueOwed(true);
}

} // namespace pc
