// The eight style packs' layouts of one segment: hud (also the fallback),
// minimal, seal, bubble, film, journal, poster and editorial.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"
#include "shared/core/gv4/overlay/gv_seg_planner_p.h"
#include "shared/core/text/text.h"

#include <cmath>

using ojson::List;
using ojson::Map;
using ojson::Value;

namespace gvplan {

namespace {

const QString kDay = QStringLiteral("day");
const QString kWeight = QStringLiteral("weight");
const QString kCurve = QStringLiteral("curve");
const QString kProgress = QStringLiteral("progress");
const QString kChapter = QStringLiteral("chapter");

// Absent and empty parts are skipped alike, so no separator is left hanging: "A", absent, "", "B"
// gives "A · B", and nothing present gives an empty string.
QString joinPresent(std::initializer_list<std::optional<QString>> parts)
{
    QStringList out;
    for (const std::optional<QString> &p : parts) {
        if (p && !p->isEmpty())
            out.append(*p);
    }
    return out.join(QStringLiteral(" · "));
}

// Fills in the target and the fades only; callers set the size, the entrance or the move on the
// result when they need one.
AddOpts opts(std::optional<QString> target, qint64 fadeIn = 0, qint64 fadeOut = 0)
{
    AddOpts o;
    o.target = std::move(target);
    o.fadeIn = fadeIn;
    o.fadeOut = fadeOut;
    return o;
}

} // namespace

// When this is true the day slot holds a value, which journal() and editorial() rely on when they
// read it without another test. A day of 0 still counts as present.
bool SegPlanner::showsDay() const
{
    return slots().day && isOn(kDay);
}

// A weight that is switched off and one that is missing look the same to the caller.
std::optional<QString> SegPlanner::shownWeight() const
{
    return isOn(kWeight) ? slots().weightText : std::nullopt;
}

std::optional<QString> SegPlanner::shownChapter() const
{
    return isOn(kChapter) ? chapter() : std::nullopt;
}

// The counter and the curve card sit at the top, while the progress bar, the caption and the
// chapter chip stack upwards from the bottom. Those three share the running edge b, so their order
// in the code is their order on the canvas. A piece with a position of its own leaves b alone, and
// the next one takes the room.
void SegPlanner::hud()
{
    const double w = ctx.w;
    const GvSafeArea &safe = ctx.safe;
    const qint64 g0 = g(), d0 = dur();
    double b = bottomY();
    const double yc = std::max(170.0, double(safe.top) + 50);
    const bool weightOn = isOn(kWeight);
    const GrowthSlots &sl = slots();

    // The day counts up from the previous segment's day, or from at most 6 days earlier, with one
    // layer per number. From 10 to 40 it makes 6 steps: 10, 15, 20, 25, 30, 35, 40. A day of 3
    // with no previous one gives 0, 1, 2, 3. When the previous day is the same or later, n is 0
    // and a single layer stands for the whole segment.
    if (isOn(kDay) && sl.day) {
        const Owner owner = ownerOf(kDay);
        const qint64 to = *sl.day;
        const qint64 from = (prev && prev->slots.day) ? *prev->slots.day : std::max<qint64>(0, to - 6);
        const qint64 n = from < to ? std::min<qint64>(to - from, 6) : 0;
        QList<Draft *> steps;
        Draft *lastAdded = nullptr;
        for (qint64 i = 0; i <= n; ++i) {
            // The last step takes the target day itself, which also keeps the division from
            // running when n is 0.
            const qint64 value = i == n ? to : qint64(gvRound(double(from) + double(to - from) * double(i) / double(n)));
            const QString id = n > 0 ? QStringLiteral("day#") + QString::number(i) : QStringLiteral("day");
            const GvElementSpec s = spec(QStringLiteral("hud_counter"),
                                         Map{{QStringLiteral("day"), value},
                                             {QStringLiteral("weight"), weightOn ? optStr(sl.weightText) : Value()},
                                             {QStringLiteral("delta"), weightOn ? optStr(sl.deltaText) : Value()},
                                             {QStringLiteral("scale"), owner.scale}});
            // Each number lasts 100 and the next starts where it ends; the last one stays until
            // the segment's end. Only the first fades in and only the last fades out, so the
            // counter does not blink between numbers.
            const qint64 start = n == 0 ? g0 : g0 + 100 * i;
            const qint64 end = i == n ? d0 : g0 + 100 * (i + 1);
            Draft *d = add(id, s, start, end, 60, yc, opts(owner.target, i == 0 ? 200 : 0, i == n ? 200 : 0));
            steps.append(d);
            // add() may give null, so the latest draft that was really made is remembered for
            // place().
            if (d)
                lastAdded = d;
        }
        place(steps, lastAdded, owner.pos);
    } else if (weightOn && sl.weightText) {
        // With a day on show the weight travels inside the counter's own parameters, so a separate
        // panel is needed only when there is no day.
        const Owner owner = ownerOf(kWeight);
        Draft *d = add(QStringLiteral("w"),
                       spec(QStringLiteral("hud_counter"), Map{{QStringLiteral("weight"), optStr(sl.weightText)},
                                                               {QStringLiteral("delta"), optStr(sl.deltaText)},
                                                               {QStringLiteral("scale"), owner.scale}}),
                       g0, d0, 60, yc, opts(owner.target, 200, 200));
        place({d}, d, owner.pos);
    }

    const std::optional<GrowthCurve> &curve = ctx.facts->draft.curve;
    // A curve needs at least two points, and the segment must know which of them is its own.
    if (isOn(kCurve) && curve && curve->points.size() >= 2 && sl.curveIndex) {
        const Owner owner = ownerOf(kCurve);
        List points;
        for (const GrowthCurvePoint &pt : curve->points)
            points.append(List{pt.x, pt.y});
        const QString label = lang() == u"zh_hant" ? QStringLiteral("體重") : (lang() == u"en" ? QStringLiteral("Weight") : QStringLiteral("体重"));
        // Builds the same card with a different current point, so the old and the new state differ
        // in nothing else.
        auto card = [&](qint64 k) {
            return spec(QStringLiteral("curve_card"), Map{{QStringLiteral("points"), points},
                                                          {QStringLiteral("current"), k},
                                                          {QStringLiteral("accent"), accent()},
                                                          {QStringLiteral("range"), curve->range},
                                                          {QStringLiteral("label"), label},
                                                          {QStringLiteral("scale"), owner.scale}});
        };
        const qint64 cur = *sl.curveIndex;
        const GvElementSpec now = card(cur);
        const QSizeF S = GvElements::measure(now);
        const double x = w - 60 - S.width(), y = std::max(180.0, double(safe.top) + 60);
        const qint64 before = (prev && prev->slots.curveIndex) ? *prev->slots.curveIndex : cur;
        QList<Draft *> group;
        Draft *lastAdded = nullptr;
        // If the previous segment stood at another point, its card is shown for the first 350 and
        // then swapped for the current one at the same place. The fade in belongs to the first
        // card and the fade out to the second, so the swap itself has no fade.
        if (before == cur) {
            AddOpts o = opts(owner.target, 200, 200);
            o.size = S;
            lastAdded = add(QStringLiteral("curve"), now, g0, d0, x, y, o);
            group.append(lastAdded);
        } else {
            Draft *a = add(QStringLiteral("curve#0"), card(before), g0, g0 + 350, x, y, opts(owner.target, 200, 0));
            AddOpts o = opts(owner.target, 0, 200);
            o.size = S;
            Draft *c = add(QStringLiteral("curve#1"), now, g0 + 350, d0, x, y, o);
            group = {a, c};
            // Falls back to the first card when the second was not made.
            lastAdded = c ? c : a;
        }
        place(group, lastAdded, owner.pos);
    }

    const QList<GrowthNode> &nodes = ctx.facts->draft.progressNodes;
    if (isOn(kProgress) && nodes.size() >= 2 && sl.progressPos) {
        const Owner owner = ownerOf(kProgress);
        const double s = owner.scale, p = *sl.progressPos;
        // The bar starts at 60 and ends at the right margin, which is at least 60: on a canvas
        // 1080 wide with a safe right of 120 it is 900 wide.
        const double W = w - 60 - std::max(60.0, double(safe.right));
        List nodeList;
        // The small tolerance lets a node lying exactly at the current position count as passed
        // despite rounding in the fractions.
        for (const GrowthNode &n : nodes)
            nodeList.append(Map{{QStringLiteral("label"), n.label}, {QStringLiteral("pos"), n.pos},
                                {QStringLiteral("passed"), n.pos <= p + 0.000001}});
        const GvElementSpec base = spec(QStringLiteral("progress_base"), Map{{QStringLiteral("nodes"), nodeList},
                                                                             {QStringLiteral("width"), W},
                                                                             {QStringLiteral("accent"), accent()},
                                                                             {QStringLiteral("current"), optStr(sl.progressLabel)},
                                                                             {QStringLiteral("scale"), s}});
        const QSizeF bs = GvElements::measure(base);
        // The measured height puts the bar's lower edge on b.
        const double baseY = b - bs.height();
        Draft *pbase = add(QStringLiteral("pbase"), base, g0, d0, 60, baseY, opts(owner.target, 200, 200));
        // Without an earlier position q equals p, so both fills have the same width and the dot
        // stays still.
        const double q = (prev && prev->slots.progressPos) ? *prev->slots.progressPos : p;
        // The fill is two layers: the old width for the first 600, then the new one. With W at
        // 900, q at 0.25 and p at 0.5 the widths are 225 and 450, while the dot's centre goes from
        // 285 to 510 during the same 600.
        Draft *f0 = add(QStringLiteral("pfill#0"),
                        spec(QStringLiteral("progress_fill"), Map{{QStringLiteral("width"), q * W}, {QStringLiteral("scale"), s}}),
                        g0, g0 + 600, 60, baseY + 13 * s, opts(owner.target, 200, 0));
        Draft *f1 = add(QStringLiteral("pfill#1"),
                        spec(QStringLiteral("progress_fill"), Map{{QStringLiteral("width"), W * p}, {QStringLiteral("scale"), s}}),
                        g0 + 600, d0, 60, baseY + 13 * s, opts(owner.target, 0, 200));
        const GvElementSpec dot = spec(QStringLiteral("progress_dot"), Map{{QStringLiteral("accent"), accent()}, {QStringLiteral("scale"), s}});
        const QSizeF ds = GvElements::measure(dot);
        const double xNew = W * p + 60 - ds.width() / 2, xOld = q * W + 60 - ds.width() / 2;
        const double dotY = baseY + 16 * s - ds.height() / 2;
        AddOpts o = opts(owner.target, 200, 200);
        // A shift of 1 or less is not worth a move, so the dot is put straight at its rounded new
        // place; otherwise it starts at the old place and carries the new one in its move.
        double dx = gvRound(xNew);
        if (std::abs(xNew - xOld) > 1) {
            dx = xOld;
            o.move = GvMove{xNew, dotY, g0, 600};
        }
        Draft *pdot = add(QStringLiteral("pdot"), dot, g0, d0, dx, dotY, o);
        place({pbase, f0, f1, pdot}, pbase, owner.pos);
        // With b at 1600 and a bar 80 high, baseY is 1520 and the next piece ends at 1496.
        if (!owner.pos)
            b = baseY - 24;
    }

    const QString t = text();
    if (!t.isEmpty()) {
        const Owner owner = capOwner();
        const GvElementSpec s = spec(QStringLiteral("narration"), Map{{QStringLiteral("text"), t},
                                                                      {QStringLiteral("emphasis"), emphasisList()},
                                                                      {QStringLiteral("accent"), accent()},
                                                                      {QStringLiteral("width"), w - 60 - std::max(60.0, double(safe.right))},
                                                                      {QStringLiteral("scale"), owner.scale}});
        const QSizeF ns = GvElements::measure(s);
        const auto [cs, ce] = capWindow(150);
        AddOpts o = opts(owner.target, 250, 200);
        o.enter = GvEnter{0, 24, 350};
        Draft *d = add(QStringLiteral("nar"), s, cs, ce, 48, b - ns.height(), o);
        place({d}, d, owner.pos);
        // Only a caption without its own position pushes the chip up, by its height and a gap of
        // 8.
        if (!caption->pos)
            b = b - ns.height() - 8;
    }

    if (isOn(kChapter) && chapter()) {
        const Owner owner = ownerOf(kChapter);
        const GvElementSpec s = spec(QStringLiteral("chapter_chip"), Map{{QStringLiteral("text"), *chapter()},
                                                                         {QStringLiteral("accent"), accent()},
                                                                         {QStringLiteral("scale"), owner.scale}});
        // The chip comes last because it rests on whatever edge the bar and the caption have left
        // in b.
        const QSizeF cs = GvElements::measure(s);
        Draft *d = add(QStringLiteral("chip"), s, g0 + 50, d0, 60, b - cs.height(), opts(owner.target, 200, 200));
        place({d}, d, owner.pos);
    }
}

// Puts everything into one element: the day, or else the chapter, as the headline, and the caption
// as the sub text. As there is one draft, there is also one owner for its scale and position.
void SegPlanner::minimal()
{
    const bool showDay = showsDay();
    const std::optional<QString> chap = shownChapter();
    const QString headline = showDay ? dayText().value_or(QString()) : chap.value_or(QString());
    // On a cover a caption alone is not enough; without a headline nothing is added.
    if (coverMode && headline.isEmpty())
        return;
    const QString t = text();
    // The caption owns the block if there is one, then the day, then the chapter. With none of
    // them the default owner stays.
    Owner owner;
    if (!t.isEmpty())
        owner = capOwner();
    else if (showDay)
        owner = ownerOf(kDay);
    else if (chap)
        owner = ownerOf(kChapter);
    const GvElementSpec s = spec(QStringLiteral("minimal"), Map{{QStringLiteral("text"), headline},
                                                                {QStringLiteral("sub"), t},
                                                                {QStringLiteral("width"), ctx.w},
                                                                {QStringLiteral("scale"), owner.scale}});
    const QSizeF ms = GvElements::measure(s);
    double y;
    // The block goes to the top on covers and when the focal point is in the lower part of the
    // canvas, so that it does not cover the subject. At a height of 1920 the top is 230, or 60
    // below the safe area if that is lower. Otherwise it rests on the bottom safe edge.
    if (coverMode || focal().y > 0.62)
        y = std::max(double(ctx.safe.top) + 60, gvRound(0.12 * ctx.h));
    else
        y = ctx.h - ctx.safe.bottom - ms.height();
    std::pair<qint64, qint64> win{g() + 200, dur()};
    // A headline holds for the whole segment, so the caption's own window is used only when the
    // caption stands alone.
    if (!text().isEmpty() && headline.isEmpty())
        win = capWindow(200);
    Draft *d = add(QStringLiteral("min"), s, win.first, win.second, 0, y, opts(owner.target, 500, 300));
    place({d}, d, owner.pos);
}

// Adds up to three separate pieces: a date column, a chapter stamp and a foot with caption and
// day. Each has its own condition, and the early return near the end skips only the foot, as the
// other two have been added by then.
void SegPlanner::seal()
{
    const double w = ctx.w, h = ctx.h;
    const GvSafeArea &safe = ctx.safe;
    const GrowthSegInfo *inf = info();
    // The column is written in Chinese numerals, so English has none, and neither has a segment
    // without a valid date.
    if (lang() != u"en" && inf && inf->date && inf->date->isValid()) {
        std::optional<QString> weight;
        if (isOn(kWeight) && inf->weightG)
            weight = gvCnWeight(*inf->weightG);
        // The column answers to the weight's settings only when it contains the weight; a bare
        // date uses the default owner.
        const Owner owner = weight ? ownerOf(kWeight) : Owner{};
        // 5 March becomes 三月五日.
        const QString date = gvCnNum(inf->date->month()) + QStringLiteral("月") + gvCnNum(inf->date->day()) + QStringLiteral("日");
        const GvElementSpec s = spec(QStringLiteral("seal_column"), Map{{QStringLiteral("date"), date},
                                                                        {QStringLiteral("weight"), optStr(weight)},
                                                                        {QStringLiteral("scale"), owner.scale}});
        Draft *d = add(QStringLiteral("scol"), s, g(), dur(), 70, std::max(230.0, double(safe.top) + 100),
                       opts(owner.target, 500, 300));
        place({d}, d, owner.pos);
    }
    if (isOn(kChapter) && chapter()) {
        const Owner owner = ownerOf(kChapter);
        const double s = owner.scale;
        // The stamp lands in two layers: an enlarged one from 200 to 320 after the start, then the
        // resting one until the end.
        const GvElementSpec pop = spec(QStringLiteral("seal_stamp"), Map{{QStringLiteral("text"), *chapter()},
                                                                          {QStringLiteral("pop"), 1.25},
                                                                          {QStringLiteral("scale"), s}});
        const GvElementSpec rest = spec(QStringLiteral("seal_stamp"), Map{{QStringLiteral("text"), *chapter()},
                                                                           {QStringLiteral("scale"), s}});
        const QSizeF ps = GvElements::measure(pop), rs = GvElements::measure(rest);
        // The centre is chosen so that the resting stamp's right edge meets the margin: with a
        // width of 1080, a safe right of 120 and a stamp 200 wide it is 860. Each stamp is then
        // placed from its own measured size, so the swap keeps the centre. A larger one 250 wide
        // starts at 735, the resting one at 760.
        const double cx = w - std::max(60.0, double(safe.right)) - rs.width() / 2;
        const double cy = GvOverlayPlanner::sealStampY(focal(), h, h - safe.bottom - 260, rs.height(), double(safe.top) + 150);
        Draft *a = add(QStringLiteral("seal#0"), pop, g() + 200, g() + 320, gvRound(cx - ps.width() / 2),
                       gvRound(cy - ps.height() / 2), opts(owner.target, 80, 0));
        Draft *c = add(QStringLiteral("seal#1"), rest, g() + 320, dur(), gvRound(cx - rs.width() / 2),
                       gvRound(cy - rs.height() / 2), opts(owner.target, 0, 200));
        place({a, c}, c ? c : a, owner.pos);
    }
    std::optional<QString> sub;
    if (showsDay())
        sub = dayText();
    const QString t = text();
    if (t.isEmpty() && !sub)
        return;
    const Owner owner = !t.isEmpty() ? capOwner() : ownerOf(kDay);
    const GvElementSpec s = spec(QStringLiteral("seal_foot"), Map{{QStringLiteral("text"), t},
                                                                  {QStringLiteral("sub"), optStr(sub)},
                                                                  {QStringLiteral("width"), w},
                                                                  {QStringLiteral("scale"), owner.scale}});
    const QSizeF fs = GvElements::measure(s);
    std::pair<qint64, qint64> win{g() + 300, dur()};
    // With a day in the foot it stays for the whole segment; a caption alone follows its own
    // window.
    if (!text().isEmpty() && !sub)
        win = capWindow(300);
    Draft *d = add(QStringLiteral("sfoot"), s, win.first, win.second, 0, h - safe.bottom - fs.height(), opts(owner.target, 500, 300));
    place({d}, d, owner.pos);
}

// A chip at the top joins day and weight into one phrase, and the caption becomes a bubble near
// the focal point. The chip is added first, so a segment without a caption still gets it.
void SegPlanner::bubble()
{
    const double w = ctx.w, h = ctx.h;
    const GvSafeArea &safe = ctx.safe;
    const GrowthSlots &sl = slots();
    std::optional<QString> weight;
    if (isOn(kWeight) && sl.weightText) {
        QString wt = *sl.weightText;
        // Only the first space goes, so that number and unit close up: "1.5 kg" becomes "1.5kg".
        const qsizetype sp = wt.indexOf(u' ');
        if (sp >= 0)
            wt.remove(sp, 1);
        weight = wt;
    }
    std::optional<QString> day;
    if (showsDay())
        day = dayText();
    std::optional<QString> weightPart;
    // Every language other than English takes the Chinese wording.
    if (weight)
        weightPart = lang() == u"en" ? QString(QStringLiteral("I'm ") + *weight) : QString(QStringLiteral("我 ") + *weight + QStringLiteral("啦"));
    const QString chipText = joinPresent({day, weightPart});
    if (!chipText.isEmpty()) {
        // A chip that holds both facts follows the day's settings; the weight's apply only when it
        // is alone.
        const Owner owner = day ? ownerOf(kDay) : ownerOf(kWeight);
        Draft *d = add(QStringLiteral("bchip"),
                       spec(QStringLiteral("bubble_chip"), Map{{QStringLiteral("text"), chipText}, {QStringLiteral("scale"), owner.scale}}),
                       g(), dur(), 40, std::max(150.0, double(safe.top) + 40), opts(owner.target, 250, 200));
        place({d}, d, owner.pos);
    }
    const QString t = text();
    if (t.isEmpty())
        return;
    const Owner owner = capOwner();
    const GvElementSpec s = spec(QStringLiteral("bubble"), Map{{QStringLiteral("text"), t},
                                                               {QStringLiteral("emphasis"), emphasisList()},
                                                               {QStringLiteral("maxWidth"), qint64(gvRound(0.62 * w))},
                                                               {QStringLiteral("scale"), owner.scale}});
    const QSizeF bs = GvElements::measure(s);
    const GvFocal f = focal();
    // About a fifth of the bubble lies left of the focal point. At a width of 1080, a safe right
    // of 60 and a bubble 500 wide, a focal x of 0.5 gives 430, while 0.9 would give 862 and is
    // held at 560. The right limit is applied last, so it wins over the left minimum of 30 for a
    // very wide bubble.
    const double x = gvRound(std::min(std::max(f.x * w - 0.22 * bs.width(), 30.0), w - std::max(60.0, double(safe.right)) - bs.width() + 40));
    // The lower edge ends 90 above the focal point unless a limit steps in: with a height of 1920,
    // a focal y of 0.5 and a bubble 200 high, y is 670. The bottom limit is applied last and wins
    // over the top one.
    const double y = gvRound(std::min(std::max(f.y * h - bs.height() - 90, double(safe.top) + 150), h - safe.bottom - bs.height()));
    const auto [cs, ce] = capWindow(200);
    AddOpts o = opts(owner.target, 200, 200);
    o.enter = GvEnter{0, 40, 250};
    Draft *d = add(QStringLiteral("bubble"), s, cs, ce, x, y, o);
    place({d}, d, owner.pos);
}

// Caption, day and weight share one text block at the lower left, and the date stamp stands apart
// at the lower right.
void SegPlanner::film()
{
    const double w = ctx.w, h = ctx.h;
    const GvSafeArea &safe = ctx.safe;
    const bool showDay = showsDay();
    const std::optional<QString> weight = shownWeight();
    const QString sub = joinPresent({showDay ? dayText() : std::nullopt, weight});
    const QString t = text();
    if (!t.isEmpty() || !sub.isEmpty()) {
        // The first part present gives the owner: caption, day, then weight. The last branch can
        // rely on a weight, because the sub text could not be filled otherwise.
        Owner owner;
        if (!t.isEmpty())
            owner = capOwner();
        else if (showDay)
            owner = ownerOf(kDay);
        else
            owner = ownerOf(kWeight);
        const GvElementSpec s = spec(QStringLiteral("film_caption"), Map{{QStringLiteral("text"), t},
                                                                         {QStringLiteral("sub"), sub},
                                                                         {QStringLiteral("width"), qint64(gvRound(0.7 * w))},
                                                                         {QStringLiteral("scale"), owner.scale}});
        const QSizeF cs = GvElements::measure(s);
        std::pair<qint64, qint64> win{g() + 200, dur()};
        // Day and weight hold for the whole segment, so the caption's window applies only when
        // neither is there.
        if (!t.isEmpty() && sub.isEmpty())
            win = capWindow(200);
        Draft *d = add(QStringLiteral("fcap"), s, win.first, win.second, 60, h - safe.bottom - cs.height(), opts(owner.target, 600, 300));
        place({d}, d, owner.pos);
    }
    const GrowthSegInfo *inf = info();
    // The stamp depends on a valid date alone, not on a switch, and is not passed to place(), so
    // it keeps its computed corner.
    if (inf && inf->date && inf->date->isValid()) {
        const GvElementSpec s = spec(QStringLiteral("film_stamp"), Map{{QStringLiteral("text"), GvOverlayPlanner::dateStampOf(*inf->date)}});
        const QSizeF ss = GvElements::measure(s);
        const double x = w - std::max(60.0, double(safe.right)) - ss.width();
        const double y = h - safe.bottom - ss.height() - 6;
        // The stamp flashes once before it stays: it shows from 300 to 420, is gone until 550 and
        // then remains. The first showing has no fades, so it goes on and off sharply.
        add(QStringLiteral("fstamp#0"), s, g() + 300, g() + 420, x, y);
        add(QStringLiteral("fstamp#1"), s, g() + 550, dur(), x, y, opts(std::nullopt, 100, 200));
    }
}

// Three pieces are added independently: a tag with date, day and weight, a day badge, and a strip
// for the caption.
void SegPlanner::journal()
{
    const double w = ctx.w, h = ctx.h;
    const GvSafeArea &safe = ctx.safe;
    const GrowthSlots &sl = slots();
    const bool showDay = showsDay();
    const std::optional<QString> weight = shownWeight();
    const QString sub = joinPresent({showDay ? dayText() : std::nullopt, weight});
    const QString date = dateText().value_or(QString());
    if (!date.isEmpty() || !sub.isEmpty()) {
        // The day is written in the tag too, but its settings belong to the badge below, so the
        // tag follows the weight or else the default owner.
        const Owner owner = weight ? ownerOf(kWeight) : Owner{};
        AddOpts o = opts(owner.target, 300, 200);
        o.enter = GvEnter{0, 24, 350};
        Draft *d = add(QStringLiteral("jtag"),
                       spec(QStringLiteral("journal_tag"), Map{{QStringLiteral("date"), date}, {QStringLiteral("sub"), sub},
                                                               {QStringLiteral("scale"), owner.scale}}),
                       g(), dur(), 30, std::max(150.0, double(safe.top) + 40), o);
        place({d}, d, owner.pos);
    }
    if (showDay) {
        const Owner owner = ownerOf(kDay);
        const GvElementSpec s = spec(QStringLiteral("journal_badge"), Map{{QStringLiteral("day"), *sl.day},
                                                                          {QStringLiteral("scale"), owner.scale}});
        const QSizeF bs = GvElements::measure(s);
        // The badge's measured width sets its left side, so that its right edge meets the margin.
        Draft *d = add(QStringLiteral("jbadge"), s, g() + 150, dur(), w - std::max(60.0, double(safe.right)) - bs.width(),
                       std::max(200.0, double(safe.top) + 70), opts(owner.target, 250, 200));
        place({d}, d, owner.pos);
    }
    const QString t = text();
    if (!t.isEmpty()) {
        const Owner owner = capOwner();
        // The strip gives up only the part of the safe area beyond 60: a safe right of 120 leaves
        // 1020 of 1080, and one of 60 or less leaves the full width.
        const GvElementSpec s = spec(QStringLiteral("journal_strip"), Map{{QStringLiteral("text"), t},
                                                                          {QStringLiteral("emphasis"), emphasisList()},
                                                                          {QStringLiteral("width"), w - (std::max(60.0, double(safe.right)) - 60)},
                                                                          {QStringLiteral("scale"), owner.scale}});
        const QSizeF ss = GvElements::measure(s);
        const auto [cs, ce] = capWindow(100);
        AddOpts o = opts(owner.target, 300, 200);
        o.enter = GvEnter{-160, 0, 350};
        Draft *d = add(QStringLiteral("jstrip"), s, cs, ce, 30, h - safe.bottom - ss.height(), o);
        place({d}, d, owner.pos);
    }
}

// Makes one element of at most two lines. The first is the chapter or else the day; the second is
// the caption or else the weight, so a weight is left out whenever there is a caption.
void SegPlanner::poster()
{
    const bool showDay = showsDay();
    const std::optional<QString> weight = shownWeight();
    const std::optional<QString> chap = shownChapter();
    const QString head = chap ? *chap : (showDay ? dayText().value_or(QString()) : QString());
    const QString t = text();
    const QString body = !t.isEmpty() ? t : weight.value_or(QString());
    List lines;
    if (!head.isEmpty())
        lines.append(head);
    if (!body.isEmpty())
        lines.append(body);
    if (lines.isEmpty())
        return;
    // The caption comes first here, though it is the second line. The last branch is reached only
    // with a weight, since the lines would have been empty without one.
    Owner owner;
    if (!t.isEmpty())
        owner = capOwner();
    else if (chap)
        owner = ownerOf(kChapter);
    else if (showDay)
        owner = ownerOf(kDay);
    else
        owner = ownerOf(kWeight);
    std::pair<qint64, qint64> win{g(), dur()};
    // Under a heading the poster fills the whole segment; a caption alone keeps to its window,
    // here without a delay.
    if (!t.isEmpty() && head.isEmpty())
        win = capWindow(0);
    GvElementSpec s;
    s.kind = QStringLiteral("poster");
    // The pack is part of the spec because GvElementPainter::shouldRepaint() compares it: the same
    // lines under another pack need a new image.
    s.pack = pack();
    s.params = Map{{QStringLiteral("lines"), lines}, {QStringLiteral("width"), ctx.w}, {QStringLiteral("scale"), owner.scale}};
    // The top edge is a fixed share of the height, 499 on a canvas 1920 high, whatever the number
    // of lines.
    Draft *d = add(QStringLiteral("pst"), s, win.first, win.second, 0, gvRound(0.26 * ctx.h), opts(owner.target, 150, 200));
    place({d}, d, owner.pos);
}

// A header runs along the top and a title block along the bottom. The title takes the chapter, the
// day or the caption, in that order, and what it does not show goes into the meta line if that has
// a place for it.
void SegPlanner::editorial()
{
    const double w = ctx.w, h = ctx.h;
    const GvSafeArea &safe = ctx.safe;
    const GrowthSlots &sl = slots();
    const bool showDay = showsDay();
    const std::optional<QString> weight = shownWeight();
    const std::optional<QString> chap = shownChapter();
    // Padded to three digits without cutting longer numbers: 7 gives "VOL. 007", 1234 gives "VOL.
    // 1234", and a negative day gives "VOL. 000".
    const QString vol = showDay ? QStringLiteral("VOL. ") + QString::number(std::max<qint64>(0, *sl.day)).rightJustified(3, u'0') : QString();
    // The header is added before any test of the content, so a segment with no title or meta still
    // has it. It has no target and is not passed to place().
    add(QStringLiteral("mhead"),
        spec(QStringLiteral("mag_header"), Map{{QStringLiteral("vol"), vol},
                                               {QStringLiteral("title"), GvOverlayPlanner::journalLabelOf(lang(), ctx.facts->draft.catName)},
                                               {QStringLiteral("width"), w},
                                               {QStringLiteral("accent"), accent()}}),
        g(), dur(), 0, std::max(150.0, double(safe.top) + 30), opts(std::nullopt, 300, 250));
    const QString t = text();
    const std::optional<QString> date = dateText();
    const QString title = chap ? *chap : (showDay ? dayText().value_or(QString()) : t);
    QString meta;
    // When the caption is already the title it is left out of the meta line, so it is not shown
    // twice. This also holds if the chapter happens to read the same as the caption.
    if (title == t) {
        meta = joinPresent({date, weight});
    } else {
        // Line breaks of the caption, with the white space around them, become " / "; a run of
        // breaks (a blank line) is one break.
        QStringList parts;
        // A caption of "a", a blank line and " b " gives "a / b".
        for (const QString &line : t.split(u'\n')) {
            if (const QString l = text::trim(line); !l.isEmpty())
                parts.append(l);
        }
        meta = joinPresent({date, weight, parts.join(QStringLiteral(" / "))});
    }
    if (title.isEmpty() && meta.isEmpty())
        return;
    // Date and weight count here as well, since they stand in the meta line of the same block and
    // must not vanish with the caption's window.
    const bool captionOnly = !t.isEmpty() && !chap && !showDay && !date && !weight;
    // The last branch needs its own test, because a date may be all there is; the default owner
    // then stays.
    Owner owner;
    if (!t.isEmpty())
        owner = capOwner();
    else if (chap)
        owner = ownerOf(kChapter);
    else if (showDay)
        owner = ownerOf(kDay);
    else if (weight)
        owner = ownerOf(kWeight);
    const GvElementSpec s = spec(QStringLiteral("mag_title"), Map{{QStringLiteral("title"), title},
                                                                  {QStringLiteral("english"), chap ? optStr(sl.english) : Value()},
                                                                  {QStringLiteral("meta"), meta},
                                                                  {QStringLiteral("width"), w},
                                                                  {QStringLiteral("scale"), owner.scale}});
    const QSizeF ts = GvElements::measure(s);
    std::pair<qint64, qint64> win{g() + 200, dur()};
    if (captionOnly)
        win = capWindow(200);
    AddOpts o = opts(owner.target, 350, 250);
    o.enter = GvEnter{0, 24, 350};
    Draft *d = add(QStringLiteral("mtitle"), s, win.first, win.second, 0, h - safe.bottom - ts.height(), o);
    place({d}, d, owner.pos);
}

} // namespace gvplan
