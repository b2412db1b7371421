/*
 * Lays out an edit's shots as blocks on a horizontal time axis, paints them with a ruler, a
 * caption row, a voice lane and a music lane, and turns mouse, key, wheel and drop input into
 * edits. CreationTimeline owns the inputs and the block list m_segs; the canvas reads both through
 * m_tl and keeps just the drag state. An edit goes to the editor, whose changed signal leads to
 * rebuild(), which lays the blocks out again and refreshes labels, cached texts and the shot
 * panel. Position changes from the player repaint two narrow strips.
 */
#include "desktop/features/content/review/creation_timeline.h"

#include "desktop/app/hooks/media_hooks.h"
#include "desktop/features/content/review/review_player.h"
#include "desktop/features/content/review/review_text.h"
#include "desktop/features/content/review/strips.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/shaped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/image_url.h"
#include "shared/domain/content/editing/editor_controller.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QTextBlock>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStaticText>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace timeline;

namespace timeline {

// Places the shots left to right, kGap apart, and returns their boxes sorted by `left`, which the
// canvas's binary search needs. Without `zoom` the widths share the available space in proportion
// to the durations; with it they follow the given pixels per second. `fit` receives the fitting
// scale in both cases.
std::vector<TimelineSeg> layout(const EdlDoc &doc, double avail, std::optional<double> zoom, double *fit)
{
    qint64 total = 0;
    for (const EdlShot &s : doc.shots)
        total += s.durMs;
    const double n = double(doc.shots.size());
    // The gaps are taken off before the space is shared. The floor at kMinBlock also keeps the
    // clamp of the widths valid, since its lower bound may not exceed its upper one.
    const double x = std::max(kMinBlock, avail - (n - 1) * kGap);
    // For example 500 px for 10 s gives 50 px per second. With a total of zero there is nothing to
    // divide by, so 24 stands in.
    const double fitPps = total > 0 ? x / (double(total) / 1000.0) : 24.0;
    if (fit)
        *fit = fitPps;
    std::vector<TimelineSeg> segs;
    double left = 0;
    for (const EdlShot &s : doc.shots) {
        double w;
        // A block stays at least 40 px wide at any zoom: a 1 s shot at 24 px/s would be 24 px and
        // is drawn at 40. Below that width the block is no longer to scale.
        if (zoom)
            w = std::max(40.0, double(s.durMs) / 1000.0 * *zoom);
        else
            w = std::clamp(total > 0 ? double(s.durMs) * x / double(total) : x, kMinBlock, x);
        segs.push_back({s.no, left, w, s.durMs});
        left += w + kGap;
    }
    return segs;
}

// Rounds to 0.1 s, then pulls to the whole second when that lies within 6 px on screen. At 24
// px/s, 1940 ms becomes 1900, and 2000 is 2.4 px away, so the result is 2000. At 120 px/s the same
// gap is 12 px and the result stays 1900. With `alt` the pull is left out.
qint64 snapMs(qint64 ms, double pxPerSec, bool alt)
{
    const qint64 r = std::llround(double(ms) / 100.0) * 100;
    if (alt)
        return r;
    const qint64 s = std::llround(double(r) / 1000.0) * 1000;
    return std::abs(double(s - r)) / 1000.0 * pxPerSec <= 6.0 ? s : r;
}

// A shot lasts from half a second to two minutes. The drag on the right handle and the panel's
// buttons both pass through here.
qint64 clampDur(qint64 ms)
{
    return std::clamp<qint64>(ms, 500, 120000);
}

// The scale, in pixels per second, stays between 8 and 120 for the buttons and the wheel alike.
double clampZoom(double z)
{
    return std::clamp(z, 8.0, 120.0);
}

// Finds a shot on the player's axis to stand in for `no`: first the next later one in film order,
// then the nearest earlier one. With shots 1 to 4 and an axis of 1 and 4, shot 2 gives 4; with an
// axis of 1 alone it gives 1. `no` itself is not tried, as the caller has already found it absent.
std::optional<qint64> nearestOnAxis(const EdlDoc &doc, const QList<qint64> &axis, qint64 no)
{
    if (axis.isEmpty())
        return std::nullopt;
    int at = -1;
    for (size_t i = 0; i < doc.shots.size(); ++i)
        if (doc.shots[i].no == no) {
            at = int(i);
            break;
        }
    // A shot number the document doesn't hold has no neighbours to search, so the axis's first
    // shot is taken.
    if (at < 0)
        return axis.first();
    for (size_t i = size_t(at) + 1; i < doc.shots.size(); ++i)
        if (axis.contains(doc.shots[i].no))
            return doc.shots[i].no;
    for (int i = at - 1; i >= 0; --i)
        if (axis.contains(doc.shots[size_t(i)].no))
            return doc.shots[size_t(i)].no;
    return std::nullopt;
}

// Decides by the extension after the last dot, in any letter case: "clip.MP4" passes,
// "clip.mp4.txt" and a name without a dot don't. Folders split by backslashes are cut off first,
// so a dot in a folder's name isn't read as the extension's.
bool isVideoName(const QString &name)
{
    const QString base = name.split(u'\\').last();
    const int dot = base.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    static const QStringList kinds{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                   QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("webm")};
    return kinds.contains(base.mid(dot + 1).toLower());
}

} // namespace timeline

namespace {

// Reads a field as text whether the JSON holds a string or a number. A missing field, null, a
// boolean or a nested value gives an empty string, which callers treat as absent.
QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    return {};
}

QFont px(double size, int weight = 400)
{
    QFont f;
    f.setPixelSize(int(std::lround(size)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// The standalone player's title for a shot's clip (the player names its video by the name it is given).
QString sourceTitle(qint64 no)
{
    return QStringLiteral("镜 ") + QString::number(no) + QStringLiteral(" · 素材");
}

QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

// A shot's line being written: wraps to at most `maxLines` lines (the box grows from one
// line to that when `grows`, else keeps the height it is given), Enter hands the text in,
// and so does leaving the field.
class TimelineSayBox final : public QTextEdit {
public:
    // The order matters: the text is set and spaced before textChanged is connected, so filling
    // the box doesn't count as an edit. Owners can therefore take a call of onEdited as a change
    // made after construction.
    TimelineSayBox(const QString &text, const QString &hint, double fontPx, double lineHeight, int maxLines, bool grows,
                   QWidget *parent)
        : QTextEdit(parent), m_lineHeight(lineHeight), m_maxLines(maxLines), m_grows(grows)
    {
        setFrameShape(QFrame::NoFrame);
        setAcceptRichText(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setTabChangesFocus(true);
        QFont f = font();
        f.setPixelSize(int(std::lround(fontPx)));
        setFont(f);
        document()->setDocumentMargin(2);
        setPlaceholderText(hint);
        setPlainText(text);
        spaceLines();
        moveCursor(QTextCursor::End);
        if (grows)
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Spacing goes first, then the height is fitted, then the owner hears of the text.
        connect(this, &QTextEdit::textChanged, this, [this] {
            spaceLines();
            fit();
            if (onEdited)
                onEdited(toPlainText());
        });
        fit();
    }
    std::function<void(const QString &)> onEdited;
    // May be called twice for one edit, by Enter and again when the field loses focus. The owner
    // has to hand over its draft once and ignore the second call.
    std::function<void()> onCommit;
    // The height of `lines` lines with the margins (the frame's padding comes on top).
    int linesHeight(int lines) const
    {
        // With a 12 px font at 1.4, a line is 16.8 px; two lines and the 2 px margins make 37.6,
        // rounded up to 38 so that the last line isn't cut.
        return int(std::ceil(lines * linePx() + 2 * document()->documentMargin()));
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Shift+Enter goes on to the base class and breaks the line; a plain Enter is consumed
        // here and leaves no line break in the text.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ShiftModifier)) {
            e->accept();
            commit();
            return;
        }
        QTextEdit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        // The base class finishes with the event before commit(), because the owner may hide this
        // field and schedule its deletion there.
        QTextEdit::focusOutEvent(e);
        commit();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QTextEdit::resizeEvent(e);
        fit();
    }

private:
    void commit()
    {
        if (onCommit)
            onCommit();
    }
    // A line's height: `m_lineHeight` times the font's size; 1: the font's own.
    double linePx() const
    {
        // The product relies on the font's size being set in pixels, as the constructor does; a
        // font sized in points reports a pixel size of -1.
        return m_lineHeight == 1.0 ? QFontMetricsF(font()).height() : font().pixelSize() * m_lineHeight;
    }
    // The line height on every paragraph (a paste may bring new ones).
    void spaceLines()
    {
        // Merging the block format changes the document, which raises textChanged and leads back
        // here. m_spacing stops that second round from merging again without end.
        if (m_spacing || m_lineHeight == 1.0)
            return;
        m_spacing = true;
        QTextBlockFormat f;
        f.setLineHeight(linePx(), QTextBlockFormat::FixedHeight);
        QTextCursor c(document());
        c.select(QTextCursor::Document);
        c.mergeBlockFormat(f);
        m_spacing = false;
    }
    void fit()
    {
        if (!m_grows)
            return;
        // Wrapped at the viewport's width now (the document's own layout may come later).
        const double width = std::max(1.0, viewport()->width() - 2 * document()->documentMargin());
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        int lines = 0;
        // Counts wrapped lines paragraph by paragraph and stops at m_maxLines, so a long paste
        // costs no more than the lines that can be shown.
        for (QTextBlock b = document()->begin(); b.isValid() && lines < m_maxLines; b = b.next()) {
            QTextLayout layout(b.text(), font());
            layout.setTextOption(option);
            layout.beginLayout();
            int n = 0;
            for (QTextLine line = layout.createLine(); line.isValid() && lines + n < m_maxLines; line = layout.createLine()) {
                line.setLineWidth(width);
                ++n;
            }
            layout.endLayout();
            // An empty paragraph still takes up one line.
            lines += std::max(1, n);
        }
        const QMargins m = contentsMargins();
        const int h = linesHeight(std::clamp(lines, 1, m_maxLines)) + m.top() + m.bottom();
        // A new height causes a resize event, which calls fit() again. The comparison ends that
        // chain once the height has settled.
        if (h != height())
            setFixedHeight(h);
    }
    double m_lineHeight;
    int m_maxLines;
    bool m_grows;
    bool m_spacing = false;
};

} // namespace

// ---- the canvas: ruler, lanes, playhead, and the mouse ----

class TimelineCanvas : public QWidget {
public:
    // Mouse tracking brings move events without a pressed button, which the hover state and the
    // cursor shapes need. Focus on click lets the Escape key reach the canvas during a drag.
    explicit TimelineCanvas(CreationTimeline *tl) : QWidget(tl), m_tl(tl)
    {
        setObjectName(QStringLiteral("timelineCanvas"));
        setMouseTracking(true);
        setAcceptDrops(true);
        setFixedHeight(int(kCanvasH));
        setFocusPolicy(Qt::ClickFocus);
        m_slideTimer.setInterval(16);
        connect(&m_slideTimer, &QTimer::timeout, this, [this] { slideStep(); });
    }
    // `block` and `cell` are undecided presses: they turn into `reorder` once the pointer has
    // moved far enough, and otherwise count as a tap on release. The other kinds are settled at
    // the press.
    enum class Drag { none, ruler, resize, trim, block, cell, reorder, voice };
    Drag drag = Drag::none;
    // These hold shot numbers, not positions, so they still point at the same shot after the order
    // changes.
    std::optional<qint64> hoverNo, resizeNo, trimNo;
    // These are column indexes into m_segs, valid for the length of one drag; endReorder() clears
    // them.
    std::optional<int> dragFrom, dropOver;
    qint64 gestureStartMs = 0;
    // gestureStartX is in screen coordinates, while pressX, lastX and pointerX are in the canvas's
    // own. gesturePps is the scale as it was when the handle was pressed.
    double gestureStartX = 0, gesturePps = 24, pressX = 0, grabDx = 0, lastX = 0, pointerX = 0;
    // Set at the first move of a voice drag, when its gesture opens. A press without a move thus
    // leaves no gesture to end.
    bool voiceDragging = false;
    // Where each drop target stands on its way to or from its 6-px slide (index → px).
    QHash<int, double> slide;

    // The column a reorder drag is over; that column slides aside over 120 ms, the one left behind back.
    void setDropOver(std::optional<int> over)
    {
        if (over == dropOver)
            return;
        dropOver = over;
        // A timer already running is left alone, so a column halfway through its slide carries on
        // from where it stands.
        if (!m_slideTimer.isActive()) {
            m_slideClock.start();
            m_slideTimer.start();
        }
    }
    // The drag is over: every column back in its place at once.
    void endReorder()
    {
        dragFrom.reset();
        dropOver.reset();
        slide.clear();
        m_slideTimer.stop();
    }
    double slideTarget(int i) const
    {
        if (!dragFrom || !dropOver || i != *dropOver)
            return 0;
        // The column opens a gap on the side where the shot will land. Dragging column 3 over
        // column 1 pushes 1 to the right; over column 5 it pushes 5 to the left.
        return i < *dragFrom ? kGap : -kGap;
    }
    // Is `pos` on a shown handle of its column (the in-point's only with a clip)?
    bool onHandle(const QPointF &pos) const
    {
        const int i = m_tl->columnAt(pos.x());
        if (i < 0 || pos.y() < kLaneTop || pos.y() >= kLaneTop + kBlockH)
            return false;
        const TimelineSeg &seg = m_tl->m_segs[size_t(i)];
        if (!handlesShown(seg.no))
            return false;
        // These are the same edge tests as in mousePressEvent, so the cursor shows a resize where
        // a press would start one. Keep the two in step.
        return pos.x() >= seg.left + seg.width - kHandleW ||
               (pos.x() <= seg.left + kHandleW && m_tl->clipOf(seg.no).has_value());
    }

    // Gives up a handle or voice drag: an open gesture is cancelled rather than ended, then the
    // drag state is cleared. With no gesture open, as in a reorder, just the state goes.
    void cancelHandles()
    {
        if (m_tl->m_in.editor && m_tl->m_in.editor->gestureOpen())
            m_tl->m_in.editor->cancelGesture();
        resizeNo.reset();
        trimNo.reset();
        voiceDragging = false;
        drag = Drag::none;
        update();
    }
    bool voiceoverPresent() const
    {
        const EdlDoc &d = m_tl->doc();
        return d.voiceMode == u"voiceover" && !d.voiceoverUrl.value_or(QString()).isEmpty();
    }
    // The mean scale over the whole lane, gaps included: 1200 px for 30 s gives 40 px/s. The voice
    // lane uses it for both drawing and dragging, so the wave keeps up with the pointer. The floor
    // on the total avoids a division by zero.
    double lanePps() const
    {
        const double total = std::max(double(m_tl->doc().totalDurMs()) / 1000.0, 0.001);
        return m_tl->m_contentW / total;
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override
    {
        // During a drag the pointer may leave the canvas while the button is held, so the hover
        // mark stays until the drag is over.
        if (drag == Drag::none && hoverNo) {
            hoverNo.reset();
            update();
        }
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // endReorder() puts the columns back and cancelHandles() drops an open gesture. Calling
        // both covers any kind of drag without asking which one it was.
        if (e->key() == Qt::Key_Escape && drag != Drag::none) {
            endReorder();
            cancelHandles();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        // Qt sends no move or drop events to a widget that hasn't accepted the enter event, so a
        // drag without URLs ends here.
        if (!e->mimeData()->hasUrls())
            return;
        e->acceptProposedAction();
        const int i = m_tl->columnAt(e->position().x());
        if (i >= 0 && e->position().y() >= kLaneTop && e->position().y() < kLaneTop + kBlockH) {
            hoverNo = m_tl->m_segs[size_t(i)].no;
            update();
        }
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        // Accepted over the whole canvas; dropEvent() is what rejects a release outside the shot
        // blocks.
        e->acceptProposedAction();
        const int i = m_tl->columnAt(e->position().x());
        if (i >= 0 && e->position().y() >= kLaneTop && e->position().y() < kLaneTop + kBlockH && hoverNo != m_tl->m_segs[size_t(i)].no) {
            hoverNo = m_tl->m_segs[size_t(i)].no;
            update();
        }
    }
    void dropEvent(QDropEvent *e) override;

private:
    // A block's texts, shaped once and kept while the shot's line, length, width and clip stay.
    struct BlockTexts {
        QString say;
        // The -1 defaults match no real duration, width or tag, so the first call of textsOf()
        // shapes these texts.
        qint64 durMs = -1;
        double width = -1;
        int tagKind = -1; // 0 waiting for a clip, 1 focus crop, 2 blurred fill
        QString action;
        QStaticText title, dur, tag, actionText;
        QStaticText lines[2];
        double tagW = 0;
    };
    const BlockTexts &textsOf(const EdlShot &shot, const TimelineSeg &seg, const std::optional<QJsonObject> &clip);
    // The segments whose blocks may reach into [left, right] (a dragged block moves by 6 px).
    std::pair<size_t, size_t> segsWithin(double left, double right) const;
    void paintRuler(QPainter &p, const QRectF &area);
    void paintBlock(QPainter &p, const TimelineSeg &seg, double x, bool copy);
    void paintVoice(QPainter &p, const QRectF &area);
    void paintMusic(QPainter &p);
    bool handlesShown(qint64 no) const
    {
        const std::optional<qint64> sel = m_tl->m_in.selection ? m_tl->m_in.selection->value() : std::nullopt;
        return sel == no || hoverNo == no || resizeNo == no || trimNo == no;
    }
    bool playable(qint64 no) const
    {
        const std::optional<QJsonObject> clip = m_tl->clipOf(no);
        return clip && textOf(*clip, "raw_url").startsWith(u"http");
    }
    void slideStep()
    {
        // The step follows the time that really passed, not the number of ticks: 16 ms moves a
        // column by 16/120 of kGap, and a late tick of 60 ms by half of it.
        const double step = kGap * double(m_slideClock.restart()) / 120.0;
        // A copy of the keys is walked, since the loop adds to `slide` and removes from it.
        QSet<int> moving(slide.keyBegin(), slide.keyEnd());
        if (dropOver)
            moving.insert(*dropOver);
        bool still = false;
        for (const int i : moving) {
            const double target = slideTarget(i);
            double &at = slide[i];
            at = at < target ? std::min(target, at + step) : std::max(target, at - step);
            if (at != target)
                still = true;
            // A column at rest in its own place needs no entry, and a missing one reads as 0. `at`
            // refers into the hash and must not be used after this removal.
            if (at == 0)
                slide.remove(i);
            if (i >= 0 && i < int(m_tl->m_segs.size())) {
                const TimelineSeg &s = m_tl->m_segs[size_t(i)];
                // Repaints the column with room for its slide on both sides, from the ruler down
                // to the caption cells. The audio lanes below don't move.
                update(QRectF(s.left - kGap - 2, 0, s.width + 2 * kGap + 4, kCellTop + kCellH + 1).toAlignedRect());
            }
        }
        if (!still)
            m_slideTimer.stop();
    }
    CreationTimeline *m_tl;
    QHash<qint64, BlockTexts> m_texts;
    QTimer m_slideTimer;
    QElapsedTimer m_slideClock;

    std::optional<double> m_head; // where the playhead was last painted

public:
    // Repaints the strips the playhead leaves and enters, nothing else.
    void playheadMoved()
    {
        const std::optional<double> now = m_tl->playheadX();
        if (now == m_head)
            return;
        // The head's triangle reaches 5 px to either side and its line ends at 108 px, so a strip
        // 15 px wide and 110 px high covers it. For x = 100.4 the strip runs from 93 and the
        // triangle from 95.4.
        const auto strip = [](double x) { return QRect(int(std::floor(x)) - 7, 0, 15, 110); };
        if (m_head)
            update(strip(*m_head));
        if (now)
            update(strip(*now));
        m_head = now;
    }
    // Drops the kept texts of shots no longer in the list (after an edit).
    void pruneTexts()
    {
        // As long as the cache holds no more entries than there are blocks, the walk is skipped.
        if (m_texts.size() <= qsizetype(m_tl->m_segs.size()))
            return;
        QSet<qint64> live;
        for (const TimelineSeg &s : m_tl->m_segs)
            live.insert(s.no);
        for (auto it = m_texts.begin(); it != m_texts.end();)
            it = live.contains(it.key()) ? std::next(it) : m_texts.erase(it);
    }
};

namespace {

// The timeline's fonts, made once.
struct TimelineFonts {
    QFont title = px(12, 600);
    QFont small = px(10);
    QFont cell = px(11);
    QFont mono = [] {
        QFont f = AT::monoStyle(AT::textMut, 11).font;
        f.setPixelSize(11);
        return f;
    }();
    // Members are initialised in the order they are declared, so the metrics must stay below the
    // fonts they measure.
    QFontMetricsF smallMetrics{small};
    QFontMetricsF cellMetrics{cell};
};

const TimelineFonts &timelineFonts()
{
    // Built on first use rather than at program start, because fonts need the running application
    // object.
    static const TimelineFonts fonts;
    return fonts;
}

} // namespace

// Returns a half-open index range found by binary search, so a long edit costs little per repaint.
// It needs m_segs sorted by `left`. The 8 px on either side let in a block that has slid into the
// exposed area from just outside it.
std::pair<size_t, size_t> TimelineCanvas::segsWithin(double left, double right) const
{
    const auto &segs = m_tl->m_segs;
    const auto first = std::lower_bound(segs.begin(), segs.end(), left - 8,
                                        [](const TimelineSeg &s, double x) { return s.left + s.width < x; });
    const auto last = std::upper_bound(first, segs.end(), right + 8, [](double x, const TimelineSeg &s) { return x < s.left; });
    return {size_t(first - segs.begin()), size_t(last - segs.begin())};
}

// Shapes again just the parts whose inputs changed, as shaping text on each repaint would be slow.
// The reference points into m_texts and can go stale when another shot's entry is added, so use it
// before the next call.
const TimelineCanvas::BlockTexts &TimelineCanvas::textsOf(const EdlShot &shot, const TimelineSeg &seg,
                                                          const std::optional<QJsonObject> &clip)
{
    const TimelineFonts &f = timelineFonts();
    const int tagKind = clip ? (shot.focus ? 1 : 2) : 0;
    const QString action = clip ? text::trim(textOf(clip->value(QStringLiteral("vision")).toObject(), "action")) : QString();
    BlockTexts &t = m_texts[seg.no];
    // The title depends on the shot number alone, which is the cache key, so it is shaped once.
    if (t.title.text().isEmpty())
        t.title = kit::shapedText(QStringLiteral("镜 ") + QString::number(seg.no), f.title);
    if (t.durMs != shot.durMs) {
        t.durMs = shot.durMs;
        t.dur = kit::shapedText(review::secText(shot.durMs), f.mono);
    }
    if (t.tagKind != tagKind) {
        t.tagKind = tagKind;
        const QString tag = tagKind == 1 ? QStringLiteral("焦点·裁切") : tagKind == 2 ? QStringLiteral("模糊填充") : QStringLiteral("待拍");
        t.tag = kit::shapedText(tag, f.small);
        // The 10 px extra leave 5 px on either side of the tag's words.
        t.tagW = f.smallMetrics.horizontalAdvance(tag) + 10;
    }
    if (t.width != seg.width || t.say != shot.say || t.action != action) {
        // Both flags are worked out before the stored width and action are overwritten; afterwards
        // the comparisons would find no change.
        const bool widthChanged = t.width != seg.width || t.action != action;
        const bool sayChanged = t.width != seg.width || t.say != shot.say;
        t.width = seg.width;
        t.action = action;
        if (widthChanged && !action.isEmpty()) {
            // The same 66 px are kept free where paintBlock() places this text, which leaves room
            // for the tag in the right corner. Change both together.
            const double aw = std::max(0.0, seg.width - 66);
            t.actionText = kit::shapedText(f.smallMetrics.elidedText(action, Qt::ElideRight, aw), f.small);
        }
        if (sayChanged) {
            t.say = shot.say;
            // Two lines at most, the second cut with an ellipsis.
            const double lineW = std::max(0.0, seg.width - 12);
            // An empty line shows a prompt in its place. paintBlock() looks at the shot's own
            // text, not at this one, to choose the dimmer colour.
            const QString text = shot.say.isEmpty() ? QStringLiteral("点击写台词") : shot.say;
            // Each line is a text of its own: a static text draws a line break as nothing, and
            // the second line then ran on after the first, out of the cell.
            QTextLayout tl(text, f.cell);
            tl.beginLayout();
            for (int i = 0; i < 2; ++i) {
                QTextLine line = tl.createLine();
                QString part;
                if (line.isValid()) {
                    // The line has to be given its width before its start and length say where the
                    // text wraps.
                    line.setLineWidth(lineW);
                    part = text.mid(line.textStart(), line.textLength());
                    // When the second line doesn't reach the end, all the text from its start is
                    // elided to the width, so the ellipsis marks that more follows.
                    if (i == 1 && line.textStart() + line.textLength() < text.size())
                        part = f.cellMetrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, lineW);
                }
                QStaticText shown(part);
                // Static texts guess their format by default; without this, a line holding
                // something like markup tags could be drawn as rich text.
                shown.setTextFormat(Qt::PlainText);
                shown.setTextWidth(-1);
                shown.setPerformanceHint(QStaticText::AggressiveCaching);
                // Prepared with the font it is later drawn with, so the first paint doesn't have
                // to lay it out again.
                shown.prepare(QTransform(), f.cell);
                t.lines[i] = shown;
            }
            tl.endLayout();
        }
    }
    return t;
}

// Walks the shots with `cum` as the film time at which the current one starts. Seconds are spread
// over each block by its own width, so the ticks stay right where a short shot is drawn wider than
// its share.
void TimelineCanvas::paintRuler(QPainter &p, const QRectF &area)
{
    qint64 cum = 0;
    const QFont &f = timelineFonts().small;
    p.setFont(f);
    const double ascent = timelineFonts().smallMetrics.ascent();
    for (const TimelineSeg &s : m_tl->m_segs) {
        // The 40 px margins, here and on the left, keep a second's label that reaches past its
        // shot from being cut at the edge of the exposed area.
        if (s.left > area.right() + 40)
            break;
        if (s.left + s.width < area.left() - 40) {
            // A skipped shot must still add its time, or the seconds of the shots after it would
            // be numbered too low.
            cum += s.durMs;
            continue;
        }
        if (s.durMs > 0) {
            // The whole seconds of the film that fall in this shot, each once: a second on the
            // seam between two shots belongs to the later one (the last shot keeps its end).
            const bool last = &s == &m_tl->m_segs.back();
            const qint64 end = cum + s.durMs;
            // The start is rounded up to a whole second. With shots of 2500 and 3000 ms, the first
            // draws 0, 1 and 2; the second starts at (2500 + 999) / 1000 = 3 and draws 3, 4 and 5.
            // Second 3 stands 500/3000 of the way into its block.
            for (qint64 t = (cum + 999) / 1000; t * 1000 < end || (last && t * 1000 == end); ++t) {
                const double x = s.left + s.width * double(t * 1000 - cum) / double(s.durMs);
                if (t % 5 == 0) {
                    p.setPen(QPen(alpha(Qt::white, 0.2), 1));
                    p.drawLine(QPointF(x, 6), QPointF(x, 16));
                    p.setPen(AT::textDim);
                    p.drawText(QPointF(x + 2, -2 + ascent), QString::number(t).rightJustified(2, u' ') + u's');
                } else {
                    p.setPen(QPen(alpha(Qt::white, 0.1), 1));
                    p.drawLine(QPointF(x, 11), QPointF(x, 16));
                }
            }
        }
        cum += s.durMs;
    }
}

// Paints one shot's block and its caption cell at `x`, which differs from seg.left while the
// column slides or is dragged. `copy` marks the one that follows the pointer: it shows no handles
// and no play mark.
void TimelineCanvas::paintBlock(QPainter &p, const TimelineSeg &seg, double x, bool copy)
{
    const EdlShot *shot = m_tl->doc().shotOf(seg.no);
    if (!shot)
        return;
    const QRectF r(x, kLaneTop, seg.width, kBlockH);
    const std::optional<QJsonObject> clip = m_tl->clipOf(seg.no);
    const QString raw = clip ? textOf(*clip, "raw_url") : QString();
    QPainterPath clipPath;
    clipPath.addRoundedRect(r, 10, 10);
    p.save();
    p.setClipPath(clipPath);
    // The background is the first that can be had: the clip's filmstrip, then its snapshot, then a
    // plain fill. `pictured` also turns the texts white, to read on the darkened picture.
    bool pictured = false;
    if (raw.startsWith(u"http")) {
        // Until the strip is in the cache, strip() gives null and the snapshot is drawn. The
        // constructor repaints the canvas on the cache's stored signal, and then the strip takes
        // over.
        FilmstripCache::instance().load(m_tl->m_in.webBase, raw);
        if (const Filmstrip *strip = FilmstripCache::instance().strip(raw)) {
            paintFilmstrip(p, r, *strip, shot->srcInMs, shot->durMs);
            p.fillRect(r, alpha(Qt::black, 0.45));
            pictured = true;
        }
    }
    if (!pictured && clip && !textOf(*clip, "snapshot_url").isEmpty()) {
        const QString snap = cdnImage(textOf(*clip, "snapshot_url"), QStringLiteral("600x"));
        const QImage img = NetImageLoader::instance().cached(snap, QSize(600, 0));
        if (!img.isNull()) {
            // Scaled to cover the whole block and centred; the rounded clip path cuts off what
            // stands out.
            const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
            p.fillRect(r, alpha(Qt::black, 0.55));
            pictured = true;
        } else {
            // The image may arrive after the canvas is gone, so the callback holds a guarded
            // pointer.
            QPointer<TimelineCanvas> self(this);
            NetImageLoader::instance().load(snap, this, [self](const QImage &) {
                if (self)
                    self->update();
            }, QSize(600, 0));
        }
    }
    if (!pictured)
        p.fillRect(r, AT::whiteA05);
    // The clip is lifted before the border is drawn, so the border's outer edge isn't cut.
    p.restore();
    const std::optional<qint64> sel = m_tl->m_in.selection ? m_tl->m_in.selection->value() : std::nullopt;
    const std::optional<qint64> current = m_tl->m_in.player ? m_tl->m_in.player->currentShotNo() : std::nullopt;
    p.setBrush(Qt::NoBrush);
    // Selection wins over playing when both apply to the same shot.
    if (sel == seg.no)
        p.setPen(QPen(alpha(AT::primary, 0.35), 1.4));
    else if (current == seg.no)
        p.setPen(QPen(alpha(AT::primary, 0.18), 1));
    else
        p.setPen(QPen(alpha(Qt::white, copy ? 0.10 : 0.08), 1));
    // The half-pixel inset puts a 1 px pen in the middle of a pixel row and keeps the stroke
    // inside the block.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const TimelineFonts &fonts = timelineFonts();
    const BlockTexts &texts = textsOf(*shot, seg, clip);
    const auto centredIn = [](const QRectF &box, const QStaticText &t) {
        return QPointF(box.left(), box.top() + (box.height() - t.size().height()) / 2);
    };
    // The shot's number and its length keep 8 px from the block's edges.
    p.setFont(fonts.title);
    p.setPen(pictured ? QColor(Qt::white) : AT::text);
    {
        const QRectF box(r.left() + 8, r.top() + 8, r.width() - 16, texts.title.size().height());
        // The title isn't elided but clipped, so that it doesn't run into the next block.
        const bool over = texts.title.size().width() > box.width(); // a narrow zoomed block
        if (over) {
            p.save();
            p.setClipRect(box, Qt::IntersectClip);
        }
        p.drawStaticText(box.topLeft(), texts.title);
        if (over)
            p.restore();
    }
    if (sel == seg.no) {
        p.setFont(Glyphs::font(14));
        p.setPen(AT::accent);
        p.drawText(QRectF(r.right() - 22, r.top() + 6, 16, 16), Qt::AlignCenter, Glyphs::text(shoot::kTargetGlyph));
    }
    p.setFont(fonts.mono);
    p.setPen(pictured ? QColor(Qt::white) : AT::textMut);
    // Measured up from the block's bottom. The action line further down is placed from this value,
    // so the two move together.
    const double durTop = r.bottom() - 8 - texts.dur.size().height();
    p.drawStaticText(QPointF(r.left() + 8, durTop), texts.dur);
    // The start-point badge is there while the left handle is being dragged; resetting trimNo
    // takes it away.
    if (trimNo == seg.no) {
        const QString badge = shot->srcInMs > 0 ? QStringLiteral("起点 +") + review::secText(shot->srcInMs)
                                                : QStringLiteral("起点 从头");
        p.setFont(px(10));
        const QRectF b(r.left() + 6, r.top() + 26, QFontMetricsF(p.font()).horizontalAdvance(badge) + 10, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(Qt::black, 0.72));
        p.drawRoundedRect(b, 6, 6);
        p.setPen(Qt::white);
        p.drawText(b, Qt::AlignCenter, badge);
    }
    // The circle's radius of 16 px is the area in which mousePressEvent() starts playback. Change
    // both together.
    if (hoverNo == seg.no && raw.startsWith(u"http") && !copy && drag != Drag::reorder) {
        const QPointF c = r.center();
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(Qt::black, 0.55));
        p.drawEllipse(c, 16, 16);
        p.setFont(Glyphs::font(20));
        p.setPen(Qt::white);
        p.drawText(QRectF(c.x() - 16, c.y() - 16, 32, 32), Qt::AlignCenter, Glyphs::text(shoot::kPlayGlyph));
    }
    // The tag at the bottom right.
    {
        const bool hasClip = clip.has_value();
        p.setFont(fonts.small);
        const double tw = texts.tagW;
        const QRectF t(r.right() - 6 - tw, r.bottom() - 6 - 16, tw, 16);
        p.setBrush(alpha(Qt::black, 0.55));
        p.setPen(QPen(hasClip ? alpha(Qt::white, 0.2) : AT::rose, 0.8));
        p.drawRoundedRect(t, 6, 6);
        p.setPen(hasClip ? QColor(Qt::white) : AT::rose);
        const QSizeF ts = texts.tag.size();
        p.drawStaticText(QPointF(t.center().x() - ts.width() / 2, t.center().y() - ts.height() / 2), texts.tag);
    }
    // The clip's action, one line above the duration, which holds the bottom left corner: in the
    // corner itself the two would overlap.
    if (clip && !texts.action.isEmpty()) {
        p.setFont(fonts.small);
        const QPointF at = centredIn(QRectF(r.left() + 6, durTop - 14, std::max(0.0, r.width() - 66), 14), texts.actionText);
        // A dark copy 1 px lower acts as a shadow, which keeps the text readable over a bright
        // frame.
        p.setPen(alpha(Qt::black, 0.6));
        p.drawStaticText(at + QPointF(0, 1), texts.actionText);
        p.setPen(alpha(AT::accent, 0.85));
        p.drawStaticText(at, texts.actionText);
    }
    if (handlesShown(seg.no) && !copy) {
        p.setPen(Qt::NoPen);
        p.setBrush(resizeNo == seg.no ? AT::primary : alpha(Qt::white, 0.2));
        p.drawRoundedRect(QRectF(r.right() - 3.5, r.center().y() - 15, 3.5, 30), 2, 2);
        if (clip) {
            p.setBrush(trimNo == seg.no ? AT::primary : alpha(Qt::white, 0.2));
            p.drawRoundedRect(QRectF(r.left(), r.center().y() - 15, 3.5, 30), 2, 2);
        }
    }
    // The subtitle cell.
    const QRectF cell(x, kCellTop, seg.width, kCellH);
    p.setPen(QPen(sel == seg.no ? alpha(AT::primary, 0.35) : AT::hairline, 1));
    p.setBrush(AT::whiteA03);
    p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // While the line editor is open over this cell, its text isn't drawn underneath.
    if (m_tl->m_inlineNo != seg.no) {
        p.setFont(fonts.cell);
        p.setPen(shot->say.isEmpty() ? AT::textDim : AT::textBody);
        // Laid out to the cell's width in two lines at most: it fits.
        p.drawStaticText(cell.topLeft() + QPointF(6, 4), texts.lines[0]);
        if (!texts.lines[1].text().isEmpty())
            p.drawStaticText(cell.topLeft() + QPointF(6, 4 + fonts.cellMetrics.lineSpacing()), texts.lines[1]);
    }
}

// Paints the voice lane by mode: the recorded wave, shifted by its offset, or one box per shot
// that has sound of its own. The mode's label comes last, over both.
void TimelineCanvas::paintVoice(QPainter &p, const QRectF &area)
{
    const EdlDoc &d = m_tl->doc();
    const double W = m_tl->m_contentW;
    const QRectF lane(0, kVoiceTop, W, kAudioH);
    const bool vo = voiceoverPresent();
    const bool offsetAway = vo && std::abs(double(d.voiceoverOffsetMs) / 1000.0) > 0.01;
    QPainterPath clip;
    clip.addRoundedRect(lane, 10, 10);
    p.save();
    p.setClipPath(clip);
    p.fillRect(lane, AT::whiteA03);
    const auto [from, to] = segsWithin(area.left(), area.right());
    // A seam is drawn 3 px before a block's left edge. Counting starts at 1 because no seam stands
    // before the first block.
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i) {
        const double x = m_tl->m_segs[i].left - 3;
        p.fillRect(QRectF(x, lane.top() + 3, 1, lane.height() - 6), alpha(Qt::white, 0.2));
    }
    if (vo) {
        // A wave that hasn't been fetched yet is simply left out; loadWave() repaints the canvas
        // when it arrives.
        const auto it = m_tl->m_waves.constFind(d.voiceoverUrl.value_or(QString()));
        if (it != m_tl->m_waves.constEnd()) {
            // An offset of 500 ms at 40 px/s moves the wave 20 px to the right; a negative one
            // moves it to the left.
            const double shift = double(d.voiceoverOffsetMs) / 1000.0 * lanePps();
            paintWave(p, QRectF(8 + shift, lane.top(), std::max(0.0, W - 16), lane.height()), *it, false);
        }
    } else if (d.voiceMode == u"tts" || d.voiceMode == u"sync") {
        for (size_t i = from; i < to; ++i) {
            const TimelineSeg &s = m_tl->m_segs[i];
            const EdlShot *shot = d.shotOf(s.no);
            if (!shot)
                continue;
            // Synthetic speech needs words, so a shot with a blank line gets no box. Sound
            // recorded with the picture needs a clip.
            const bool qualifies = d.voiceMode == u"tts" ? !text::trim(shot->say).isEmpty() : m_tl->clipOf(s.no).has_value();
            if (!qualifies)
                continue;
            const QRectF b(s.left + 1.5, lane.top() + 5, std::max(6.0, s.width - 3), lane.height() - 10);
            p.setPen(QPen(alpha(AT::accent, 0.3), 0.7));
            p.setBrush(alpha(AT::accent, 0.16));
            p.drawRoundedRect(b, 6, 6);
            if (s.width > 34) {
                QFont mono;
                mono.setFamilies(AT::monoFamilies());
                mono.setPixelSize(10);
                mono.setWeight(QFont::Medium);
                mono.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
                p.setFont(mono);
                p.setPen(AT::textMut);
                p.drawText(b, Qt::AlignCenter, QStringLiteral("镜 ") + QString::number(s.no));
            }
        }
    }
    // The mode label over the lane's left end.
    const QString label = m_tl->voiceLabel();
    p.setFont(px(11));
    const double lw = QFontMetricsF(p.font()).horizontalAdvance(label) + 16;
    // The panel colour is nearly solid for three quarters of the label's width and then fades out,
    // so the words stay readable above the wave without a hard edge.
    QLinearGradient g(0, 0, lw, 0);
    g.setColorAt(0, alpha(AT::panel, 0.88));
    g.setColorAt(0.75, alpha(AT::panel, 0.88));
    g.setColorAt(1, alpha(AT::panel, 0));
    p.fillRect(QRectF(0, lane.top(), lw, lane.height()), g);
    QColor lc = AT::zinc700;
    if (offsetAway)
        lc = AT::text;
    else if (vo || d.voiceMode == u"tts" || d.voiceMode == u"sync")
        lc = AT::zinc500;
    p.setPen(lc);
    p.drawText(QRectF(8, lane.top(), lw, lane.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(offsetAway ? alpha(AT::primary, 0.35) : alpha(Qt::white, 0.08), 1));
    p.drawRoundedRect(lane.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void TimelineCanvas::paintMusic(QPainter &p)
{
    const EdlDoc &d = m_tl->doc();
    const QRectF lane(0, kMusicTop, m_tl->m_contentW, kAudioH);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::whiteA03);
    p.drawRoundedRect(lane.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const bool has = !d.bgmUrl.value_or(QString()).isEmpty();
    p.setFont(px(11));
    p.setPen(has ? AT::zinc500 : AT::zinc700);
    const QRectF text(8, lane.top(), 190, lane.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(m_tl->musicLabel(), Qt::ElideRight, text.width()));
    if (has) {
        // The label takes the first 198 px, and the wave starts 8 px after it and ends 8 px before
        // the lane's end: in a lane of 1000 px it runs from 206 to 992.
        const auto it = m_tl->m_waves.constFind(*d.bgmUrl);
        if (it != m_tl->m_waves.constEnd())
            paintWave(p, QRectF(8 + 190 + 8, lane.center().y() - 11, std::max(0.0, lane.width() - 214), 22), *it, true);
    }
}

void TimelineCanvas::paintEvent(QPaintEvent *e)
{
    // Only what the exposed rect reaches is painted: the canvas is as wide as the whole edit,
    // the scroll area shows a screen of it.
    const QRectF area = e->rect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRuler(p, area);
    const auto &segs = m_tl->m_segs;
    // The blocks date from the last relayout while the document is read live. Taking the smaller
    // count keeps the two in step if a repaint falls between an edit and the rebuild.
    const size_t n = std::min(segs.size(), m_tl->doc().shots.size());
    const auto [from, to] = segsWithin(area.left(), area.right());
    for (size_t i = from; i < std::min(to, n); ++i) {
        const double x = segs[i].left + slide.value(int(i), 0.0);
        if (dragFrom && int(i) == *dragFrom && drag == Drag::reorder) {
            // The dragged shot stays in its place as a faint ghost.
            p.setOpacity(0.25);
            paintBlock(p, segs[i], x, false);
            p.setOpacity(1);
        } else {
            paintBlock(p, segs[i], x, false);
        }
    }
    // The moving copy is painted after all the blocks so that it lies on top, and grabDx keeps it
    // under the point where it was taken.
    if (dragFrom && drag == Drag::reorder && *dragFrom < int(n)) {
        p.setOpacity(0.9);
        paintBlock(p, segs[size_t(*dragFrom)], pointerX - grabDx, true);
        p.setOpacity(1);
    }
    if (area.bottom() >= kVoiceTop)
        paintVoice(p, area);
    if (area.bottom() >= kMusicTop)
        paintMusic(p);
    // Stored so that playheadMoved() knows which strip to clear, even when this paint had another
    // cause.
    m_head = m_tl->playheadX();
    if (const std::optional<double> hx = m_head) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::accent);
        const double l = *hx - 5;
        p.drawPolygon(QPolygonF{QPointF(l, 0), QPointF(l + 10, 0), QPointF(l + 5, 5)});
        p.fillRect(QRectF(*hx - 0.75, 5, 1.5, 103), AT::accent);
    }
}

// Settles by position what the press starts. On a block the order is right handle, left handle,
// play mark, then the block itself, so where these overlap on a narrow block the earlier one wins.
void TimelineCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    pressX = lastX = pointerX = pos.x();
    EditorController *ed = m_tl->m_in.editor;
    if (pos.y() < kRulerH) {
        if (m_tl->m_in.player) {
            drag = Drag::ruler;
            m_tl->scrubTo(pos.x());
        }
        return;
    }
    const int i = m_tl->columnAt(pos.x());
    if (pos.y() >= kLaneTop && pos.y() < kLaneTop + kBlockH && i >= 0) {
        const TimelineSeg seg = m_tl->m_segs[size_t(i)];
        const EdlShot *shot = m_tl->doc().shotOf(seg.no);
        if (!shot || !ed)
            return;
        hoverNo = seg.no;
        const bool hasClip = m_tl->clipOf(seg.no).has_value();
        // Screen coordinates, because the blocks and the canvas can change width during the drag,
        // and a position within the canvas would change with them.
        const double windowX = e->globalPosition().x();
        if (pos.x() >= seg.left + seg.width - kHandleW) {
            // The editor has one open gesture at a time here; while one is open, a press on a
            // handle starts nothing.
            if (!ed->gestureOpen()) {
                ed->beginGesture();
                drag = Drag::resize;
                resizeNo = seg.no;
                gestureStartMs = shot->durMs;
                gestureStartX = windowX;
                // The scale is frozen for the whole drag. In the fitted view a longer shot changes
                // the scale, and reading it live would make the handle drift from the pointer.
                gesturePps = m_tl->pxPerSec();
            }
            update();
            return;
        }
        if (hasClip && pos.x() <= seg.left + kHandleW) {
            if (!ed->gestureOpen()) {
                ed->beginGesture();
                drag = Drag::trim;
                trimNo = seg.no;
                gestureStartMs = shot->srcInMs;
                gestureStartX = windowX;
                gesturePps = m_tl->pxPerSec();
            }
            update();
            return;
        }
        const QPointF c(seg.left + seg.width / 2, kLaneTop + kBlockH / 2);
        if (playable(seg.no) && QLineF(c, pos).length() <= 16) {
            const qint64 no = seg.no;
            if (m_tl->m_in.player) {
                QPointer<ReviewPlayerController> player = m_tl->m_in.player;
                // The lambda captures nothing and gets its values as parameters: a coroutine keeps
                // its parameters in its own frame, while the captures would go with the lambda at
                // the end of this statement.
                async::detach([](QPointer<ReviewPlayerController> player, qint64 no) -> QCoro::Task<> {
                    const qint64 start = player->paperStartMsOf(no);
                    // A negative start means the shot isn't on the player's axis; the seek is then
                    // left out and playback starts from where the player stands.
                    if (start >= 0) {
                        auto seeking = player->seekMs(start);
                        co_await std::move(seeking);
                    }
                    // The wait may have outlived the player, so the pointer is checked again
                    // before it is used.
                    if (!player)
                        co_return;
                    auto playing = player->play();
                    co_await std::move(playing);
                }(player, no));
            } else {
                async::detach(openVideoPlayer(this, textOf(*m_tl->clipOf(no), "raw_url"), 0, sourceTitle(no)));
            }
            return;
        }
        // Nothing is selected or moved yet: the release or the first real move decides between a
        // tap and a reorder.
        drag = Drag::block;
        dragFrom = i;
        grabDx = pos.x() - seg.left;
        update();
        return;
    }
    if (pos.y() >= kCellTop && pos.y() < kCellTop + kCellH && i >= 0) {
        // The cell is part of its column: a tap writes the line, a drag moves the column.
        drag = Drag::cell;
        dragFrom = i;
        grabDx = pos.x() - m_tl->m_segs[size_t(i)].left;
        return;
    }
    if (pos.y() >= kVoiceTop && pos.y() < kVoiceTop + kAudioH && voiceoverPresent())
        drag = Drag::voice;
}

void TimelineCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    pointerX = pos.x();
    EditorController *ed = m_tl->m_in.editor;
    switch (drag) {
    case Drag::none: {
        const int i = m_tl->columnAt(pos.x());
        std::optional<qint64> h;
        if (i >= 0 && pos.y() >= kLaneTop && pos.y() < kLaneTop + kBlockH)
            h = m_tl->m_segs[size_t(i)].no;
        if (h != hoverNo) {
            hoverNo = h;
            update();
        }
        // The first match wins: the voice lane, then the ruler, then a handle. The hand over the
        // voice lane appears just when there is a recording to drag.
        setCursor(voiceoverPresent() && pos.y() >= kVoiceTop && pos.y() < kVoiceTop + kAudioH ? Qt::OpenHandCursor
                  : pos.y() < kRulerH && m_tl->m_in.player                                    ? Qt::PointingHandCursor
                  : onHandle(pos)                                                             ? Qt::SizeHorCursor
                                                                                               : Qt::ArrowCursor);
        return;
    }
    case Drag::ruler:
        m_tl->scrubTo(pos.x());
        return;
    case Drag::resize:
    case Drag::trim: {
        if (!ed || !ed->gestureOpen())
            return;
        // The new value comes from the start value and the whole distance, not from small steps,
        // so rounding doesn't add up. 48 px at 24 px/s adds 2000 ms.
        const qint64 ms = gestureStartMs + std::llround((e->globalPosition().x() - gestureStartX) / gesturePps * 1000.0);
        const bool alt = e->modifiers() & Qt::AltModifier;
        const qint64 snapped = snapMs(ms, gesturePps, alt);
        if (drag == Drag::resize && resizeNo) {
            ed->previewApply(SetDur(*resizeNo, clampDur(snapped)));
        } else if (trimNo) {
            const std::optional<QJsonObject> clip = m_tl->clipOf(*trimNo);
            // Without a known clip length the in-point may go up to 600 s. With one, at least half
            // a second of the clip is left: an 8 s clip allows up to 7500 ms, and a clip shorter
            // than 0.5 s allows 0.
            qint64 upper = 600000;
            if (clip && clip->value(QStringLiteral("duration")).isDouble())
                upper = std::max<qint64>(std::llround(clip->value(QStringLiteral("duration")).toDouble() * 1000) - 500, 0);
            const qint64 in = std::clamp<qint64>(snapped, 0, upper);
            ed->previewApply(SetSrcIn(*trimNo, in));
            // The player is sent to the new in-point as well, so its picture follows the handle.
            if (m_tl->m_in.player)
                async::detach(m_tl->m_in.player->scrubAsset(*trimNo, in));
        }
        update();
        return;
    }
    case Drag::block:
    case Drag::cell:
        // Below the system's drag distance the press may still be a tap. Beyond it the same event
        // goes on into the reorder case, so the first move isn't lost.
        if (std::abs(pos.x() - pressX) < QApplication::startDragDistance())
            return;
        drag = Drag::reorder;
        [[fallthrough]];
    case Drag::reorder: {
        const int over = m_tl->columnAt(pos.x());
        // A gap or the shot's own column is no target, and releasing there changes nothing.
        setDropOver(over >= 0 && over != dragFrom ? std::optional<int>(over) : std::nullopt);
        update();
        return;
    }
    case Drag::voice: {
        if (!voiceDragging) {
            // The gesture opens at the first move, so a press alone, such as the first half of a
            // double click, leaves no edit behind.
            if (!ed || ed->gestureOpen())
                return;
            ed->beginGesture();
            voiceDragging = true;
        }
        if (!ed->gestureOpen())
            return;
        const double dx = pos.x() - lastX;
        lastX = pos.x();
        const qint64 add = std::llround(dx / lanePps() * 1000.0);
        // The recording can be moved by up to 10 s either way, in steps of 0.1 s. A move of 8 px
        // at 40 px/s is 200 ms.
        qint64 v = std::clamp<qint64>(m_tl->doc().voiceoverOffsetMs + add, -10000, 10000);
        v = std::llround(double(v) / 100.0) * 100;
        ed->previewApply(SetVoiceoverOffset(v));
        return;
    }
    }
}

void TimelineCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    EditorController *ed = m_tl->m_in.editor;
    // The drag kind is cleared before anything is applied, so a rebuild caused by the edit finds
    // the canvas at rest.
    const Drag was = std::exchange(drag, Drag::none);
    switch (was) {
    case Drag::resize:
    case Drag::trim:
    case Drag::voice:
        // Ends the gesture that the press or the first move opened; a voice press that didn't move
        // opened none and must not end another's.
        if (ed && ed->gestureOpen() && (was != Drag::voice || voiceDragging))
            ed->endGesture();
        resizeNo.reset();
        trimNo.reset();
        voiceDragging = false;
        break;
    case Drag::block:
        if (dragFrom && m_tl->m_in.selection && *dragFrom < int(m_tl->m_segs.size())) {
            const qint64 no = m_tl->m_segs[size_t(*dragFrom)].no;
            // A tap on the selected shot clears the selection, and on any other shot selects it.
            m_tl->m_in.selection->set(m_tl->m_in.selection->value() == no ? std::nullopt : std::optional<qint64>(no));
        }
        break;
    case Drag::cell:
        if (dragFrom && *dragFrom < int(m_tl->m_segs.size())) {
            const qint64 no = m_tl->m_segs[size_t(*dragFrom)].no;
            endReorder();
            m_tl->openInline(no);
        }
        break;
    case Drag::reorder:
        if (dragFrom && dropOver && ed) {
            // The indexes are copied because endReorder() clears them. The columns are put back
            // before the edit, so the new order isn't painted with an old slide.
            const int from = *dragFrom, to = *dropOver;
            endReorder();
            ed->apply(ReorderShot(from, to));
        }
        break;
    default:
        break;
    }
    // Runs for each kind of drag, as a tap on a block or a cell has set dragFrom too.
    endReorder();
    update();
}

void TimelineCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    if (pos.y() >= kVoiceTop && pos.y() < kVoiceTop + kAudioH && voiceoverPresent() && m_tl->m_in.editor) {
        if (m_tl->m_in.editor->gestureOpen())
            m_tl->m_in.editor->cancelGesture();
        // The release that follows a double click then finds no drag and does nothing.
        drag = Drag::none;
        voiceDragging = false;
        m_tl->m_in.editor->apply(SetVoiceoverOffset(0));
        return;
    }
    // Qt sends a double click in place of the second press, so elsewhere it is handled as a press.
    // Without this, every other click of a quick series would be lost.
    mousePressEvent(e);
}

void TimelineCanvas::dropEvent(QDropEvent *e)
{
    const int i = m_tl->columnAt(e->position().x());
    if (i < 0 || e->position().y() < kLaneTop || e->position().y() >= kLaneTop + kBlockH)
        return;
    if (!dropTargetOnTop(this))
        return;
    if (QuickDropGuard::swallows(mapTo(window(), e->position().toPoint())))
        return;
    e->acceptProposedAction();
    const qint64 no = m_tl->m_segs[size_t(i)].no;
    // The first video among the dropped files is taken and the others are ignored. If there is
    // none, the user gets a message.
    for (const QUrl &u : e->mimeData()->urls()) {
        const QString path = u.isLocalFile() ? u.toLocalFile() : u.toString();
        // Both kinds of separator are cut off, so the name is right for a local path and for a
        // URL.
        const QString name = path.split(u'\\').last().split(u'/').last();
        if (isVideoName(name)) {
            if (m_tl->m_in.onDropFile)
                m_tl->m_in.onDropFile(no, path, name);
            return;
        }
    }
    toast(this, QStringLiteral("请放视频文件"), {.error = true});
}

// ---- the view ----

namespace {

// The fixed label column beside the lanes.
class LaneLabels : public QWidget {
public:
    LaneLabels(CreationTimeline *tl, QWidget *parent) : QWidget(parent), m_tl(tl)
    {
        // As high as the canvas, so the labels can use the lanes' own y values and stay level with
        // them.
        setFixedSize(int(kLabelW), int(kCanvasH));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const auto label = [&p](double y, const QString &title, const QString &note, const QColor &noteColor) {
            p.setFont(px(12, 600));
            p.setPen(AT::text);
            p.drawText(QPointF(0, y + 12), title);
            if (!note.isEmpty()) {
                p.setFont(px(10));
                p.setPen(noteColor);
                p.drawText(QRectF(0, y + 16, kLabelW - 4, 14), Qt::AlignLeft,
                           QFontMetricsF(p.font()).elidedText(note, Qt::ElideRight, kLabelW - 4));
            }
        };
        label(26, QStringLiteral("镜位"), {}, AT::textDim);
        label(kCellTop, QStringLiteral("字幕"), QStringLiteral("强制对齐"), AT::accent);
        label(kVoiceTop, QStringLiteral("声音"), m_tl->voiceSub(), AT::textDim);
    }

private:
    CreationTimeline *m_tl;
};

// The lead badge's 6-px dot.
class TimelineLeadDot : public QWidget {
public:
    explicit TimelineLeadDot(QWidget *parent) : QWidget(parent) { setFixedSize(6, 6); }
    void setColor(const QColor &c)
    {
        if (c == m_color)
            return;
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color = AT::zinc500;
};

class PanelBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(alpha(AT::accent, 0.35), 1));
        p.setBrush(AT::whiteA03);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

class TimelineFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::whiteA03);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// A square bordered button with a 13-px mark: 22 px in the shot panel, 18 px for the zoom.
QWidget *stepButton(const QString &name, char32_t glyph, std::function<void()> onTap, int side = 22)
{
    auto *look = shoot::glyphLabel(glyph, 13, QStringLiteral("text"));
    look->setFixedSize(side, side);
    look->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 6px;").arg(AT::hairline.name(QColor::HexArgb)));
    return shoot::control(name, look, std::move(onTap));
}

} // namespace

CreationTimeline::CreationTimeline(TimelineInputs inputs, QWidget *parent) : QWidget(parent), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("creationTimeline"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new TimelineFrame(this);
    outer->addWidget(frame);
    auto *l = new QVBoxLayout(frame);
    l->setContentsMargins(16, 12, 16, 16);
    l->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(shoot::plainLabel(QStringLiteral("时间线 · 三轨"), 13, QStringLiteral("text"), 600));
    head->addSpacing(8);
    m_hint = new ElidedText(QString(), 11, 400, AT::textDim);
    m_hint->setObjectName(QStringLiteral("timelineHint"));
    head->addWidget(m_hint, 1);
    m_badgeDot = new TimelineLeadDot(frame);
    head->addWidget(m_badgeDot, 0, Qt::AlignVCenter);
    head->addSpacing(6);
    m_badge = shoot::plainLabel(QString(), 11, QStringLiteral("mut"));
    m_badge->setObjectName(QStringLiteral("timelineLead"));
    head->addWidget(m_badge);
    head->addSpacing(8);
    // The buttons' callbacks hold a guarded pointer, so a tap that arrives after the timeline has
    // gone does nothing.
    QPointer<CreationTimeline> self(this);
    head->addWidget(stepButton(QStringLiteral("zoomOut"), shoot::kMinusGlyph, [self] {
        if (self)
            self->zoomStep(0.8);
    }, 18), 0, Qt::AlignVCenter);
    m_zoomText = shoot::plainLabel(QString(), 11, QStringLiteral("dim"));
    m_zoomText->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomText->setAlignment(Qt::AlignCenter);
    m_zoomText->setMinimumWidth(44);
    head->addWidget(shoot::control(QStringLiteral("zoomFit"), m_zoomText, [self] {
        if (self)
            self->zoomFit();
    }));
    head->addWidget(stepButton(QStringLiteral("zoomIn"), shoot::kPlusGlyph, [self] {
        if (self)
            self->zoomStep(1.25);
    }, 18), 0, Qt::AlignVCenter);
    head->addSpacing(8);
    m_total = shoot::plainLabel(QString(), 11, QStringLiteral("mut"));
    m_total->setObjectName(QStringLiteral("timelineTotal"));
    m_total->setFont(AT::monoStyle(AT::textMut, 11).font);
    head->addWidget(m_total);
    l->addLayout(head);
    l->addSpacing(12);
    auto *lanes = new QHBoxLayout;
    lanes->setSpacing(0);
    m_labels = new LaneLabels(this, frame);
    lanes->addWidget(m_labels, 0, Qt::AlignTop);
    m_scroll = new QScrollArea(frame);
    m_scroll->setObjectName(QStringLiteral("timelineScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas keeps the width relayout() gives it. If the area resized it to the viewport,
    // there would be nothing to scroll.
    m_scroll->setWidgetResizable(false);
    kit::scrollLook(m_scroll);
    // The 12 px extra make room for the horizontal scroll bar below the lanes.
    m_scroll->setFixedHeight(int(kCanvasH) + 12);
    m_canvas = new TimelineCanvas(this);
    m_scroll->setWidget(m_canvas);
    // Wheel events reach the viewport first, and eventFilter() turns them into zoom or sideways
    // scrolling.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    lanes->addWidget(m_scroll, 1);
    l->addLayout(lanes);
    m_panelHost = new QWidget(frame);
    auto *ph = new QVBoxLayout(m_panelHost);
    ph->setContentsMargins(0, 12, 0, 0);
    l->addWidget(m_panelHost);
    m_panelHost->hide();
    // Connected here and not in follow(), because the cache is shared and doesn't change with the
    // inputs.
    connect(&FilmstripCache::instance(), &FilmstripCache::stored, this, [this] {
        if (isVisible())
            m_canvas->update();
    });
    follow();
    rebuild();
}

CreationTimeline::~CreationTimeline()
{
    // The links are cut first, so that ending the gesture below can't call rebuild() on an object
    // being destroyed.
    for (const auto &c : m_links)
        disconnect(c);
    // The editor is not owned here. A gesture left open would block later handle drags, since a
    // press on a handle does nothing while one is open.
    if (m_in.editor && m_in.editor->gestureOpen())
        m_in.editor->endGesture();
}

// Ties this view to the current inputs. The old links are cut first, so a second call doesn't
// connect to anything twice. An edit or a new selection rebuilds, a player change repaints, and a
// position change repaints the playhead alone.
void CreationTimeline::follow()
{
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    const auto again = [this] { rebuild(); };
    if (m_in.editor)
        m_links << connect(m_in.editor.data(), &EditorController::changed, this, again);
    if (m_in.selection)
        m_links << connect(m_in.selection.data(), &ShotSelection::changed, this, again);
    if (m_in.player) {
        m_links << connect(m_in.player.data(), &ReviewPlayerController::changed, this, [this] { m_canvas->update(); });
        m_links << connect(m_in.player.data(), &ReviewPlayerController::positionChanged, this, [this] { m_canvas->playheadMoved(); });
    }
}

void CreationTimeline::setInputs(TimelineInputs inputs)
{
    m_in = std::move(inputs);
    follow();
    rebuild();
}

double CreationTimeline::dropSlide(int index) const
{
    return m_canvas->slide.value(index, 0.0);
}

QWidget *CreationTimeline::canvas() const
{
    return m_canvas;
}

const EdlDoc &CreationTimeline::doc() const
{
    // Without an editor the view reads an empty document, so the other methods need no null check
    // of their own.
    static const EdlDoc empty;
    return m_in.editor ? m_in.editor->doc() : empty;
}

std::optional<QJsonObject> CreationTimeline::clipOf(qint64 no) const
{
    return m_in.clipOf ? m_in.clipOf(no) : std::nullopt;
}

// Both edges belong to the block; a position in a gap or past the last block gives -1.
int CreationTimeline::columnAt(double x) const
{
    for (size_t i = 0; i < m_segs.size(); ++i)
        if (x >= m_segs[i].left && x <= m_segs[i].left + m_segs[i].width)
            return int(i);
    return -1;
}

QString CreationTimeline::zoomLabel() const
{
    return m_zoom ? QString::number(std::lround(*m_zoom)) + QStringLiteral("px/s") : QStringLiteral("适配");
}

QString CreationTimeline::headerHint() const
{
    return QString::number(doc().shots.size()) + QStringLiteral(" 镜 · 拖块换序 · 拖两侧柄改时长/起点");
}

QString CreationTimeline::leadBadge() const
{
    const QString &m = doc().voiceMode;
    if (m == u"voiceover" || m == u"tts")
        return QStringLiteral("音频主导");
    if (m == u"sync")
        return QStringLiteral("同期声");
    return QStringLiteral("画面主导");
}

QString CreationTimeline::voiceSub() const
{
    const EdlDoc &d = doc();
    if (d.voiceMode == u"voiceover")
        return QStringLiteral("旁白+BGM 闪避");
    if (d.voiceMode == u"tts")
        return QStringLiteral("AI 配音");
    if (d.voiceMode == u"sync")
        return QStringLiteral("同期声");
    return d.bgmUrl.value_or(QString()).isEmpty() ? QStringLiteral("无声轨") : QStringLiteral("纯 BGM");
}

QString CreationTimeline::voiceLabel() const
{
    const EdlDoc &d = doc();
    if (d.voiceMode == u"voiceover") {
        if (d.voiceoverUrl.value_or(QString()).isEmpty())
            return QStringLiteral("真人旁白 · 还没上传");
        QString s = QStringLiteral("旁白");
        const double off = double(d.voiceoverOffsetMs) / 1000.0;
        // A plus is added by hand, while a negative number brings its own minus: 500 ms reads
        // "+0.5s" and -500 ms "-0.5s". Offsets up to 10 ms count as none.
        if (std::abs(off) > 0.01)
            s += u' ' + QString(off > 0 ? QStringLiteral("+") : QString()) + QString::number(off, 'f', 1) + u's';
        return s + QStringLiteral(" · 拖动对位");
    }
    if (d.voiceMode == u"tts")
        return QStringLiteral("AI 配音 · 段落锚定镜起点(自动跟镜)");
    if (d.voiceMode == u"sync")
        return QStringLiteral("同期声 · 声在素材里(天然跟镜)");
    return QStringLiteral("无人声");
}

QString CreationTimeline::musicLabel() const
{
    const EdlDoc &d = doc();
    if (d.bgmUrl.value_or(QString()).isEmpty())
        return QStringLiteral("BGM · 无");
    const QString label = d.bgmLabel.value_or(QString());
    return QStringLiteral("BGM · ") + (label.isEmpty() ? QStringLiteral("已就位") : label) + QStringLiteral("(人声段自动闪避)");
}

// Maps the player's time to a place inside the current shot's block, and gives nothing when no
// shot plays or the shot has no block or no length. With a start of 4000, a length of 2000 and a
// position of 4500, the head stands a quarter of the way in.
std::optional<double> CreationTimeline::playheadX() const
{
    ReviewPlayerController *pl = m_in.player;
    if (!pl)
        return std::nullopt;
    const std::optional<qint64> cur = pl->currentShotNo();
    if (!cur)
        return std::nullopt;
    const auto it = std::find_if(m_segs.begin(), m_segs.end(), [&](const TimelineSeg &s) { return s.no == *cur; });
    const qint64 start = pl->paperStartMsOf(*cur), dur = pl->paperDurMsOf(*cur);
    if (it == m_segs.end() || start < 0 || dur <= 0)
        return std::nullopt;
    const double frac = std::clamp(double(pl->position() - start) / double(dur), 0.0, 1.0);
    return it->left + frac * it->width;
}

void CreationTimeline::zoomStep(double factor)
{
    // The two buttons use 1.25 and 0.8, which undo each other: 40 px/s goes to 50 and back to 40,
    // unless the limits cut in.
    m_zoom = clampZoom(pxPerSec() * factor);
    relayout();
}

void CreationTimeline::zoomFit()
{
    // With no zoom set, the next layout shares out the available width, and it keeps doing so on
    // each resize.
    m_zoom.reset();
    relayout();
}

// Turns an x on the ruler into a seek. Up to 3 px beside a block still belong to it, so the gaps
// respond as well; past the last block the last one is taken, and before the first the first.
void CreationTimeline::scrubTo(double x)
{
    ReviewPlayerController *pl = m_in.player;
    if (!pl || m_segs.empty())
        return;
    const TimelineSeg *chosen = &m_segs.front();
    for (const TimelineSeg &s : m_segs) {
        if (x >= s.left - 3 && x <= s.left + s.width + 3) {
            chosen = &s;
            break;
        }
        if (x > s.left + s.width)
            chosen = &s;
    }
    const qint64 start = pl->paperStartMsOf(chosen->no);
    if (start < 0) {
        // The shot takes up no time in the player, so the nearest playable one is shown instead,
        // without a place inside it.
        if (const std::optional<qint64> near = nearestOnAxis(doc(), pl->axisShotNos(), chosen->no))
            pl->seekShot(*near);
        return;
    }
    const qint64 dur = pl->paperDurMsOf(chosen->no);
    const double frac = chosen->width > 0 ? std::clamp((x - chosen->left) / chosen->width, 0.0, 1.0) : 0.0;
    // A point a third of the way into a 3000 ms shot seeks to its start plus 1000 ms.
    async::detach(pl->seekMs(start + std::llround(frac * double(std::max<qint64>(dur, 0)))));
}

void CreationTimeline::loadWave(const QString &url)
{
    // rebuild() asks for the waves after each edit, so one that is loaded or on its way is not
    // fetched again.
    if (url.isEmpty() || m_waves.contains(url) || m_wavePending.contains(url))
        return;
    m_wavePending.insert(url);
    QPointer<CreationTimeline> self(this);
    async::detach([](QPointer<CreationTimeline> self, QString base, QString url) -> QCoro::Task<> {
        auto fetching = fetchWave(base, url);
        const std::optional<QList<double>> points = co_await std::move(fetching);
        if (!self)
            co_return;
        // Cleared on failure too, so a later rebuild can try again.
        self->m_wavePending.remove(url);
        if (points && !points->isEmpty() && self->isVisible()) {
            self->m_waves.insert(url, *points);
            self->m_canvas->update();
        }
    }(self, m_in.webBase, url));
}

void CreationTimeline::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    relayout();
}

void CreationTimeline::relayout()
{
    // 32 is the frame's left and right margins of 16 each. The floor keeps a layout possible while
    // the widget is still very narrow.
    const double avail = std::max(120.0, double(width()) - 32 - kLabelW);
    m_segs = timeline::layout(doc(), avail, m_zoom, &m_fit);
    // The lanes fill the visible width even when the blocks don't, and grow with the blocks when
    // they are wider.
    m_contentW = m_segs.empty() ? avail : std::max(avail, m_segs.back().left + m_segs.back().width);
    m_canvas->setFixedWidth(int(std::ceil(m_contentW)));
    // The open line editor stays over its cell when the blocks move (a zoom, a resize).
    if (m_inlineField && m_inlineNo) {
        const auto it = std::find_if(m_segs.begin(), m_segs.end(), [this](const TimelineSeg &s) { return s.no == *m_inlineNo; });
        if (it != m_segs.end())
            m_inlineField->setGeometry(QRectF(it->left, kCellTop, it->width, kCellH).toRect());
    }
    m_zoomText->setText(zoomLabel());
    // An accent colour shows that a fixed zoom is set and the view no longer fits itself.
    m_zoomText->setStyleSheet(QStringLiteral("color: %1;").arg((m_zoom ? AT::accent : AT::textDim).name()));
    m_canvas->update();
}

// Brings the whole view up to date after an edit, a new selection or new inputs. The layout must
// come before pruneTexts(), which takes the live shot numbers from m_segs.
void CreationTimeline::rebuild()
{
    const EdlDoc &d = doc();
    if (d.voiceMode == u"voiceover" && !d.voiceoverUrl.value_or(QString()).isEmpty())
        loadWave(*d.voiceoverUrl);
    if (!d.bgmUrl.value_or(QString()).isEmpty())
        loadWave(*d.bgmUrl);
    m_hint->setText(headerHint());
    m_badge->setText(leadBadge());
    const bool audioLeads = d.voiceMode == u"voiceover" || d.voiceMode == u"tts";
    static_cast<TimelineLeadDot *>(m_badgeDot)->setColor(audioLeads ? AT::accent : AT::zinc500);
    // The film's length, as the player plays it: a shot without a clip is cut out and takes no time.
    qint64 filmMs = 0;
    // When no clip lookup was given, nothing is known to be missing and each shot counts.
    for (const EdlShot &s : d.shots)
        filmMs += !m_in.clipOf || clipOf(s.no) ? s.durMs : 0;
    m_total->setText(QStringLiteral("总长 ") + review::secText(filmMs));
    relayout();
    m_canvas->pruneTexts();
    m_labels->update();
    rebuildPanel();
}

void CreationTimeline::openInline(qint64 no)
{
    const EdlShot *shot = doc().shotOf(no);
    if (!shot)
        return;
    if (m_in.selection)
        m_in.selection->set(no);
    // A line still open on another shot is committed first, so its text isn't lost when its field
    // is replaced.
    if (m_inlineNo && *m_inlineNo != no)
        commitInlineSay(*m_inlineNo);
    m_inlineNo = no;
    m_inlineDraft = shot->say;
    delete m_inlineField;
    const auto it = std::find_if(m_segs.begin(), m_segs.end(), [no](const TimelineSeg &s) { return s.no == no; });
    if (it == m_segs.end())
        return;
    // Two lines of the cell's width; the accent box is the cell itself.
    auto *field = new TimelineSayBox(shot->say, QStringLiteral("这一镜的台词/字幕"), 11, 1.0, 2, false, m_canvas);
    field->setObjectName(QStringLiteral("inlineSay"));
    field->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; border-radius: 8px; padding: 1px 3px;"
                                        " background: %2; }")
                             .arg(AT::accent.name(), AT::panel.name()));
    field->setGeometry(QRectF(it->left, kCellTop, it->width, kCellH).toRect());
    field->show();
    field->setFocus();
    m_inlineField = field;
    field->onEdited = [this](const QString &t) { m_inlineDraft = t; };
    // The field remembers its own shot. A late commit from an earlier field no longer matches
    // m_inlineNo and is ignored.
    field->onCommit = [this, no] { commitInlineSay(no); };
    m_canvas->update();
}

void CreationTimeline::commitInlineSay(qint64 no)
{
    // Hiding the field below takes its focus away, which calls this method again; with m_inlineNo
    // already reset, that second call ends here.
    if (m_inlineNo != no)
        return;
    const std::optional<QString> draft = std::exchange(m_inlineDraft, std::nullopt);
    m_inlineNo.reset();
    if (QTextEdit *f = m_inlineField) {
        m_inlineField = nullptr;
        f->hide();
        // Deleted later, because this may be running inside the field's own key or focus event.
        f->deleteLater();
    }
    m_canvas->update();
    // The edit comes last, when no editor is open any more, so the rebuild it sets off doesn't try
    // to place one.
    if (draft && m_in.editor)
        m_in.editor->apply(SetSay(no, *draft));
}

// One run at a time for the whole timeline: until it has finished, further taps do nothing, on
// other shots too. m_highlightNo is both that lock and what makes the panel show a spinner.
void CreationTimeline::highlight(qint64 no)
{
    if (m_highlightNo || !m_in.onHighlight)
        return;
    m_highlightNo = no;
    rebuildPanel();
    QPointer<CreationTimeline> self(this);
    // The callback is handed over by value, so it lives on in the coroutine even if setInputs()
    // replaces the inputs during the wait.
    async::detach([](QPointer<CreationTimeline> self, std::function<QCoro::Task<>(qint64)> run, qint64 no) -> QCoro::Task<> {
        try {
            auto running = run(no);
            co_await std::move(running);
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_highlightNo.reset();
        self->rebuildPanel();
    }(self, m_in.onHighlight, no));
}

void CreationTimeline::rebuildPanel()
{
    const std::optional<qint64> sel = m_in.selection ? m_in.selection->value() : std::nullopt;
    const EdlShot *shot = sel ? doc().shotOf(*sel) : nullptr;
    const std::optional<QJsonObject> clip = shot ? clipOf(shot->no) : std::nullopt;
    const QString raw = clip ? textOf(*clip, "raw_url") : QString();
    QString key;
    // The key holds what the panel depends on. As long as it stays the same, the panel is kept,
    // along with the focus and the text being typed. The separator keeps neighbouring values
    // apart, so "1" and "23" differ from "12" and "3".
    if (shot)
        key = QStringList{QString::number(shot->no), QString::number(shot->durMs), QString::number(shot->srcInMs),
                          shot->focus ? QStringLiteral("f") : QString(), raw, clip ? QStringLiteral("c") : QString(),
                          shot->say, m_highlightNo ? QString::number(*m_highlightNo) : QString()}
                  .join(u'\x1f');
    if (key == m_panelKey && (m_panel || !shot))
        return;
    m_panelKey = key;
    if (m_panel) {
        if (m_panelField && m_panelDraft && m_panelField->hasFocus()) {
            // keep the typed text: it is committed when the field lets go
        }
        m_panel->hide();
        // Hidden now and deleted later, as this may run inside a tap on one of the panel's own
        // buttons.
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    if (!shot) {
        m_panelHost->hide();
        return;
    }
    const qint64 no = shot->no;
    QPointer<CreationTimeline> self(this);
    auto *box = new PanelBox(m_panelHost);
    box->setObjectName(QStringLiteral("shotPanel"));
    auto *bl = new QVBoxLayout(box);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(shoot::plainLabel(QStringLiteral("镜 ") + QString::number(no) + QStringLiteral(" · 微调"), 12,
                                     QStringLiteral("accent"), 600));
    row->addStretch(1);
    row->addWidget(shoot::plainLabel(QStringLiteral("时长"), 11, QStringLiteral("dim")));
    // The buttons can keep a fixed value because the duration is part of the key: a changed one
    // builds a new panel with new buttons.
    const qint64 dur = shot->durMs;
    row->addWidget(stepButton(QStringLiteral("durMinus"), shoot::kMinusGlyph, [self, no, dur] {
        if (self && self->m_in.editor)
            self->m_in.editor->apply(SetDur(no, clampDur(dur - 1000)));
    }));
    auto *durText = shoot::plainLabel(review::secText(dur), 13, QStringLiteral("text"));
    durText->setObjectName(QStringLiteral("panelDur"));
    durText->setFont(AT::monoStyle(AT::text, 13).font);
    row->addWidget(durText);
    row->addWidget(stepButton(QStringLiteral("durPlus"), shoot::kPlusGlyph, [self, no, dur] {
        if (self && self->m_in.editor)
            self->m_in.editor->apply(SetDur(no, clampDur(dur + 1000)));
    }));
    row->addSpacing(16);
    if (raw.startsWith(u"http")) {
        row->addWidget(shoot::control(QStringLiteral("panelSource"), ghostButton(QStringLiteral("看原素材"), true, GlyphMark(char32_t(0xE037))) /* play_arrow */, [self, raw, no] {
            if (self)
                async::detach(openVideoPlayer(self, raw, 0, sourceTitle(no)));
        }));
        row->addSpacing(12);
        row->addWidget(shoot::plainLabel(QStringLiteral("起点"), 11, QStringLiteral("dim")));
        const qint64 in = shot->srcInMs;
        row->addWidget(stepButton(QStringLiteral("inMinus"), shoot::kMinusGlyph, [self, no, in] {
            if (self && self->m_in.editor)
                self->m_in.editor->apply(SetSrcIn(no, std::max<qint64>(in - 500, 0)));
        }));
        auto *inText = shoot::plainLabel(in > 0 ? QStringLiteral("+") + review::secText(in) : QStringLiteral("从头"), 11,
                                         in > 0 ? QStringLiteral("accent") : QStringLiteral("dim"));
        inText->setObjectName(QStringLiteral("panelIn"));
        inText->setFont(AT::monoStyle(in > 0 ? AT::accent : AT::textDim, 11).font);
        row->addWidget(inText);
        // Steps the start by 0.5 s up to 600 s, the limit a drag has when the clip's length isn't
        // known; the minus button stops at 0.
        row->addWidget(stepButton(QStringLiteral("inPlus"), shoot::kPlusGlyph, [self, no, in] {
            if (self && self->m_in.editor)
                self->m_in.editor->apply(SetSrcIn(no, std::min<qint64>(in + 500, 600000)));
        }));
        row->addSpacing(6);
        const bool mine = m_highlightNo == no;
        auto *chipRow = new QWidget;
        auto *cl = new QHBoxLayout(chipRow);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(4);
        if (mine)
            cl->addWidget(new Spinner(12, 1.5, AT::accent));
        else
            cl->addWidget(Glyphs::label(Glyph::sparkle, 11, AT::accent));
        auto *chipText = kit::text(mine ? QStringLiteral("找高光…") : QStringLiteral("AI 选段"), 11, 400, AT::accent);
        chipText->setObjectName(QStringLiteral("aiHighlightText"));
        cl->addWidget(chipText);
        auto *chip = new kit::Box(chipRow, {QColor(), alpha(AT::accent, 0.4), 6, 1}, QMargins(6, 2, 6, 2));
        row->addWidget(shoot::control(QStringLiteral("aiHighlight"), chip, [self, no] {
            if (self)
                self->highlight(no);
        }));
        row->addSpacing(8);
    }
    row->addWidget(shoot::control(QStringLiteral("panelFocus"),
                                  ghostButton(shot->focus ? QStringLiteral("构图 · 已锁焦点") : QStringLiteral("构图"), true,
                                              GlyphMark(char32_t(0xE3B4))) /* center_focus_strong */,
                                  [self, no] {
                                      if (self && self->m_in.onFocus)
                                          self->m_in.onFocus(no);
                                  }));
    row->addSpacing(8);
    row->addWidget(shoot::control(QStringLiteral("panelUpload"),
                                  ghostButton(clip ? QStringLiteral("换素材") : QStringLiteral("传素材"), true,
                                              GlyphMark(char32_t(0xE412))) /* photo_camera */, [self, no] {
                                      if (self && self->m_in.onUpload)
                                          self->m_in.onUpload(no);
                                  }));
    bl->addLayout(row);
    auto *field = new TimelineSayBox(shot->say, QStringLiteral("这一镜的台词/字幕(出片烧录用)"), 12, 1.4, 2, true, box);
    field->setObjectName(QStringLiteral("panelSay"));
    field->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; border-radius: 10px; padding: 2px 6px;"
                                        " background: transparent; }"
                                        "QTextEdit:focus { border-color: %2; }")
                             .arg(AT::hairline.name(QColor::HexArgb), AT::accent.name()));
    // Stays empty until something is typed, so leaving an untouched field makes no edit.
    m_panelDraft.reset();
    field->onEdited = [this](const QString &t) { m_panelDraft = t; };
    field->onCommit = [this, no] {
        // Taking the draft out leaves it empty, so Enter followed by the loss of focus applies the
        // text once.
        const std::optional<QString> draft = std::exchange(m_panelDraft, std::nullopt);
        if (draft && m_in.editor)
            // After the field's own event: the edit builds the panel, and this field, again.
            QTimer::singleShot(0, this, [this, no, draft] {
                // The editor is looked up again, as it may have gone before the timer fired. If
                // the timeline itself goes, Qt drops the call.
                if (m_in.editor)
                    m_in.editor->apply(SetSay(no, *draft));
            });
    };
    m_panelField = field;
    bl->addWidget(field);
    m_panelHost->layout()->addWidget(box);
    m_panel = box;
    m_panelHost->show();
}

bool CreationTimeline::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_scroll->viewport() && e->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(e);
        if (w->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            const double dy = -double(w->angleDelta().y());
            // The scale grows exponentially, so equal turns zoom by equal factors. One usual notch
            // of 120 gives exp(120 / 320), about 1.45, and takes 40 px/s to about 58.
            m_zoom = clampZoom(pxPerSec() * std::exp(-dy / 320.0));
            relayout();
            return true;
        }
        // A plain wheel turn scrolls sideways, since the area doesn't scroll vertically. A
        // horizontal movement, as from a touchpad, takes precedence.
        const int delta = w->angleDelta().x() != 0 ? w->angleDelta().x() : w->angleDelta().y();
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        bar->setValue(bar->value() - delta);
        // The event is consumed, so the scroll area doesn't move a second time.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
