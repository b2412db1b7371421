/*
 * Paints a scrolling wall of photos and videos grouped by day, and turns mouse gestures into
 * changes of the selection. layout() builds the rows on demand in content coordinates; painting
 * subtracts the scroll value and hit tests add it. A press is only recorded: a move of more than 5
 * px makes it a marquee, and a release without one goes to click(). Tiles and day heads can be
 * kept as pictures that are reused while everything they show stays the same. Items and days
 * belong to the model `m`, so invalidate() has to be called when they change.
 */
#include "desktop/features/media_wall/wall_grid.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/image_url.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t kTileVideo = 0xE04B; // videocam: a video without its picture yet
constexpr char32_t kTileImage = 0xE3F4; // image: a photo without its picture yet
constexpr char32_t kTilePlay = 0xE037;  // play_arrow
const QString kAlbumTip = QStringLiteral("精选(在照片集 / 视频集里)");

// The album mark of a tile (the hover area around its dot).
QRectF albumMark(const QRectF &tile)
{
    // 18 px around the 10 px dot that paintTileBase draws 7 px from the corner, which leaves 4 px
    // on every side to hit it more easily.
    return {tile.left() + 3, tile.top() + 3, 18, 18};
}

QString durationText(double seconds)
{
    // Rounds before splitting, so that 59.7 s reads "1:00" and never "0:60". A length that can't
    // be rounded to a whole number gets the text for figures that are too large.
    const std::optional<qint64> rounded = figure::rounded(seconds);
    if (!rounded)
        return figure::tooLarge();
    const qint64 s = *rounded;
    return QString::number(s / 60) + u':' + QString::number(s % 60).rightJustified(2, u'0');
}

} // namespace

WallGrid::WallGrid(WallGridModel model, QWidget *parent)
    : QAbstractScrollArea(parent), m(std::move(model)), m_thumbs(new NetThumbs(this, [this](const QString &url) {
          pictureArrived(url);
      }))
{
    setObjectName(QStringLiteral("wallGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves would arrive only while a button is held, and there would be no
    // hover.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_autoScroll.setInterval(16);
    // An interval of 0 fires once the waiting events are handled, so the drawing ahead yields to
    // the pointer's moves.
    m_prepare.setSingleShot(true);
    m_prepare.setInterval(0);
    connect(&m_prepare, &QTimer::timeout, this, &WallGrid::prepareAhead);
    connect(&m_autoScroll, &QTimer::timeout, this, &WallGrid::autoScrollTick);
    verticalScrollBar()->setSingleStep(40);
    // The album marks' tool tip, 600 ms after the pointer came to rest on one.
    new TooltipDelay(viewport(), 600);
    m_footerSpinner = new Spinner(16, 2, std::nullopt, viewport());
    m_footerSpinner->hide();
}

void WallGrid::placeFooterSpinner()
{
    const bool busy = m.footerBusy && m.footerBusy() && m.items && m.days;
    if (!busy) {
        m_footerSpinner->hide();
        return;
    }
    // From content to viewport coordinates. The spinner is a child widget and doesn't scroll with
    // the painted content, so it is placed again at each scroll and paint.
    const qreal top = layout().height() - verticalScrollBar()->value();
    m_footerSpinner->move(int((viewport()->width() - m_footerSpinner->width()) / 2),
                          int(top + (kFooterH - m_footerSpinner->height()) / 2));
    m_footerSpinner->setVisible(top < viewport()->height());
}

void WallGrid::invalidate()
{
    // Has to come before updateRange(), which rebuilds the layout. The hovered tile is a position
    // in the old list and may now mean another item; the addresses are dropped because an item can
    // get a new thumbnail under the same key. Kept pictures may stay, as they are compared before
    // use.
    m_layoutValid = false;
    m_urls.clear();
    m_hovered.reset();
    updateRange();
    viewport()->update();
}

const WallLayout &WallGrid::layout()
{
    const qreal width = viewport()->width();
    const int count = m.items ? int(m.items->size()) : 0;
    // A change of width or of the number of items is noticed here. Days that are split differently
    // with the same total are not, and need invalidate(). An empty layout is built anew at each
    // call, which costs little.
    if (!m_layoutValid || m_layout.rows.isEmpty() || width != m_layoutWidth || count != m_layoutCount) {
        QList<int> sizes;
        if (m.days) {
            for (const WallDay &d : *m.days)
                sizes.append(d.end - d.start);
        }
        m_layout = WallLayout::build(sizes, width);
        m_layoutValid = true;
        m_layoutWidth = width;
        m_layoutCount = count;
    }
    return m_layout;
}

void WallGrid::updateRange()
{
    const qreal total = layout().height() + kFooterH;
    verticalScrollBar()->setPageStep(viewport()->height());
    // Rounded up so that the last fraction of a pixel can still be reached; content shorter than
    // the viewport gives a range of 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(total)) - viewport()->height()));
}

void WallGrid::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

void WallGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateRange();
}

void WallGrid::scrollContentsBy(int, int)
{
    viewport()->update();
    placeFooterSpinner();
    // `nearEnd` is called at every scroll step within 800 px of the end, so whoever sets it has to
    // cope with repeated calls while more items are on their way.
    const QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() - bar->value() < 800 && m.nearEnd)
        m.nearEnd();
}

QPointF WallGrid::toContent(QPointF p) const
{
    return {p.x(), p.y() + verticalScrollBar()->value()};
}

QPoint WallGrid::tileCenter(int position)
{
    const auto r = layout().rectOf(position);
    if (!r)
        return {};
    return r->center().toPoint() - QPoint(0, verticalScrollBar()->value());
}

QRectF WallGrid::dayActionRect(int row) const
{
    // The right edge of the last column. With a padding of 20, four columns of 100 px and gaps of
    // 10, it is 20 + 4 * 110 - 10 = 450, and the action spans 378 to 450. This reads m_layout
    // directly, so layout() must have been called before.
    const qreal right = m_layout.kPad + m_layout.cols * (m_layout.tile + m_layout.kGap) - m_layout.kGap;
    return {right - 72, m_layout.tops.at(row) + 10, 72, 26};
}

QRectF WallGrid::footerTextRect()
{
    const QString text = m.footerText ? m.footerText() : QString();
    // Only the text with 8 px on either side reacts to the pointer, not the footer's full width.
    const qreal w = QFontMetricsF(kit::uiFont(12)).horizontalAdvance(text) + 16;
    return {(viewport()->width() - w) / 2, layout().height(), w, qreal(kFooterH)};
}

QPoint WallGrid::footerCenter()
{
    return footerTextRect().center().toPoint() - QPoint(0, verticalScrollBar()->value());
}

QPoint WallGrid::dayActionCenter(int day)
{
    const WallLayout &l = layout();
    for (int r = 0; r < l.rows.size(); ++r) {
        if (l.rows.at(r).header && l.rows.at(r).day == day)
            return dayActionRect(r).center().toPoint() - QPoint(0, verticalScrollBar()->value());
    }
    // A day without a head in the layout gives the null point.
    return {};
}

void WallGrid::toggleDay(int day)
{
    // The flag stays set until the event loop turns after a marquee ends, so the release that ends
    // a drag can't toggle a day too. A day outside the list is ignored.
    if (m_suppressAfterDrag || !m.days || day < 0 || day >= m.days->size())
        return;
    const WallDay &d = m.days->at(day);
    QStringList keys;
    for (int i = d.start; i < d.end; ++i)
        keys.append(m.items->at(i).key);
    const int refused = m.selection->toggleDay(keys);
    m.afterSelect(refused);
    viewport()->update();
}

void WallGrid::onDown(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    if (m.focusView)
        m.focusView();
    // The 16 px at the right edge start no gesture; the view has taken the focus by then.
    // m_pressContent stays empty, and the release does nothing.
    if (e->position().x() > viewport()->width() - 16)
        return;
    // The press is kept twice. The viewport point measures how far the pointer has moved; the
    // content point anchors the marquee to the wall, so that it stays on its tile while the wall
    // scrolls.
    m_press = e->position();
    m_pressContent = toContent(e->position());
    m_pressTime = e->timestamp();
    // The modifiers count as they were at the press and hold for the whole gesture, even if the
    // key is let go before the button.
    m_ctrl = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    m_shift = e->modifiers() & Qt::ShiftModifier;
    m_dragging = false;
}

void WallGrid::mousePressEvent(QMouseEvent *e)
{
    // Another button pressed while the left one is held (a marquee under way) is no new gesture:
    // it would restart the press mid-drag and leave the rectangle drawn.
    if (e->button() != Qt::LeftButton)
        return;
    onDown(e);
    m_pressIsDouble = false;
}

void WallGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The platform has judged this press the second of a double click. It counts as well as the
    // 350-ms rule: the desktop's double-click speed is the user's own setting, and a slower hand
    // that set it longer gets its double click on the wall too.
    onDown(e);
    m_pressIsDouble = true;
}

void WallGrid::cancelGesture()
{
    // Ends the gesture without a click. What a marquee has selected so far stays selected; only
    // its rectangle and the tiles drawn ahead go.
    m_autoScroll.stop();
    m_press.reset();
    m_pressContent.reset();
    if (m_dragging) {
        m_prepare.stop();
        m_ahead.clear();
        m_marquee.reset();
        m_dragging = false;
        viewport()->update();
    }
}

void WallGrid::mouseMoveEvent(QMouseEvent *e)
{
    // The button is up though no release came (a menu or another window took the pointer
    // meanwhile): the press is cancelled, and this move is a hover.
    if (m_press && !(e->buttons() & Qt::LeftButton))
        cancelGesture();
    if (!m_press) {
        // Hover.
        const std::optional<int> at = layout().itemAt(toContent(e->position()));
        if (at != m_hovered) {
            m_hovered = at;
            viewport()->update();
        }
        QString tip;
        if (at && m.items->at(*at).inAlbum) {
            // The tip depends on the dot's area and not on the whole tile, so it is set and
            // cleared while the pointer moves within one tile.
            if (const std::optional<QRectF> r = layout().rectOf(*at); r && albumMark(*r).contains(toContent(e->position())))
                tip = kAlbumTip;
        }
        if (viewport()->toolTip() != tip)
            viewport()->setToolTip(tip);
        // A hand over the day action of a head and over a footer that retries; the tiles keep the
        // arrow of a file browser, where a click selects and a drag draws a marquee.
        const QPointF c = toContent(e->position());
        const WallLayout &l = layout();
        bool acts = false;
        if (l.headerAt(c))
            acts = dayActionRect(l.firstRowAt(c.y())).contains(c);
        else if (footerTextRect().contains(c))
            acts = m.footerTappable && m.footerTappable();
        viewport()->setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (!m_dragging) {
        const QPointF d = e->position() - *m_press;
        // A distance of exactly 5 px, such as a move by (3, 4), is still a click. Once the drag
        // has begun the distance no longer matters, so the pointer may come back to where it
        // started.
        if (std::hypot(d.x(), d.y()) <= 5)
            return;
        m_dragging = true;
        // Taken once, when the drag starts: the keys already selected if Ctrl, Meta or Shift was
        // held at the press, else none.
        m_marqueeBase = (m_ctrl || m_shift) ? m.selection->keys() : QStringList();
    }
    m_pointer = e->position();
    updateMarquee();
    // Runs for the whole drag; a tick does nothing unless the pointer is near the upper or lower
    // edge.
    if (!m_autoScroll.isActive())
        m_autoScroll.start();
}

void WallGrid::updateMarquee()
{
    if (!m_pressContent)
        return;
    // m_pointer is a viewport point, so after a scroll the same pointer reaches another place in
    // the content. Normalized because the drag may go up or to the left.
    const QRectF rect = QRectF(*m_pressContent, toContent(m_pointer)).normalized();
    QStringList keys;
    for (const int pos : layout().hitTest(rect))
        keys.append(m.items->at(pos).key);
    const std::optional<QRectF> before = m_marquee;
    // This and the numbers have to be read before applyMarquee changes the selection, as they are
    // compared with the state after it.
    const bool wasEmpty = !m.selection->isNotEmpty();
    const QMap<QString, int> numbersBefore = m.numbering ? m.numbering() : QMap<QString, int>();
    m_marquee = rect;
    // Each step hands over the base from the start of the drag and every key now under the
    // rectangle, not the difference from the step before.
    const int refused = m.selection->applyMarquee(m_marqueeBase, keys);
    m.afterSelect(refused);
    m_prepare.start();
    if (!before || wasEmpty != !m.selection->isNotEmpty()) {
        viewport()->update(); // every tile's badge ring comes or goes
        return;
    }
    // What changed: the band between the old and the new marquee (its fill is the same inside
    // both, its rounded outline within a few pixels of each edge) and the tiles whose mark or
    // number changed.
    const qreal offset = verticalScrollBar()->value();
    const QRect was = before->translated(0, -offset).toAlignedRect();
    const QRect now = rect.translated(0, -offset).toAlignedRect();
    QRegion dirty = QRegion(was.adjusted(-2, -2, 2, 2)).united(now.adjusted(-2, -2, 2, 2));
    // When a marquee of 100×100 grows to 140×100 from the same corner, the inner 88×88 is left out
    // of the repaint. An overlap too small for the inset gives an empty region, and nothing is
    // taken out.
    dirty -= QRegion(was.intersected(now).adjusted(6, 6, -6, -6));
    const QMap<QString, int> numbersNow = m.numbering ? m.numbering() : QMap<QString, int>();
    const WallLayout &l = layout();
    const qreal h = viewport()->height();
    for (int row = l.firstRowAt(offset); row < l.rows.size() && l.tops.at(row) < offset + h; ++row) {
        const WallRow &r = l.rows.at(row);
        if (r.header)
            continue;
        for (int i = 0; i < r.end - r.start; ++i) {
            const QString &key = m.items->at(r.start + i).key;
            // A key missing from a map reads as 0. Taking in or dropping one tile can renumber
            // others, so all tiles on screen are compared, not just those at the marquee's edge.
            if (numbersBefore.value(key) != numbersNow.value(key))
                dirty += l.tileRect(row, i).translated(0, -offset).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    }
    viewport()->update(dirty);
}

void WallGrid::autoScrollTick()
{
    if (!m_dragging)
        return;
    const qreal y = m_pointer.y();
    const qreal h = viewport()->height();
    qreal step = 0;
    // The nearer to the edge or beyond it, the faster: y = 16 scrolls (36 - 16) * 0.5 = 10 px a
    // tick, and y = -20, above the viewport, would give 28 and is held at 18. The lower bound of 1
    // keeps the step from rounding to nothing.
    if (y < 36)
        step = -std::clamp((36 - y) * 0.5, 1.0, 18.0);
    else if (y > h - 36)
        step = std::clamp((y - (h - 36)) * 0.5, 1.0, 18.0);
    else
        return;
    QScrollBar *bar = verticalScrollBar();
    const int next = std::clamp(int(std::lround(bar->value() + step)), 0, bar->maximum());
    if (next != bar->value()) {
        bar->setValue(next);
        // The pointer hasn't moved but the content below it has, so no mouse event will extend the
        // marquee; it is done here. At either end of the range nothing moves and nothing is
        // computed.
        updateMarquee();
    }
}

void WallGrid::mouseReleaseEvent(QMouseEvent *e)
{
    // The left button still held: another button was let go, the gesture goes on.
    if (e->buttons() & Qt::LeftButton)
        return;
    m_autoScroll.stop();
    // The press began in the right margin or was cancelled, so there is neither a click nor a
    // marquee to finish.
    if (!m_pressContent) {
        m_press.reset();
        return;
    }
    if (m_dragging) {
        m_prepare.stop();
        m_ahead.clear();
        m_suppressAfterDrag = true;
        // Cleared on the next turn of the event loop, after whatever else the same release sets
        // off.
        QTimer::singleShot(0, this, [this] { m_suppressAfterDrag = false; });
        m_marquee.reset();
        m_dragging = false;
        viewport()->update();
    } else {
        // The click counts where the press was, in content coordinates: neither a wheel turn
        // meanwhile nor a shift of a few pixels picks a neighbouring tile.
        click(*m_pressContent);
    }
    m_press.reset();
    m_pressContent.reset();
}

void WallGrid::leaveEvent(QEvent *e)
{
    QAbstractScrollArea::leaveEvent(e);
    if (m_hovered) {
        m_hovered.reset();
        viewport()->update();
    }
}

void WallGrid::click(QPointF point)
{
    const WallLayout &l = layout();
    if (const std::optional<int> day = l.headerAt(point)) {
        // headerAt has matched this point, so the row at its height is the day's head. Elsewhere
        // on a head a click does nothing and leaves the selection alone.
        const int row = l.firstRowAt(point.y());
        if (dayActionRect(row).contains(point))
            toggleDay(*day);
        return;
    }
    if (point.y() >= l.height() && point.y() < l.height() + kFooterH) {
        if (m.onFooter && footerTextRect().contains(point))
            m.onFooter();
        return;
    }
    const std::optional<int> pos = l.itemAt(point);
    if (!pos)
        return;
    const QRectF rect = *l.rectOf(*pos);
    // A 30 px square around the 20 px badge, which is easier to hit than the circle itself.
    const bool corner = QRectF(rect.right() - 30, rect.top(), 30, 30).contains(point);
    const QString key = m.items->at(*pos).key;
    // Both clicks must be on the same tile, and the time runs from press to press: under the
    // 350-ms rule, presses at 1000 and 1300 ms are a double click. The first of the two has
    // already been handled as a plain click.
    const bool isDouble = m_lastClickKey == key &&
                          (m_pressIsDouble || (m_lastClickTime && m_pressTime - *m_lastClickTime < kDoubleClickMs));
    m_lastClickKey = key;
    m_lastClickTime = m_pressTime;
    // With a modifier or in the corner a double click is treated as two single ones, so two quick
    // clicks on the badge toggle the tile twice.
    if (isDouble && !m_ctrl && !m_shift && !corner) {
        if (m.openViewer)
            m.openViewer(*pos);
        return;
    }
    int refused = 0;
    // toggle() reports success as a bool while extendTo() gives a count; both are brought to the
    // number of refused items that afterSelect takes.
    if (corner || m_ctrl)
        refused = m.selection->toggle(key) ? 0 : 1;
    else if (m_shift)
        refused = m.selection->extendTo(m.order(), key);
    else
        m.selection->click(key);
    m.afterSelect(refused);
    viewport()->update();
}

// The tile's picture, decoded for the tile and kept within the loader's memory budget. A
// photo without a thumbnail shows its own picture (a sized copy where the host makes one);
// a video without one shows the placeholder: its address is the video itself.
QString WallGrid::thumbUrl(const MediaWallItem &item, QSizeF box)
{
    // The addresses kept are valid for one tile size, as a sized copy is asked for by width and
    // height. A new size drops them all, so callers have to pass the same box for all tiles of a
    // layout.
    if (box != m_urlBox) {
        m_urls.clear();
        m_urlBox = box;
    }
    if (const auto kept = m_urls.constFind(item.key); kept != m_urls.cend())
        return *kept;
    QString url = item.thumbUrl;
    if (url.isEmpty() && !item.isVideo())
        url = cdnThumbForBox(item.url, box.width(), box.height());
    // An empty address is kept as well, so a video without a thumbnail isn't worked out again at
    // each paint.
    m_urls.insert(item.key, url);
    return url;
}

QImage WallGrid::thumb(const MediaWallItem &item, QSizeF box)
{
    return m_thumbs->image(thumbUrl(item, box), box);
}

// Only the tiles on screen that show the picture are painted again.
void WallGrid::pictureArrived(const QString &url)
{
    if (!m.items || !m.days)
        return;
    const WallLayout &l = layout();
    const qreal offset = verticalScrollBar()->value();
    const qreal h = viewport()->height();
    QRegion dirty;
    for (int row = l.firstRowAt(offset); row < l.rows.size() && l.tops.at(row) < offset + h; ++row) {
        const WallRow &r = l.rows.at(row);
        if (r.header)
            continue;
        for (int i = 0; i < r.end - r.start; ++i) {
            const QRectF tile = l.tileRect(row, i);
            // Compares addresses, not keys, so two items that share a picture are both repainted.
            // The box must be the size paintTile uses, or the kept addresses would be dropped in
            // turn by the two callers.
            if (thumbUrl(m.items->at(r.start + i), tile.size()) == url)
                dirty += tile.translated(0, -offset).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    }
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

void WallGrid::setKeepTiles(bool keep)
{
    m_keep = keep;
    // Emptied in both directions, so that no picture from before the switch is shown after it.
    m_kept.clear();
    m_ahead.clear();
    m_keptHeaders.clear();
    viewport()->update();
}

WallGrid::HeaderTexts WallGrid::headerTexts(const WallDay &day) const
{
    HeaderTexts t;
    t.title = m.dayTitle ? m.dayTitle(day) : QString();
    t.milestone = m.dayMilestone ? m.dayMilestone(day) : QString();
    t.sub = m.daySubtitle ? m.daySubtitle(day) : QString();
    QStringList keys;
    for (int i = day.start; i < day.end; ++i)
        keys.append(m.items->at(i).key);
    // Only a state that holds true counts as fully selected; false and an empty state both keep
    // the label that selects the day.
    t.all = m.selection->dayState(keys) == std::optional<bool>(true);
    return t;
}

// The header drawn from its kept picture while its texts, place and colours stay (as a tile is).
void WallGrid::paintHeader(QPainter &p, int row, qreal y)
{
    const WallRow &r = m_layout.rows.at(row);
    const HeaderTexts texts = headerTexts(m.days->at(r.day));
    if (!m_keep) {
        paintHeaderTexts(p, row, y, texts);
        return;
    }
    const qreal dpr = viewport()->devicePixelRatioF();
    const qreal width = viewport()->width();
    // The picture starts on a whole device pixel, one to the left and above, and `within` keeps
    // the fraction. At a ratio of 1.5, y = 10.3 is 15.45 device pixels: the origin is 14 and
    // `within` 1.45. At a ratio of 1 or 2, scrolling by whole pixels leaves the fraction as it is,
    // and the picture is used again.
    const QPoint origin(-1, int(std::floor(y * dpr)) - 1);
    const QPointF within = QPointF(0, y * dpr) - QPointF(origin);
    const qreal actionLeft = dayActionRect(row).left();
    KeptHeader *kept = m_keptHeaders.object(r.day);
    // Everything paintHeaderTexts depends on is compared, the colours included, so a change of
    // theme redraws the head. Whatever is added to the drawing has to be added here too, or an old
    // picture would stay.
    if (!kept || !(kept->texts == texts) || kept->width != width || kept->actionLeft != actionLeft ||
        kept->within != within || kept->dpr != dpr || kept->bg != AT::bg.rgba() || kept->text != AT::text.rgba() ||
        kept->mut != AT::textMut.rgba() || kept->gold != AT::gold().rgba() || kept->primary != AT::primary.rgba()) {
        // When the paint goes to an image, the kept picture takes the same format, so that putting
        // it up needs no conversion.
        const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
        const QImage::Format format = target && target->devType() == QInternal::Image
                                          ? static_cast<const QImage *>(target)->format()
                                          : QImage::Format_ARGB32_Premultiplied;
        auto *header = new KeptHeader{texts, width, actionLeft, within, dpr, AT::bg.rgba(), AT::text.rgba(),
                                      AT::textMut.rgba(), AT::gold().rgba(), AT::primary.rgba(),
                                      QImage(int(std::ceil(width * dpr)) + 2,
                                             int(std::ceil(within.y() + WallLayout::kHeaderH * dpr)) + 2, format),
                                      origin};
        header->image.setDevicePixelRatio(dpr);
        header->image.fill(AT::bg);
        {
            QPainter tp(&header->image);
            tp.setRenderHint(QPainter::Antialiasing);
            // The translation is in logical units, as the image carries the device pixel ratio;
            // the drawing below can then use the same coordinates as on the window.
            tp.translate(-QPointF(origin) / dpr);
            paintHeaderTexts(tp, row, y, texts);
        }
        const qsizetype bytes = header->image.sizeInBytes();
        const qsizetype screen = qsizetype(viewport()->width() * dpr) * qsizetype(viewport()->height() * dpr) * 4;
        // About one screen of pixels at 4 bytes each, but room for at least four heads. The cache
        // deletes an entry that costs more than its limit right at the insert.
        m_keptHeaders.setMaxCost(std::max<qsizetype>(screen, 4 * bytes));
        m_keptHeaders.insert(r.day, header, bytes);
        // Read again because the insert has deleted the entry `kept` pointed to, if there was one,
        // and may have refused the new one; in that case the head is drawn directly below.
        kept = m_keptHeaders.object(r.day);
    }
    if (kept)
        p.drawImage(QPointF(kept->origin) / dpr, kept->image);
    else
        paintHeaderTexts(p, row, y, texts);
}

void WallGrid::paintHeaderTexts(QPainter &p, int row, qreal y, const HeaderTexts &texts)
{
    const qreal left = m_layout.kPad;
    QFont title = kit::uiFont(14, 600);
    p.setFont(title);
    p.setPen(AT::text);
    const QString &t = texts.title;
    const qreal tw = QFontMetricsF(title).horizontalAdvance(t);
    p.drawText(QRectF(left, y + 10, tw + 2, 26), Qt::AlignVCenter | Qt::AlignLeft, t);
    qreal x = left + tw + 10;
    // The action's place is in content coordinates and is moved by the difference between where
    // the row is drawn and where it lies, so click areas and text come from the same rectangle.
    const QRectF action = dayActionRect(row).translated(0, y - m_layout.tops.at(row));
    if (const QString &ms = texts.milestone; !ms.isEmpty()) {
        // The pill stops short of the day's action: a long label ends in "…" inside it, and a
        // pill with no room for a character of its label is left out.
        QFont f = kit::uiFont(11, 600);
        const QFontMetricsF fm(f);
        // What is left between the title and the action, less a gap of 8 px. A label of 100 px
        // wants a pill of 114; with a room of 60 the pill is 60 wide and the label is shortened to
        // 46.
        const qreal room = action.left() - 8 - x;
        const qreal w = std::min(fm.horizontalAdvance(ms) + 14, room);
        const QString shown = fm.elidedText(ms, Qt::ElideRight, w - 14);
        if (w > 14 && shown != QStringLiteral("…") && !shown.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(kit::withAlpha(AT::gold(), 0.18));
            p.drawRoundedRect(QRectF(x, y + 13, w, 20), 10, 10);
            p.setFont(f);
            p.setPen(AT::gold());
            p.drawText(QRectF(x, y + 13, w, 20), Qt::AlignCenter, shown);
            // The subtitle starts after the pill, or in its place when it was left out.
            x += w + 10;
        }
    }
    if (const QString &sub = texts.sub; !sub.isEmpty()) {
        QFont f = kit::uiFont(12);
        p.setFont(f);
        p.setPen(AT::textMut);
        const QRectF box(x, y + 10, std::max<qreal>(0, action.left() - 8 - x), 26);
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(f).elidedText(sub, Qt::ElideRight, box.width()));
    }
    const bool all = texts.all;
    p.setFont(kit::uiFont(12, 600));
    p.setPen(all ? AT::primary : AT::textMut);
    p.drawText(action, Qt::AlignVCenter | Qt::AlignRight, all ? QStringLiteral("取消本日") : QStringLiteral("全选本日"));
}

WallGrid::TileLook WallGrid::lookOf(int position, const QRectF &r, const QImage &image, bool selected, QPoint *origin) const
{
    const MediaWallItem &item = m.items->at(position);
    const qreal dpr = viewport()->devicePixelRatioF();
    const QPointF device = r.topLeft() * dpr;
    *origin = QPoint(int(std::floor(device.x())) - 1, int(std::floor(device.y())) - 1);
    // Lists what the base picture depends on, and the kept tile is reused while all of it is
    // equal. Whatever paintTileBase newly reads has to go in here. The length is rounded to whole
    // seconds, with -1 for none; the picture's cacheKey changes when other pixels arrive under the
    // same address.
    return TileLook{image.cacheKey(), item.kind, item.inAlbum, selected, m_hovered == position,
                    item.duration ? std::llround(*item.duration) : -1, device - QPointF(*origin), r.size(),
                    dpr, AT::bg.rgba(), AT::card().rgba(), AT::textFaint.rgba(), AT::gold().rgba()};
}

QImage WallGrid::drawBase(int position, const QImage &image, const QRectF &r, const TileLook &look, QPoint origin,
                          bool selected)
{
    const qreal dpr = look.dpr;
    // Room for the tile, its fraction of a pixel and a margin of about one device pixel on each
    // side, where antialiased edges may reach. The format is the one last set by paintTile.
    QImage base(int(std::ceil(look.within.x() + r.width() * dpr)) + 2, int(std::ceil(look.within.y() + r.height() * dpr)) + 2,
                m_tileFormat);
    base.setDevicePixelRatio(dpr);
    base.fill(AT::bg);
    QPainter tp(&base);
    tp.setRenderHint(QPainter::Antialiasing);
    tp.translate(-QPointF(origin) / dpr);
    paintTileBase(tp, position, image, r, selected);
    return base;
}

// While a marquee is drawn, the tiles on screen within a tile of it that it has not taken in are
// drawn selected ahead of time, a few each turn of the event loop: a step that takes them in
// then only puts their pictures up.
void WallGrid::prepareAhead()
{
    if (!m_dragging || !m_marquee || !m_keep || !m.items || !m.days)
        return;
    const WallLayout &l = layout();
    // One tile and its gap: the ring of tiles the next steps of the marquee can reach, cut down to
    // what is on screen.
    const qreal reach = l.tile + WallLayout::kGap;
    const qreal offset = verticalScrollBar()->value();
    const QRectF around =
        m_marquee->adjusted(-reach, -reach, reach, reach).intersected(QRectF(0, offset, viewport()->width(), viewport()->height()));
    const qreal dpr = viewport()->devicePixelRatioF();
    const qsizetype screen = qsizetype(viewport()->width() * dpr) * qsizetype(viewport()->height() * dpr) * 4;
    // One screen of pictures at most. The lower bound keeps the limit above zero for a viewport
    // without area.
    m_ahead.setMaxCost(std::max<qsizetype>(screen, 1));
    int drawn = 0;
    for (const int pos : l.hitTest(around)) {
        const MediaWallItem &item = m.items->at(pos);
        if (m.selection->contains(item.key))
            continue;
        const std::optional<QRectF> content = l.rectOf(pos);
        if (!content)
            continue;
        const QRectF r = content->translated(0, -offset);
        const QImage image = thumb(item, r.size());
        QPoint origin;
        // Described as already selected, because paintTile will look for exactly this state once
        // the marquee takes the tile in. If anything else differs by then, such as the scrolled
        // fraction, the picture is ignored.
        const TileLook look = lookOf(pos, r, image, true, &origin);
        if (const AheadTile *ahead = m_ahead.object(item.key); ahead && ahead->look == look)
            continue;
        // Three tiles a turn, so that the pointer's moves are handled in between. The next turn
        // scans again from the start and skips those whose look still matches.
        if (drawn == 3) {
            m_prepare.start(); // the rest on the next turn
            return;
        }
        auto *ahead = new AheadTile{look, drawBase(pos, image, r, look, origin, true)};
        const qsizetype bytes = ahead->base.sizeInBytes();
        m_ahead.insert(item.key, ahead, bytes);
        ++drawn;
    }
}

void WallGrid::paintTile(QPainter &p, int position, const QRectF &r)
{
    const MediaWallItem &item = m.items->at(position);
    const QImage image = thumb(item, r.size());
    if (!m_keep) {
        // Counts the tiles really drawn; putting up a kept picture doesn't count.
        ++m_tilesDrawn;
        paintTileBase(p, position, image, r, m.selection->contains(item.key));
        paintBadge(p, position, r);
        return;
    }
    // The tile is drawn on the page's background into a picture at the same place within a
    // device pixel as on the window, so that drawing the picture gives the pixels drawing the tile
    // does (an edge's coverage may round one level apart, as it does between two places).
    const qreal dpr = viewport()->devicePixelRatioF();
    if (const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
        target && target->devType() == QInternal::Image)
        m_tileFormat = static_cast<const QImage *>(target)->format();
    const bool selected = m.selection->contains(item.key);
    QPoint origin;
    const TileLook look = lookOf(position, r, image, selected, &origin);
    // 2 is the selected ring, 1 the empty badge ring, 0 none. The cases have to match the branches
    // of paintRing, or a kept picture would show the wrong ring.
    const int ring = selected ? 2 : (m_hovered == position || m.selection->isNotEmpty()) ? 1 : 0;
    const int number = selected ? m.numbering().value(item.key) : 0;
    const QRgb ringColor = AT::primary.rgba();
    const QRgb numberColor = AT::onPrimary.rgba();
    KeptTile *kept = m_kept.object(item.key);
    if (!kept || !(kept->look == look) || kept->ring != ring || kept->ringColor != ringColor || kept->number != number ||
        kept->numberColor != numberColor) {
        ++m_tilesDrawn;
        auto *tile = new KeptTile{look, ring, ringColor, number, numberColor, {}, {}, {}, origin};
        const auto drawOn = [&](QImage &target, auto &&draw) {
            QPainter tp(&target);
            tp.setRenderHint(QPainter::Antialiasing);
            tp.translate(-QPointF(origin) / dpr);
            draw(tp);
        };
        // A tile is kept in three layers: the base, the base with its ring, and that with the
        // number. A layer is taken over while it and those below it are unchanged, so a
        // renumbering redraws only the number and a hover elsewhere nothing.
        const bool sameBase = kept && kept->look == look;
        const bool sameRing = sameBase && kept->ring == ring && kept->ringColor == ringColor;
        if (sameBase) {
            tile->base = kept->base;
        } else if (const AheadTile *ahead = m_ahead.object(item.key); ahead && ahead->look == look) {
            // The image shares its pixels, so it stays valid when the entry it came from is
            // removed on the next line.
            tile->base = ahead->base; // drawn ahead of this step
            m_ahead.remove(item.key);
        } else {
            tile->base = drawBase(position, image, r, look, origin, selected);
        }
        if (sameRing) {
            tile->ringed = kept->ringed; // only the number changed
        } else if (ring == 0) {
            tile->ringed = tile->base;
        } else {
            tile->ringed = tile->base.copy();
            drawOn(tile->ringed, [&](QPainter &tp) { paintRing(tp, position, r); });
        }
        if (ring == 2) {
            // Drawn on a copy, so that the ringed layer stays free of a number and can serve the
            // next renumbering.
            tile->full = tile->ringed.copy();
            drawOn(tile->full, [&](QPainter &tp) { paintNumber(tp, position, r); });
        } else {
            tile->full = tile->ringed;
        }
        // Pictures shared between the three count once.
        qsizetype bytes = tile->base.sizeInBytes();
        if (tile->ringed.cacheKey() != tile->base.cacheKey())
            bytes += tile->ringed.sizeInBytes();
        if (tile->full.cacheKey() != tile->ringed.cacheKey())
            bytes += tile->full.sizeInBytes();
        // About two screens of tiles at most.
        const qsizetype screen = qsizetype(viewport()->width() * dpr) * qsizetype(viewport()->height() * dpr) * 4;
        m_kept.setMaxCost(std::max<qsizetype>(4 * screen, 4 * bytes));
        // The cache takes ownership and deletes the old entry under this key. The layers reused
        // from `kept` were therefore taken over above, and `kept` is read again below; it is null
        // if the cache refused the tile.
        m_kept.insert(item.key, tile, bytes);
        kept = m_kept.object(item.key);
    }
    if (kept) {
        p.drawImage(QPointF(kept->origin) / dpr, kept->full);
    } else {
        ++m_tilesDrawn;
        paintTileBase(p, position, image, r, m.selection->contains(item.key));
        paintBadge(p, position, r);
    }
}

// The tile up to its mark and ring: the card, the picture or its placeholder, the video's foot,
// the live and album marks and the selected or hovered wash, within the rounded square.
void WallGrid::paintTileBase(QPainter &p, int position, const QImage &image, const QRectF &r, bool selected)
{
    const MediaWallItem &item = m.items->at(position);
    const bool hovered = m_hovered == position;
    QPainterPath clip;
    clip.addRoundedRect(r, 10, 10);
    // The clip and the smoothing set below must not reach the badge and the tiles painted after
    // this one with the same painter.
    p.save();
    p.setClipPath(clip);
    p.fillRect(r, AT::card());
    if (!image.isNull()) {
        // The loader decodes a little larger than the tile (its size rounded up to a step of 32
        // device pixels): shrunk without smoothing, whole rows and columns drop out and the cats'
        // edges come out stepped. A tile is drawn once into its kept picture, not at every paint,
        // so the smooth sampling costs only when a tile's look changes.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fills the tile and cuts the overhang: a picture of 400×300 in a tile of 100×100 is drawn
        // 133.3×100, and 16.7 px fall away on the left and the right.
        const QSizeF s = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height()),
                    image);
    } else {
        p.setPen(AT::textFaint);
        p.setFont(Glyphs::font(std::clamp(r.width() * 0.25, 16.0, 28.0)));
        p.drawText(r, Qt::AlignCenter, Glyphs::text(item.isVideo() ? kTileVideo : kTileImage));
    }
    if (item.isVideo()) {
        QLinearGradient shade(r.bottomLeft() - QPointF(0, 28), r.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 150));
        p.fillRect(QRectF(r.left(), r.bottom() - 28, r.width(), 28), shade);
        p.setPen(Qt::white);
        const QRectF foot = r.adjusted(6, 0, -6, -5);
        // The play mark stands left of the length: this edge moves by the text's width plus 2 px,
        // or stays at the tile's foot margin when the length is unknown.
        qreal right = foot.right();
        if (item.duration) {
            const QFont f = kit::uiFont(11, 600);
            const QString dur = durationText(*item.duration);
            p.setFont(f);
            p.drawText(foot, Qt::AlignRight | Qt::AlignBottom, dur);
            right -= QFontMetricsF(f).horizontalAdvance(dur) + 2;
        }
        p.setFont(Glyphs::font(14));
        p.drawText(QRectF(right - 14, foot.top(), 14, foot.height() + 1), Qt::AlignRight | Qt::AlignBottom,
                   Glyphs::text(kTilePlay));
    }
    if (item.isLive()) {
        p.setPen(Qt::white);
        p.setFont(kit::uiFont(10, 700));
        p.drawText(r.adjusted(6, 0, -6, -5), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("LIVE"));
    }
    if (item.inAlbum) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::gold());
        p.drawEllipse(QRectF(r.left() + 7, r.top() + 7, 10, 10));
    }
    // Selected goes before hovered, so a selected tile keeps its light wash under the pointer.
    if (selected)
        p.fillRect(r, QColor(255, 255, 255, 40));
    else if (hovered)
        p.fillRect(r, QColor(0, 0, 0, 50));
    p.restore();
}

// The selected tile's ring and numbered badge, or the empty badge ring while anything is selected
// or the pointer is over the tile.
void WallGrid::paintBadge(QPainter &p, int position, const QRectF &r)
{
    // The ring fills the badge's circle, so the number has to come after it.
    paintRing(p, position, r);
    paintNumber(p, position, r);
}

void WallGrid::paintRing(QPainter &p, int position, const QRectF &r)
{
    const MediaWallItem &item = m.items->at(position);
    const bool selected = m.selection->contains(item.key);
    const bool hovered = m_hovered == position;
    const QRectF badge(r.right() - 26, r.top() + 6, 20, 20);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        p.setPen(QPen(AT::primary, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width of 2, which keeps the ring inside the tile; the radius
        // shrinks with it from 10 to 9.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::primary);
        p.drawEllipse(badge);
    } else if (hovered || m.selection->isNotEmpty()) {
        p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
        p.setBrush(QColor(0, 0, 0, 60));
        // Half the 1.5 px pen again, so the empty ring has the same outer size as the filled
        // badge.
        p.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

// The selected tile's number in its badge.
void WallGrid::paintNumber(QPainter &p, int position, const QRectF &r)
{
    const MediaWallItem &item = m.items->at(position);
    if (!m.selection->contains(item.key))
        return;
    const QRectF badge(r.right() - 26, r.top() + 6, 20, 20);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = m.numbering().value(item.key);
    p.setPen(AT::onPrimary);
    // Three digits get the smaller type so that they fit the 20 px circle.
    p.setFont(kit::uiFont(n >= 100 ? 9 : 11, 700));
    p.drawText(badge, Qt::AlignCenter, QString::number(n));
}

void WallGrid::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    // The painter is clipped to the exposed region, so only that part is cleared. The rest keeps
    // its pixels, which is why the partial updates must cover everything that has changed.
    p.fillRect(viewport()->rect(), AT::bg);
    const QRegion &exposed = e->region();
    p.setRenderHint(QPainter::Antialiasing);
    if (!m.items || !m.days)
        return;
    const WallLayout &l = layout();
    const qreal offset = verticalScrollBar()->value();
    const qreal h = viewport()->height();
    for (int row = l.firstRowAt(offset); row < l.rows.size() && l.tops.at(row) < offset + h; ++row) {
        const qreal y = l.tops.at(row) - offset;
        const WallRow &r = l.rows.at(row);
        if (r.header) {
            if (exposed.intersects(QRectF(0, y, viewport()->width(), WallLayout::kHeaderH).toAlignedRect()))
                paintHeader(p, row, y);
            continue;
        }
        for (int i = 0; i < r.end - r.start; ++i) {
            const QRectF tile = l.tileRect(row, i).translated(0, -offset);
            // The same margin of 1 px as in the regions that updateMarquee and pictureArrived ask
            // for, so a tile whose antialiased edge was cleared is drawn again.
            if (exposed.intersects(tile.toAlignedRect().adjusted(-1, -1, 1, 1))) // the rest is outside the paint
                paintTile(p, r.start + i, tile);
        }
    }
    const qreal footerTop = l.height() - offset;
    // Has to come before the test below: the footer's text is drawn only while the spinner isn't
    // shown in its place.
    placeFooterSpinner();
    if (footerTop < h && m.footerText && !m_footerSpinner->isVisible()) {
        p.setPen(AT::textFaint);
        p.setFont(kit::uiFont(12));
        p.drawText(QRectF(0, footerTop, viewport()->width(), kFooterH), Qt::AlignCenter, m.footerText());
    }
    // Last, so that the marquee lies over the tiles and heads it crosses.
    if (m_marquee) {
        const QRectF r = m_marquee->translated(0, -offset);
        QPainterPath path;
        path.addRoundedRect(r, 10, 10);
        QColor fill = AT::primary;
        fill.setAlphaF(0.05);
        p.fillPath(path, fill);
        QPen pen(AT::primary, 1.5);
        // Qt counts dashes in pen widths, so dividing by 1.5 gives dashes of 5 px and gaps of 4
        // px.
        pen.setDashPattern({5 / 1.5, 4 / 1.5});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}
