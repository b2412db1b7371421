/*
 * Turns the module's list into comparison groups and draws the chosen one inside the pet shell.
 * inputsChanged() builds the groups and the shell's copy of the module, which buildTree() then
 * reads to draw either a draggable comparison, a single photo or an empty state. A tap on a
 * segment goes through select(), which resets the divider and runs inputsChanged() again. A drag
 * on the handle goes through dragDivider(), which needs the frame width that compare() noted when
 * it last built the tree.
 */
#include "desktop/features/storefront/pets/pc_magic_record.h"

#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QPainter>
#include <QVariantAnimation>

namespace pc {

namespace record_impl {

const QColor kHandleIconColor(0xA8, 0x84, 0x3A);
const QString kSegPrefix = QStringLiteral("mr-seg-");

// False for none, false, 0 and the empty text.
bool truthy(const ojson::Value &v)
{
    if (v.isNull())
        return false;
    if (v.isBool())
        return v.toBool();
    if (v.isNumber())
        return v.toDouble() != 0;
    if (v.isString())
        return !v.toString().isEmpty();
    // What remains, such as a list or a map, counts as true even when it is empty.
    return true;
}

// The picture alone decides whether a side exists: a url that is missing, not a text or only
// spaces gives no point, even if labels were filled in. Empty labels are fine and are left out
// when drawn.
std::optional<MrPoint> manualPoint(const ojson::Value &image, const ojson::Value &label, const ojson::Value &sub)
{
    if (!image.isString())
        return std::nullopt;
    const QString url = text::trim(image.toString());
    if (url.isEmpty())
        return std::nullopt;
    return MrPoint{url, storefront::toText(label), storefront::toText(sub)};
}

// Groups from records show the age as the upper label and the date as the lower one.
MrPoint fromComparePoint(const storefront::ComparePoint &p)
{
    return MrPoint{p.photo, p.ageText, p.dateText};
}

// An empty url still gives a node, so callers can set size, fill and tag on the result without a
// check.
NodeP photo(const QString &url)
{
    return url.isEmpty() ? box() : picture(url);
}

} // namespace record_impl

// Rebuilds record-shaped maps from the flat keys of a group, so that resolveComparePair() can pick
// from them as from real records. The sub label becomes the date and the label becomes the event
// name, so swapping the two would put the wrong text under the photo.
ojson::List mrSnapshotRecords(const ojson::Map &group)
{
    ojson::List out;
    for (const char *side : {"before", "after"}) {
        const QString s = QString::fromLatin1(side);
        const ojson::Value image = group.value(s + u"Image"_qs);
        if (!image.isString() || text::trim(image.toString()).isEmpty())
            continue;
        // The id keys don't follow the side-plus-suffix pattern of the other keys, such as
        // "before" + "Image", so they are chosen by hand.
        const QString idKey = s == u"before" ? u"recordBeforeId"_qs : u"recordAfterId"_qs;
        out.append(ojson::Map{{u"id"_qs, group.value(idKey)},
                              {u"photos"_qs, ojson::List{text::trim(image.toString())}},
                              {u"event_date"_qs, storefront::toText(group.value(s + u"SubLabel"_qs))},
                              {u"event_name"_qs, storefront::toText(group.value(s + u"Label"_qs))}});
    }
    return out;
}

// A group takes one of two paths. "auto" with a usable cat id resolves a pair from the snapshot;
// everything else, including "auto" with an id of 0 or an empty text, uses the uploaded pictures.
// A value that is no map is read as an empty group and ends with mode "none".
MrItem buildMrItem(const ojson::Value &value)
{
    using storefront::toText;
    const ojson::Map group = value.isMap() ? value.toMap() : ojson::Map();
    const ojson::Value catV = group.value(QStringLiteral("cat"));
    const ojson::Map cat = catV.isMap() ? catV.toMap() : ojson::Map();
    MrItem item;
    item.name = toText(cat.value(QStringLiteral("name")));
    // The label names the group's segment in the switch: the cat's name, else the text of the
    // earlier side, else a fixed word, so a segment is never blank.
    item.label = !item.name.isEmpty() ? item.name : toText(group.value(QStringLiteral("beforeLabel")));
    if (item.label.isEmpty())
        item.label = QStringLiteral("对比");
    item.id = cat.value(QStringLiteral("id"));
    if (toText(group.value(QStringLiteral("mode"))) == u"auto" && record_impl::truthy(item.id)) {
        const ojson::Map options{{u"beforeId"_qs, group.value(u"recordBeforeId"_qs)},
                                 {u"afterId"_qs, group.value(u"recordAfterId"_qs)},
                                 {u"indexStart"_qs, group.value(u"recordIndexStart"_qs)},
                                 {u"indexEnd"_qs, group.value(u"recordIndexEnd"_qs)},
                                 {u"birthday"_qs, cat.value(u"birthday"_qs)}};
        const storefront::ComparePair pair = storefront::resolveComparePair(mrSnapshotRecords(group), options);
        item.fromRecords = true;
        // The resolver decides the mode here, and either point may stay unset, which is why the
        // drawing code tests both before use.
        item.mode = pair.mode;
        item.soleFirst = pair.soleFirst;
        if (pair.before)
            item.before = record_impl::fromComparePoint(*pair.before);
        if (pair.after)
            item.after = record_impl::fromComparePoint(*pair.after);
        return item;
    }
    const std::optional<MrPoint> before = record_impl::manualPoint(group.value(u"beforeImage"_qs), group.value(u"beforeLabel"_qs),
                                                                   group.value(u"beforeSubLabel"_qs));
    const std::optional<MrPoint> after = record_impl::manualPoint(group.value(u"afterImage"_qs), group.value(u"afterLabel"_qs),
                                                                  group.value(u"afterSubLabel"_qs));
    if (before && after) {
        item.mode = QStringLiteral("compare");
        item.before = before;
        item.after = after;
    } else if (before || after) {
        item.mode = QStringLiteral("single");
        // A lone picture goes into `before` whichever side it was uploaded for, because single()
        // reads only that point.
        item.before = before ? before : after;
    }
    // With no picture on either side the mode is still "none", and inputsChanged() drops the
    // group.
    return item;
}

// The animation carries only the progress from 0 to 1; segGround() turns it into one value per
// segment, so a single animation serves both the arriving and the leaving ground.
PcMagicRecord::PcMagicRecord(QObject *parent) : PcLiveModule(parent), m_segAnim(new QVariantAnimation(this))
{
    m_segAnim->setStartValue(0.0);
    m_segAnim->setEndValue(1.0);
    connect(m_segAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_segT = v.toReal();
        refresh();
    });
}

// Going from segment 0 to segment 2 at progress 0.3, segment 2 gets 0.3, segment 0 gets 0.7 and
// the others 0. At rest the progress is 1, so the chosen segment is full and a segment left behind
// has faded to 0.
qreal PcMagicRecord::segGround(int i) const
{
    // The stored index can outlive the list it was chosen from. If the module now holds fewer
    // groups, the first one counts as chosen; shown(), select() and seg() use the same fallback
    // and must agree with it.
    const int chosen = m_selected >= 0 && m_selected < int(m_items.size()) ? m_selected : 0;
    if (i == chosen)
        return m_segT;
    return i == m_segFrom ? 1 - m_segT : 0;
}

// The pointer leads into m_items, so it is good only until inputsChanged() clears and refills that
// vector.
const MrItem *PcMagicRecord::shown() const
{
    if (m_items.empty())
        return nullptr;
    return &m_items[size_t(m_selected >= 0 && m_selected < int(m_items.size()) ? m_selected : 0)];
}

// Uploaded pictures never open anything, even when the group also names a cat.
bool PcMagicRecord::canOpen(const MrItem &item) const
{
    return item.fromRecords && record_impl::truthy(item.id);
}

// The groups come first because the header step below asks shown() for the current one. Indices
// count the kept groups, not the entries of the list: of three entries with an empty second one,
// the third becomes segment 1.
void PcMagicRecord::inputsChanged()
{
    const ojson::Map &mod = module();
    m_items.clear();
    const ojson::Value list = mod.value(QStringLiteral("list"));
    if (list.isList())
        for (const ojson::Value &g : list.toList()) {
            MrItem item = buildMrItem(g);
            if (item.mode != u"none")
                m_items.push_back(std::move(item));
        }
    m_shellModule = mod;
    const MrItem *item = shown();
    const ojson::Map object = pcObjectOf(mod);
    const storefront::HeaderAction action =
        storefront::resolveModuleHeader(object, storefront::toText(mod.value(QStringLiteral("key")))).action;
    // The action loses its text only when it has nowhere to go: no link, no link type, and a group
    // that can't open a record. One of these is enough to keep it.
    if (!action.text.isEmpty() && action.link.isEmpty() && action.linkType.isEmpty() && !(item && canOpen(*item))) {
        // A copy, so the designer's map is never written: the frame's header shows no action.
        m_shellModule = pcWithHeaderAction(mod, pcActionWithText(action, QString()));
    }
}

// Stores the index as given; tapped() checks the range beforehand, and readers fall back to the
// first group. Choosing the current group again skips the fade but still centres the divider.
void PcMagicRecord::select(int index)
{
    // Taken before m_selected changes, since this is the segment whose ground has to fade out.
    const int before = m_selected >= 0 && m_selected < int(m_items.size()) ? m_selected : 0;
    // Ends a running fade and sets the resting values first, so that a choice without animation is
    // drawn complete at once.
    m_segAnim->stop();
    m_segT = 1;
    m_segFrom = -1;
    const int ms = animationMs(AT::d(200));
    if (index != before && ms > 0) {
        m_segFrom = before;
        m_segT = 0;
        m_segAnim->setDuration(ms);
        m_segAnim->start();
    }
    m_selected = index;
    m_split = 0.5;
    inputsChanged(); // the header's action follows the group shown
    refresh();
}

void PcMagicRecord::dragDivider(qreal dx)
{
    if (m_frameWidth <= 0)
        return;
    m_split = std::clamp<qreal>(m_split + dx / m_frameWidth, 0, 1);
    refresh();
}

// The index is read back from the tag that seg() wrote: "mr-seg-2" gives 2. A tag that doesn't
// parse, or an index beyond the current groups, is left unhandled and changes nothing.
bool PcMagicRecord::tapped(const QString &tag, const Node &, const QPointF &)
{
    if (!tag.startsWith(record_impl::kSegPrefix))
        return false;
    bool ok = false;
    const int i = tag.mid(record_impl::kSegPrefix.size()).toInt(&ok);
    if (!ok || i < 0 || i >= int(m_items.size()))
        return false;
    splash(tag);
    select(i);
    return true;
}

// Only the handle strip starts a drag; a press elsewhere on the photos leaves the divider where it
// is.
bool PcMagicRecord::dragStarts(const QString &tag, const QPointF &)
{
    return tag == u"mr-handle";
}

void PcMagicRecord::dragMoves(const QPointF &delta)
{
    dragDivider(delta.x());
}

std::optional<Qt::CursorShape> PcMagicRecord::cursorFor(const QString &tag) const
{
    if (tag == u"mr-handle")
        return Qt::SizeHorCursor;
    return std::nullopt;
}

// Draws from m_shellModule instead of the map passed in, because only that copy has the header
// action blanked when needed. The item count is that of the kept groups, so a list of groups
// without pictures counts as empty.
NodeP PcMagicRecord::buildTree(const ojson::Map &, const PcScope &scope, qreal width)
{
    PcModuleShellParams params = pcPetShellParams(m_shellModule, qint64(m_items.size()), u"compare"_qs, qint64(106), qint64(216));
    params.status = loadStatus();
    return pcPetShell(params, scope, [this, params](const PcScope &inner, std::optional<qreal> w) {
        // The shell may give no width; 343 then stands in, as compare() needs a number to work out
        // its frame.
        const qreal bodyW = w.value_or(343);
        const MrItem *item = shown();
        std::vector<NodeP> parts;
        // With several groups the segments carry the names. A lone group has no switch, so its
        // cat's name, if known, is written above the photos instead.
        if (m_items.size() > 1) {
            parts.push_back(seg(inner));
            parts.push_back(gapNode(0, 12));
        } else if (item && !item->name.isEmpty()) {
            NodeP name = textNode(item->name, pcSansStyle(inner.palette.muted, 12, 1.5), 1, false);
            name->tag = QStringLiteral("mr-name");
            parts.push_back(name);
            parts.push_back(gapNode(0, 8));
        }
        // Reached with no groups once loading has settled; while the status is idle, loading or
        // error, pcPetShell() replaces this body with its own state box.
        if (!item) {
            PcModuleStateParams s = pcPetEmptyState(params, u"还没有可对比的照片"_qs, u"选一只宠物并挑两条带照片的公开记录,或改成手动上传两张图。"_qs, u"去挑记录"_qs);
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("mr-empty");
            parts.push_back(empty);
        } else if (item->mode == u"compare") {
            parts.push_back(compare(*item, inner, bodyW));
        } else {
            parts.push_back(single(*item, inner));
        }
        return column(parts, 0, Align::Stretch);
    }, width);
}

// Each segment is two boxes: the outer one takes the tap and an equal share of the width, the
// inner one carries the fading ground.
NodeP PcMagicRecord::seg(const PcScope &scope) const
{
    const int chosen = m_selected >= 0 && m_selected < int(m_items.size()) ? m_selected : 0;
    std::vector<NodeP> items;
    for (int i = 0; i < int(m_items.size()); ++i) {
        const bool on = i == chosen;
        NodeP label = textNode(m_items[size_t(i)].label,
                               pcSansStyle(on ? scope.palette.ink : scope.palette.muted, 12, 1.4, std::nullopt, on ? 500 : 400), 1, false);
        label->textAlign = Qt::AlignHCenter;
        label->tag = QStringLiteral("seg-label");
        NodeP inner = column({label}, 0, Align::Stretch);
        inner->main = Align::Center;
        inner->height = 40;
        inner->padding = QMarginsF(6, 0, 6, 0);
        // The ground lies over the press splash, which tints the region around it.
        NodeP g = box(inner);
        g->tag = QStringLiteral("mr-seg-ground");
        g->radius = 6;
        if (const qreal ground = segGround(i); ground > 0) {
            QColor fill = scope.tokens.raised;
            // Scales the colour's own alpha instead of replacing it: a raised colour with alpha
            // 0.5 at ground 0.4 is drawn at 0.2.
            fill.setAlphaF(float(fill.alphaF() * ground));
            g->fill = fill;
        }
        NodeP b = box(g);
        b->hitRegion = true;
        b->tag = record_impl::kSegPrefix + QString::number(i);
        b->radius = 6;
        b->flex = 1;
        items.push_back(b);
    }
    NodeP b = box(row(items, 3, Align::Start));
    b->fill = scope.tokens.track;
    b->radius = 8;
    b->padding = QMarginsF(3, 3, 3, 3);
    b->tag = QStringLiteral("mr-seg");
    return b;
}

// Stacks both photos at the same size and reveals the earlier one up to the divider. Everything
// that moves during a drag is placed from `cut`, so a new split only needs a rebuilt tree.
NodeP PcMagicRecord::compare(const MrItem &item, const PcScope &scope, qreal width) const
{
    auto side = [&](const std::optional<MrPoint> &p, Qt::Alignment align) {
        std::vector<NodeP> lines;
        if (p && !p->label.isEmpty()) {
            NodeP t = textNode(p->label, pcSansStyle(scope.palette.ink, 13, 1.5, std::nullopt, 500), 1, false);
            t->textAlign = align;
            t->tag = QStringLiteral("mr-label");
            lines.push_back(t);
        }
        if (p && !p->subLabel.isEmpty()) {
            NodeP t = textNode(p->subLabel, pcSansStyle(scope.palette.muted, 11, 1.6), 1, false);
            t->textAlign = align;
            t->tag = QStringLiteral("mr-sublabel");
            lines.push_back(t);
        }
        // A side without texts still yields a column with flex 1, so the other side keeps to its
        // own half.
        NodeP c = column(lines, 0, Align::Stretch);
        c->flex = 1;
        return c;
    };
    NodeP labels = row({side(item.before, Qt::AlignLeft), side(item.after, Qt::AlignRight)}, 0, Align::Start);
    labels->tag = QStringLiteral("mr-labels");

    // The frame is as wide as the module: a drag turns pixels into a share of it.
    m_frameWidth = width;
    // The frame is 4:5, so a width of 343 gives a height of 428.75; with the split at 0.5 the cut
    // lies at 171.5.
    const qreal h = width / 0.8;
    const qreal cut = width * m_split;
    NodeP after = record_impl::photo(item.after ? item.after->image : QString());
    NodeP beforePhoto = record_impl::photo(item.before ? item.before->image : QString());
    // The earlier photo keeps the full frame size inside a clip only as wide as the cut. Sizing
    // the photo itself to the cut would squeeze or shift it, and the two pictures would no longer
    // line up.
    beforePhoto->width = width;
    beforePhoto->height = h;
    NodeP beforeClip = stack({{beforePhoto, Node::Place{0, 0, std::nullopt, std::nullopt}}});
    beforeClip->width = cut;
    beforeClip->height = h;
    beforeClip->clip = true;
    beforeClip->tag = QStringLiteral("mr-before");
    NodeP divider = box();
    divider->width = 2;
    divider->height = h;
    divider->fill = QColor(Qt::white);
    divider->tag = QStringLiteral("mr-divider");
    NodeP knob = custom(44, 44, [](QPainter &p, const QRectF &r) {
        QColor shadow(0x1A, 0x1A, 0x1A);
        shadow.setAlphaF(0.18f);
        kit::paintShadow(p, r, r.width() / 2, shadow, QPointF(0, 2), 8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(r);
    });
    // The 16 px icon sits in the middle of the 44 px knob: (44 - 16) / 2 = 14.
    NodeP knobIcon = stack({{knob, Node::Place{.fill = true}},
                            {pcGlyph(0xE915, 16, record_impl::kHandleIconColor), Node::Place{14, 14, std::nullopt, std::nullopt}}});
    knobIcon->width = 44;
    knobIcon->height = 44;
    // Centres the knob in the 60 px strip: (60 - 44) / 2 = 8 from its left edge, and halfway down
    // the frame.
    NodeP handle = stack({{knobIcon, Node::Place{8, (h - 44) / 2, std::nullopt, std::nullopt}}});
    // The strip that can be grabbed is 60 px wide and as tall as the frame, since the 2 px divider
    // alone would be hard to hit.
    handle->width = 60;
    handle->height = h;
    handle->hitRegion = true;
    handle->tag = QStringLiteral("mr-handle");
    // The order is the drawing order: later photo, clipped earlier photo, divider, handle. Divider
    // and handle are shifted left by half their widths to centre on the cut; at 171.5 they start
    // at 170.5 and 141.5. Near an edge the handle reaches past the frame, which clips it.
    NodeP frame = stack({{after, Node::Place{.fill = true}},
                         {beforeClip, Node::Place{0, 0, std::nullopt, std::nullopt}},
                         {divider, Node::Place{cut - 1, 0, std::nullopt, std::nullopt}},
                         {handle, Node::Place{cut - 30, 0, std::nullopt, std::nullopt}}});
    frame->height = h;
    frame->fill = scope.tokens.track;
    frame->radius = 6;
    frame->clip = true;
    frame->tag = QStringLiteral("mr-frame");

    std::vector<NodeP> parts{labels, gapNode(0, 10), frame, gapNode(0, 10), hint(item, scope)};
    if (canOpen(item)) {
        NodeP t = textNode(QStringLiteral("查看成长记录"), pcSansStyle(scope.palette.ink, 13, 1.5), 1, false);
        t->flex = 1;
        NodeP r = row({t, pcChevron(16, scope.palette.accent)}, 0, Align::Center);
        r->minHeight = 44;
        r->tag = QStringLiteral("mr-row");
        parts.push_back(gapNode(0, 14));
        parts.push_back(r);
    }
    NodeP c = column(parts, 0, Align::Stretch);
    c->tag = QStringLiteral("mr-compare");
    return c;
}

NodeP PcMagicRecord::hint(const MrItem &item, const PcScope &scope) const
{
    NodeP source = textNode(item.fromRecords ? QStringLiteral("两条公开记录") : QStringLiteral("两张对比图"),
                            pcSansStyle(scope.palette.muted, 11, 1.6), 1, false);
    // Takes up the free width and so pushes the drag hint to the right end of the row.
    source->flex = 1;
    source->tag = QStringLiteral("mr-source");
    NodeP r = row({pcGlyph(0xE3F4, 13, scope.palette.muted), gapNode(5, 0), source,
                   textNode(QStringLiteral("左右拖动比较"), pcSansStyle(scope.palette.muted, 11, 1.6), 1, false)},
                  0, Align::Center);
    r->tag = QStringLiteral("mr-hint");
    return r;
}

// Draws one photo at 4:3 with its texts below. It reads only `before`, where buildMrItem() puts a
// lone uploaded picture; without that point an empty box on the track colour remains.
NodeP PcMagicRecord::single(const MrItem &item, const PcScope &scope) const
{
    NodeP photo = record_impl::photo(item.before ? item.before->image : QString());
    photo->aspect = 4.0 / 3.0;
    photo->fill = scope.tokens.track;
    photo->radius = 6;
    photo->clip = true;
    photo->tag = QStringLiteral("mr-photo");
    QString desc;
    if (item.before) {
        if (!item.fromRecords) {
            desc = item.before->subLabel;
        } else {
            // A record's line ends with a note on its source, preceded by the date and a dot when
            // there is a date. An uploaded picture shows just its own sub label.
            desc = item.soleFirst ? QStringLiteral("第一条公开记录") : QStringLiteral("公开记录");
            if (!item.before->subLabel.isEmpty())
                desc = item.before->subLabel + u" · "_qs + desc;
        }
    }
    std::vector<NodeP> lines;
    if (item.before && !item.before->label.isEmpty()) {
        NodeP t = textNode(item.before->label, pcSansStyle(scope.palette.ink, 13, 1.5, std::nullopt, 500), 1, false);
        t->tag = QStringLiteral("mr-label");
        lines.push_back(t);
    }
    if (!desc.isEmpty()) {
        NodeP t = textNode(desc, pcSansStyle(scope.palette.muted, 11, 1.6), 1, false);
        t->tag = QStringLiteral("mr-desc");
        lines.push_back(t);
    }
    NodeP col = column(lines, 0, Align::Stretch);
    col->flex = 1;
    std::vector<NodeP> r{col};
    if (canOpen(item)) {
        r.push_back(gapNode(8, 0));
        r.push_back(row({textNode(QStringLiteral("查看记录"), pcSansStyle(scope.palette.accent, 12, 1.4), 1, false),
                         pcChevron(16, scope.palette.accent)},
                        0, Align::Center));
    }
    // Align::End sets the link level with the bottom of the texts when those take two lines.
    NodeP c = column({photo, gapNode(0, 12), row(r, 0, Align::End)}, 0, Align::Stretch);
    c->tag = QStringLiteral("mr-single");
    return c;
}

} // namespace pc
