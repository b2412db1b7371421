/*
 * Turns an article script, held as ordered JSON, into a tree of nodes that can be measured and
 * painted at a given width. The constructor settles theme and data, builds cover, sections,
 * questions and tail into one column and boxes it as m_root, which height, paint, texts and
 * pictures then use. Several builder methods pick a look from the theme, and some return null when
 * there is nothing to show. Sections whose inputs are unchanged are taken over from the previous
 * page instead of being built again. The free functions work out labels and weight rows from the
 * same kind of JSON.
 */
#include "desktop/features/content/article/article_preview.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/content/editing/article_script.h"

#include <QPainter>
#include <QMultiHash>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace preview;

namespace {

QString textOfValue(const ojson::Value &v)
{
    // Null becomes empty text, so callers can test for emptiness alone.
    return v.isNull() ? QString() : ojson::textForm(v);
}

QString str(const ojson::Map &m, const QString &key)
{
    return textOfValue(m.value(key));
}

bool blank(const QString &s)
{
    return text::trim(s).isEmpty();
}

// Entries that are not maps are dropped and the rest keep their order, so a damaged entry costs
// only itself.
QList<ojson::Map> mapsIn(const ojson::Value &v)
{
    QList<ojson::Map> out;
    for (const ojson::Value &e : v.toList())
        if (e.isMap())
            out << e.toMap();
    return out;
}

qreal clampRadius(qreal r)
{
    // Callers may subtract from a radius first: framed passes the image radius less 6, and 4 - 6 =
    // -2 becomes 0 here.
    return qBound<qreal>(0, r, 99);
}

const QColor kNavy = QColor::fromRgba(0xFF0A1F44);

} // namespace

namespace articlepreview {

QString statusLabel(const QString &status)
{
    if (status == u"booked")
        return QStringLiteral("已预订");
    if (status == u"sold")
        return QStringLiteral("已接走");
    // Every other status, an empty one included, reads as free to book.
    return QStringLiteral("可预订");
}

QString kittenNumber(int index)
{
    // The index counts from 0: 0 gives "01" and 11 gives "12". Padding does not cut, so 99 gives
    // "100".
    return QString::number(index + 1).rightJustified(2, u'0');
}

QString scarcityText(const QList<ojson::Map> &kittens)
{
    const int n = int(kittens.size());
    int open = 0;
    for (const ojson::Map &k : kittens) {
        const ojson::Value s = k.value(QStringLiteral("status"));
        // A kitten without a status counts as open; a status that is neither null nor "open" does
        // not.
        if (s.isNull() || textOfValue(s) == u"open")
            ++open;
    }
    // This has to be tested before the next case, which would also hold when all are open. With 3
    // kittens of which 1 is open, the text says 仅剩 1.
    if (open == n)
        return QString::number(n) + QStringLiteral(" 只全员开放预订中");
    if (open > 0)
        return QStringLiteral("仅剩 ") + QString::number(open) + QStringLiteral(" 只开放预订 · 先聊先得");
    return QStringLiteral("本窝已全部有主 · 可预约下一窝");
}

QList<WeightRow> weightRows(const ojson::Map &data)
{
    QList<WeightRow> rows;
    const QList<ojson::Map> kittens = mapsIn(data.value(QStringLiteral("plane")).toMap().value(QStringLiteral("kittens")));
    const auto valueOf = [](const ojson::Value &v) { return v.isNumber() ? v.toDouble() : 0.0; };
    QList<ojson::Value> raw;
    // The kittens' weights win; the cat's own weight records are read only when there are no
    // kittens. raw runs parallel to rows and keeps the JSON value, from which the figure is
    // written later.
    if (!kittens.isEmpty()) {
        for (const ojson::Map &k : kittens) {
            rows << WeightRow{str(k, QStringLiteral("name")), valueOf(k.value(QStringLiteral("weight_g")))};
            raw << k.value(QStringLiteral("weight_g"));
        }
    } else {
        for (const ojson::Map &w : mapsIn(data.value(QStringLiteral("cat")).toMap().value(QStringLiteral("weights")))) {
            rows << WeightRow{str(w, QStringLiteral("d")), valueOf(w.value(QStringLiteral("g")))};
            raw << w.value(QStringLiteral("g"));
        }
    }
    // Starting at 1 keeps the division below from being by zero when no row has a weight.
    double top = 1;
    for (const WeightRow &r : rows)
        top = std::max(top, r.value);
    for (int i = 0; i < rows.size(); ++i) {
        WeightRow &r = rows[i];
        // Weights of 500, 250 and a missing one give fractions of 1, 0.5 and 0.04. The floor of
        // 0.04 leaves a short bar for the last, whose figure is a dash.
        r.fraction = std::clamp(r.value / top, 0.04, 1.0);
        r.figure = r.value > 0 ? ojson::shownText(raw.at(i)) + u'g' : QStringLiteral("—");
    }
    return rows;
}

} // namespace articlepreview

// ---------------------------------------------------------------- page

ArticlePage::ArticlePage(ojson::Map script, const QString &themeId, LayoutCache *cache, const ArticlePage *previous)
    : m_script(std::move(script)), m_cache(cache)
{
    // A style or data value that is not a map is treated as an empty one, so the builders need no
    // check of their own.
    const ojson::Value style = m_script.value(QStringLiteral("style"));
    m_th = ArticleTheme::byId(themeId).styled(style.isMap() ? style.toMap() : ojson::Map());
    const ojson::Value data = m_script.value(QStringLiteral("data"));
    m_data = data.isMap() ? data.toMap() : ojson::Map();

    const QList<ojson::Map> sections = sectionsOf(m_script);
    // Both flags are needed before a section is built or reused: the intro section shows the
    // videos, and the page end the parents, only if no section has claimed that block.
    bool videosBlock = false, parentsBlock = false;
    for (const ojson::Map &s : sections) {
        const QString kind = str(s, QStringLiteral("data_block"));
        videosBlock = videosBlock || kind == u"videos";
        parentsBlock = parentsBlock || kind == u"parents";
    }
    // Everything besides its own key that a section's nodes depend on goes into this text: theme,
    // style, data and the videos flag. A new input to sectionNodes must join it or SectionKey, or
    // an outdated section would be reused. The parents flag stays out because it only affects the
    // page after the sections.
    m_context = themeId.toUtf8() + '\n' + ojson::write(style) + '\n' + ojson::write(data) + (videosBlock ? "\n1" : "\n0");
    // The sections of the page before that this one can show as they are, by what they were made from.
    QMultiHash<qint64, const SectionKept *> reusable;
    // Text nodes are made with the page's layout cache, so the cache must be the same one too. The
    // hash points into previous, which therefore has to live only until this constructor ends.
    if (previous && previous->m_cache == cache && previous->m_context == m_context)
        for (const SectionKept &kept : previous->m_kept)
            reusable.insert(kept.key.no, &kept);

    auto col = column();
    const ojson::Value coverMap = m_script.value(QStringLiteral("cover"));
    std::optional<QString> coverUrl;
    // A null url means no picture; an empty string still counts as an address here.
    if (coverMap.isMap() && !coverMap.toMap().value(QStringLiteral("url")).isNull())
        coverUrl = str(coverMap.toMap(), QStringLiteral("url"));
    col->add(cover(coverUrl, titleOf(m_script)));
    m_kept.reserve(sections.size());
    for (const ojson::Map &s : sections) {
        SectionKey key = keyOf(s);
        std::shared_ptr<Node> node;
        // Sections may share a number, so it only narrows the search and the whole key decides.
        for (auto it = reusable.find(key.no); it != reusable.end() && it.key() == key.no; ++it)
            if ((*it)->key == key) {
                node = (*it)->node;
                reusable.erase(it); // each is shown once
                break;
            }
        if (!node) {
            // Shared ownership lets the section outlive the page that built it, as the next page
            // may hold the same nodes.
            node = std::shared_ptr<Node>(sectionNodes(key, videosBlock));
            ++m_sectionsBuilt;
        }
        col->add(std::make_unique<SharedNode>(node));
        // Moves key and node away, so it must come after their last use.
        m_kept.push_back({std::move(key), std::move(node)});
    }
    if (!parentsBlock)
        col->add(parents());
    QList<std::pair<QString, QString>> faq;
    for (const ojson::Map &f : mapsIn(m_script.value(QStringLiteral("faq")))) {
        // An entry without a question is skipped; one without an answer still appears.
        const QString q = str(f, QStringLiteral("q"));
        if (!q.isEmpty())
            faq.append({q, str(f, QStringLiteral("a"))});
    }
    if (!faq.isEmpty()) {
        col->add(divider());
        // The number matters only to the numbox look, which shows it as 01.
        col->add(heading(1, QStringLiteral("常见问题")));
        for (const auto &[q, a] : faq)
            col->add(faqItem(q, a));
    }
    col->add(tail());
    BoxLook page;
    page.fill = m_th.bg;
    page.inset(16, 18, 16, 40);
    m_root = box(page, std::move(col));
}

// Collects what sectionNodes reads from a section, so equal keys give equal nodes as long as the
// page context is the same too.
ArticlePage::SectionKey ArticlePage::keyOf(const ojson::Map &s)
{
    SectionKey key;
    key.no = article::sectionNo(s);
    for (const ojson::Value &p : s.value(QStringLiteral("paragraphs")).toList())
        key.paragraphs << textOfValue(p);
    // Sections 0 and 99 never draw their heading; leaving it out means that a change to it
    // rebuilds nothing.
    if (key.no != 0 && key.no != 99)
        key.heading = str(s, QStringLiteral("heading"));
    if (s.contains(QStringLiteral("data_block")))
        key.block = str(s, QStringLiteral("data_block"));
    // Empty addresses are dropped here so that the picture count, which picks the layout in
    // sectionNodes, covers real addresses only.
    for (const ojson::Value &i : s.value(QStringLiteral("images")).toList())
        if (const QString u = textOfValue(i); !u.isEmpty())
            key.images << u;
    return key;
}

// A section's nodes on the page, in one column: its heading (or the intro with the gallery and
// the videos), paragraphs, data block and pictures.
ArticlePage::NodePtr ArticlePage::sectionNodes(const SectionKey &key, bool videosBlock) const
{
    auto col = column();
    // Number 0 is the opening section and 99 one without a heading; all others get theirs.
    if (key.no == 0) {
        col->add(intro(key.paragraphs));
        col->add(gallery());
        if (!videosBlock)
            col->add(videos());
    } else if (key.no == 99) {
        for (const QString &p : key.paragraphs)
            col->add(para(p));
    } else {
        col->add(heading(key.no, key.heading));
        for (const QString &p : key.paragraphs)
            col->add(para(p));
    }
    if (key.block)
        col->add(dataBlock(*key.block));
    // One picture stands alone at 190 px high, more go two to a row at 130 px: three make two
    // rows.
    if (key.images.size() == 1) {
        col->add(framed(key.images.first(), QString(), 190));
        col->space(14);
    } else if (key.images.size() >= 2) {
        QList<std::pair<QString, QString>> pairs;
        for (const QString &u : key.images)
            pairs.append({u, QString()});
        col->add(pairGrid(pairs, 130));
        col->space(14);
    }
    return col;
}

QList<ojson::Map> ArticlePage::sectionsOf(const ojson::Map &script)
{
    QList<ojson::Map> out;
    for (const ojson::Value &v : article::sortedSections(script.value(QStringLiteral("sections")).toList()))
        out << v.toMap();
    return out;
}

QString ArticlePage::titleOf(const ojson::Map &script)
{
    const ojson::Value title = script.value(QStringLiteral("title"));
    // A title that is set wins even when it is empty; only a null one falls back to the first
    // entry of titles.
    if (!title.isNull())
        return textOfValue(title);
    const ojson::Value titles = script.value(QStringLiteral("titles"));
    if (titles.isList() && !titles.toList().isEmpty())
        return textOfValue(titles.toList().at(0));
    return {};
}

qreal ArticlePage::height(qreal width)
{
    return m_root->measure(width).height();
}

void ArticlePage::paint(QPainter &p, qreal width, const PaintEnv &env)
{
    // Measures again instead of relying on an earlier height call, as the width may differ. The
    // page is drawn from the origin, so the caller places it by moving the painter.
    const QSizeF s = m_root->measure(width);
    m_root->paint(p, QRectF(QPointF(0, 0), s), env);
}

QStringList ArticlePage::texts() const
{
    QStringList out;
    m_root->collectTexts(out);
    return out;
}

QList<std::pair<QString, qreal>> ArticlePage::pictures() const
{
    QList<std::pair<QString, qreal>> out;
    m_root->collectPictures(out);
    return out;
}

TextLook ArticlePage::look(qreal px, int weight, QColor color, qreal lineHeight, qreal letterSpacing, Align align) const
{
    TextLook l;
    l.px = px;
    l.weight = weight;
    l.color = color;
    l.lineHeight = lineHeight;
    l.letterSpacing = letterSpacing;
    l.align = align;
    return l;
}

ArticlePage::NodePtr ArticlePage::txt(const QString &s, const TextLook &l, bool shrink) const
{
    return preview::text(m_cache, s, l, shrink);
}

ArticlePage::NodePtr ArticlePage::centred(NodePtr child) const
{
    auto c = column(Cross::center);
    c->setFillWidth(true);
    c->add(std::move(child));
    return c;
}

// ---- cover ----

ArticlePage::NodePtr ArticlePage::cover(const std::optional<QString> &address, const QString &title) const
{
    const bool picture = address.has_value();
    auto out = column();
    // The linear cover stacks picture, rule and title and is finished here; the other two share
    // the framed card below and differ in label and frame.
    if (m_th.cover == u"linear") {
        if (picture)
            out->add(std::make_unique<PictureNode>(*address, 150, 4));
        out->space(6);
        const QColor accent = m_th.accent;
        out->add(std::make_unique<PaintNode>(100, 3, [accent](QPainter &p, const QRectF &r) { p.fillRect(r, accent); }));
        out->space(14);
        out->add(txt(title, look(21, 700, m_th.ink, 1.35, 0.5)));
        out->space(20);
        return out;
    }
    const bool badge = m_th.cover == u"badge";
    auto inner = column(Cross::center);
    inner->setFillWidth(true);
    if (picture)
        inner->add(std::make_unique<PictureNode>(*address, 150, badge ? 2 : m_th.imageRadius));
    auto label = column(Cross::center);
    BoxLook lb;
    lb.shrinkWrap = true;
    if (badge) {
        label->add(txt(title, look(16, 700, kNavy, 1.3, 1.5, Align::center), true));
        label->space(3);
        label->add(txt(m_th.tagline, look(10, 400, kNavy, 1.3, 0, Align::center), true));
        lb.gradient = std::make_pair(m_th.accent, m_th.accent2);
        lb.inset(22, 8);
        // With a picture the label is shifted up over its lower edge; without one there is nothing
        // to overlap and it moves down a little.
        lb.shiftY = picture ? -16 : 6;
    } else {
        label->add(txt(m_th.tagline, look(10, 400, Qt::white, 1.3, 2, Align::center), true));
        label->space(3);
        label->add(txt(title, look(16, 700, Qt::white, 1.3, 0, Align::center), true));
        lb.fill = m_th.accent;
        lb.radius = 26;
        lb.shadow = alpha(m_th.accent, 0.30);
        lb.shadowOffset = QPointF(0, 5);
        lb.shadowBlur = 14;
        lb.inset(22, 9);
        lb.shiftY = picture ? -20 : 4;
    }
    inner->add(box(lb, std::move(label)));
    BoxLook frame;
    frame.inset(6);
    if (badge) {
        frame.borderWidth = 2;
        frame.border = m_th.accent;
        frame.radius = 4;
    } else {
        frame.fill = m_th.card;
        frame.radius = 22;
        frame.shadow = alpha(m_th.accent, 0.15);
        frame.shadowOffset = QPointF(0, 10);
        frame.shadowBlur = 24;
    }
    out->add(box(frame, std::move(inner)));
    out->space(30);
    return out;
}

// ---- intro, headings, paragraphs ----

ArticlePage::NodePtr ArticlePage::intro(const QStringList &paragraphs) const
{
    // Blank paragraphs go first, so an intro made only of them returns null rather than an empty
    // box.
    QStringList kept;
    for (const QString &p : paragraphs)
        if (!blank(p))
            kept << p;
    if (kept.isEmpty())
        return nullptr;
    auto out = column();
    if (m_th.intro == u"plain") {
        for (const QString &p : kept) {
            out->add(txt(p, look(15, 400, m_th.ink, 1.9, 0, Align::justify)));
            out->space(10);
        }
        out->space(20);
        return out;
    }
    const bool leftbar = m_th.intro == u"leftbar";
    auto inner = column();
    for (const QString &p : kept) {
        inner->add(leftbar ? txt(p, look(15, 400, m_th.inkSoft, 1.8)) : txt(p, look(14.5, 400, m_th.inkSoft, 1.9, 0, Align::center)));
        // This gap also follows the last paragraph, where it adds to the bottom inset of 8 to
        // equal the 16 at the top.
        inner->space(8);
    }
    BoxLook b;
    if (leftbar) {
        b.fill = m_th.tint;
        b.borderWidth = 5;
        b.border = m_th.accent;
        b.sides = BoxLook::Sides::left;
        b.inset(18, 16, 18, 8);
    } else {
        b.fill = m_th.card;
        b.borderWidth = 1;
        b.border = m_th.accent;
        b.radius = m_th.radius;
        b.inset(20, 16, 20, 8);
    }
    out->add(box(b, std::move(inner)));
    out->space(leftbar ? 20 : 22);
    return out;
}

ArticlePage::NodePtr ArticlePage::heading(qint64 no, const QString &t) const
{
    // A blank heading still leaves a small gap instead of returning null, so what stands above and
    // below stays apart.
    if (blank(t))
        return space(4);
    auto out = column();
    if (m_th.head == u"goldline") {
        out->space(18);
        out->add(txt(t, look(20, 700, m_th.accent2, 1.3, 1, Align::center)));
        out->space(8);
        out->add(txt(QStringLiteral("—  ◆  —"), look(12, 400, m_th.accent, 1.3, 3, Align::center)));
        out->space(16);
        return out;
    }
    if (m_th.head == u"numbox") {
        // Section 3 shows as 03; numbers outside 1 to 98 show a dot.
        const QString shown = no >= 1 && no <= 98 ? QString::number(no).rightJustified(2, u'0') : QStringLiteral("·");
        const QColor tint = m_th.tint, digit = m_th.accent2;
        auto r = row();
        // The painter takes its colours by value: a section can be reused by a later page, so a
        // captured this could dangle once the building page is gone.
        r->add(std::make_unique<PaintNode>(30, 30, [tint, digit, shown](QPainter &p, const QRectF &rect) {
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawRoundedRect(rect, 4, 4);
            QFont f;
            f.setPixelSize(15);
            f.setWeight(QFont::Bold);
            p.setFont(f);
            p.setPen(digit);
            p.drawText(rect, Qt::AlignCenter, shown);
        }));
        r->space(12);
        r->add(txt(t, look(20, 700, m_th.ink, 1.3)), 1);
        out->space(14);
        out->add(std::move(r));
        out->space(14);
        return out;
    }
    const QColor tint = m_th.tint, accent = m_th.accent;
    const auto bar = [](QColor from, QColor to) {
        return std::make_unique<PaintNode>(34, 3, [from, to](QPainter &p, const QRectF &r) {
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, from);
            g.setColorAt(1, to);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(r, 3, 3);
        });
    };
    auto r = row(RowNode::VAlign::center, true);
    // The two bars mirror each other, with their accent ends towards the title.
    r->add(bar(tint, accent));
    r->space(14);
    r->add(txt(t, look(19, 700, m_th.ink, 1.3, 0, Align::center), true));
    r->space(14);
    r->add(bar(accent, tint));
    out->space(16);
    out->add(centred(std::move(r)));
    out->space(12);
    return out;
}

ArticlePage::NodePtr ArticlePage::para(const QString &t) const
{
    // Null rather than an empty column, so a blank paragraph adds no 15 px gap.
    if (blank(t))
        return nullptr;
    auto out = column();
    out->add(txt(t, look(14.5, 400, m_th.ink, 1.9)));
    out->space(15);
    return out;
}

// ---- pictures ----

ArticlePage::NodePtr ArticlePage::framed(const QString &address, const QString &caption, qreal h) const
{
    if (address.isEmpty())
        return nullptr;
    auto inner = column();
    // The picture's corners are tighter than the theme's image radius because it sits inside the
    // frame: 12 gives 6, and 4 gives 0.
    inner->add(std::make_unique<PictureNode>(address, h, clampRadius(m_th.imageRadius - 6)));
    BoxLook frame;
    BoxLook cap;
    // Stays null without a caption, and then the caption box is not added at all.
    NodePtr capNode;
    // Here the look hangs on the theme's id, not on one of its style settings as for cover, intro
    // and heading.
    if (m_th.id == u"royale") {
        if (!caption.isEmpty())
            capNode = txt(QStringLiteral("— ") + caption + QStringLiteral(" —"), look(11.5, 400, m_th.accent, 1.4, 2, Align::center));
        cap.inset(4, 8, 4, 2);
        frame.fill = alpha(m_th.accent, 0.05);
        frame.borderWidth = 1;
        frame.border = m_th.accent;
        frame.radius = 3;
        frame.inset(5);
    } else if (m_th.id == u"whiteview") {
        if (!caption.isEmpty()) {
            auto r = row();
            const QColor accent = m_th.accent;
            r->add(std::make_unique<PaintNode>(14, 2, [accent](QPainter &p, const QRectF &rc) { p.fillRect(rc, accent); }));
            r->space(6);
            r->add(txt(caption, look(11.5, 400, m_th.muted)), 1);
            capNode = std::move(r);
        }
        cap.inset(2, 8, 2, 2);
        frame.fill = QColor(Qt::white);
        frame.borderWidth = 1;
        frame.border = m_th.line;
        frame.radius = 4;
        frame.inset(5);
    } else {
        if (!caption.isEmpty())
            capNode = txt(QStringLiteral("· ") + caption + QStringLiteral(" ·"), look(12, 400, m_th.inkSoft, 1.4, 0, Align::center));
        cap.inset(4, 9, 4, 3);
        frame.fill = QColor(Qt::white);
        frame.radius = m_th.imageRadius;
        // Alpha is a whole number here: 255 * 0.07 = 17.85 becomes 18.
        frame.shadow = QColor(0, 0, 0, qRound(255 * 0.07));
        frame.shadowOffset = QPointF(0, 6);
        frame.shadowBlur = 16;
        frame.inset(7);
    }
    if (capNode)
        inner->add(box(cap, std::move(capNode)));
    return box(frame, std::move(inner));
}

ArticlePage::NodePtr ArticlePage::pairGrid(const QList<std::pair<QString, QString>> &items, qreal h) const
{
    auto out = column();
    for (int i = 0; i < items.size(); i += 2) {
        auto r = row(RowNode::VAlign::top);
        auto left = column();
        left->add(framed(items.at(i).first, items.at(i).second, h));
        r->add(std::move(left), 1);
        r->space(12);
        auto right = column();
        // With an odd count the right column stays empty but is still added, so the last picture
        // keeps to half the width.
        if (i + 1 < items.size())
            right->add(framed(items.at(i + 1).first, items.at(i + 1).second, h));
        r->add(std::move(right), 1);
        out->add(std::move(r));
        out->space(12);
    }
    return out;
}

// ---- divider, questions, tail ----

ArticlePage::NodePtr ArticlePage::divider() const
{
    auto out = column();
    if (m_th.divider == u"goldline") {
        out->space(22);
        out->add(txt(QStringLiteral("—  ·  ◆  ·  —"), look(12, 400, m_th.accent, 1.3, 4, Align::center)));
        out->space(22);
    } else if (m_th.divider == u"line") {
        out->space(20);
        const QColor line = m_th.line;
        out->add(std::make_unique<PaintNode>(std::nullopt, 1, [line](QPainter &p, const QRectF &r) { p.fillRect(r, line); }));
        out->space(20);
    } else {
        out->space(18);
        out->add(txt(QStringLiteral("• • •"), look(12, 400, m_th.accent, 1.3, 8, Align::center)));
        out->space(18);
    }
    return out;
}

ArticlePage::NodePtr ArticlePage::faqItem(const QString &q, const QString &a) const
{
    auto out = column();
    out->add(txt(QStringLiteral("Q：") + q, look(14.5, 700, m_th.strong, 1.5)));
    out->space(5);
    out->add(txt(a, look(14, 400, m_th.ink, 1.8)));
    out->space(15);
    return out;
}

ArticlePage::NodePtr ArticlePage::tail() const
{
    const ojson::Value aigc = m_script.value(QStringLiteral("aigc"));
    // Only a plain boolean false hides the note: null, a number or the text "false" all keep it.
    const bool note = !(aigc.isBool() && !aigc.toBool());
    auto inner = column(Cross::center);
    inner->setFillWidth(true);
    // Runs only while tail does, so it can capture this, unlike the painters stored in nodes.
    const auto center = [this](const QString &s, qreal px, int w, QColor c, qreal lh = 1.4, qreal ls = 0) {
        return txt(s, look(px, w, c, lh, ls, Align::center));
    };
    BoxLook b;
    if (m_th.tail == u"goldborder") {
        inner->add(center(QStringLiteral("E X C E L L E N C E"), 12, 400, m_th.accent, 1.4, 5));
        inner->space(20);
        inner->add(center(QStringLiteral("寻一只能够传承荣耀的家庭伴侣\n欢迎联系主理人"), 14, 400, alpha(m_th.ink, 0.85), 1.8));
        inner->space(18);
        BoxLook follow;
        follow.borderWidth = 1;
        follow.border = m_th.accent;
        follow.radius = 2;
        follow.inset(34, 11);
        follow.shrinkWrap = true;
        // Both the box and its text are set to shrink, so the outline hugs the words instead of
        // spanning the card.
        inner->add(box(follow, txt(QStringLiteral("关 注 荣 耀"), look(15, 400, m_th.accent, 1.3, 2, Align::center), true)));
        b.borderWidth = 2;
        b.border = m_th.accent;
        b.sides = BoxLook::Sides::top;
        b.inset(10, 32, 10, 10);
    } else if (m_th.tail == u"window") {
        inner->add(center(QStringLiteral("数智化管理,连接小猫的每一个成长时刻"), 13, 400, m_th.muted));
        inner->space(16);
        inner->add(center(QStringLiteral("数智繁育中心"), 14, 700, m_th.ink, 1.4, 1));
        b.fill = m_th.card;
        b.borderWidth = 1;
        b.border = m_th.line;
        b.radius = 4;
        b.inset(24);
    } else {
        inner->add(center(QStringLiteral("每一只小猫都在等待它的专属「家长」\n扫描下方,获取更多视频与排队信息"), 14, 400, m_th.inkSoft, 1.9));
        inner->space(18);
        BoxLook pillLook;
        pillLook.fill = m_th.accent;
        pillLook.radius = 30;
        pillLook.inset(34, 12);
        pillLook.shrinkWrap = true;
        inner->add(box(pillLook, txt(QStringLiteral("进入猫舍"), look(15, 700, Qt::white, 1.3, 0, Align::center), true)));
        b.fill = m_th.card;
        b.radius = m_th.radius;
        b.shadow = QColor(0, 0, 0, qRound(255 * 0.04));
        b.shadowOffset = QPointF(0, 8);
        b.shadowBlur = 20;
        b.inset(24, 28);
    }
    if (note) {
        inner->space(16);
        inner->add(center(QStringLiteral("本文由 AI 辅助创作"), 11, 400, m_th.inkSoft));
    }
    auto out = column();
    out->space(40);
    out->add(box(b, std::move(inner)));
    return out;
}

ArticlePage::NodePtr ArticlePage::dataBlock(const QString &kind) const
{
    // The names "parents" and "videos" must match those the constructor looks for; otherwise these
    // blocks would appear here and again in their default place. An unknown kind returns null and
    // adds nothing to the section.
    if (kind == u"kittens")
        return kittens();
    if (kind == u"weights")
        return weights();
    if (kind == u"parents")
        return parents();
    if (kind == u"checks")
        return checks();
    if (kind == u"flow")
        return flow();
    if (kind == u"miniprogram")
        return miniprogram();
    if (kind == u"videos")
        return videos();
    return nullptr;
}
