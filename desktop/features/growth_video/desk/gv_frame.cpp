/*
 * Paints two widgets: a preview of one video segment and a selectable tile that shows a style pack
 * by a small sample. GvFrame turns the editor's state into a GvFrameInput, lays it out once in
 * take() and reuses that layout at each paint, until showEditor finds that the input or the ratio
 * has changed. GvStyleTile picks its colours, sample text and drawing by the pack's name, and
 * eases its border between plain and selected through a Tween. Both tolerate missing data: the
 * frame shows a notice when there are no segments, and the tile falls back to fixed sample words.
 */
#include "desktop/features/growth_video/desk/gv_frame.h"

#include "desktop/kit/base/tween.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/growth_editor.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace gvdesk {

// Both coordinates must be numbers, or the pair is dropped for a point just below the centre.
// Values outside 0 .. 1 are clamped: (1.4, 0.3) becomes (1, 0.3).
QPointF gvFocal(const GrowthSegCfg &segment)
{
    if (segment.focus) {
        const QJsonValue x = segment.focus->value(QStringLiteral("x"));
        const QJsonValue y = segment.focus->value(QStringLiteral("y"));
        if (x.isDouble() && y.isDouble())
            return QPointF(std::clamp(x.toDouble(), 0.0, 1.0), std::clamp(y.toDouble(), 0.0, 1.0));
    }
    return QPointF(0.5, 0.55);
}

double gvFrameHeight(const QString &ratio, double width)
{
    // Any ratio other than 1:1 is taken as 9:16 here: a width of 270 gives 480.
    return ratio == u"1:1" ? width : width * 16 / 9;
}

// --- frame ------------------------------------------------------------------------

std::optional<GvFrameInput> GvFrame::inputOf(const GrowthEditor &editor, int index, double width, double radius)
{
    const GrowthConfig &c = editor.config;
    if (c.segments.isEmpty())
        return std::nullopt;
    // A negative index stands for the opening, which borrows the first segment's picture and
    // caption and adds the hook lines. Too large an index falls on the last segment: 12 among five
    // gives index 4.
    const bool opening = index < 0;
    const GrowthSegCfg &seg = c.segments.at(opening ? 0 : std::clamp<qsizetype>(index, 0, c.segments.size() - 1));
    // A segment without info still yields an input, with an empty image address and empty slots,
    // and with date and weight left at their defaults.
    const std::optional<GrowthSegInfo> info = editor.infoOf(seg.key);
    GvFrameInput in;
    in.imageUrl = info ? info->thumbUrl : QString();
    in.width = width;
    in.pack = c.pack;
    in.accent = c.accent;
    in.ratio = c.ratio;
    in.platform = c.platform;
    in.slots = info ? info->slots : GrowthSlots();
    in.caption = seg.caption.text;
    in.emphasis = seg.caption.emphasis;
    in.layers = c.layers;
    if (editor.draft) {
        in.curve = editor.draft->curve;
        in.nodes = editor.draft->progressNodes;
        in.catName = editor.draft->catName;
    }
    if (opening)
        in.hookLines = c.hook ? c.hook->lines : QStringList();
    in.position = seg.caption.position;
    in.radius = radius;
    in.markCaption = false;
    if (info) {
        in.date = info->date;
        in.weightG = info->weightG;
    }
    in.focal = gvFocal(seg);
    in.language = c.language;
    return in;
}

GvFrame::GvFrame(const GrowthEditor &editor, int index, double width, double radius, QWidget *parent)
    : GvFrame(inputOf(editor, index, width, radius), editor.config.ratio, width, radius, parent)
{
}

// Width and radius are fixed here; showEditor reuses them, so later changes affect the content and
// the height but not the width.
GvFrame::GvFrame(std::optional<GvFrameInput> input, const QString &ratio, double width, double radius, QWidget *parent)
    : QWidget(parent), m_width(width), m_radius(radius)
{
    setObjectName(QStringLiteral("gvFrame"));
    take(std::move(input), ratio);
}

void GvFrame::take(std::optional<GvFrameInput> input, const QString &ratio)
{
    m_input = std::move(input);
    m_ratio = ratio;
    // Keeps the rule paintEvent relies on: a layout exists whenever there is an input. Clearing it
    // first stops an old layout from outliving its input.
    m_layout.reset();
    // This height stands only while there is no input. Otherwise the layout's height, measured on
    // a canvas 1080 wide, is scaled down: 1440 at a width of 270 gives 360.
    double height = gvFrameHeight(m_ratio, m_width);
    if (m_input) {
        m_layout = layoutGrowthFrame(*m_input);
        ++m_layouts;
        // A frame is as high as its ratio makes it, a 3:4 one too (the drawer's cover preview).
        height = m_width * m_layout->height / 1080;
        // The loader is created once, at the first web address, and kept for later inputs.
        if (!m_thumbs && NetImageLoader::isWebAddress(m_input->imageUrl))
            m_thumbs = new NetThumbs(this, [this](const QString &url) {
                // An image may arrive after the frame has moved on to another input, so only the
                // current address causes a repaint.
                if (m_input && m_input->imageUrl == url)
                    update();
            });
    }
    setFixedSize(int(std::lround(m_width)), int(std::lround(height)));
    update();
}

bool GvFrame::showEditor(const GrowthEditor &editor, int index)
{
    std::optional<GvFrameInput> next = inputOf(editor, index, m_width, m_radius);
    // The ratio is compared on its own because an editor without segments gives no input at all;
    // two empty states then differ by ratio alone, which still changes the height. An unchanged
    // state skips the layout and the repaint.
    if (next == m_input && editor.config.ratio == m_ratio)
        return false;
    take(std::move(next), editor.config.ratio);
    return true;
}

GvFrame::GvFrame(GvFrameInput input, QWidget *parent)
    : GvFrame(std::optional<GvFrameInput>(input), input.ratio, input.width, input.radius, parent)
{
}

void GvFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_input) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::sunken);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
        QFont f = AT::baseFont();
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(AT::textDim);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("还没有段"));
        return;
    }
    // Until the picture is loaded, or when the address is no web address, the image may be null
    // and the frame is painted from layout and input alone.
    const QImage thumb = m_thumbs && NetImageLoader::isWebAddress(m_input->imageUrl)
                             ? m_thumbs->image(m_input->imageUrl, QSizeF(size()))
                             : QImage();
    paintGrowthFrame(p, *m_layout, thumb, *m_input);
}

// --- style tile ---------------------------------------------------------------------

namespace {

QFont px(double size, int weight, bool italic = false)
{
    // Pixel sizes are whole numbers, so fractions are rounded; callers that need 10.5 or 8.5 px
    // set a point size afterwards.
    QFont f = AT::baseFont();
    f.setPixelSize(int(std::lround(size)));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

QFont mono(double size, int weight)
{
    QFont f = AT::monoStyle(AT::text, size, weight).font;
    f.setPixelSize(int(std::lround(size)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Draws `text` at `x` on the baseline `y` and gives the x after it.
double textAt(QPainter &p, double x, double y, const QString &text, const QFont &font, const QColor &color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(x, y), text);
    return x + QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

GvStyleTile::GvStyleTile(QString pack, bool selected, GvStyleSample sample, std::function<void()> onTap, QWidget *parent,
                         std::optional<bool> wasSelected)
    : QWidget(parent), m_pack(std::move(pack)), m_selected(selected), m_look(new Tween(this, kEaseMs)),
      m_sample(std::move(sample))
{
    // Jumping to the earlier state and then easing to the new one lets a freshly built tile go on
    // from where its predecessor stood. Without `wasSelected` both calls have the same target and
    // nothing moves.
    m_look->jump(wasSelected.value_or(selected) ? 1 : 0);
    m_look->to(selected ? 1 : 0);
    setObjectName(QStringLiteral("gvStyleTile"));
    // For a pack that is not live, `m_tap` stays empty; the mouse handlers test it, so such a tile
    // shows its sample but takes no click.
    if (GvText::packLive(m_pack) && onTap) {
        m_tap = std::move(onTap);
        setCursor(Qt::PointingHandCursor);
    }
    setFixedHeight(kHeight);
    setToolTip(kit::plainToolTip(GvText::pack(m_pack)));
    new TooltipDelay(this, 500);
}

QSize GvStyleTile::sizeHint() const
{
    return QSize(150, kHeight);
}

// Journal and film have fixed colours, whatever the theme, and so do their border and label; other
// packs follow the theme. Film's plain border equals its background, so its edge shows only as the
// selection colour comes in.
QColor GvStyleTile::background() const
{
    if (m_pack == u"journal")
        return QColor(0xFB, 0xF4, 0xE6);
    if (m_pack == u"film")
        return QColor(0x2B, 0x25, 0x22);
    return AT::surface;
}

QColor GvStyleTile::borderColor() const
{
    return mix(plainBorder(), AT::primary, m_look->value());
}

double GvStyleTile::borderWidth() const
{
    // Grows from 1 to 1.5 px as the tile becomes selected, 1.25 at half way; the clamp holds it
    // there even if the eased value leaves 0 .. 1.
    return 1 + 0.5 * std::clamp(m_look->value(), 0.0, 1.0);
}

QColor GvStyleTile::plainBorder() const
{
    if (m_pack == u"journal")
        return QColor(0xEF, 0xE3, 0xCC);
    if (m_pack == u"film")
        return QColor(0x2B, 0x25, 0x22);
    return AT::hairline;
}

QColor GvStyleTile::labelColor() const
{
    if (m_pack == u"journal")
        return QColor(0x8A, 0x75, 0x60);
    if (m_pack == u"film")
        return QColor(0xB9, 0xAF, 0xA5);
    return AT::textDim;
}

QString GvStyleTile::shortText(const std::optional<QString> &text, const QString &fallback)
{
    QString t = text.value_or(QString());
    // The pair is replaced before the single characters, or one Windows line break would leave two
    // spaces.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    t = text::trim(t);
    if (t.isEmpty())
        return fallback;
    // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair is not split.
    // Seven points stay whole; eight become the first seven and an ellipsis.
    const QList<uint> points = t.toUcs4();
    if (points.size() > 7)
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), 7) + QStringLiteral("…");
    return t;
}

QString GvStyleTile::d3(std::optional<qint64> n)
{
    // Always three digits: 5 gives 005, 1200 gives 999, a negative number 000 and a missing one
    // 030.
    return QStringLiteral("%1").arg(std::clamp<qint64>(n.value_or(30), 0, 999), 3, 10, QLatin1Char('0'));
}

QString GvStyleTile::dateStamp(const std::optional<QDate> &date)
{
    if (!date)
        return QStringLiteral("'26 9 26");
    // Only the year is padded: 5 April 2007 gives '07 4 5.
    return QStringLiteral("'%1 %2 %3").arg(date->year() % 100, 2, 10, QLatin1Char('0')).arg(date->month()).arg(date->day());
}

// Gives as plain text what paintSample draws, with the same fallbacks written out in both; change
// a pack's words in both places. An unknown pack gives an empty string here and draws no sample
// there.
QString GvStyleTile::sampleText() const
{
    if (m_pack == u"hud")
        return QStringLiteral("DAY ") + d3(m_sample.day) + u' ' + m_sample.weight.value_or(QStringLiteral("486 g"));
    if (m_pack == u"editorial")
        return m_sample.chapter.value_or(QStringLiteral("满月")) + u' ' +
               m_sample.english.value_or(QStringLiteral("ONE MONTH OLD")).toUpper();
    if (m_pack == u"poster")
        return QString::number(m_sample.lastDay.value_or(86)) + QStringLiteral(" 天");
    if (m_pack == u"minimal")
        return QStringLiteral("第 ") + QString::number(m_sample.day.value_or(86)) + QStringLiteral(" 天");
    if (m_pack == u"journal")
        return shortText(m_sample.caption, QStringLiteral("今天睁眼了"));
    if (m_pack == u"film")
        return shortText(m_sample.caption, QStringLiteral("午后,又睡着了")) + u' ' + dateStamp(m_sample.date);
    if (m_pack == u"bubble")
        return QStringLiteral("这碗我先占了");
    if (m_pack == u"seal")
        return QStringLiteral("七月初三 出生");
    return QString();
}

void GvStyleTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double bw = borderWidth();
    p.setPen(QPen(borderColor(), bw));
    p.setBrush(background());
    // The pen is centred on its path, so the rectangle moves in by half the border to keep the
    // stroke inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), 10, 10);
    // A thicker border takes its half pixel from the padding, so the content stays put.
    const double padX = 11 - bw;
    const double padY = 7 - bw;
    // Border and padding add up to 11 px across and 7 px down at any border width: 1.5 + 9.5 when
    // selected, 1 + 10 when not.
    const QRectF box = QRectF(rect()).adjusted(bw + padX, bw + padY, -bw - padX, -bw - padY);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(clip);
    QFont label = px(10, 400);
    // Setting a point size replaces the pixel size given above; at 96 dpi the result is 7.875 pt.
    label.setPointSizeF(10.5 * 72.0 / p.device()->logicalDpiY()); // 10.5 px, which a pixel size cannot hold
    const QFontMetricsF lm(label);
    p.setFont(label);
    p.setPen(labelColor());
    p.drawText(QPointF(box.left(), box.top() + lm.ascent()), lm.elidedText(GvText::pack(m_pack), Qt::ElideRight, box.width()));
    // Replaces the rounded clip, so a sample too long for the tile is cut at the padding and not
    // at the border.
    p.setClipRect(box);
    paintSample(p, box);
}

void GvStyleTile::paintSample(QPainter &p, const QRectF &box) const
{
    const double base = box.bottom() - 3; // the samples' baseline, near the tile's foot
    const double x = box.left();
    if (m_pack == u"hud") {
        const double after = textAt(p, x, base, QStringLiteral("DAY ") + d3(m_sample.day), mono(17, 700), AT::text);
        textAt(p, after + 6, base, m_sample.weight.value_or(QStringLiteral("486 g")), mono(11, 400), AT::textDim);
    } else if (m_pack == u"editorial") {
        QFont serif = AT::serifStyle(18).font;
        serif.setPixelSize(18);
        const double after = textAt(p, x, base, m_sample.chapter.value_or(QStringLiteral("满月")), serif, AT::text);
        QFont small = px(9, 400);
        small.setPointSizeF(8.5 * 72.0 / p.device()->logicalDpiY()); // 8.5 px, which a pixel size cannot hold
        small.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        textAt(p, after + 8, base, m_sample.english.value_or(QStringLiteral("ONE MONTH OLD")).toUpper(), small, AT::textDim);
    } else if (m_pack == u"poster") {
        QFont f = px(19, 900);
        QPainterPath path;
        // Shifted by half the 2.4-px outline, so the outline and not the glyph begins at the left
        // edge.
        path.addText(QPointF(x + 1.2, base), f, QString::number(m_sample.lastDay.value_or(86)) + QStringLiteral(" 天"));
        // Stroke first, fill second: the fill covers the inner half of the outline and leaves
        // about 1.2 px around the digits. The other way round, the stroke would eat into them.
        p.strokePath(path, QPen(QColor(0x1C, 0x1C, 0x1E), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(path, QColor(0xFF, 0xE1, 0x4D));
    } else if (m_pack == u"minimal") {
        QFont f = px(11, 300);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 5);
        const double after =
            textAt(p, x, base, QStringLiteral("第 ") + QString::number(m_sample.day.value_or(86)) + QStringLiteral(" 天"), f, AT::textMut);
        QColor line = AT::zinc600;
        line.setAlphaF(0.5f);
        // The rule fills what is left of the row after an 8-px gap; when the words already reach
        // that far, it is left out.
        if (after + 8 < box.right())
            p.fillRect(QRectF(after + 8, base - 4, box.right() - after - 8, 1), line);
    } else if (m_pack == u"journal") {
        const QFont f = px(17, 400, true);
        const double after = textAt(p, x, base, shortText(m_sample.caption, QStringLiteral("今天睁眼了")), f, QColor(0x5B, 0x46, 0x36));
        // The wavy underline, a small sine under the words.
        QPainterPath wave;
        const double y = base + 3;
        wave.moveTo(x, y);
        // One point per pixel, swinging 1.2 px about `y` with a period of about 13.8 px (2π ×
        // 2.2). It ends with the words or at the box edge, whichever comes first.
        for (double t = x; t <= std::min(after, box.right()); t += 1)
            wave.lineTo(t, y + 1.2 * std::sin((t - x) / 2.2));
        p.strokePath(wave, QPen(QColor(0xD9, 0x6C, 0x4B), 1));
    } else if (m_pack == u"film") {
        const QFont stampFont = mono(10, 400);
        const QString stamp = dateStamp(m_sample.date);
        // The date is measured first because it keeps its full width at the right; the caption
        // gets the rest.
        const double stampW = QFontMetricsF(stampFont).horizontalAdvance(stamp);
        const QFont f = px(14, 400);
        const QString caption = shortText(m_sample.caption, QStringLiteral("午后,又睡着了"));
        p.save();
        // With a box of 128 px and a stamp of 50, the caption keeps 72 px, leaving a 6-px gap. The
        // lower bound of 0 avoids a negative width, and intersecting keeps the box's own clip in
        // force. The restore must come before the stamp, which lies outside this clip.
        p.setClipRect(QRectF(x, box.top(), std::max(0.0, box.width() - stampW - 6), box.height()), Qt::IntersectClip);
        textAt(p, x, base, caption, f, QColor(0xF3, 0xE9, 0xDC));
        p.restore();
        textAt(p, box.right() - stampW, base, stamp, stampFont, QColor(0xFF, 0x8C, 0x3A));
    } else if (m_pack == u"bubble") {
        const QFont f = px(13, 400);
        const QFontMetricsF m(f);
        const QString text = QStringLiteral("这碗我先占了");
        // Eight pixels of room on each side of the words, but never wider than the box.
        const QRectF pill(x, base - m.ascent() - 3, std::min(box.width(), m.horizontalAdvance(text) + 16), m.height() + 4);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::surface);
        p.drawRoundedRect(pill, 10, 10);
        textAt(p, x + 8, base, text, f, AT::text);
    } else if (m_pack == u"seal") {
        const double after = textAt(p, x, base, QStringLiteral("七月初三"), px(16, 600), AT::text);
        p.save();
        // Moves the origin to the stamp's centre, an 8-px gap plus half its 22 px after the words,
        // so that the turn of 0.12 radians (about 6.9 degrees) is about its middle.
        p.translate(after + 8 + 11, base - 8);
        p.rotate(0.12 * 180 / M_PI);
        const QRectF stamp(-11, -11, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC8, 0x37, 0x2D));
        p.drawRoundedRect(stamp, 3, 3);
        p.setFont(px(9, 400));
        p.setPen(Qt::white);
        p.drawText(stamp, Qt::AlignCenter, QStringLiteral("出生"));
        p.restore();
    }
}

void GvStyleTile::mousePressEvent(QMouseEvent *event)
{
    m_pressed = m_tap && event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void GvStyleTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the tile cancels the click, and a release without a left press on this
    // tile does nothing.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_tap) {
        const std::function<void()> tap = m_tap; // the tap rebuilds the grid, this tile with it
        tap();
        // The tile may be gone once the tap has run, so nothing of it, the base handler included,
        // is touched afterwards.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace gvdesk
