#include "desktop/features/storefront/renderer/pc_sell_modules.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_tabular_text.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/kit/paint/pc_dashed_line_painter.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/modules/decor_care.h"
#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QPainter>

namespace pc {

namespace sell_impl {

constexpr char32_t kLockGlyph = 0xE897;  // lock
constexpr char32_t kFoodGlyph = 0xE91D;  // pets

QColor css(const QString &text, const QColor &fallback)
{
    return storefront::pcParseCssColor(text).value_or(fallback);
}

NodeP centredRow(std::vector<NodeP> children)
{
    children.insert(children.begin(), filler());
    children.push_back(filler());
    return column({filler(), row(std::move(children), 0, Align::Center), filler()}, 0, Align::Stretch);
}

// A vertical dashed line: 3-px dashes every 6 px, the last cut at the bottom.
NodeP vDash(const QColor &color, qreal height)
{
    NodeP n = custom(1, height, [color](QPainter &p, const QRectF &r) {
        p.save();
        p.setPen(QPen(color, 1, Qt::SolidLine, Qt::FlatCap));
        const qreal x = r.left() + 0.5;
        for (qreal y = 0; y < r.height(); y += 6)
            p.drawLine(QPointF(x, r.top() + y), QPointF(x, r.top() + std::min<qreal>(y + 3, r.height())));
        p.restore();
    });
    n->tag = QStringLiteral("coupon-divider");
    return n;
}

NodeP dashedRule(const QColor &line)
{
    NodeP rule = custom(0, 1, [line](QPainter &p, const QRectF &r) {
        p.save();
        p.translate(r.topLeft());
        PcDashedLinePainter{line, 1, 4, 3}.paint(p, r.size());
        p.restore();
    });
    rule->width.reset();
    return rule;
}

// A sideways rail of cards 10 px apart, the last followed by the inset (none when it is 0).
NodeP cardRail(std::vector<NodeP> cards, qreal inset)
{
    std::vector<NodeP> railed;
    for (NodeP &c : cards) {
        if (!railed.empty())
            railed.push_back(gapNode(10, 0));
        railed.push_back(std::move(c));
    }
    railed.push_back(gapNode(inset, 0));
    NodeP rail = row(std::move(railed), 0, Align::Start);
    rail->overflows = true;
    rail->tag = kPcRailTag;
    return rail;
}

struct Look {
    QColor background, border, main, sub, divider;
};

Look lookOf(const storefront::PromoCoupon &c, const storefront::CouponsColors &k)
{
    if (c.state == u"owned")
        return {css(k.owned.bg, QColor(0x21, 0x20, 0x1B)), Qt::transparent, css(k.owned.ink, QColor(0xF2, 0xF1, 0xEC)),
                css(k.owned.muted, QColor(0xC9, 0xC6, 0xBC)), css(k.owned.dash, QColor(0x5C, 0x5B, 0x57))};
    if (c.state == u"claimed" || c.state == u"gone")
        return {css(k.dimBg, QColor(0xED, 0xEC, 0xE8)), Qt::transparent, css(k.dimInk, QColor(0x1A, 0x1A, 0x1A)),
                css(k.muted, QColor(0x6F, 0x6E, 0x6A)), css(k.dash, QColor(0xD6, 0xD5, 0xCF))};
    return {css(k.card, Qt::white), css(k.line, QColor(0xE4, 0xE3, 0xDE)), css(k.ink, QColor(0x1A, 0x1A, 0x1A)),
            css(k.muted, QColor(0x6F, 0x6E, 0x6A)), css(k.dash, QColor(0xD6, 0xD5, 0xCF))};
}

NodeP face(const storefront::PromoCoupon &c, const QColor &color, qreal size)
{
    const storefront::CouponFace f = storefront::couponFace(c);
    std::vector<std::pair<QString, TextStyle>> spans;
    if (!f.prefix.isEmpty())
        spans.push_back({f.prefix, pcSerifStyle(color, 13, 1.25, 0, 700)});
    spans.push_back({f.amount, pcSerifStyle(color, size, 1.25, 0, 700)});
    if (!f.suffix.isEmpty())
        spans.push_back({f.suffix, pcSerifStyle(color, 13, 1.25, 0, 700)});
    NodeP n = spansNode(std::move(spans));
    n->cut = true; // a face wider than its room is cut at the edge, without "…"
    n->tag = QStringLiteral("coupon-face");
    return n;
}

QString cardKey(const storefront::PromoCoupon &c, int index)
{
    return QStringLiteral("coupon_") + (c.key.isEmpty() ? QStringLiteral("sample") + QString::number(index) : c.key);
}

NodeP listCard(const storefront::PromoCoupon &c, const storefront::CouponsColors &k, qint64 now, int index)
{
    const Look l = lookOf(c, k);
    NodeP cond = textNode(storefront::couponCondText(c), pcSansStyle(l.sub, 11, 16.0 / 11), 1, false);
    cond->textAlign = Qt::AlignHCenter;
    NodeP faceCol = box(column({filler(), row({filler(), face(c, l.main, 26), filler()}, 0, Align::Center), cond, filler()}, 0,
                               Align::Center));
    faceCol->width = 94;
    const QString first = c.name.isEmpty() ? storefront::couponRuleText(c) : c.name;
    const QString second = c.state == u"owned" ? (c.note.isEmpty() ? QStringLiteral("已经放进券包") : c.note)
                                               : storefront::couponExpiryText(c, now);
    std::vector<NodeP> lines{textNode(first, pcSansStyle(l.main, 14, 20.0 / 14, std::nullopt, 500), 1, false)};
    lines.front()->tag = QStringLiteral("coupon-name");
    if (!second.isEmpty()) {
        NodeP s = textNode(second, pcSansStyle(l.sub, 12, 17.0 / 12), 1, false);
        s->margin = QMarginsF(0, 3, 0, 0);
        s->tag = QStringLiteral("coupon-second");
        lines.push_back(s);
    }
    NodeP middle = box(column({filler(), column(std::move(lines), 0, Align::Start), filler()}, 0, Align::Stretch));
    middle->padding = QMarginsF(12, 0, 12, 0);
    middle->flex = 1;
    NodeP action;
    if (c.state == u"claim") {
        NodeP label = textNode(storefront::couponActionText(QStringLiteral("claim")),
                               pcSansStyle(css(k.buttonInk, Qt::white), 13, 1.0), 1, false);
        action = box(column({filler(), label, filler()}, 0, Align::Center));
        action->height = 30;
        action->radius = 15;
        action->padding = QMarginsF(14, 0, 14, 0);
        action->fill = css(k.buttonBg, QColor(0x1A, 0x1A, 0x1A));
    } else {
        action = textNode(storefront::couponActionText(c.state), pcSansStyle(l.sub, 13), 1, false);
        action->margin = QMarginsF(8, 0, 8, 0);
    }
    action->tag = QStringLiteral("coupon-action");
    NodeP card = box(row({faceCol, vDash(l.divider, 52), middle, action, gapNode(12, 0)}, 0, Align::Center));
    card->height = 84;
    card->radius = 12;
    card->fill = l.background;
    card->borderColor = l.border;
    card->borderWidth = 1;
    card->tag = cardKey(c, index);
    return card;
}

NodeP rowCard(const storefront::PromoCoupon &c, const storefront::CouponsColors &k, int index)
{
    const Look l = lookOf(c, k);
    NodeP cond = textNode(storefront::couponCondText(c), pcSansStyle(l.sub, 12, 17.0 / 12), 1, false);
    NodeP facePart = box(column({filler(), face(c, l.main, 22), cond, filler()}, 0, Align::Start));
    facePart->padding = QMarginsF(14, 0, 0, 0);
    facePart->flex = 1;
    const bool claim = c.state == u"claim";
    NodeP label = textNode(storefront::couponActionText(c.state),
                           pcSansStyle(claim ? css(k.ink, QColor(0x1A, 0x1A, 0x1A)) : l.sub, 13, std::nullopt, std::nullopt, 500),
                           1, false);
    label->tag = QStringLiteral("coupon-action");
    NodeP action = box(centredRow({label}));
    action->width = 52;
    NodeP card = box(row({facePart, vDash(l.divider, 44), action}, 0, Align::Center));
    card->width = 156;
    card->height = 72;
    card->radius = 10;
    card->fill = l.background;
    card->borderColor = l.border;
    card->borderWidth = 1;
    card->tag = cardKey(c, index);
    return card;
}

} // namespace sell_impl

NodeP pcCoupons(const ojson::Value &module, const PcScope &scope)
{
    using namespace sell_impl;
    const ojson::Map o = storefront::_asObject(module);
    const ojson::Value list = module.isMap() ? module.toMap().value(QStringLiteral("list")) : ojson::Value();
    const storefront::CouponsView v = storefront::resolveCouponsView(o, list);
    const storefront::CouponsColors k = storefront::couponsColors(scope.style.toJson());
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    const std::optional<QList<QJsonObject>> records = scope.coupons ? std::optional(*scope.coupons) : std::nullopt;
    const storefront::CouponsPreview cards = storefront::couponsPreviewCards(v, records, now);
    bool hidden = false;
    QString note;
    if (v.pickEmpty) {
        hidden = true;
        note = QStringLiteral("还没挑券,买家看不到");
    } else if (!cards.sample && cards.cards.isEmpty()) {
        hidden = true;
        note = QStringLiteral("挑的券现在都领不了(停发或过期了),买家看不到");
    }
    const bool rowLayout = v.layout != u"list";
    const qreal inset = pcSpacingPx(v.spacing.inset);
    std::vector<NodeP> built;
    for (qsizetype i = 0; i < cards.cards.size(); ++i)
        built.push_back(rowLayout ? rowCard(cards.cards.at(i), k, int(i)) : listCard(cards.cards.at(i), k, now, int(i)));
    std::vector<NodeP> parts;
    if (pcHeaderVisible(v.header)) {
        PcModuleHeaderParams params;
        params.header = v.header;
        NodeP header = pcModuleHeader(params, scope);
        if (rowLayout)
            header->margin = QMarginsF(0, 0, inset, 0);
        parts.push_back(header);
    }
    if (!built.empty()) {
        if (rowLayout) {
            parts.push_back(cardRail(std::move(built), inset));
        } else {
            parts.push_back(column(std::move(built), 10, Align::Stretch));
        }
    }
    NodeP outer = box(column(std::move(parts), 0, Align::Stretch));
    outer->padding = QMarginsF(inset, pcSpacingPx(v.spacing.top), rowLayout ? 0 : inset, pcSpacingPx(v.spacing.bottom));
    outer->tag = QStringLiteral("coupons");
    NodeP drawn = outer;
    if (cards.sample) {
        NodeP hint = textNode(QStringLiteral("示意:买家看到的是店里现在能领的券"), pcSansStyle(scope.tokens.muted, 11, 1.5));
        hint->tag = QStringLiteral("coupons-sample-hint");
        NodeP foot = column({dashedRule(scope.tokens.line), gapNode(0, 6), hint, gapNode(0, 8)}, 0, Align::Stretch);
        foot->margin = QMarginsF(16, 0, 16, 0);
        drawn = column({outer, foot}, 0, Align::Stretch);
    }
    return pcBuyerHidden(hidden, note, true, drawn, scope);
}

NodeP pcParentFoods(const ojson::Value &module, const PcScope &scope)
{
    using namespace sell_impl;
    const ojson::Map o = storefront::_asObject(module);
    const storefront::ParentFoodsView v = storefront::resolveParentFoodsView(o);
    const storefront::PcPageTokens &t = scope.tokens;
    const storefront::ParentFoodsColors k = storefront::parentFoodsColors(scope.style.toJson());
    const QColor surface = css(k.surface, Qt::white), line = css(k.line, QColor(0xE4, 0xE3, 0xDE)),
                 ink = css(k.ink, QColor(0x1A, 0x1A, 0x1A)), muted = css(k.muted, QColor(0x6F, 0x6E, 0x6A)),
                 track = css(k.track, QColor(0xED, 0xEC, 0xE8)), inverse = css(k.inverse, QColor(0x1A, 0x1A, 0x1A)),
                 onInverse = css(k.onInverse, Qt::white);
    const QDate today = Clock::instance().now().toTimeZone(storefront::storefrontLocalZone()).date();
    const QList<storefront::ParentFoodsCard> cards = storefront::groupParentFoods(storefront::parentFoodsSampleBody(today));
    const bool rowLayout = v.layout == u"row";
    const qreal inset = pcSpacingPx(v.spacing.inset);
    const auto plain = [](const QColor &c, qreal size, qreal height, int weight = 400) {
        TextStyle s = pcSansStyle(c, size, height, 0, weight);
        return s;
    };

    std::vector<NodeP> built;
    for (const storefront::ParentFoodsCard &card : cards) {
        const QList<uint> points = card.catName.toUcs4();
        const QString first = points.isEmpty() ? QStringLiteral("猫")
                                               : QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), 1);
        NodeP letter = textNode(first, pcSansStyle(muted, 12, 1.0), 1, false);
        NodeP avatar = box(centredRow({letter}));
        avatar->width = 24;
        avatar->height = 24;
        avatar->radius = 12;
        avatar->fill = track;
        NodeP heading = textNode(card.headline, pcSansStyle(ink, 13, 18.0 / 13, std::nullopt, 500), 1, false);
        heading->tag = QStringLiteral("parent-foods-heading");
        NodeP only = textNode(QStringLiteral("· 只有你看得到"), pcSansStyle(muted, 11, 18.0 / 11), 1, false);
        only->flex = 1;
        only->hug = false;
        std::vector<NodeP> parts{row({avatar, gapNode(8, 0), heading, gapNode(4, 0), only}, 0, Align::Center)};
        for (const storefront::ParentFood &food : card.foods) {
            NodeP pic = box(centredRow({pcGlyph(kFoodGlyph, 22, muted)}));
            pic->width = 56;
            pic->height = 56;
            pic->radius = 8;
            pic->fill = track;
            std::vector<NodeP> text{textNode(food.name, plain(ink, 13, 18.0 / 13), 1, false)};
            if (!food.priceText.isEmpty()) {
                NodeP price = pcTabularText(food.priceText, plain(ink, 13, 18.0 / 13, 600));
                price->margin = QMarginsF(0, 2, 0, 0);
                price->tag = QStringLiteral("parent-foods-price");
                text.push_back(price);
            }
            if (v.showRunOut && !food.runOutText.isEmpty()) {
                NodeP r = textNode(food.runOutText, plain(muted, 11, 16.0 / 11), 1, false);
                r->margin = QMarginsF(0, 1, 0, 0);
                r->tag = QStringLiteral("parent-foods-runout");
                text.push_back(r);
            }
            NodeP middle = box(column(std::move(text), 0, Align::Start));
            middle->padding = QMarginsF(10, 0, 10, 0);
            middle->flex = 1;
            NodeP label = textNode(QStringLiteral("再来一包"), plain(onInverse, 12, 1.0), 1, false);
            NodeP button = box(column({filler(), label, filler()}, 0, Align::Center));
            button->height = 28;
            button->padding = QMarginsF(12, 0, 12, 0);
            button->fill = inverse;
            button->radius = 14;
            NodeP foodRow = row({pic, middle, button}, 0, Align::Center);
            foodRow->margin = QMarginsF(0, 10, 0, 0);
            parts.push_back(foodRow);
        }
        NodeP b = box(column(std::move(parts), 0, Align::Stretch));
        b->padding = QMarginsF(12, 12, 12, 12);
        b->fill = surface;
        b->borderColor = line;
        b->borderWidth = 1;
        b->radius = 12;
        if (rowLayout)
            b->width = 248;
        b->tag = QStringLiteral("pc_parent_foods_card_%1").arg(card.catId);
        built.push_back(b);
    }
    NodeP area;
    if (rowLayout) {
        area = cardRail(std::move(built), inset);
    } else {
        area = column(std::move(built), 10, Align::Stretch);
    }

    NodeP tagIcon = pcGlyph(kLockGlyph, 11, muted);
    NodeP tagText = textNode(QStringLiteral("只有本店家长看得到"), pcSansStyle(muted, 11, 18.0 / 11), 1, false);
    NodeP audience = box(column({filler(), row({tagIcon, gapNode(3, 0), tagText}, 0, Align::Center), filler()}, 0, Align::Start));
    audience->height = 20;
    audience->padding = QMarginsF(7, 0, 7, 0);
    audience->borderColor = line;
    audience->borderWidth = 1;
    audience->radius = 10;
    audience->margin = QMarginsF(0, 0, 0, 8);
    audience->tag = QStringLiteral("pc_parent_foods_tag");
    NodeP head;
    if (v.header.show && !v.title.isEmpty()) {
        PcModuleHeaderParams params;
        params.header = v.header;
        head = pcModuleHeader(params, scope);
    } else {
        head = box();
    }
    head->flex = 1;
    NodeP headerRow = row({head, gapNode(8, 0), audience}, 0, Align::Start);
    if (rowLayout)
        headerRow->margin = QMarginsF(0, 0, inset, 0);
    NodeP noteText = textNode(QStringLiteral("示意:家长打开时,这里是他家每只猫口粮本里本店有卖的口粮;别人打开,这一块不出现"),
                              pcSansStyle(t.muted, 11, 1.5));
    noteText->tag = QStringLiteral("parent-foods-note");
    NodeP note = column({dashedRule(t.line), gapNode(0, 6), noteText, gapNode(0, 2)}, 0, Align::Stretch);
    note->margin = QMarginsF(0, 10, rowLayout ? inset : 0, 0);
    NodeP body = box(column({headerRow, area, note}, 0, Align::Stretch));
    body->padding = QMarginsF(inset, pcSpacingPx(v.spacing.top), rowLayout ? 0 : inset, pcSpacingPx(v.spacing.bottom));
    body->tag = QStringLiteral("pc_parent_foods");
    return body;
}

} // namespace pc
