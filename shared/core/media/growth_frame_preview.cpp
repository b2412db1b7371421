/*
 * Lays out a growth frame as a list of placed elements and paints that list over a thumbnail.
 * `layoutGrowthFrame` settles height, safe margins, accent and scrim, then either places the hook
 * lines as a poster or lets one pack function append its elements to a `Ctx`. `paintGrowthFrame`
 * takes that layout with the same input, draws the ground and then the elements in list order, so
 * later ones lie on top. Blurred shadows, ground pictures and finished grounds are kept in static
 * caches shared by the frames painted, so painting belongs on one thread.
 */
#include "shared/core/media/growth_frame_preview.h"

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/overlay/elements/gv_kit.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/media/gv_frame_painters.h"
#include "shared/core/media/kept_rendering.h"
#include "shared/core/media/transient_image.h"
#include "shared/core/text/text.h"

#include <QCache>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <functional>

#include <algorithm>
#include <cmath>

namespace {

using Kind = GvFramePlaced::Kind;

// The width of the design space: a frame is 1080 units wide whatever its size on screen. A preview
// 360 pixels wide is painted at a scale of 360 / 1080 = 1/3, so a 60 unit margin takes 20 pixels.
constexpr double kW = 1080;

// Low bound wins when the bounds cross.
double clampLow(double v, double lo, double hi)
{
    // `std::clamp` is undefined when the low bound exceeds the high one, which a short frame with
    // large margins may cause. With v = 5, lo = 10 and hi = 8 this gives min(5, 8) = 5, then
    // max(10, 5) = 10.
    return std::max(lo, std::min(v, hi));
}

QString trimmed(const std::optional<QString> &s)
{
    return s ? text::trim(*s) : QString();
}

// Splits the text at the boundaries a reader sees, so a surrogate pair or a letter with combining
// marks stays in one piece. Vertical text depends on it twice: its height is counted in these
// pieces and it is painted one piece to a row. An empty text gives an empty list.
QStringList graphemes(const QString &s)
{
    QStringList out;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype at = 0;
    while (f.toNextBoundary() != -1) {
        const qsizetype next = f.position();
        out.append(s.mid(at, next - at));
        at = next;
    }
    return out;
}

// The one place that turns a text's style into a font. Measuring and painting both call it, so a
// change here moves the computed boxes and the drawn glyphs together. The family lists are
// fallbacks in order of preference; `numeric` and `sans` keep the family that `frameFont` chose.
// Spacing is absolute, in design units, and is left alone when it is 0.
QFont fontOf(const GvFrameText &t)
{
    QFont f = gvframe::frameFont(t.size, t.weight);
    switch (t.family) {
    case GvFrameFamily::serif:
        f.setFamilies({QStringLiteral("Noto Serif SC"), QStringLiteral("Songti SC"), QStringLiteral("STSong"),
                       QStringLiteral("serif")});
        break;
    case GvFrameFamily::brush:
        f.setFamilies({QStringLiteral("Ma Shan Zheng"), QStringLiteral("STKaiti"), QStringLiteral("KaiTi")});
        break;
    case GvFrameFamily::playful:
        f.setFamilies({QStringLiteral("ZCOOL KuaiLe"), QStringLiteral("PingFang SC")});
        break;
    case GvFrameFamily::film:
        f.setFamilies({QStringLiteral("ZCOOL XiaoWei"), QStringLiteral("Noto Serif SC"), QStringLiteral("Songti SC")});
        break;
    case GvFrameFamily::stamp:
        f.setFamilies({QStringLiteral("Share Tech Mono"), QStringLiteral("Menlo"), QStringLiteral("Courier")});
        break;
    case GvFrameFamily::hand:
        f.setFamilies({QStringLiteral("Long Cang"), QStringLiteral("Kaiti SC"), QStringLiteral("STKaiti"),
                       QStringLiteral("KaiTi")});
        break;
    case GvFrameFamily::numeric:
    case GvFrameFamily::sans:
        break;
    }
    if (t.spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, t.spacing);
    return f;
}

// Lines the text takes at that width, at most maxLines (0: no cap).
int linesAt(const GvFrameText &t, double width)
{
    const QString s = t.plain();
    if (s.isEmpty())
        return 0;
    // Vertical text has one row per grapheme, so neither the width nor `maxLines` plays a part.
    if (t.vertical)
        return int(graphemes(s).size());
    QTextLayout layout(s, fontOf(t));
    layout.beginLayout();
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Keeps the width positive when a caller's padding is larger than its box.
        line.setLineWidth(std::max(1.0, width));
        ++n;
    }
    layout.endLayout();
    return t.maxLines > 0 ? std::min(n, t.maxLines) : n;
}

double heightAt(const GvFrameText &t, double width)
{
    // Two lines at size 46 and line height 1.4 take 2 × 46 × 1.4 = 128.8 units. An empty text
    // takes 0, so the caller adds only its own padding.
    return linesAt(t, width) * t.size * t.lineHeight;
}

double advanceOf(const GvFrameText &t)
{
    // The width on a single line, without wrapping, for boxes that are sized to their text such as
    // the chip and the pill.
    return QFontMetricsF(fontOf(t)).horizontalAdvance(t.plain());
}

GvFrameText plainText(const QString &s, double size, int weight = 400, QColor color = Qt::white)
{
    GvFrameText t;
    t.runs = {GvFrameRun{s, false}};
    t.size = size;
    t.weight = weight;
    t.color = color;
    return t;
}

GvFrameText numeric(const QString &s, double size, int weight, double spacing = 0, double lineHeight = 1.05,
                    QColor color = Qt::white)
{
    GvFrameText t = plainText(s, size, weight, color);
    t.family = GvFrameFamily::numeric;
    t.spacing = spacing;
    t.lineHeight = lineHeight;
    // The blur grows with the digits: size 150 gets 30 units, size 26 gets 5.2.
    t.shadows = {GvFrameShadow{QColor::fromRgba(0x80000000), 0, size / 5}};
    return t;
}

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

GvFramePlaced textAt(const QString &name, const GvFrameText &t, QRectF rect)
{
    GvFramePlaced p;
    p.kind = Kind::text;
    p.name = name;
    p.text = t;
    p.rect = rect;
    return p;
}

QString paddedDay(qint64 day)
{
    // Fills up to three digits and lifts negative days to zero: 7 gives "007", -3 gives "000", and
    // 1234 stays whole.
    return QStringLiteral("%1").arg(std::max<qint64>(day, 0), 3, 10, QChar(u'0'));
}

QString dayText(qint64 day)
{
    return QStringLiteral("第 ") + QString::number(day) + QStringLiteral(" 天");
}

QString joinInfo(const QStringList &parts)
{
    // Skipping empty parts lets callers pass an empty string for a layer that is off without
    // leaving a stray separator: an empty day and "4.2 kg" give just "4.2 kg".
    QStringList present;
    for (const QString &p : parts) {
        if (!p.isEmpty())
            present.append(p);
    }
    return present.join(QStringLiteral(" · "));
}

// What a pack function reads and the list it appends to. `layoutGrowthFrame` fills it by position,
// so the order of the fields is part of that call. The input is held by reference and has to
// outlive the context.
struct Ctx {
    const GvFrameInput &in;
    GrowthLayers layers;
    double H = 1920;
    GvFrameSafe safe;
    // The lowest y that content standing at the bottom may reach: a 1920 frame with a bottom inset
    // of 420 gives 1500. Packs start here and subtract as they stack upwards.
    double bottomLine = 0;
    // The margin kept at the right edge. The layout raises it to at least 60, even for a platform
    // whose own side inset is 0.
    double side = 60;
    QColor accent;
    QString caption;
    QList<GvFramePlaced> out;

    // Design units of `px` logical pixels (a hairline stays visible on a small frame).
    double atLeastPx(double units, double px = 1) const { return std::max(units, px * kW / std::max(in.width, 1e-9)); }

    bool dayOn() const { return layers.day && in.slots.day.has_value(); }
    QString weightText() const { return layers.weight ? in.slots.weightText.value_or(QString()) : QString(); }
    // Gives the chapter only when its layer is on and its text is not empty, so callers can test
    // the result alone and need no check of their own for an empty title.
    std::optional<QString> chapterOn() const
    {
        if (layers.chapter && in.slots.chapter && !in.slots.chapter->isEmpty())
            return in.slots.chapter;
        return std::nullopt;
    }
    QList<GvFrameRun> spans(const QString &chapter) const
    {
        // An emphasis list that is present but empty counts as a choice: nothing is highlighted
        // and the default words are not looked up.
        const QStringList words = in.emphasis ? *in.emphasis : GvDefaults::defaultEmphasis(caption, chapter);
        return gvFrameSpans(caption, words);
    }
};

// Builds two independent stacks. The day and weight lines run down from the top, and the progress
// bar, narration and chapter chip run up from the bottom line, each moving `bottom` for the next.
// A missing element takes no room, so the others close up.
void hud(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    const bool day = c.dayOn();
    const bool weight = c.layers.weight && sl.weightText.has_value();
    if (day || weight) {
        double y = std::max(c.safe.top + 50, 170.0);
        // Places one line and moves `y` down by its height. Starting at 170, the label takes 26 ×
        // 1.05 = 27.3, so the day stands at 197.3; its 150 × 0.95 = 142.5 puts the weight at
        // 339.8, and the delta follows at 394.4.
        const auto add = [&](const QString &name, const GvFrameText &t) {
            const double h = t.size * t.lineHeight;
            c.out.append(textAt(name, t, QRectF(60, y, 1020 - c.side - 60, h)));
            y += h;
        };
        if (day) {
            GvFrameText label = numeric(QStringLiteral("DAY"), 26, 600, 8);
            label.color = alpha(Qt::white, 0.88);
            add(QStringLiteral("dayLabel"), label);
            add(QStringLiteral("day"), numeric(paddedDay(*sl.day), 150, 700, 0, 0.95));
        }
        if (weight) {
            add(QStringLiteral("weight"), numeric(*sl.weightText, 52, 600));
            if (sl.deltaText)
                add(QStringLiteral("delta"), numeric(*sl.deltaText, 26, 600, 1.5, 1.05, QColor::fromRgba(0xFF9BE7C4)));
        }
    }
    // A curve needs two points to join and an index to mark. Its card ends at 657.5 + 362.5 =
    // 1020, which leaves 60 units at the right edge.
    if (c.layers.curve && c.in.curve && c.in.curve->points.size() >= 2 && sl.curveIndex) {
        GvFramePlaced card;
        card.kind = Kind::curve;
        card.name = QStringLiteral("curve");
        card.rect = QRectF(657.5, std::max(c.safe.top + 60, 180.0), 362.5, 246.5);
        c.out.append(card);
    }
    double bottom = c.bottomLine;
    if (c.layers.progress && c.in.nodes.size() >= 2 && sl.progressPos) {
        GvFramePlaced bar;
        bar.kind = Kind::progress;
        bar.name = QStringLiteral("progress");
        bar.rect = QRectF(60, c.bottomLine - 70, 1020 - c.side, 70);
        c.out.append(bar);
        // The bar's 70 units and a gap of 24 above it.
        bottom -= 94;
    }
    // Measured from the box's left edge at 48, so the box ends at 1080 - side, as the progress bar
    // does from its start at 60. With a side of 160 the width is 872 and the right edge 920.
    const double width = 1032 - c.side;
    const std::optional<QString> chapter = c.chapterOn();
    if (!c.caption.isEmpty()) {
        GvFrameText n;
        n.runs = c.spans(chapter.value_or(QString()));
        n.size = 46;
        n.weight = 700;
        n.lineHeight = 1.4;
        n.maxLines = 2;
        n.ellipsis = true;
        n.shadows = {GvFrameShadow{QColor::fromRgba(0x99000000), 0, 12}};
        n.highlight = c.accent;
        // The text is inset by 12 on all sides, hence the 24 taken from the width and added to the
        // height. `paintGrowthFrame` applies the same inset to the element named "narration", so
        // the two numbers must change together. One line takes 46 × 1.4 + 24 = 88.4 units.
        const double h = heightAt(n, width - 24) + 24;
        GvFramePlaced narration = textAt(QStringLiteral("narration"), n, QRectF(48, bottom - h, width, h));
        if (c.in.markCaption) {
            narration.border = alpha(Qt::white, 0.9);
            narration.borderWidth = c.atLeastPx(3);
            narration.radius = 12;
        }
        c.out.append(narration);
        bottom -= h + 8;
    }
    if (chapter) {
        // The lettering is dark on either kind of accent; a pure white accent gets the neutral
        // tone, others the warm one.
        GvFrameText t = plainText(*chapter, 24, 700,
                                  c.accent.rgba() == 0xFFFFFFFF ? QColor::fromRgba(0xFF1C1C1E) : QColor::fromRgba(0xFF2A2012));
        t.spacing = 2;
        t.lineHeight = 1.1;
        t.align = Qt::AlignCenter;
        GvFramePlaced chip;
        chip.kind = Kind::fill;
        chip.name = QStringLiteral("chip");
        chip.text = t;
        chip.fill = c.accent;
        chip.radius = 22;
        // Starts at 60, level with the narration's inset text, and leaves 20 units on each side of
        // the lettering. A radius of 22 on a height of 44 makes the ends half circles.
        chip.rect = QRectF(48 + 12, bottom - 44, advanceOf(t) + 40, 44);
        c.out.append(chip);
    }
}

void minimal(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    const QString title = c.dayOn() ? dayText(*sl.day) : sl.chapter.value_or(QString());
    QList<std::pair<QString, GvFrameText>> items;
    // The whole height is summed before anything is placed, because the middle and bottom
    // positions depend on it. The sum has to follow the drawing steps below: the line, 18, the
    // title, then 10 and the caption.
    double h = c.atLeastPx(2);
    GvFrameText titleText = plainText(title, 42);
    titleText.spacing = 12;
    titleText.align = Qt::AlignHCenter;
    GvFrameText cap = plainText(c.caption, 28, 400, alpha(Qt::white, 0.95));
    cap.spacing = 8;
    cap.lineHeight = 1.5;
    cap.maxLines = 2;
    cap.align = Qt::AlignHCenter;
    h += 18; // under the line, whether a title follows or not
    if (!title.isEmpty())
        h += titleText.size * titleText.lineHeight;
    const double capH = c.caption.isEmpty() ? 0 : heightAt(cap, kW);
    if (!c.caption.isEmpty())
        h += 10 + capH;
    double top;
    // On a 1920 frame with a top inset of 120, the top position is max(180, 230.4) = 230.4. A
    // position other than "top" or "middle" puts the end of the block on the bottom line.
    if (c.in.position == u"top")
        top = std::max(c.safe.top + 60, 0.12 * c.H);
    else if (c.in.position == u"middle")
        top = (c.H - h) / 2;
    else
        top = c.bottomLine - h;
    GvFramePlaced line;
    line.kind = Kind::rule;
    line.name = QStringLiteral("line");
    line.fill = alpha(Qt::white, 0.85);
    line.rect = QRectF((kW - 60) / 2, top, 60, c.atLeastPx(2));
    c.out.append(line);
    // Uses the line's real height, which exceeds 2 units on a small frame where it is widened to
    // one pixel.
    double y = top + line.rect.height() + 18;
    if (!title.isEmpty()) {
        c.out.append(textAt(QStringLiteral("title"), titleText, QRectF(0, y, kW, titleText.size * titleText.lineHeight)));
        y += titleText.size * titleText.lineHeight;
    }
    if (!c.caption.isEmpty())
        c.out.append(textAt(QStringLiteral("caption"), cap, QRectF(0, y + 10, kW, capH)));
}

void editorial(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    // With the day off this is empty. The masthead is still placed, so the row keeps its height
    // and the rule its position, but nothing is drawn for it.
    const QString masthead = c.dayOn() ? QStringLiteral("VOL. ") + paddedDay(*sl.day) : QString();
    const std::optional<QString> chapter = c.chapterOn();
    QString headline;
    // Remembers that the caption was promoted to headline, so the info line below leaves it out
    // and the same words do not appear twice.
    bool headlineIsCaption = false;
    if (chapter)
        headline = *chapter;
    else if (sl.day)
        headline = dayText(*sl.day);
    else {
        headline = c.caption;
        headlineIsCaption = true;
    }
    const QString info = headlineIsCaption
                             ? joinInfo({sl.dateText.value_or(QString()), c.weightText()})
                             : joinInfo({sl.dateText.value_or(QString()), c.weightText(), c.caption});
    const double top = std::max(c.safe.top + 30, 150.0);
    // The masthead and the name stand in one row as high as the taller (the name's 28 × 1.2 over
    // the masthead's 30 × 1.05), each centred in it; the rule comes under the row.
    const double mastH = 30 * 1.05;
    const double nameH = 28 * 1.2;
    const double rowH = c.in.catName.isEmpty() ? mastH : std::max(mastH, nameH);
    c.out.append(textAt(QStringLiteral("masthead"), numeric(masthead, 30, 500, 6),
                        QRectF(60, top + (rowH - mastH) / 2, 960, mastH)));
    if (!c.in.catName.isEmpty()) {
        GvFrameText name = plainText(c.in.catName + QStringLiteral("成长志"), 28, 700);
        name.spacing = 4;
        name.family = GvFrameFamily::serif;
        name.align = Qt::AlignRight;
        c.out.append(textAt(QStringLiteral("catName"), name, QRectF(60, top + (rowH - nameH) / 2, 960, nameH)));
    }
    GvFramePlaced rule;
    rule.kind = Kind::rule;
    rule.name = QStringLiteral("rule");
    rule.fill = c.accent;
    // With the top at 150 and a cat name present, the row is 33.6 high and the rule stands at 150
    // + 33.6 + 14 = 197.6.
    rule.rect = QRectF(60, top + rowH + 14, 960, c.atLeastPx(2));
    c.out.append(rule);

    GvFrameText head = plainText(headline, 96, 900);
    head.spacing = 4;
    head.lineHeight = 1.1;
    head.family = GvFrameFamily::serif;
    head.ellipsis = true;
    head.shadows = {GvFrameShadow{QColor::fromRgba(0x80000000), 0, 14}};
    GvFrameText english = numeric(sl.english.value_or(QString()), 30, 500, 10);
    english.color = alpha(Qt::white, 0.92);
    GvFrameText infoText = plainText(info, 30, 400, alpha(Qt::white, 0.9));
    infoText.ellipsis = true;
    // Stacks upwards from the bottom line, so the info is placed first though it reads last. With
    // a bottom line of 1500 the info starts at 1464, the English line at 1464 - 10 - 31.5 = 1422.5
    // and the headline at 1422.5 - 105.6 = 1316.9. An absent part gives up its height.
    double y = c.bottomLine;
    if (!info.isEmpty()) {
        y -= 30 * 1.2;
        c.out.append(textAt(QStringLiteral("info"), infoText, QRectF(60, y, 960, 30 * 1.2)));
        y -= 10;
    }
    if (sl.english) {
        y -= 30 * 1.05;
        c.out.append(textAt(QStringLiteral("english"), english, QRectF(60, y, 960, 30 * 1.05)));
    }
    if (!headline.isEmpty()) {
        y -= 96 * 1.1;
        c.out.append(textAt(QStringLiteral("headline"), head, QRectF(60, y, 960, 96 * 1.1)));
    }
}

void posterPack(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    // At most two lines: the chapter or else the day, then the caption or else the weight. With
    // none of them no element is placed and the frame shows just its ground.
    QStringList lines;
    if (const std::optional<QString> chapter = c.chapterOn())
        lines.append(*chapter);
    else if (sl.day)
        lines.append(dayText(*sl.day));
    if (!c.caption.isEmpty())
        lines.append(c.caption);
    else if (!c.weightText().isEmpty())
        lines.append(c.weightText());
    if (lines.isEmpty())
        return;
    GvFramePlaced p;
    p.kind = Kind::poster;
    p.name = QStringLiteral("poster");
    p.lines = lines;
    // The height comes from the same `PosterLines`, at the same scale of 1, that later paints the
    // lines, so the box fits what is drawn. On a 1920 frame the top is 499.2.
    p.rect = QRectF(0, c.H * 0.26, kW, gvframe::PosterLines{lines, 1}.height());
    c.out.append(p);
}

void seal(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    QStringList columns;
    // The brush columns are written in Chinese numerals, so an English frame gets neither of them.
    const bool en = c.in.language == u"en";
    if (c.in.date && !en)
        columns.append(gvCnNum(c.in.date->month()) + QStringLiteral("月") + gvCnNum(c.in.date->day()) +
                       QStringLiteral("日"));
    if (!en && c.layers.weight && c.in.weightG)
        columns.append(gvCnWeight(*c.in.weightG));
    const GvFrameShadow sealShadow{QColor::fromRgba(0x8C000000), 0, 27.7};
    double x = 70;
    const double top = std::max(c.safe.top + 100, 230.0);
    // Walks backwards because vertical columns read from right to left: the last one goes at the
    // left. With both present the weight stands at x = 70 and the date at 70 + 94.18 + 33.24 =
    // 197.42. The names keep the reading order, so the date is "column0" although it is placed
    // second.
    for (qsizetype i = columns.size() - 1; i >= 0; --i) {
        GvFrameText t = plainText(columns[i], 94.18);
        t.lineHeight = 1.12;
        t.family = GvFrameFamily::brush;
        t.shadows = {sealShadow};
        t.vertical = true;
        t.maxLines = 0;
        // The height follows from the number of graphemes: five of them take 5 × 94.18 × 1.12 =
        // 527.4 units.
        c.out.append(textAt(QStringLiteral("column%1").arg(i), t, QRectF(x, top, 94.18, heightAt(t, 94.18))));
        x += 94.18 + 33.24;
    }
    if (const std::optional<QString> chapter = c.chapterOn()) {
        // One or two graphemes get the large size, longer titles the small one, since the stamp's
        // square does not grow with its text.
        GvFrameText t = plainText(*chapter, graphemes(*chapter).size() <= 2 ? 127.42 : 83.1);
        t.lineHeight = 1.05;
        t.family = GvFrameFamily::brush;
        t.align = Qt::AlignCenter;
        t.maxLines = 0;
        GvFramePlaced stamp;
        stamp.kind = Kind::fill;
        stamp.name = QStringLiteral("stamp");
        stamp.fill = QColor::fromRgba(0xFFC8372D);
        stamp.radius = 33.24;
        stamp.border = alpha(Qt::white, 0.85);
        stamp.borderWidth = c.atLeastPx(5.54);
        stamp.shadows = {GvFrameShadow{QColor::fromRgba(0x7378140F), 22.16, 60.94}};
        stamp.text = t;
        stamp.rotation = 7;
        // 144.04 is half the square, so the stamp is centred at 38% of the height, at y = 729.6 on
        // a 1920 frame. Its right edge keeps the side margin before the turn is applied.
        stamp.rect = QRectF(kW - c.side - 288.08, 0.38 * c.H - 144.04, 288.08, 288.08);
        c.out.append(stamp);
    }
    // The day text takes the bottom line and the caption sits directly on it; with the day off the
    // caption moves down to the bottom line.
    double y = c.bottomLine;
    if (c.dayOn()) {
        GvFrameText d = plainText(sl.dayText, 41.55, 400, alpha(Qt::white, 0.92));
        d.spacing = 16.62;
        d.family = GvFrameFamily::serif;
        d.shadows = {sealShadow};
        d.align = Qt::AlignHCenter;
        y -= d.size * d.lineHeight;
        c.out.append(textAt(QStringLiteral("dayText"), d, QRectF(0, y, kW, d.size * d.lineHeight)));
    }
    if (!c.caption.isEmpty()) {
        GvFrameText cap = plainText(c.caption, 60.94);
        cap.spacing = 11.08;
        cap.lineHeight = 1.5;
        cap.family = GvFrameFamily::serif;
        cap.shadows = {sealShadow};
        cap.align = Qt::AlignHCenter;
        cap.maxLines = 2;
        const double h = heightAt(cap, kW);
        y -= h;
        c.out.append(textAt(QStringLiteral("caption"), cap, QRectF(0, y, kW, h)));
    }
}

void bubble(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    QStringList parts;
    if (c.dayOn())
        parts.append(sl.dayText);
    if (c.layers.weight && sl.weightText) {
        QString w = *sl.weightText;
        w.remove(u' ');
        parts.append(c.in.language == u"en" ? QString(QStringLiteral("I'm ") + w)
                                             : QString(QStringLiteral("我 ") + w + QStringLiteral("啦")));
    }
    const QString pillText = joinInfo(parts);
    if (!pillText.isEmpty()) {
        GvFrameText t = plainText(pillText, 44.32, 400, QColor::fromRgba(0xFF3A2E26));
        t.family = GvFrameFamily::playful;
        t.align = Qt::AlignCenter;
        GvFramePlaced pill;
        pill.kind = Kind::fill;
        pill.name = QStringLiteral("pill");
        pill.fill = alpha(Qt::white, 0.92);
        pill.radius = 44.32;
        pill.shadows = {GvFrameShadow{QColor::fromRgba(0x26000000), 11.08, 33.24}};
        pill.text = t;
        // 38.78 units of room on each side of the text. The height of 88.64 is twice the radius,
        // which makes the ends round.
        pill.rect = QRectF(40, std::max(c.safe.top + 40, 150.0), advanceOf(t) + 2 * 38.78, 88.64);
        c.out.append(pill);
    }
    if (c.caption.isEmpty())
        return;
    // Places the bubble so that the focal point lies 142.56 units in from its left edge, over the
    // tail, which spans 116.64 to 227.44. The clamp can break that: a focal x of 0.5 wants 540 -
    // 142.56 = 397.44, which a side of 60 allows (limit 412) and a side of 160 cuts to 312.
    const double left = clampLow(c.in.focal.x() * kW - 142.56, 30, kW - c.side - 608);
    // Works with a fixed height of 275.615, before the text is measured. If the frame is too short
    // for both limits, the upper one wins and the bubble stays below the top inset.
    const double top = clampLow(c.in.focal.y() * c.H - 275.615 - 120, c.safe.top + 150, c.bottomLine - 275.615);
    GvFrameText t;
    t.runs = c.spans(sl.chapter.value_or(QString()));
    t.size = 69.25;
    t.color = QColor::fromRgba(0xFF3A2E26);
    t.highlight = QColor::fromRgba(0xFFE0707F);
    t.lineHeight = 1.35;
    t.family = GvFrameFamily::playful;
    t.maxLines = 2;
    t.ellipsis = true;
    GvFramePlaced box;
    box.kind = Kind::fill;
    box.name = QStringLiteral("bubble");
    box.fill = Qt::white;
    box.radius = 66.48;
    box.shadows = {GvFrameShadow{QColor::fromRgba(0x38000000), 22.16, 60.94}};
    box.text = t;
    // The same insets that painting takes off the element named "bubble": 49.86 at the sides,
    // 38.78 above and below. One line gives 69.25 × 1.35 + 77.56, about 171 units.
    const double h = heightAt(t, 648 - 2 * 49.86) + 2 * 38.78;
    box.rect = QRectF(left, top, 648, h);
    c.out.append(box);
    GvFramePlaced tail;
    tail.kind = Kind::tail;
    tail.name = QStringLiteral("tail");
    // Hangs from the measured bottom edge of the bubble, so it follows a change between one and
    // two lines.
    tail.rect = QRectF(left + 116.64, top + h, 110.8, 83.1);
    c.out.append(tail);
}

void film(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    const QString info = joinInfo({c.dayOn() ? sl.dayText : QString(), c.weightText()});
    const GvFrameShadow filmShadow{QColor::fromRgba(0x99000000), 0, 22.16};
    // The info and caption share this running y at the left. The date stamp does not move it: it
    // stands at the right, tied to the bottom line.
    double y = c.bottomLine;
    if (!info.isEmpty()) {
        GvFrameText t = plainText(info, 38.78, 400, alpha(Qt::white, 0.85));
        t.spacing = 5.54;
        t.family = GvFrameFamily::film;
        t.shadows = {filmShadow};
        y -= t.size * t.lineHeight;
        c.out.append(textAt(QStringLiteral("info"), t, QRectF(60, y, 712.8, t.size * t.lineHeight)));
    }
    if (!c.caption.isEmpty()) {
        GvFrameText t = plainText(c.caption, 72.02);
        t.spacing = 8.31;
        t.lineHeight = 1.35;
        t.family = GvFrameFamily::film;
        t.shadows = {filmShadow};
        t.maxLines = 2;
        const double h = heightAt(t, 712.8);
        y -= h;
        c.out.append(textAt(QStringLiteral("caption"), t, QRectF(60, y, 712.8, h)));
    }
    if (c.in.date) {
        // Written as a camera back would print it: the year in two digits, the month and day
        // without padding. 9 March 2005 gives "'05 3 9".
        const QString stamp = u'\'' + QStringLiteral("%1").arg(c.in.date->year() % 100, 2, 10, QChar(u'0')) + u' ' +
                              QString::number(c.in.date->month()) + u' ' + QString::number(c.in.date->day());
        GvFrameText t = plainText(stamp, 66.48, 400, QColor::fromRgba(0xFFFF8C3A));
        t.spacing = 5.54;
        t.family = GvFrameFamily::stamp;
        // Two shadows without an offset, a tight strong one and a wide faint one, which together
        // read as a glow around the digits.
        t.shadows = {GvFrameShadow{QColor::fromRgba(0xD9FF7828), 0, 16.62},
                     GvFrameShadow{QColor::fromRgba(0x73FF7828), 0, 38.78}};
        t.align = Qt::AlignRight;
        const double h = t.size * t.lineHeight;
        c.out.append(textAt(QStringLiteral("dateStamp"), t, QRectF(0, c.bottomLine - 6 - h, kW - c.side, h)));
    }
}

void journal(Ctx &c)
{
    const GrowthSlots &sl = c.in.slots;
    const QString info = joinInfo({c.dayOn() ? sl.dayText : QString(), c.weightText()});
    const QString date = sl.dateText.value_or(QString());
    const GvFrameShadow paperShadow{QColor::fromRgba(0x40000000), 16.62, 44.32};
    if (!date.isEmpty() || !info.isEmpty()) {
        GvFrameText d = plainText(date, 83.1, 400, QColor::fromRgba(0xFF4A3828));
        d.lineHeight = 1.1;
        d.family = GvFrameFamily::hand;
        GvFrameText i = plainText(info, 60.94, 400, QColor::fromRgba(0xFF8A6A4E));
        i.lineHeight = 1.2;
        i.family = GvFrameFamily::hand;
        // The wider of the two lines sets the width, plus 49.86 at each side, and the box is
        // capped at 960 units. With both lines the height is 91.41 + 73.13 + 38.78 + 33.24, about
        // 236.6; without the info it is about 163.4.
        const double w = std::max(advanceOf(d), advanceOf(i)) + 2 * 49.86;
        const double h = d.size * d.lineHeight + (info.isEmpty() ? 0 : i.size * i.lineHeight) + 38.78 + 33.24;
        GvFramePlaced card;
        card.kind = Kind::fill;
        card.name = QStringLiteral("dateCard");
        card.fill = QColor::fromRgba(0xFFFBF4E6);
        card.radius = 11.08;
        card.rotation = -3;
        card.shadows = {paperShadow};
        card.tape = QColor::fromRgba(0xC7ECBEA0);
        card.text = d;
        // A filled `lines` tells the painter to draw two lines. It rebuilds the second one's size,
        // colour and family from its own constants, so a change to `i` above has to be made there
        // as well.
        if (!info.isEmpty())
            card.lines = {info};
        card.rect = QRectF(60, std::max(c.safe.top + 70, 180.0), std::min(w, kW - 120), h);
        c.out.append(card);
    }
    if (c.dayOn()) {
        GvFrameText t = plainText(QStringLiteral("D") + QString::number(*sl.day), 72.02, 400, QColor::fromRgba(0xFFFBF4E6));
        t.family = GvFrameFamily::hand;
        t.align = Qt::AlignCenter;
        GvFramePlaced badge;
        badge.kind = Kind::fill;
        badge.name = QStringLiteral("dayBadge");
        badge.fill = QColor::fromRgba(0xE6E0714F);
        // Half the side of the square, which makes the badge a circle.
        badge.radius = 188.36 / 2;
        badge.rotation = 8;
        badge.text = t;
        badge.rect = QRectF(kW - c.side - 188.36, std::max(c.safe.top + 90, 220.0), 188.36, 188.36);
        c.out.append(badge);
    }
    if (!c.caption.isEmpty()) {
        GvFrameText t = plainText(c.caption, 77.56, 400, QColor::fromRgba(0xFF4A3828));
        t.lineHeight = 1.35;
        t.family = GvFrameFamily::hand;
        t.maxLines = 2;
        t.ellipsis = true;
        // The card reaches 30 units into the side margin. A side of 60 gives a right edge of 1050
        // and a width of 990; a side of 160 gives 950 and 890.
        const double right = kW - (c.side - 30);
        const double w = right - 60;
        const double h = heightAt(t, w - 2 * 49.86) + 38.78 + 33.24;
        GvFramePlaced card;
        card.kind = Kind::fill;
        // The ending "Card" matters: painting picks the paper card's insets by it, and those must
        // match the 49.86, 38.78 and 33.24 used in the height here.
        card.name = QStringLiteral("captionCard");
        card.fill = QColor::fromRgba(0xFFFBF4E6);
        card.radius = 11.08;
        card.rotation = 1.5;
        card.shadows = {paperShadow};
        card.tape = QColor::fromRgba(0xCCA6CBBE);
        card.tapeRight = true;
        card.text = t;
        card.rect = QRectF(60, c.bottomLine - 30 - h, w, h);
        c.out.append(card);
    }
}

} // namespace

// Joins the runs in order. Measuring, wrapping and the highlight offsets refer to positions in
// this joined text, so it must not add or drop a character.
QString GvFrameText::plain() const
{
    QString s;
    for (const GvFrameRun &r : runs)
        s += r.text;
    return s;
}

// Returns the first element of that name, or null. The pointer leads into `elements` and lasts as
// long as that list is left unchanged.
const GvFramePlaced *GvFrameLayout::find(const QString &name) const
{
    for (const GvFramePlaced &e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

GvFrameSafe gvFrameSafeOf(const QString &platform, double height)
{
    GvFrameSafe s{120, 420, 160};
    if (platform == u"xhs")
        s = {40, 300, 140};
    else if (platform == u"channels")
        s = {40, 360, 140};
    else if (platform == u"none")
        s = {80, 80, 0};
    // The insets are meant for a full 1920 frame. A shorter one has them reduced: the default 120,
    // 420 and 160 become 60, min(420, 200) × 0.6 = 120, and 96. A platform that is not listed
    // keeps the default.
    if (height >= 1920)
        return s;
    return {s.top * 0.5, std::min(s.bottom, 200.0) * 0.6, s.side * 0.6};
}

// Cuts the caption into plain and highlighted runs that together give back the whole caption. It
// collects the places where the words occur, sorts them by start and takes them from left to
// right, skipping one that begins inside a run already taken. For "abcd" with the words "bc" and
// "ab" it takes "ab" at 0, drops "bc" at 1 and leaves "cd" plain.
QList<GvFrameRun> gvFrameSpans(const QString &caption, const QStringList &words)
{
    struct Range {
        qsizetype start, end;
        int word;
    };
    QList<Range> ranges;
    for (int w = 0; w < words.size(); ++w) {
        const QString &word = words[w];
        // An empty word is found everywhere and has no length to step over, so the search below
        // would not end.
        if (word.isEmpty())
            continue;
        for (qsizetype at = caption.indexOf(word); at >= 0; at = caption.indexOf(word, at + word.size()))
            ranges.append({at, at + word.size(), w});
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) {
        // At the same start the word listed first wins, even over a longer one: "a" before "ab"
        // highlights just "a".
        return a.start != b.start ? a.start < b.start : a.word < b.word;
    });
    QList<GvFrameRun> out;
    qsizetype cursor = 0;
    for (const Range &r : ranges) {
        if (r.start < cursor)
            continue;
        if (r.start > cursor)
            out.append({caption.mid(cursor, r.start - cursor), false});
        out.append({caption.mid(r.start, r.end - r.start), true});
        cursor = r.end;
    }
    if (cursor < caption.size())
        out.append({caption.mid(cursor), false});
    return out;
}

GvFrameLayout layoutGrowthFrame(const GvFrameInput &in)
{
    GvFrameLayout l;
    // A ratio other than "1:1" and "3:4" gets the tall frame. Later rules compare against 1920, so
    // this choice also selects the insets and the poster position.
    l.height = in.ratio == u"1:1" ? 1080 : in.ratio == u"3:4" ? 1440 : 1920;
    l.s = in.width / kW;
    l.safe = gvFrameSafeOf(in.platform, l.height);
    l.accent = GvColors::accent(in.accent);
    static const QStringList packs{QStringLiteral("editorial"), QStringLiteral("poster"), QStringLiteral("minimal"),
                                   QStringLiteral("journal"),   QStringLiteral("film"),   QStringLiteral("bubble"),
                                   QStringLiteral("seal")};
    // A name that is not in the list becomes "hud", which the last branch of the dispatch below
    // relies on. A new pack has to be entered in both places.
    l.pack = packs.contains(in.pack) ? in.pack : QStringLiteral("hud");
    QStringList hook;
    for (const QString &line : in.hookLines.value_or(QStringList{})) {
        // Blank lines are dropped, but those kept go in as written, spaces included.
        if (!text::trim(line).isEmpty())
            hook.append(line);
    }
    l.poster = !hook.isEmpty();
    // The film and seal packs have scrims of their own, named after them. Hook lines override
    // that, because the pack's elements are not drawn then.
    l.scrim = l.poster || (l.pack != u"film" && l.pack != u"seal") ? QStringLiteral("standard") : l.pack;
    if (l.poster) {
        GvFramePlaced p;
        p.kind = Kind::poster;
        p.name = QStringLiteral("hook");
        p.lines = hook;
        // 0.26 of the height on a 1920 frame gives 499.2; the shorter frames use 0.3, so 432 for
        // 1440 and 324 for 1080.
        p.rect = QRectF(0, l.height * (l.height >= 1920 ? 0.26 : 0.3), kW, gvframe::PosterLines{hook, 1}.height());
        l.elements.append(p);
        return l;
    }
    Ctx c{in, in.layers.value_or(GrowthLayers{}), l.height, l.safe, l.height - l.safe.bottom, std::max(l.safe.side, 60.0),
          l.accent, trimmed(in.caption), {}};
    if (l.pack == u"editorial")
        editorial(c);
    else if (l.pack == u"poster")
        posterPack(c);
    else if (l.pack == u"minimal")
        minimal(c);
    else if (l.pack == u"journal")
        journal(c);
    else if (l.pack == u"film")
        film(c);
    else if (l.pack == u"bubble")
        bubble(c);
    else if (l.pack == u"seal")
        seal(c);
    else
        hud(c);
    l.elements = c.out;
    return l;
}

// --- painting -------------------------------------------------------------------

namespace {

void drawText(QPainter &p, const GvFrameText &t, const QRectF &box);

// Counts the layers that were really blurred; a layer found in the cache leaves it alone.
int g_shadowRenders = 0;
QString silhouetteOf(const GvFrameText &t);

// The text cut after `keep` characters and ended in "…" in the style of the run it ends in.
GvFrameText cutWithEllipsis(const GvFrameText &t, qsizetype keep)
{
    GvFrameText out = t;
    out.runs.clear();
    // The cut text is handed back to `drawText`. With the flag still set it could be shortened
    // again there.
    out.ellipsis = false;
    for (const GvFrameRun &r : t.runs) {
        if (keep <= 0)
            break;
        out.runs.append({r.text.left(keep), r.highlight});
        // Subtracts the run's full length, so `keep` falls to zero or below at the run where the
        // cut lies and the loop stops. Runs "ab" and "cdef" with 3 to keep give "ab" and "c…".
        keep -= r.text.size();
    }
    // With nothing kept there is no run to carry the mark, so an empty plain one is added for it.
    if (out.runs.isEmpty())
        out.runs.append({QString(), false});
    out.runs.last().text += QChar(0x2026);
    return out;
}

// The silhouette of what `draw` paints around `bounds`, shifted down, blurred and tinted in the
// shadow's colour. The blur is worked at no more than 4 device pixels of sigma: a soft shadow
// needs no finer picture, and a big frame's wide shadows stay cheap.
// Blurred shadow layers by what they are the shadow of, costed in KiB: a frame's shadows are the same
// from paint to paint, and blurring them is the dearest part of a frame. UI thread only.
QCache<QString, QImage> &shadowLayers()
{
    // The limit is in KiB: 16 MiB of layers. The least recently used ones go first.
    static QCache<QString, QImage> kept(16 * 1024);
    return kept;
}

// `what` names the silhouette `draw` paints (the same name, the same silhouette). The layer lies
// square to the page: under a turned element (the journal's cards, the seal's stamp) its silhouette
// is drawn turned into it, and the layer is then scaled onto the page without turning, which costs
// the raster engine an eighth of a turned picture's smooth sampling (a Gaussian blur looks the same
// in any orientation).
void paintShadow(QPainter &p, const QRectF &bounds, const GvFrameShadow &sh, const QString &what,
                 const std::function<void(QPainter &)> &draw)
{
    if (sh.color.alpha() == 0)
        return;
    const double sigma = std::max(0.0, sh.blur) * 0.57735; // a blur radius as a Gaussian's sigma
    // Beyond three sigma a Gaussian is practically gone; the 2 extra units leave room for soft
    // edges. A blur of 12 has a sigma of 6.93, so the area grows by about 22.8 units on each side
    // and the layer's border does not cut the shadow off.
    const double grow = 3 * sigma + 2;
    const QRectF area = bounds.adjusted(-grow, -grow + sh.dy, grow, grow + sh.dy);
    const QTransform world = p.worldTransform();
    const double scale = std::sqrt(std::abs(world.determinant())); // page units per unit
    double factor = scale;
    if (p.device())
        factor *= p.device()->devicePixelRatioF();
    // A degenerate transform leaves nothing to paint, and the logarithm below needs a positive,
    // finite number.
    if (!std::isfinite(factor) || factor <= 0)
        return;
    // With a sigma of 6.93 at scale 1 the factor drops to 0.577. The rounding below then goes up
    // to 2^(-6/8) = 0.595, so the working sigma may end slightly above 4, at 4.12 here. Taking off
    // 1e-9 there keeps a factor already on a step from being pushed to the next one.
    if (sigma * factor > 4)
        factor = 4 / sigma;
    // Worked at a scale of a grid of eighth octaves, the next one up: a soft shadow looks the same at
    // a few percent more pixels, and a frame painted at ever new sizes (a window being resized, a pack
    // drawn at a size just left) finds the layers it blurred at the sizes next to it.
    factor = std::exp2(std::ceil(std::log2(factor) * 8 - 1e-9) / 8);
    // The shadow's place on the page, and how its silhouette lies in the layer: turned as the element
    // is, `factor` layer pixels to its unit.
    const QTransform turn(world.m11() / scale, world.m12() / scale, world.m21() / scale, world.m22() / scale, 0, 0);
    // `onPage` and `inLayer` bound the same turned area, one in page units with the painter's
    // offset, the other around the origin at the element's own scale. They differ by a shift and a
    // scale only, which is why the finished layer can simply be stretched over `onPage`.
    const QRectF onPage = world.mapRect(area);
    const QRectF inLayer = turn.mapRect(area);
    const int iw = int(std::ceil(inLayer.width() * factor)), ih = int(std::ceil(inLayer.height() * factor));
    // Multiplied in 64 bits, as two large sides would overflow an int. An area above 4096 × 4096
    // pixels gets no shadow rather than a huge buffer.
    if (iw <= 0 || ih <= 0 || qint64(iw) * ih > qint64(4096) * 4096)
        return;
    // Names whatever changes the layer's pixels. The painter's offset is left out, since it only
    // decides where the layer lands, so a frame painted elsewhere on the page finds the same
    // layer. A new input to the drawing below has to join this key.
    const QString key = QStringLiteral("%1|%2,%3,%4,%5|%6,%7,%8|%9|%10")
                            .arg(what)
                            .arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())
                            .arg(sh.color.rgba())
                            .arg(sh.dy)
                            .arg(sh.blur)
                            .arg(factor)
                            .arg(QStringLiteral("%1,%2,%3,%4").arg(turn.m11()).arg(turn.m12()).arg(turn.m21()).arg(turn.m22()));
    QImage *layer = shadowLayers().object(key);
    if (!layer) {
        QImage made(iw, ih, QImage::Format_ARGB32_Premultiplied);
        if (made.isNull())
            return;
        made.fill(Qt::transparent);
        {
            // The calls apply to the drawing in reverse: it is shifted down by `dy`, turned, moved
            // to the layer's origin and scaled. The inner block ends the painter before the blur
            // works on the same pixels.
            QPainter lp(&made);
            lp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            lp.scale(factor, factor);
            lp.translate(-inLayer.left(), -inLayer.top());
            lp.setTransform(turn, true);
            lp.translate(0, sh.dy);
            draw(lp);
        }
        gvBlurTint(made, sigma * factor, sh.color);
        ++g_shadowRenders;
        layer = new QImage(std::move(made));
        // Counts at least 1, so that layers below a KiB still use up some of the cache.
        const qsizetype cost = std::max<qsizetype>(1, layer->sizeInBytes() / 1024);
        if (!shadowLayers().insert(key, layer, cost))
            return; // dearer than the whole cache: deleted, drawn nothing
    }
    p.save();
    // `onPage` is already mapped through the painter's transform; leaving that in place would
    // apply it twice.
    p.resetTransform();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(onPage, *layer);
    p.restore();
}

void drawShadowedText(QPainter &p, const GvFrameText &t, const QRectF &box)
{
    if (t.shadows.isEmpty()) {
        drawText(p, t, box);
        return;
    }
    // The shadows are taken off the copy before it is named and drawn, so the silhouette consists
    // of the glyphs alone. The shadows go down first, in list order, and the text on top of them.
    GvFrameText bare = t;
    bare.shadows.clear();
    const QString what = silhouetteOf(bare);
    for (const GvFrameShadow &sh : t.shadows)
        paintShadow(p, box, sh, what, [&](QPainter &on) { drawText(on, bare, box); });
    drawText(p, bare, box);
}

void drawText(QPainter &p, const GvFrameText &t, const QRectF &box)
{
    const QString s = t.plain();
    if (s.isEmpty())
        return;
    const QFont f = fontOf(t);
    const double lineStep = t.size * t.lineHeight;
    if (t.vertical) {
        p.setFont(f);
        p.setPen(t.color);
        double y = box.top();
        // One row per grapheme, centred in its cell, with the same step that the height was
        // measured with. Runs, highlights and the ellipsis play no part in vertical text.
        for (const QString &g : graphemes(s)) {
            p.drawText(QRectF(box.left(), y, box.width(), lineStep), Qt::AlignHCenter | Qt::AlignVCenter, g);
            y += lineStep;
        }
        return;
    }
    QTextLayout layout(s, f);
    QList<QTextLayout::FormatRange> formats;
    // Turns the runs into colour ranges over the joined text. `at` adds up their lengths, which
    // works because `plain` joins them in this same order.
    qsizetype at = 0;
    for (const GvFrameRun &r : t.runs) {
        QTextCharFormat fmt;
        fmt.setForeground(r.highlight ? t.highlight : t.color);
        formats.append({int(at), int(r.text.size()), fmt});
        at += r.text.size();
    }
    layout.setFormats(formats);
    QTextOption option;
    // The layout can align sideways only; vertical centring is worked out further down from the
    // number of lines.
    option.setAlignment(t.align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        lines.append(line);
        if (t.maxLines > 0 && lines.size() >= t.maxLines)
            break;
    }
    layout.endLayout();
    // True when the line limit left some text over. The rest, from the start of the last line, is
    // shortened to one box width and the whole text is drawn again, cut at that point. If that
    // line starts at 20 and the shortened rest has 11 characters with its "…", the first 20 + 11 -
    // 1 = 30 characters are kept.
    if (t.ellipsis && !lines.isEmpty() && lines.last().textStart() + lines.last().textLength() < s.size()) {
        const qsizetype start = lines.last().textStart();
        const QString rest = s.mid(start);
        const QString cut = QFontMetricsF(f).elidedText(rest, Qt::ElideRight, box.width());
        if (cut != rest && cut.endsWith(QChar(0x2026))) {
            drawText(p, cutWithEllipsis(t, start + cut.size() - 1), box);
            return;
        }
    }
    const double total = lines.size() * lineStep;
    // `AlignCenter` includes this flag. Without it the lines start at the top edge of the box.
    double y = (t.align & Qt::AlignVCenter) ? box.top() + (box.height() - total) / 2 : box.top();
    const QFontMetricsF m(f);
    for (QTextLine &line : lines) {
        line.setPosition(QPointF(0, y + (lineStep - m.height()) / 2));
        line.draw(&p, QPointF(box.left(), 0));
        y += lineStep;
    }
}

// What a text's silhouette depends on.
QString silhouetteOf(const GvFrameText &t)
{
    // Records the length and kind of each run, such as "3p2h", because the highlight may have
    // another opacity than the text. Colours enter by their alpha alone, as the shadow brings its
    // own tint. A new style field that changes the glyphs' shape has to be added below, or a stale
    // shadow would be reused.
    QString marks;
    for (const GvFrameRun &r : t.runs)
        marks += QString::number(r.text.size()) + (r.highlight ? u'h' : u'p');
    return QStringLiteral("t|%1|%2|%3,%4,%5,%6,%7,%8,%9")
        .arg(t.plain(), marks)
        .arg(t.size)
        .arg(t.weight)
        .arg(t.lineHeight)
        .arg(t.spacing)
        .arg(int(t.family))
        .arg(QStringLiteral("%1,%2,%3,%4,%5,%6")
                 .arg(t.maxLines)
                 .arg(int(t.align))
                 .arg(int(t.vertical))
                 .arg(int(t.ellipsis))
                 .arg(t.color.alpha())
                 .arg(t.highlight.alpha()));
}

// A paper card's tape strip over its top edge, before its own turn.
QRectF tapeOf(const GvFramePlaced &card)
{
    // The strip starts 27.7 above the card's edge and is 52.63 high, so 24.93 of it lie on the
    // paper. It stands 88.64 in from the left or 77.56 in from the right.
    const QSizeF size(193.9, 52.63);
    const double left = card.tapeRight ? card.rect.right() - 77.56 - size.width() : card.rect.left() + 88.64;
    return QRectF(QPointF(left, card.rect.top() - 27.7), size);
}

// The scrim of `frame` over `area` (the frame, or more: past the frame the gradients go on in their
// end colours).
void drawScrim(QPainter &p, const QString &scrim, const QRectF &frame, const QRectF &area)
{
    if (scrim == u"standard") {
        QLinearGradient g(frame.topLeft(), frame.bottomLeft());
        // Dark at the top, fading out by 30% of the height, clear until 60%, then darker to the
        // bottom. On a 1920 frame the clear band runs from 576 to 1152.
        g.setColorAt(0, QColor::fromRgba(0x73000000));
        g.setColorAt(0.3, Qt::transparent);
        g.setColorAt(0.6, Qt::transparent);
        g.setColorAt(1, QColor::fromRgba(0x8C000000));
        p.fillRect(area, g);
    } else if (scrim == u"film") {
        // The leak's 1.1 and the vignette's 0.9 are fractions, with nothing to say of what: they are
        // taken of half the frame's longer side, so the vignette darkens the top and bottom of a
        // tall frame as it does the sides of a square one.
        const double r = std::max(frame.width(), frame.height()) / 2;
        // For a 1080 × 1920 frame r is 960. The leak has a radius of 1056 and is gone at 55% of
        // it, about 581 units from the corner; the vignette has a radius of 864 and begins at
        // 518.4 from the centre.
        QRadialGradient leak(frame.topRight(), 1.1 * r);
        leak.setColorAt(0, QColor::fromRgba(0x57FF8C3A));
        leak.setColorAt(0.55, QColor::fromRgba(0x00FF8C3A));
        p.fillRect(area, leak);
        QRadialGradient vignette(frame.center(), 0.9 * r);
        vignette.setColorAt(0.6, Qt::transparent);
        vignette.setColorAt(1, QColor::fromRgba(0x8C000000));
        p.fillRect(area, vignette);
    } else if (scrim == u"seal") {
        QLinearGradient left(frame.topLeft(), frame.topRight());
        left.setColorAt(0, QColor::fromRgba(0x6B000000));
        left.setColorAt(0.38, Qt::transparent);
        p.fillRect(area, left);
        // Runs upwards from the bottom edge, so its stop at 0.3 lies 576 units above the bottom of
        // a 1920 frame. The one from the left ends at 38% of the width, 410.4 units.
        QLinearGradient bottom(frame.bottomLeft(), frame.topLeft());
        bottom.setColorAt(0, QColor::fromRgba(0x59000000));
        bottom.setColorAt(0.3, Qt::transparent);
        p.fillRect(area, bottom);
    }
}

// One ground: the thumbnail, the frame's height and scrim.
struct GroundContent {
    // The image's cache key, or 0 without a thumbnail. Changed pixels bring a new key, so an
    // altered thumbnail does not find the old ground.
    qint64 thumb = 0;
    double height = 0;
    QString scrim;
    bool operator==(const GroundContent &) const = default;
};

size_t qHash(const GroundContent &k, size_t seed = 0)
{
    // Covers the same fields as the comparison; a field added to the struct belongs here too.
    return qHashMulti(seed, k.thumb, k.height, k.scrim);
}

// What of the thumbnail the frame shows: scaled to cover the frame, centred.
QRectF coverSource(const QImage &thumb, double height)
{
    // The larger of the two scales fills the frame and crops the other direction. A 400 × 300
    // thumbnail for a height of 1920 has scales 2.7 and 6.4; with 6.4 the visible part is 168.75 ×
    // 300, starting at x = 115.625. The thumbnail must not be null, as its sides are divisors.
    const double k = std::max(kW / thumb.width(), height / thumb.height());
    const QSizeF src(kW / k, height / k);
    return QRectF(QPointF((thumb.width() - src.width()) / 2, (thumb.height() - src.height()) / 2), src);
}

// The ground graded at the thumbnail's own pixels: the part of it the frame shows (and a pixel round
// it, which smooth scaling reads at the edges) over the dark fill, the scrim over it; without a
// thumbnail, the dark fill and the scrim at half the frame's units. `source` is the frame's rect in it.
struct GroundPicture {
    QImage image;
    QRectF source;
};

// Ground pictures, costed in KiB: as large as the thumbnails they are made of, which are decoded
// for the frames' boxes.
QCache<GroundContent, GroundPicture> &groundPictures()
{
    // At most 24 MiB of pictures in all.
    static QCache<GroundContent, GroundPicture> kept(24 * 1024);
    return kept;
}

int g_groundPictures = 0;

// The ground picture of a thumbnail (null: dearer than the whole cache).
const GroundPicture *groundPicture(const GvFrameLayout &l, const QImage &thumb)
{
    const GroundContent key{thumb.isNull() ? 0 : thumb.cacheKey(), l.height, l.scrim};
    // The cache owns the picture and may drop it at a later insert, so callers use the pointer at
    // once and do not keep it.
    if (const GroundPicture *kept = groundPictures().object(key))
        return kept;
    QRect part(0, 0, int(kW / 2), int(std::ceil(l.height / 2)));
    QRectF source(0, 0, kW / 2, l.height / 2);
    if (!thumb.isNull()) {
        const QRectF shown = coverSource(thumb, l.height);
        // Rounded outwards, widened by a pixel and cut to the image. A visible part from x =
        // 115.625 to 284.375 becomes the columns 114 up to 286, and `source` then starts at 1.625
        // within the copy.
        part = shown.toAlignedRect().adjusted(-1, -1, 1, 1) & thumb.rect();
        source = shown.translated(-part.topLeft());
    }
    // Worked out before a picture is made. One larger than the cache is refused here, so the
    // insert at the end cannot delete the picture that is about to be returned.
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(part.width()) * part.height() * 4 / 1024);
    if (part.isEmpty() || cost > groundPictures().maxCost())
        return nullptr;
    // A picture of a few megabytes (a large frame's thumbnail) is a mapping of its own, given back whole.
    const bool large = qint64(part.width()) * part.height() * 4 >= 4 * 1024 * 1024;
    auto *made = new GroundPicture{large ? transientImage(part.size(), QImage::Format_RGB32)
                                         : QImage(part.size(), QImage::Format_RGB32),
                                   source};
    if (made->image.isNull()) {
        delete made;
        return nullptr;
    }
    made->image.fill(QColor::fromRgba(0xFF111111));
    {
        // This block ends the painter before the image is handed over. The thumbnail goes in pixel
        // for pixel, before the transform is set; after it, the frame's 1080 units span `source`,
        // so the scrim falls on the same places as in a frame drawn directly.
        QPainter gp(&made->image);
        if (!thumb.isNull())
            gp.drawImage(-part.topLeft(), thumb);
        gp.setRenderHint(QPainter::Antialiasing);
        gp.translate(source.topLeft());
        gp.scale(source.width() / kW, source.height() / l.height);
        // Over the whole picture: the pixels round the frame's edges are read by the smooth scaling.
        drawScrim(gp, l.scrim, QRectF(0, 0, kW, l.height), gp.transform().inverted().mapRect(QRectF(made->image.rect())));
    }
    ++g_groundPictures;
    groundPictures().insert(key, made, cost);
    return made;
}

// The frame's ground: the dark fill, the thumbnail scaled to cover and centred, the scrim. On raster
// pixels it is the ground picture scaled into the frame: the scrim's gradients are graded once per
// thumbnail, not at every new size (the film pack's two radial ones were two thirds of a frame at a
// new size at 1080 px), and the look is the same to a few levels. A picture that the frame would enlarge
// more than four times (a tiny thumbnail) or shrink more than twice, and a painter that records or
// prints, draw it all as before.
void drawGround(QPainter &p, const GvFrameLayout &l, const QImage &thumb, const QRectF &frame, double corner)
{
    const QColor dark = QColor::fromRgba(0xFF111111);
    if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster) {
        const double perUnit = std::sqrt(std::abs(p.deviceTransform().determinant())); // device pixels
        // Picture pixels across the frame's width. A preview 360 device pixels wide that shows
        // 168.75 of them enlarges by 2.13 and uses the picture; one showing 60 would enlarge by 6
        // and is drawn directly.
        const double shown = thumb.isNull() ? kW / 2 : coverSource(thumb, l.height).width();
        const double enlarged = perUnit * kW / shown;
        const GroundPicture *ground = enlarged <= 4 && enlarged >= 0.5 ? groundPicture(l, thumb) : nullptr;
        if (ground) {
            // The picture is opaque: the dark fill shows only in the pixels along the frame's edges
            // and round its rounded corners that it covers in part, so only a strip of two pixels
            // (or the corners' radius) along each edge is filled.
            const double e = std::min({std::max(2 / perUnit, corner), frame.width() / 2, frame.height() / 2});
            p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), e), dark);
            p.fillRect(QRectF(frame.left(), frame.bottom() - e, frame.width(), e), dark);
            // The side strips run between the top and bottom ones. Since `e` is at most half of
            // either side, their height cannot turn negative.
            p.fillRect(QRectF(frame.left(), frame.top() + e, e, frame.height() - 2 * e), dark);
            p.fillRect(QRectF(frame.right() - e, frame.top() + e, e, frame.height() - 2 * e), dark);
            p.drawImage(frame, ground->image, ground->source);
            return;
        }
    }
    // The direct way, also taken when no picture could be made: fill, thumbnail and scrim go
    // straight into the frame.
    p.fillRect(frame, dark);
    if (!thumb.isNull())
        p.drawImage(frame, thumb, coverSource(thumb, l.height));
    drawScrim(p, l.scrim, frame, frame);
}

// Kept grounds, costed in KiB: a 1080-wide 9:16 ground is 8 MiB, so two or three of them (the
// settings column's preview, a dialog's and the drawer's are small).
KeptRenderings<GroundContent> &grounds()
{
    static KeptRenderings<GroundContent> kept(20 * 1024);
    return kept;
}

// Draws the ground, scaled and graded once per thumbnail and device size (from the second paint
// of that size on) and then copied whole.
void paintGround(QPainter &p, const GvFrameLayout &l, const QImage &thumb, const QRectF &frame, double corner)
{
    // The key says what the ground shows, not how large it is; the frame goes in separately.
    grounds().paint(p, frame, GroundContent{thumb.isNull() ? 0 : thumb.cacheKey(), l.height, l.scrim}, true,
                    [&](QPainter &on) { drawGround(on, l, thumb, frame, corner); });
}

} // namespace

int gvFrameShadowRenders()
{
    return g_shadowRenders;
}

int gvFrameGroundPictures()
{
    return g_groundPictures;
}

int gvFrameGroundRenders()
{
    return grounds().renders();
}

// Paints at the painter's current origin and puts its state back at the end. The layout must come
// from the same input, because the curve, the progress nodes and their positions are read from
// `in` again and not from the placed elements.
void paintGrowthFrame(QPainter &p, const GvFrameLayout &l, const QImage &thumb, const GvFrameInput &in)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(l.s, l.s);
    const QRectF frame(0, 0, kW, l.height);
    // The corner radius is given in output units, so it is divided by the scale that the painter
    // now applies: 12 at a scale of 1/3 becomes 36 design units and shows as 12 again.
    const double r = in.radius / std::max(l.s, 1e-9);
    if (r > 0) {
        QPainterPath clip;
        clip.addRoundedRect(frame, r, r);
        p.setClipPath(clip);
    } else {
        p.setClipRect(frame); // a path clip, even a plain rectangle's, costs every fill of the frame a check
    }
    paintGround(p, l, thumb, frame, r);
    for (const GvFramePlaced &e : l.elements) {
        // Rotation, offsets, pens and brushes set for one element end with its restore, so the
        // next starts from the frame's own state.
        p.save();
        if (e.rotation != 0) {
            // Turns about the element's centre, so the rectangle can stay in unturned coordinates.
            // The shadows, text and tape drawn below turn with it.
            p.translate(e.rect.center());
            p.rotate(e.rotation);
            p.translate(-e.rect.center());
        }
        switch (e.kind) {
        case Kind::text:
            // Takes back the 12 units that `hud` added around the narration, while the border
            // below follows the full box.
            drawShadowedText(p, e.text, e.rect.adjusted(e.name == u"narration" ? 12 : 0, e.name == u"narration" ? 12 : 0,
                                                e.name == u"narration" ? -12 : 0, e.name == u"narration" ? -12 : 0));
            if (e.borderWidth > 0) {
                p.setPen(QPen(e.border, e.borderWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(e.rect, e.radius, e.radius);
            }
            break;
        case Kind::fill: {
            for (const GvFrameShadow &sh : e.shadows)
                paintShadow(p, e.rect, sh, QStringLiteral("box|%1").arg(e.radius), [&](QPainter &on) {
                    on.setPen(Qt::NoPen);
                    on.setBrush(Qt::black);
                    on.drawRoundedRect(e.rect, e.radius, e.radius);
                });
            p.setPen(Qt::NoPen);
            p.setBrush(e.fill);
            p.drawRoundedRect(e.rect, e.radius, e.radius);
            QRectF inner = e.rect;
            if (e.borderWidth > 0) {
                // The border is an inner line, and the text is then laid inside it. For the stamp
                // that leaves 288.08 - 2 × 19.39 = 249.3 units.
                inner = e.rect.adjusted(19.39, 19.39, -19.39, -19.39);
                p.setPen(QPen(e.border, e.borderWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(inner, 22.16, 22.16);
            }
            // Cards and the bubble take the padding their pack functions reckoned with, a card a
            // little less below than above. Other boxes, such as the chip, pill and badge, centre
            // their text.
            const bool card = e.name.endsWith(u"Card");
            if (card || e.name == u"bubble")
                inner = e.rect.adjusted(49.86, 38.78, -49.86, card ? -33.24 : -38.78);
            if (e.lines.isEmpty()) {
                GvFrameText t = e.text;
                if (!card && e.name != u"bubble")
                    t.align = Qt::AlignCenter;
                drawText(p, t, inner);
            } else {
                // The second line of the date card. Its style repeats what `journal` measured
                // with, and it starts where the first line's height ends.
                GvFrameText second = plainText(e.lines.first(), 60.94, 400, QColor::fromRgba(0xFF8A6A4E));
                second.family = GvFrameFamily::hand;
                const double h = e.text.size * e.text.lineHeight;
                drawText(p, e.text, QRectF(inner.left(), inner.top(), inner.width(), h));
                drawText(p, second, QRectF(inner.left(), inner.top() + h, inner.width(), inner.height() - h));
            }
            // An element without tape has an invalid colour here. The strip is drawn last, over
            // the paper, and its turn adds to the card's: -3 and -6 give -9 degrees on the date
            // card, 1.5 and 5 give 6.5 on the caption card.
            if (e.tape.isValid()) {
                const QRectF strip = tapeOf(e);
                p.save();
                p.translate(strip.center());
                p.rotate(e.tapeRight ? 5 : -6);
                p.translate(-strip.center());
                p.setPen(Qt::NoPen);
                p.setBrush(e.tape);
                p.drawRect(strip);
                p.restore();
            }
            break;
        }
        case Kind::rule:
            p.fillRect(e.rect, e.fill);
            break;
        case Kind::curve:
            // Checked again although the layout places a curve only when there is one, since the
            // input arrives here separately.
            if (in.curve) {
                p.translate(e.rect.topLeft());
                gvframe::CurvePainter{*in.curve, in.slots.curveIndex.value_or(0), l.accent, 1.45}.paint(p, e.rect.size());
            }
            break;
        case Kind::progress:
            // This painter, like those of the curve, tail and poster, draws from its own origin
            // and is told just a size, so the origin moves to the element's corner first.
            p.translate(e.rect.topLeft());
            gvframe::ProgressPainter{in.nodes, in.slots.progressPos.value_or(0), in.slots.progressLabel, l.accent, 1}.paint(
                p, e.rect.size());
            break;
        case Kind::tail:
            p.translate(e.rect.topLeft());
            gvframe::paintTail(p, e.rect.size());
            break;
        case Kind::poster:
            p.translate(e.rect.topLeft());
            gvframe::PosterLines{e.lines, 1}.paint(p, e.rect.width());
            break;
        }
        p.restore();
    }
    p.restore();
}
