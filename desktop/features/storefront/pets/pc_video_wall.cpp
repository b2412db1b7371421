/*
 * Shows the media of the listed pets as an optional large frame above a two-column grid, or frames
 * without pictures in the same layout when m_structural is set. inputsChanged() reads the settings
 * and drops outdated choices, resolveShown() turns the cats, the filter and the limit into
 * m_shown, m_rest and m_foot, and buildTree() draws from these. A tap that changes m_chosen or
 * m_expanded has to call resolveShown() before refresh(), because buildTree() does no filtering of
 * its own.
 */
#include "desktop/features/storefront/pets/pc_video_wall.h"

#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QLinearGradient>
#include <QPainter>

namespace pc {

namespace videowall_impl {

// The place in this array is the tab's index: tabs() pairs it with its own labels and counts, and
// tapped() looks the key up by the index in the tag. The three orders must stay alike.
const QString kKeys[3] = {u"all"_qs, u"video"_qs, u"photo"_qs};

NodeP playMark(const QColor &accent)
{
    NodeP disc = box(pcGlyph(0xE037, 18, accent)); // play arrow
    disc->width = 44;
    disc->height = 44;
    disc->radius = 22;
    QColor white(Qt::white);
    white.setAlphaF(0.92f);
    disc->fill = white;
    // 15 + 18 + 11 = 44 across and 13 + 18 + 13 = 44 down: the disc keeps its size while the glyph
    // sits 2 px right of the centre.
    disc->padding = QMarginsF(13 + 2, 13, 13 - 2, 13);
    disc->tag = QStringLiteral("vw-play");
    return disc;
}

} // namespace videowall_impl

VwPlaceholder VwPlaceholder::of(const storefront::ModuleMediaConfig &c)
{
    VwPlaceholder p;
    p.featured = c.featuredFirst;
    // The large frame counts towards the limit. A maxItems of 20 is cut to 12, which gives 11
    // cells with the large frame and 12 without; a maxItems of 1 with it gives no cells.
    p.count = std::clamp(std::clamp(c.maxItems, 1, 12) - (c.featuredFirst ? 1 : 0), 0, 12);
    p.videoLook = c.filter != u"photo";
    // A caption of date or record outranks the filter; the kind of media is named only for other
    // captions.
    if (c.caption == u"date")
        p.label = QStringLiteral("日期 · 记录");
    else if (c.caption == u"record")
        p.label = QStringLiteral("记录");
    else
        p.label = c.filter == u"video" ? u"视频"_qs : c.filter == u"photo" ? u"照片"_qs : u"影像"_qs;
    return p;
}

PcVideoWall::PcVideoWall(QObject *parent) : PcLiveModule(parent) {}

void PcVideoWall::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    m_object = pcObjectOf(mod);
    m_config = resolveModuleMediaConfig(m_object);
    // The chosen tab and the expansion were made against the old filter and limit, so a change in
    // either drops them, while other edits keep them. A negative m_seenMax skips the test. The
    // seen values are stored after it, or the change would go unnoticed.
    if (m_seenMax >= 0 && (m_config.filter != m_seenFilter || m_config.maxItems != m_seenMax)) {
        m_chosen.clear();
        m_expanded = 0;
    }
    m_seenFilter = m_config.filter;
    m_seenMax = m_config.maxItems;
    m_remote = isRemoteLoadMode(m_object);
    // In this mode m_cats below is an empty list, so no tabs and no remaining count come up and
    // buildTree() draws frames from the settings alone.
    m_structural = m_remote || m_config.caption != u"name";
    const ojson::Value list = mod.value(QStringLiteral("list"));
    // The first cats, as every pet preview reads them.
    m_cats = !m_structural && list.isList() ? ojson::Value(pcListEntries(list)) : ojson::Value(ojson::List{});

    const HeaderAction action = resolveModuleHeader(m_object, toText(mod.value(QStringLiteral("key")))).action;
    // Either field counts as a link. m_linked also keeps buildTree() from drawing the button that
    // expands the list.
    m_linked = !action.link.isEmpty() || !action.linkType.isEmpty();
    m_shellModule = mod;
    if (m_linked && action.text.isEmpty()) {
        // A copy, so the designer's map is never written: the frame's header shows the label.
        m_shellModule = pcWithHeaderAction(mod, pcActionWithText(action, u"查看全部"_qs));
    }
    // Has to come last, since it reads m_config, m_remote and m_cats as set above.
    resolveShown();
}

void PcVideoWall::resolveShown()
{
    using namespace storefront;
    // Called without a filter or limit, for the counts on the tabs; the second call below makes
    // the list that is drawn.
    const QList<ModuleMediaItem> all = buildModuleMedia(m_cats);
    m_counts = countModuleMedia(all);
    m_active = m_chosen.isEmpty() ? m_config.filter : m_chosen;
    // A kind with no media falls back to all for this pass. m_chosen and the setting stay
    // untouched, so the filter takes hold again once such media exist.
    if ((m_active == u"video" && m_counts.video == 0) || (m_active == u"photo" && m_counts.photo == 0))
        m_active = QStringLiteral("all");
    const qsizetype total = m_active == u"video" ? m_counts.video : m_active == u"photo" ? m_counts.photo : m_counts.all;
    // With 20 items and a maxItems of 6, six are shown and m_rest is 14; one tap on the button
    // raises the limit to 12 and leaves 8.
    const int limit = m_expanded >= 1 ? m_expanded : m_config.maxItems;
    m_shown = buildModuleMedia(m_cats, ojson::Value(m_active), ojson::Value(qint64(limit)));
    m_rest = std::max<qsizetype>(0, total - m_shown.size());
    // The caption is tested before the load mode, so a remote module captioned by date gets the
    // caption's text. Each branch sets or clears m_foot, so no older text is left behind.
    if (m_config.caption != u"name")
        m_foot = (m_config.caption == u"date" ? u"日期 · 记录"_qs : u"只写记录"_qs) + u" · 买家打开时按全店公开的日常记录加载(一格一条),这里只显示版式"_qs;
    else if (m_remote)
        m_foot = QStringLiteral("远程分类 · 买家打开时才按当前条件载入视频,这里先用灰块示意");
    else if (m_counts.all == 0)
        m_foot.clear();
    else if (m_rest < 1)
        m_foot = u"共 "_qs + QString::number(m_shown.size()) + u" 张"_qs;
    else
        m_foot = u"另有 "_qs + QString::number(m_rest) + u" 张"_qs;
}

bool PcVideoWall::tapped(const QString &tag, const Node &, const QPointF &)
{
    if (const int i = pcPetTabIndex(tag); i >= 0 && i < 3) {
        splash(tag);
        // Tapping the active tab keeps an expanded list as it is; another tab starts again from
        // the configured limit.
        if (videowall_impl::kKeys[i] != m_active) {
            m_chosen = videowall_impl::kKeys[i];
            m_expanded = 0;
            resolveShown();
        }
        refresh();
        return true;
    }
    if (tag == u"vw-more") {
        splash(tag);
        // Counted from the items now shown and not from m_expanded, which is 0 until the list has
        // been expanded.
        m_expanded = int(m_shown.size()) + 6;
        resolveShown();
        refresh();
        return true;
    }
    return false;
}

NodeP PcVideoWall::buildTree(const ojson::Map &, const PcScope &scope, qreal width)
{
    PcModuleShellParams params = pcPetShellParams(m_shellModule, qint64(m_counts.all));
    params.status = loadStatus();
    return pcPetShell(params, scope, [this, params](const PcScope &inner, std::optional<qreal> w) {
        const qreal bodyW = w.value_or(343);
        std::vector<NodeP> parts;
        // The tabs need both kinds of media; with one kind, a tab would either repeat the full
        // list or have nothing to show.
        if (m_counts.video >= 1 && m_counts.photo >= 1) {
            parts.push_back(tabs(inner));
            parts.push_back(gapNode(0, 14));
        }
        const bool more = m_rest >= 1 && !m_linked;
        std::vector<NodeP> body;
        if (m_structural) {
            const VwPlaceholder ph = VwPlaceholder::of(m_config);
            if (ph.featured)
                body.push_back(frame(true, false, ph.videoLook, ph.label, {}, {}, inner));
            std::vector<NodeP> cells;
            for (int i = 0; i < ph.count; ++i)
                cells.push_back(frame(false, false, ph.videoLook, ph.label, {}, {}, inner));
            if (!cells.empty()) {
                if (!body.empty())
                    body.push_back(gapNode(0, 12));
                body.push_back(grid(std::move(cells)));
            }
        } else if (!m_shown.isEmpty()) {
            const bool hero = m_config.featuredFirst;
            auto nameOf = [](const storefront::ModuleMediaItem &m) { return m.petName.isEmpty() ? u"宠舍日常"_qs : m.petName; };
            if (hero) {
                const storefront::ModuleMediaItem &m = m_shown.front();
                body.push_back(frame(true, true, m.type == u"video", storefront::resolveMediaLabel(m), nameOf(m), m.poster, inner));
            }
            std::vector<NodeP> cells;
            // Item 0 is already in the large frame, so the grid then starts at 1. A single item
            // leaves `cells` empty, and neither the grid nor its gap is added.
            for (qsizetype i = hero ? 1 : 0; i < m_shown.size(); ++i) {
                const storefront::ModuleMediaItem &m = m_shown.at(i);
                QString label = u"照片"_qs;
                if (m.type == u"video") {
                    // A video whose duration formats to an empty text is labelled with the plain
                    // word for video, so the caption is not left blank.
                    label = storefront::formatMediaDuration(m.duration);
                    if (label.isEmpty())
                        label = QStringLiteral("视频");
                }
                cells.push_back(frame(false, false, m.type == u"video", label, nameOf(m), m.poster, inner));
            }
            if (!cells.empty()) {
                if (!body.empty())
                    body.push_back(gapNode(0, 12));
                body.push_back(grid(std::move(cells)));
            }
        } else {
            PcModuleStateParams s = pcPetEmptyState(params, u"还没有可展示的影像"_qs, u"在下方「添加一项」里挑崽崽;挑过的崽崽有照片或视频,这里才会出现。"_qs, u"去挑崽崽"_qs);
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("vw-empty");
            body.push_back(empty);
        }
        NodeP content = column(body, 0, Align::Stretch);
        content->tag = QStringLiteral("vw-content");
        parts.push_back(content);
        // The button takes the footer's place. The text with the remaining count is therefore seen
        // only when m_linked has ruled the button out.
        if (more) {
            NodeP label = textNode(QStringLiteral("展开更多"), pcSansStyle(inner.palette.accent, 13, 1.4), 1, false);
            NodeP col = column({label}, 0, Align::Start);
            col->main = Align::Center;
            col->height = 44;
            NodeP b = box(col);
            b->hug = true;
            b->padding = QMarginsF(20, 0, 20, 0);
            b->hitRegion = true;
            b->tag = QStringLiteral("vw-more");
            parts.push_back(gapNode(0, 14));
            parts.push_back(row({filler(), b, filler()}, 0, Align::Start));
        } else if (!m_foot.isEmpty()) {
            NodeP foot = textNode(m_foot, pcSansStyle(inner.palette.muted, 11, 1.5), 1, false);
            foot->textAlign = Qt::AlignRight;
            foot->tag = QStringLiteral("foot");
            parts.push_back(gapNode(0, 10));
            parts.push_back(foot);
        }
        return column(parts, 0, Align::Stretch);
    }, width);
}

NodeP PcVideoWall::tabs(const PcScope &scope) const
{
    const QString labels[3] = {u"全部"_qs, u"视频"_qs, u"照片"_qs};
    const qsizetype counts[3] = {m_counts.all, m_counts.video, m_counts.photo};
    std::vector<NodeP> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(pcPetTab(labels[i], QString::number(counts[i]), videowall_impl::kKeys[i] == m_active, scope, pcPetTabTag(i)));
    NodeP r = pcPetTabRow(std::move(items), 18, 18);
    r->tag = QStringLiteral("vw-tabs");
    return r;
}

// The layers go from back to front: picture, play mark, caption. The structural frames pass no url
// and no name, so they show the track colour with a label and, in the video look, the mark.
// `typeIcon` is true just for the large frame of a real item.
NodeP PcVideoWall::frame(bool hero, bool typeIcon, bool video, const QString &label, const QString &name, const QString &url,
                         const PcScope &scope) const
{
    const QColor on = scope.palette.onMedia;
    std::vector<std::pair<NodeP, Node::Place>> layers;
    if (!url.isEmpty())
        layers.push_back({picture(url), Node::Place{.fill = true}});
    if (video) {
        NodeP play = videowall_impl::playMark(scope.palette.accent);
        layers.push_back({column({filler(), row({filler(), play, filler()}, 0, Align::Start), filler()}, 0, Align::Stretch), Node::Place{.fill = true}});
    }
    std::vector<NodeP> cap;
    if (!name.isEmpty()) {
        NodeP n = textNode(name, hero ? pcSerifStyle(on, 15, 1.4, std::nullopt, 600) : pcSansStyle(on, 12, 1.4, std::nullopt, 500), 1, false);
        // The name takes the free width and pushes the icon and label to the right edge; without a
        // name they start at the left.
        n->flex = 1;
        n->tag = QStringLiteral("vw-name");
        cap.push_back(n);
        cap.push_back(gapNode(8, 0));
    }
    if (typeIcon) {
        // The icon goes by the label's text and not by `video`: exactly "照片" gives the picture,
        // anything else the camera. Changing that wording changes the icon.
        cap.push_back(pcGlyph(label == u"照片" ? 0xE3F4 : 0xE04B, 12, on)); // picture / video camera
        cap.push_back(gapNode(4, 0));
    }
    NodeP l = textNode(label, pcSansStyle(on, 10, 1.4), 1, false);
    l->tag = QStringLiteral("vw-label");
    cap.push_back(l);
    NodeP capRow = row(cap, 0, Align::End);
    NodeP shade = custom(0, 0, [](QPainter &p, const QRectF &r) {
        QLinearGradient g(r.bottomLeft(), r.topLeft());
        QColor c(0x1A, 0x1A, 0x1A);
        c.setAlphaF(0.55f);
        g.setColorAt(0, c);
        // The upper stop is the same colour at zero alpha, so the shade fades out without changing
        // its tint.
        c.setAlphaF(0);
        g.setColorAt(1, c);
        p.fillRect(r, g);
    });
    // Drops the zero size given to custom(), so that the shade can fill the caption's area.
    shade->width.reset();
    shade->height.reset();
    NodeP capBox = box(capRow);
    // The larger top padding, 28 or 24 px, leaves the shade room to fade out above the text.
    capBox->padding = hero ? QMarginsF(12, 28, 12, 10) : QMarginsF(10, 24, 10, 8);
    NodeP caption = stack({{shade, Node::Place{.fill = true}}, {capBox, Node::Place{.fill = true}}});
    layers.push_back({caption, Node::Place{0, std::nullopt, 0, 0}});
    NodeP f = stack(layers);
    // At a width of 343 px the large frame is 257.25 px high; tiles are square.
    f->aspect = hero ? 4.0 / 3.0 : 1.0;
    f->fill = scope.tokens.track;
    f->radius = 6;
    f->clip = true;
    f->tag = hero ? QStringLiteral("vw-hero") : QStringLiteral("vw-tile");
    return f;
}

NodeP PcVideoWall::grid(std::vector<NodeP> cells) const
{
    std::vector<NodeP> rows;
    for (size_t i = 0; i < cells.size(); i += 2) {
        NodeP a = cells[i];
        a->flex = 1;
        // An odd last cell gets an empty partner of equal flex, which keeps it at half width. Five
        // cells make three rows, and at 343 px each column is (343 - 12) / 2 = 165.5 px wide.
        NodeP b = i + 1 < cells.size() ? cells[i + 1] : box();
        b->flex = 1;
        rows.push_back(row({a, b}, 12, Align::Start));
    }
    NodeP g = column(rows, 12, Align::Stretch);
    g->tag = QStringLiteral("vw-grid");
    return g;
}

} // namespace pc
