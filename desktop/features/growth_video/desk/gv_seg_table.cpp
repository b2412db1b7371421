/*
 * Draws the segment table: one lasting row per segment key, between a fixed opening row and fixed
 * end and hint rows. sync() is the one way in for data: it reads the desk's editor into a state
 * per row, lets each row apply only the differences, drops the rows whose segment left, puts the
 * rest in order and renews the fixed rows that changed. User actions go the other way, from a row
 * to the desk or its editor, by key wherever the index may have moved. A drag moves only a picture
 * of the row; on release the table asks the desk to reorder, and the rows themselves move when
 * sync() runs again.
 */
#include "desktop/features/growth_video/desk/gv_seg_table.h"

#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_caption_cell.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/kit/base/ease_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace gvtable {

// No hook reads as a prompt to choose one. A hook of any type other than the three named ones
// reads "自己写".
QString hookTypeLabel(const std::optional<GrowthHook> &hook)
{
    if (!hook)
        return QStringLiteral("选一句");
    if (hook->type == u"data")
        return QStringLiteral("数据型");
    if (hook->type == u"story")
        return QStringLiteral("故事型");
    if (hook->type == u"suspense")
        return QStringLiteral("悬念型");
    return QStringLiteral("自己写");
}

// The 22-px number disc: rose with white when failed, else primary.
class NoDisc : public QWidget {
public:
    explicit NoDisc(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("gvRowNo"));
        setFixedSize(GvSegTable::kNo, 22);
    }
    // The number starts at 0 while rows count from 1, so the first call always gets past the
    // comparison and sets the accessible name.
    void set(int n, bool failed)
    {
        if (n == m_n && failed == m_failed)
            return;
        if (n != m_n)
            setAccessibleName(QStringLiteral("第 %1 段").arg(n));
        m_n = n;
        m_failed = failed;
        update();
    }
    int number() const { return m_n; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_failed ? AT::rose : AT::primary);
        p.drawEllipse(QRectF(0, 0, 22, 22));
        p.setPen(m_failed ? QColor(Qt::white) : AT::onPrimary);
        p.setFont(gvui::font(11, 600));
        p.drawText(QRectF(0, 0, 22, 22), Qt::AlignCenter, QString::number(m_n));
    }

private:
    int m_n = 0;
    bool m_failed = false;
};

// A 14-px dim icon in a 24 × 28 hit area; it shows (and reacts) only while its row is hovered or
// selected, fading in and out over 120 ms.
class IconBtn : public GvPressable {
public:
    static constexpr int kFadeMs = 120;

    // The tap is kept aside in m_tap and reaches onTap only through setShown(). The closing
    // setShown(false) leaves a new button invisible and without a tap.
    IconBtn(char32_t cp, const QString &tip, std::function<void()> tap, QWidget *parent)
        : GvPressable(parent), m_glyph(QString::fromUcs4(&cp, 1)), m_tap(std::move(tap)),
          m_fade(ease_look::fade(this, kFadeMs))
    {
        setFixedSize(24, 28);
        setToolTip(kit::plainToolTip(tip));
        new TooltipDelay(this, 500);
        setShown(false);
    }
    // Takes the tap away together with the look, so a click on the invisible button does nothing.
    // The widget itself stays in its layout, which keeps the columns from shifting when the
    // pointer enters a row.
    void setShown(bool on)
    {
        m_shown = on;
        ease_look::follow(m_fade, this, on);
        onTap = on ? m_tap : std::function<void()>();
        setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    bool shown() const { return m_shown; }
    // 0 hidden, 1 fully shown, in between while fading.
    qreal opacity() const { return m_fade->value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_fade->value() <= 0)
            return;
        QPainter p(this);
        p.setOpacity(m_fade->value());
        if (hoverLevel() > 0) {
            QColor f = AT::whiteA08;
            // The hover fill is scaled by the hover level here and by the painter's fade opacity
            // as well: hover 0.5 during a half-done fade shows a quarter of it.
            f.setAlphaF(f.alphaF() * hoverLevel());
            gvui::roundedBox(p, QRectF(rect()), 6, f, QColor());
        }
        QFont f = Glyphs::font(14);
        p.setFont(f);
        p.setPen(AT::textDim);
        p.drawText(rect(), Qt::AlignCenter, m_glyph);
    }

private:
    QString m_glyph;
    std::function<void()> m_tap;
    Tween *m_fade;
    bool m_shown = false;
};

// A text of at most two lines, the second cut with an ellipsis, laid out once per text and
// width. At a fixed width it reports its size plainly, with no height for width: a row of
// fixed-width columns then asks the table for no height-for-width pass, which over hundreds of
// rows laid every label's text out again whenever any row changed (the scroll area asks at two
// widths in turn, so no single-width cache holds).
class WrapLabel : public ClampedText {
public:
    explicit WrapLabel(QWidget *parent) : ClampedText(QString(), QFont(), QColor(), 2, parent) {}

    // Source and length have fixed widths and so answer false. The meta line under the caption has
    // none and keeps its height for width, since it must wrap at whatever the column gives it.
    bool hasHeightForWidth() const override { return !fixedWidth(); }
    QSize sizeHint() const override
    {
        // The height is worked out once at the one width the label can have, so the layout gets a
        // complete size without a second question.
        return fixedWidth() ? QSize(minimumWidth(), heightForWidth(minimumWidth())) : ClampedText::sizeHint();
    }
    QSize minimumSizeHint() const override { return fixedWidth() ? sizeHint() : ClampedText::minimumSizeHint(); }

private:
    // setFixedWidth() makes the two limits equal, which is the whole test; no separate flag has to
    // be kept in step.
    bool fixedWidth() const { return minimumWidth() == maximumWidth(); }
};

} // namespace gvtable


// --- one segment row ------------------------------------------------------------------

class GvSegRow : public QWidget {
public:
    // Everything a row shows; a redraw touches only what changed.
    struct State {
        // Counted from 0; the disc shows index + 1.
        int index = 0;
        QString thumb;
        bool video = false;
        bool selected = false;
        bool failed = false;
        // Empty when the failure came without a message; the row then shows its standard sentence.
        QString error;
        QString source;
        QString length;
        bool narrow = false;
        bool canEdit = false;
        bool canSwap = false;
        std::optional<QString> caption;
        QString language;
        bool truncated = false;
        std::optional<QString> badge;
        // Compares all fields, so a new field makes set() notice a change by itself. The matching
        // part of the row still needs its own branch in set() to be redrawn.
        bool operator==(const State &) const = default;
    };

    // Builds all parts once, for both the wide and the narrow form; set() then shows, hides and
    // fills them. The callbacks hold the key and not an index, because the row outlives
    // reorderings that change its index.
    GvSegRow(GvSegTable *table, GrowthVideoDesk *desk, const QString &key)
        : QWidget(table), m_table(table), m_desk(desk), m_key(key)
    {
        setObjectName(QStringLiteral("seg-") + key);
        setMinimumHeight(62);
        // Makes Qt send the HoverEnter and HoverLeave events that event() reads; without it the
        // row would neither light up nor show its buttons.
        setAttribute(Qt::WA_Hover);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(12, 7, 12, 7);
        outer->setSpacing(4);
        auto *line = new QHBoxLayout;
        line->setSpacing(GvSegTable::kGap);
        m_disc = new gvtable::NoDisc(this);
        line->addWidget(m_disc, 0, Qt::AlignVCenter);
        m_pic = new QWidget(this);
        m_pic->setObjectName(QStringLiteral("gvRowPic"));
        m_pic->setFixedSize(GvSegTable::kPic, 48);
        m_pic->setCursor(Qt::PointingHandCursor);
        m_pic->setToolTip(kit::plainToolTip(QStringLiteral("改这一段")));
        new TooltipDelay(m_pic, 600);
        // The picture is a plain widget without a click signal, so its releases are read in
        // eventFilter(). The length and the meta line are watched for the same reason.
        m_pic->installEventFilter(this);
        line->addWidget(m_pic, 0, Qt::AlignVCenter);
        auto *capCol = new QVBoxLayout;
        capCol->setSpacing(4);
        QPointer<GrowthVideoDesk> keeper(desk);
        m_caption.onCommit = [keeper, key](const QString &text) {
            if (keeper)
                keeper->commitCaption(key, text);
        };
        // The index is looked up at the moment of opening. A key that is no longer in the editor
        // gives a negative one, and nothing is opened.
        m_caption.onOpen = [keeper, key] {
            if (keeper && keeper->canEditSegments()) {
                const qsizetype at = keeper->editor().indexOfKey(key);
                if (at >= 0)
                    keeper->editSegment(int(at));
            }
        };
        // Focusing the caption selects the row as well, since a click into the field need not
        // reach the row's own mousePressEvent().
        m_caption.onFocus = [keeper, key] {
            if (keeper) {
                const qsizetype at = keeper->editor().indexOfKey(key);
                if (at >= 0)
                    keeper->select(at, false);
            }
        };
        // The callbacks must be in m_caption by now. Later calls of setFields() pass the same
        // struct with only its texts and badge changed.
        m_cell = new GvCaptionCell(m_caption, this);
        m_cell->setObjectName(QStringLiteral("cap-") + key);
        capCol->addWidget(m_cell);
        m_meta = wrapLabel(11, AT::textDim);
        m_meta->setObjectName(QStringLiteral("gvRowMeta"));
        m_meta->installEventFilter(this);
        capCol->addWidget(m_meta);
        // The caption column has the only stretch of the line, so it takes the width the fixed
        // columns leave.
        line->addLayout(capCol, 1);
        m_source = wrapLabel(12, AT::textMut);
        m_source->setObjectName(QStringLiteral("gvRowSource"));
        m_source->setFixedWidth(GvSegTable::kSource);
        line->addWidget(m_source);
        m_length = wrapLabel(12, AT::textMut);
        m_length->setObjectName(QStringLiteral("gvRowLength"));
        m_length->setFixedWidth(GvSegTable::kLength);
        m_length->installEventFilter(this);
        line->addWidget(m_length);
        // The layout adds its own spacing of kGap between the length and the actions, so this
        // correction leaves exactly 8 px. gridRow() and headerRow() leave the same 8 px, which
        // keeps the columns in line.
        line->addSpacing(8 - GvSegTable::kGap);
        auto *actions = new QWidget(this);
        actions->setFixedWidth(GvSegTable::kActions);
        auto *ar = new QHBoxLayout(actions);
        ar->setContentsMargins(0, 0, 0, 0);
        ar->setSpacing(0);
        ar->addStretch(1);
        m_edit = new gvtable::IconBtn(gvui::kEdit, QStringLiteral("改这一段(回车)"), [this] { edit(); }, actions);
        m_edit->setObjectName(QStringLiteral("gvRowEdit"));
        m_remove = new gvtable::IconBtn(gvui::kRemove, QStringLiteral("去掉(可撤销)"), [this] { remove(); }, actions);
        m_remove->setObjectName(QStringLiteral("gvRowRemove"));
        m_handle = new QLabel(Glyphs::text(gvui::kDrag), actions);
        m_handle->setObjectName(QStringLiteral("gvRowHandle"));
        m_handle->setFont(Glyphs::font(16));
        gvui::setColor(m_handle, AT::textFaint);
        m_handle->setAlignment(Qt::AlignCenter);
        m_handle->setFixedSize(24, 32);
        m_handle->setCursor(Qt::OpenHandCursor);
        m_handle->setToolTip(kit::plainToolTip(QStringLiteral("按住拖动排序")));
        new TooltipDelay(m_handle, 600);
        // The handle is a label, so the drag is driven from the events caught in eventFilter().
        m_handle->installEventFilter(this);
        ar->addWidget(m_edit);
        ar->addWidget(m_remove);
        ar->addWidget(m_handle);
        line->addWidget(actions);
        outer->addLayout(line);
        m_errorLine = new QWidget(this);
        auto *er = new QHBoxLayout(m_errorLine);
        // With the row's own margin of 12 this puts the error text 108 px from the row's left
        // edge.
        er->setContentsMargins(108 - 12, 0, 0, 0);
        er->setSpacing(10);
        // One line, cut with "…" before the links: a long failure never widens the row.
        m_error = gvui::label(QString(), 12, 400, AT::rose, m_errorLine, 1);
        m_error->setObjectName(QStringLiteral("gvRowError"));
        er->addWidget(m_error, 1);
        m_swapLink = exportLinkLike(QStringLiteral("换一段"), [this] { m_desk->swapSegment(m_key); }, false, m_errorLine);
        m_swapLink->setObjectName(QStringLiteral("gvRowSwap"));
        er->addWidget(m_swapLink);
        auto *drop = exportLinkLike(QStringLiteral("去掉"), [this] { remove(); }, false, m_errorLine);
        er->addWidget(drop);
        outer->addWidget(m_errorLine);
        // Hidden until a state with `failed` arrives; set() shows it then.
        m_errorLine->hide();
    }

    const QString &key() const { return m_key; }
    GvCaptionCell *cell() const { return m_cell; }
    const State &state() const { return m_s; }
    QWidget *handle() const { return m_handle; }
    // Set by the table for the length of a drag and read only when painting. It is not part of
    // State, so a sync() in the middle of a drag leaves it alone.
    bool lifted = false;

    // Brings the row in line with `s`, touching only the parts whose inputs changed (a reorder
    // renumbers many rows, and a caption field given its font again relays itself out).
    void set(State s)
    {
        if (m_built && s == m_s) {
            m_cell->setFields(m_caption); // only puts the saved text back into a field left unsaved
            return;
        }
        // The first call must run each branch whatever its values: a first state that equals the
        // default one in some field would otherwise leave that part unfilled.
        const bool first = !m_built;
        m_built = true;
        // From here m_s is the new state and `old` the former one. showActions() and paintEvent()
        // read m_s, so it has to be in place before they run.
        const State old = std::exchange(m_s, std::move(s));
        if (first || m_s.index != old.index || m_s.failed != old.failed)
            m_disc->set(m_s.index + 1, m_s.failed);
        if (first || m_s.thumb != old.thumb || m_s.video != old.video)
            buildThumb(m_s.thumb, m_s.video);
        // Passed on with any change of the row, as the cell takes its fields as a whole.
        m_caption.text = m_s.caption;
        m_caption.language = m_s.language;
        m_caption.truncated = m_s.truncated;
        m_caption.badge = m_s.badge;
        m_cell->setFields(m_caption);
        if (first || m_s.source != old.source || m_s.length != old.length || m_s.narrow != old.narrow) {
            m_source->setText(m_s.source);
            m_length->setText(m_s.length);
            // Empty parts are left out, so no separator stands alone: source and length give
            // "source · length", a length by itself gives just the length.
            QStringList meta;
            for (const QString &t : {m_s.source, m_s.length})
                if (!t.isEmpty())
                    meta.append(t);
            m_meta->setText(meta.join(QStringLiteral(" · ")));
            // Exactly one form shows: narrow has the joined line under the caption, wide has the
            // two columns.
            m_meta->setVisible(m_s.narrow);
            m_source->setVisible(!m_s.narrow);
            m_length->setVisible(!m_s.narrow);
        }
        if (first || m_s.canEdit != old.canEdit) {
            // The hand appears only where a click does something; eventFilter() tests the same
            // flag before it opens the segment.
            m_length->setCursor(m_s.canEdit ? Qt::PointingHandCursor : Qt::ArrowCursor);
            m_pic->setCursor(m_s.canEdit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        if (first || m_s.failed != old.failed || m_s.error != old.error || m_s.canSwap != old.canSwap) {
            m_errorLine->setVisible(m_s.failed);
            m_error->setText(m_s.error.isEmpty() ? QStringLiteral("这一段没生成出来 · 换一段或去掉") : m_s.error);
            m_swapLink->setVisible(m_s.canSwap);
        }
        // `selected` and `canEdit` decide which buttons show, `selected` and `failed` decide the
        // fill and the bar.
        if (first || m_s.selected != old.selected || m_s.canEdit != old.canEdit || m_s.failed != old.failed) {
            showActions();
            update();
        }
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            // Kept in a member because showActions() and paintEvent() both need it after this
            // event is over.
            m_hover = e->type() == QEvent::HoverEnter;
            showActions();
            update();
        }
        return QWidget::event(e);
    }

    // Handles the drag handle first, then clicks on the picture, the length and the meta line.
    // Returning true ends an event here; false lets the watched widget have it.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_handle) {
            const QEvent::Type t = e->type();
            if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
                return false;
            auto *m = static_cast<QMouseEvent *>(e);
            if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
                // The press is consumed, so starting a drag does not also select the row. Qt keeps
                // sending the moves and the release to the widget that was pressed, so the handle
                // gets them even when the pointer is far from it.
                m_table->beginDrag(this, m->globalPosition().toPoint());
                return true;
            }
            // sync() can end a drag while the button is still down; from then on the moves are no
            // longer taken.
            if (e->type() == QEvent::MouseMove && m_table->dragging()) {
                m_table->dragTo(m->globalPosition().toPoint());
                return true;
            }
            if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton && m_table->dragging()) {
                m_table->endDrag(m->globalPosition().toPoint());
                return true;
            }
            return false;
        }
        // Acts on the release and leaves the press alone. Without the right to edit, the release
        // is passed on too.
        if ((watched == m_pic || watched == m_length || watched == m_meta) && e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            if (m_s.canEdit) {
                edit();
                return true;
            }
        }
        return false;
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // Uses the index of the last state, so the row selects the segment it showed at the last
        // sync().
        if (e->button() == Qt::LeftButton)
            m_desk->select(m_s.index, true);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor fill = AT::card();
        QColor bar;
        // Failed comes before selected and selected before hovered, so a failed row stays rose
        // when it is selected. Only the first two set `bar`; otherwise it stays an invalid colour
        // and no bar is drawn.
        if (m_s.failed) {
            fill = AT::rose;
            fill.setAlphaF(0.06f);
            bar = AT::rose;
        } else if (m_s.selected) {
            fill = AT::selectWash;
            bar = AT::primary;
        } else if (m_hover) {
            fill = AT::whiteA03;
        }
        // The row left behind during a drag is fainter: the failed fill's alpha of 0.06 becomes
        // 0.024.
        if (lifted)
            fill.setAlphaF(fill.alphaF() * 0.4);
        p.fillRect(rect(), fill);
        if (bar.isValid())
            p.fillRect(QRect(0, 0, 2, height()), bar);
        // Drawn last, so that neither the fill nor the bar covers the dividing line.
        p.fillRect(QRect(0, 0, width(), 1), AT::hairline);
    }

private:
    QLabel *wrapLabel(int size, const QColor &color)
    {
        auto *l = new gvtable::WrapLabel(this);
        l->setFont(gvui::font(size, 400));
        gvui::setColor(l, color);
        // Shown as written: a "<" in a source name is not read as markup.
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    // Without the right to edit the edit button leaves the layout altogether. With it the button
    // only fades, so it keeps its place. Removing does not depend on canEdit.
    void showActions()
    {
        const bool on = m_hover || m_s.selected;
        m_edit->setVisible(m_s.canEdit);
        m_edit->setShown(on && m_s.canEdit);
        m_remove->setShown(on);
    }
    void edit() { m_desk->editSegment(m_s.index); }
    void remove()
    {
        // The index may have moved since the last redraw.
        const qsizetype i = m_desk->editor().indexOfKey(m_key);
        if (i >= 0)
            m_desk->removeSegment(i);
    }
    // Called only when the address or the kind changed, so that a caption or selection change does
    // not load the picture anew.
    void buildThumb(const QString &url, bool video)
    {
        kit::retire(m_thumb);
        m_thumb = GvSegTable::thumb(url, video, m_pic);
        m_thumb->move(0, 0);
        // Lets clicks fall through to m_pic, the widget whose events the row watches.
        m_thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_thumb->show();
    }

    GvSegTable *m_table;
    GrowthVideoDesk *m_desk;
    QString m_key;
    State m_s;
    GvCaptionFields m_caption; // the callbacks, made once; the rest follows the state
    bool m_built = false;
    bool m_hover = false;
    gvtable::NoDisc *m_disc;
    QWidget *m_pic;
    QWidget *m_thumb = nullptr;
    GvCaptionCell *m_cell;
    QLabel *m_meta;
    QLabel *m_source;
    QLabel *m_length;
    gvtable::IconBtn *m_edit;
    gvtable::IconBtn *m_remove;
    QLabel *m_handle;
    QWidget *m_errorLine;
    QLabel *m_error;
    QWidget *m_swapLink;
};

// --- the table --------------------------------------------------------------------------

// What the fixed rows show.
struct GvSegTable::FixedLooks {
    // All that hookRow() draws must be a field here: the row is rebuilt only when this comparison
    // fails, so a value left out would stay stale on screen. The same holds for End and endRow().
    struct Hook {
        bool selected = false;
        bool narrow = false;
        std::optional<GrowthHook> hook;
        bool operator==(const Hook &) const = default;
    };
    struct End {
        bool narrow = false;
        QString title;
        QString sub;
        bool on = false;
        bool has = false;
        bool operator==(const End &) const = default;
    };
    // Empty until the first sync, which makes each fixed row get built once even when its values
    // are all defaults.
    std::optional<Hook> hook;
    std::optional<End> end;
    std::optional<QString> hint;
};

// Defined here because FixedLooks is complete only in this file, and the unique_ptr needs the
// complete type to delete it.
GvSegTable::~GvSegTable() = default;

GvSegTable::GvSegTable(GrowthVideoDesk *desk, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_fixed(std::make_unique<FixedLooks>())
{
    setObjectName(QStringLiteral("gvSegTable"));
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    m_hook = kit::holder();
    m_end = kit::holder();
    m_hint = kit::holder();
    // placeRows() relies on this order: the opening's holder is item 0, segment rows go in from
    // item 1, and the end, the hint and the stretch stay behind them.
    m_col->addWidget(m_hook);
    m_col->addWidget(m_end);
    m_col->addWidget(m_hint);
    m_col->addStretch(1);
}

// The form reaches the rows through sync(), as `narrow` is part of their states and of the fixed
// looks. A change of the inset alone needs only the margins; the sync then finds the same states.
void GvSegTable::setForm(bool narrow, int inset)
{
    if (narrow == m_narrow && inset == m_inset)
        return;
    m_narrow = narrow;
    m_inset = inset;
    m_col->setContentsMargins(inset, 0, inset, 0);
    sync();
}

QWidget *GvSegTable::row(const QString &key) const
{
    return m_rows.value(key);
}

// Read from the layout, because the hash of rows has no order. The cast drops the three holders,
// and the stretch, whose widget is null. It is a dynamic_cast since GvSegRow declares no Q_OBJECT.
QList<GvSegRow *> GvSegTable::rowsInOrder() const
{
    QList<GvSegRow *> out;
    for (int i = 0; i < m_col->count(); ++i)
        if (auto *r = dynamic_cast<GvSegRow *>(m_col->itemAt(i)->widget()))
            out.append(r);
    return out;
}

namespace gvtable {

// The positions in `seq` of one longest increasing run (not necessarily contiguous) of its values.
QList<qsizetype> longestRising(const QList<qsizetype> &seq)
{
    // Example: for 2, 0, 1, 3 position 0 is tried first and then replaced by position 1, whose
    // value 0 is smaller. Positions 2 and 3 extend it, so the tails end as 1, 2, 3. The result is
    // 1, 2, 3, the values 0, 1, 3, and only the row with value 2 has to move.
    QList<qsizetype> tails;      // positions in seq: the smallest tail of a run of each length
    QList<qsizetype> before(seq.size(), -1);
    for (qsizetype i = 0; i < seq.size(); ++i) {
        // The tails' values rise, so a binary search finds where seq[i] belongs. An equal value
        // replaces a tail and does not extend it, so the run rises strictly.
        const auto at = std::lower_bound(tails.cbegin(), tails.cend(), seq[i],
                                         [&seq](qsizetype pos, qsizetype v) { return seq[pos] < v; });
        const qsizetype len = at - tails.cbegin();
        // Remembers the element this one follows. The tails may later be overwritten by elements
        // of other runs, so they cannot serve as the run themselves.
        if (len > 0)
            before[i] = tails[len - 1];
        if (len == tails.size())
            tails.append(i);
        else
            tails[len] = i;
    }
    QList<qsizetype> out;
    // Starts at the end of a longest run and follows the links back to -1, putting each position
    // in front so the result is in rising order. Empty input starts at -1 and gives an empty list.
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before[i])
        out.prepend(i);
    return out;
}

} // namespace gvtable

// Brings the table in line with the editor, in an order that matters: update or create rows, drop
// the ones whose segment left, place the rest, then renew the fixed rows. It can be called at any
// change, as unchanged rows return early.
void GvSegTable::sync()
{
    GrowthEditor &ed = m_desk->editor();
    const QList<GrowthSegCfg> &segs = ed.config.segments;
    const bool ai = ed.aiSource();
    const bool canEdit = m_desk->canEditSegments();
    const bool canSwap = m_desk->canSwap();
    const std::optional<QString> taskError = m_desk->task() ? m_desk->task()->error : std::nullopt;
    // Serves twice: it keeps a repeated key from taking the same row again, and afterwards tells
    // which rows have lost their segment.
    QSet<QString> present;
    present.reserve(segs.size());
    QList<GvSegRow *> wanted;
    wanted.reserve(segs.size());
    for (qsizetype i = 0; i < segs.size(); ++i) {
        const GrowthSegCfg &seg = segs[i];
        // There is one row per key, so only the first segment with a key gets it. Taking it twice
        // would put the same widget into `wanted` two times.
        if (present.contains(seg.key))
            continue;
        present.insert(seg.key);
        GvSegRow *row = m_rows.value(seg.key);
        if (!row) {
            row = new GvSegRow(this, m_desk, seg.key);
            m_rows.insert(seg.key, row);
        }
        // May be empty for a key without known details; the row then has no picture address and
        // counts as a photo.
        const std::optional<GrowthSegInfo> info = ed.infoOf(seg.key);
        GvSegRow::State s;
        s.index = int(i);
        s.thumb = info ? info->thumbUrl : QString();
        s.video = info && info->kind == u"video";
        // previewed() is -1 while the opening is selected, which matches no segment;
        // syncFixedRows() tests for that value.
        s.selected = m_desk->previewed() == i;
        // The row the editor's focusKey names is the failed one, and the task's error text is
        // shown on that row alone.
        s.failed = ed.focusKey && *ed.focusKey == seg.key;
        if (s.failed && taskError)
            s.error = *taskError;
        s.source = ed.sourceText(i);
        s.length = ed.lengthText(i);
        s.narrow = m_narrow;
        s.canEdit = canEdit;
        s.canSwap = canSwap;
        s.caption = seg.caption.text;
        s.language = ed.config.language;
        // A caption the user has edited is not marked as cut short, whatever the segment's details
        // say.
        s.truncated = info && info->captionTruncated && !seg.caption.edited;
        // The edited mark goes first: with an AI source an edited caption reads "已改", even if it
        // is still flagged as AI. A caption that is neither has no badge.
        if (ai && seg.caption.edited)
            s.badge = QStringLiteral("已改");
        else if (seg.caption.ai)
            s.badge = QStringLiteral("AI");
        row->set(std::move(s));
        wanted.append(row);
    }
    // Rows whose segment left go first.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!present.contains(it.key())) {
            // The dragged segment itself has left. Its row is still alive here, so endDrag() can
            // take the lifted picture away; it then finds no index for the key and asks for no
            // reordering.
            if (it.value() == m_dragRow)
                endDrag(QCursor::pos());
            m_col->removeWidget(it.value());
            kit::retire(it.value());
            // erase() returns the next entry, so the loop steps forward by hand only in the other
            // branch.
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // Must follow the removal: placeRows() looks up a wanted place for each row in the layout, and
    // a row without one would read as place 0.
    placeRows(wanted);
    syncFixedRows();
}

void GvSegTable::placeRows(const QList<GvSegRow *> &wanted)
{
    // The rows already in the layout keep their places where they can: one longest run of them
    // that is in the wanted order stays, the others are taken out and put in at their index
    // (moved within this widget, never reparented, so a caption being typed keeps its focus).
    // A single move costs one take-out and one put-in, whatever the number of rows.
    QHash<GvSegRow *, qsizetype> wantedAt;
    wantedAt.reserve(wanted.size());
    for (qsizetype i = 0; i < wanted.size(); ++i)
        wantedAt.insert(wanted[i], i);
    QList<GvSegRow *> laid;
    // The wanted index of each row, in the order the rows stand in now. If rows A, B, C should
    // become B, C, A this is 2, 0, 1; B and C stay and only A moves.
    QList<qsizetype> seq;
    for (int i = 0; i < m_col->count(); ++i)
        if (auto *r = dynamic_cast<GvSegRow *>(m_col->itemAt(i)->widget())) {
            laid.append(r);
            seq.append(wantedAt.value(r));
        }
    QSet<GvSegRow *> stay;
    for (const qsizetype at : gvtable::longestRising(seq))
        stay.insert(laid[at]);
    // All wanted rows are laid out already and in order. A newly made row fails this test, since
    // it is wanted but not yet laid out.
    if (stay.size() == wanted.size() && laid.size() == wanted.size())
        return;
    // All movers are taken out before any is put in, so the indexes below count only rows that are
    // in their final order.
    for (GvSegRow *r : std::as_const(laid))
        if (!stay.contains(r))
            m_col->removeWidget(r);
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        GvSegRow *r = wanted[i];
        if (stay.contains(r))
            continue;
        // Going upwards, the places before this one are already final, so the row's index is its
        // place plus 1 for the opening's holder. In the B, C, A example A goes in at 1 + 2 = 3.
        m_col->insertWidget(int(1 + i), r);
        ++m_rowMoves;
        // True for a row sync() has just made; a moved row is still shown.
        if (r->isHidden())
            r->show();
    }
}

// Compares what each fixed row would show with what it showed last, and builds a row again only on
// a difference. Unlike segment rows these have no update in place.
void GvSegTable::syncFixedRows()
{
    GrowthEditor &ed = m_desk->editor();
    FixedLooks::Hook hook{m_desk->previewed() == -1, m_narrow, ed.config.hook};
    if (!m_fixed->hook || !(*m_fixed->hook == hook)) {
        m_fixed->hook = std::move(hook);
        kit::setContent(m_hook, hookRow());
        ++m_fixedBuilds;
    }
    // Trimmed in the same way as in endRow(), so the comparison sees exactly the texts that row
    // will show.
    const QString title = ed.draft && ed.draft->endCardTitle ? text::trim(*ed.draft->endCardTitle) : QString();
    const QString sub = ed.draft && ed.draft->endCardSub ? text::trim(*ed.draft->endCardSub) : QString();
    FixedLooks::End end{m_narrow, title, sub, ed.config.endCard, ed.hasEndCard()};
    if (!m_fixed->end || !(*m_fixed->end == end)) {
        m_fixed->end = std::move(end);
        kit::setContent(m_end, endRow());
        ++m_fixedBuilds;
    }
    const QString hint = countHintText();
    // An empty hint is a value of its own, different from not yet built, so the change to no hint
    // also reaches the holder.
    if (!m_fixed->hint || *m_fixed->hint != hint) {
        m_fixed->hint = hint;
        kit::setContent(m_hint, countHint());
        ++m_fixedBuilds;
    }
}

// --- dragging ---------------------------------------------------------------------------

namespace gvtable {

// The lifted row: its picture over a soft shadow in black at 20 %, rising from the table to an
// elevation of 6 over 200 ms.
class Lift : public QWidget {
public:
    static constexpr int kRiseMs = 200;

    Lift(const QPixmap &pic, QWidget *parent) : QWidget(parent), m_pic(pic), m_rise(ease_look::fade(this, kRiseMs))
    {
        setObjectName(QStringLiteral("gvRowLift"));
        // Keeps the picture from catching the pointer while it lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Leaves a rim of 6 px on each side for the shadow: a row of 600 × 62 gives a widget of
        // 612 × 74. The device-independent size is used because the grabbed picture has more
        // pixels on a high-density screen.
        resize(pic.deviceIndependentSize().toSize() + QSize(12, 12));
        m_rise->to(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(6, 6, width() - 12, height() - 12);
        const qreal up = std::clamp(m_rise->value(), 0.0, 1.0);
        p.setPen(Qt::NoPen);
        // Six rounded boxes from the widest to the narrowest, each with an alpha of at most
        // int(8.5) = 8. They overlap toward the row, so the shadow darkens there and thins out at
        // its edge. Spread, alpha and the drop of 3 px all grow with the rise.
        for (int i = 6; i > 0 && up > 0; --i) {
            const qreal spread = i * up;
            p.setBrush(QColor(0, 0, 0, int(255 * 0.2 / 6 * up)));
            p.drawRoundedRect(r.adjusted(-spread, -spread + 3 * up, spread, spread + 3 * up), 8 + spread, 8 + spread);
        }
        p.drawPixmap(r.topLeft(), m_pic);
    }

private:
    QPixmap m_pic;
    Tween *m_rise;
};

} // namespace gvtable

bool GvSegTable::dragging() const
{
    // The pointer clears itself when the row is deleted, so a drag cannot outlast its row.
    return !m_dragRow.isNull();
}

void GvSegTable::beginDrag(GvSegRow *row, QPoint global)
{
    // One drag at a time; a second press changes nothing until the first has ended.
    if (m_dragRow)
        return;
    m_dragRow = row;
    const QPoint at = mapFromGlobal(global);
    // How far below the row's top it was gripped. With the row at 100 and the pointer at 130 this
    // is 30; a pointer at 180 then puts the lifted row's top at 150, so the picture does not jump
    // at the start.
    m_grabDy = at.y() - row->y();
    // Grabbed before `lifted` is set, so the picture shows the row's full look and not the fainter
    // one left in its place.
    auto *lift = new gvtable::Lift(row->grab(), this);
    // Moved out by the width of the shadow's rim, which puts the picture exactly over the row.
    lift->move(row->x() - 6, row->y() - 6);
    lift->show();
    lift->raise();
    m_lift = lift;
    // The row stays in the layout during the drag, so the other rows keep their places and
    // dropIndex() measures a table at rest.
    row->lifted = true;
    row->update();
    row->handle()->setCursor(Qt::ClosedHandCursor);
}

void GvSegTable::dragTo(QPoint global)
{
    if (!m_dragRow || !m_lift)
        return;
    const int y = mapFromGlobal(global).y() - m_grabDy;
    // Adding 12 takes the rim back out of the picture's height: in a table 500 high a lift of 74
    // holds a row of 62, whose top may go from 0 to 438. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow. Sideways the picture never moves.
    m_lift->move(m_lift->x(), std::clamp(y, 0, std::max(0, height() - m_lift->height() + 12)) - 6);
}

// Counts the rows whose middle lies above `y`, the dragged one included. The result is a gap
// between rows, from 0 before the first to the number of rows after the last: with middles at 93,
// 155 and 217, a y of 160 gives gap 2.
int GvSegTable::dropIndex(int y) const
{
    int n = 0;
    for (GvSegRow *r : rowsInOrder())
        if (r->geometry().center().y() < y)
            ++n;
    return n;
}

void GvSegTable::endDrag(QPoint global)
{
    QPointer<GvSegRow> row = m_dragRow;
    // Cleared before anything else, so a sync() set off by the reordering below finds no drag to
    // end.
    m_dragRow = nullptr;
    // The picture goes before the row is checked, so it disappears even when the row has been
    // deleted in the meantime.
    if (m_lift) {
        m_lift->hide();
        m_lift->deleteLater();
        m_lift = nullptr;
    }
    if (!row)
        return;
    row->lifted = false;
    row->update();
    row->handle()->setCursor(Qt::OpenHandCursor);
    // Looked up now, as the segments may have changed during the drag. A key that is gone ends the
    // drag without a move.
    const qsizetype from = m_desk->editor().indexOfKey(row->key());
    if (from < 0)
        return;
    const int to = dropIndex(mapFromGlobal(global).y());
    // The gaps right before and right after the row both leave it where it is: for row 2 these are
    // gaps 2 and 3.
    if (to == from || to == from + 1)
        return;
    // `to` is a gap counted with the row still in its old place, so for a move downwards it is one
    // more than the row's final index.
    m_desk->reorder(from, to);
}

QWidget *GvSegTable::thumb(const QString &url, bool video, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("gvSegThumb"));
    w->setFixedSize(48, 48);
    // The icon tells a video from a photo.
    auto *img = new NetImg({.url = url, .width = 48, .height = 48, .radius = 8,
                            .icon = Glyphs::text(video ? gvui::kVideo : gvui::kPhoto)},
                           w);
    img->setGeometry(0, 0, 48, 48);
    if (video) {
        auto *disc = new QLabel(Glyphs::text(gvui::kPlay), w);
        disc->setFont(Glyphs::font(8));
        disc->setAlignment(Qt::AlignCenter);
        disc->setStyleSheet(QStringLiteral("QLabel { background: #B31C1C1E; color: white; border-radius: 8px; }"));
        // In the lower left corner, 3 px from both edges: the top is at 48 - 3 - 16 = 29.
        disc->setGeometry(3, 48 - 3 - 16, 16, 16);
    }
    return w;
}

// --- fixed rows -------------------------------------------------------------------------

namespace gvtable {

// A row on the table's grid; its look follows `selected`.
class FixedRow : public QWidget {
public:
    // The look is given once and does not change. When the selection moves, syncFixedRows() builds
    // a new row, which is why a press here can replace the row being pressed.
    FixedRow(bool selected, bool divider, std::function<void()> tap, QWidget *parent = nullptr)
        : QWidget(parent), m_selected(selected), m_divider(divider), m_tap(std::move(tap))
    {
        setMinimumHeight(62);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // A press on the row's own box or link (which pass it on) is theirs: selecting the row here
        // would build it again under the pointer, and their release would find no control to tap.
        for (QWidget *w = childAt(e->position().toPoint()); w && w != this; w = w->parentWidget())
            if (auto *own = qobject_cast<GvPressable *>(w); own && own->onTap)
                return;
        // Rows built without a tap, the end and the hint, take the press and do nothing with it.
        if (e->button() == Qt::LeftButton && m_tap)
            m_tap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_selected ? AT::selectWash : AT::whiteA03);
        if (m_selected)
            p.fillRect(QRect(0, 0, 2, height()), AT::primary);
        if (m_divider)
            p.fillRect(QRect(0, 0, width(), 1), AT::hairline);
    }

private:
    bool m_selected;
    bool m_divider;
    std::function<void()> m_tap;
};

// The 34-px box of the fixed rows.
class TextBox : public GvPressable {
public:
    TextBox(const QString &text, bool strong, const QColor &color, QWidget *parent) : GvPressable(parent)
    {
        setFixedHeight(34);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        // The full text is kept because the label holds only what fits.
        m_full = text;
        m_label = gvui::label(text, 13, strong ? 600 : 400, color, this);
        // A press goes through the label to the box, which carries the tap.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The text's length no longer counts as a wish for width, so a long sentence is cut and
        // does not widen the row.
        m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_label, 1);
        setMinimumWidth(40);
    }
    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        gvui::roundedBox(p, QRectF(rect()), 8, AT::surface, AT::hairline, 1);
    }
    void resizeEvent(QResizeEvent *) override
    {
        // 20 is the two side margins of 10. It always cuts from the full text, so a box that grows
        // again shows more of it.
        m_label->setText(m_label->fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width() - 20)));
    }

private:
    QLabel *m_label;
    QString m_full;
};

// Places the grid columns of a fixed row: number column blank, label in the picture column, the box, then
// the two wide columns (or, compact, what they hold wrapped under the box, `underGap` apart), the action
// column blank.
void gridRow(QWidget *row, bool narrow, const QString &label, QWidget *box, QWidget *col1, QWidget *col2,
             int underGap)
{
    auto *outer = new QHBoxLayout(row);
    outer->setContentsMargins(12, 7, 12, 7);
    outer->setSpacing(GvSegTable::kGap);
    // The layout puts its spacing only between widgets: the blank number column and its gap are one
    // spacer, and so are the gap and the blank action column at the end.
    outer->addSpacing(GvSegTable::kNo + GvSegTable::kGap);
    auto *l = gvui::label(label, 12, 600, AT::textMut, row);
    l->setFixedWidth(GvSegTable::kPic);
    outer->addWidget(l);
    // In the narrow form the two widgets keep their natural widths; the fixed column widths are
    // set only in the wide form, where they must line up with the segment rows.
    if (narrow) {
        auto *col = new QVBoxLayout;
        col->setSpacing(4);
        col->addWidget(box);
        // They wrap under the box, `underGap` apart: side by side they asked for more width than a
        // narrow column has, and the row ran out past the table's right edge.
        col->addWidget(kit::flowRow({col1, col2}, underGap, 4));
        outer->addLayout(col, 1);
    } else {
        outer->addWidget(box, 1);
        col1->setFixedWidth(GvSegTable::kSource);
        col2->setFixedWidth(GvSegTable::kLength);
        outer->addWidget(col1);
        outer->addWidget(col2);
    }
    // The 8 px gap and the empty action column are one spacer, the same width as in the segment
    // rows, so the length column ends at the same place.
    outer->addSpacing(8 + GvSegTable::kActions);
}

} // namespace gvtable

QWidget *GvSegTable::hookRow()
{
    const GrowthEditor &ed = m_desk->editor();
    QPointer<GrowthVideoDesk> desk(m_desk);
    // -1 selects the opening, the same value previewed() is compared with. The guard covers a desk
    // deleted before the press.
    auto *row = new gvtable::FixedRow(m_desk->previewed() == -1, false, [desk] {
        if (desk)
            desk->select(-1, true);
    });
    row->setObjectName(QStringLiteral("gvHookRow"));
    const auto open = [desk] {
        if (desk)
            desk->openDrawer(GvDrawerTab::hook);
    };
    const std::optional<GrowthHook> &hook = ed.config.hook;
    // With a hook its text is shown strong; without one the box holds a faint prompt. Either way a
    // tap opens the drawer.
    auto *box = hook ? new gvtable::TextBox(hook->text(), true, AT::text, row)
                     : new gvtable::TextBox(QStringLiteral("选一句开头 ›"), false, AT::textFaint, row);
    box->setObjectName(QStringLiteral("gvHookBox"));
    box->onTap = open;
    auto *type = exportLinkLike(gvtable::hookTypeLabel(hook) + QStringLiteral(" · 换一句 ›"), open, false, row);
    type->setObjectName(QStringLiteral("gvHookType"));
    // The link brings its own look, so the label inside is restyled afterwards; if no label is
    // found the link stays as it came.
    if (auto *l = type->findChild<QLabel *>()) {
        l->setFont(gvui::font(12, 400));
        gvui::setColor(l, AT::textMut);
    }
    QLabel *dur = m_narrow ? gvui::label(QStringLiteral(" · 3 秒 · 大字报"), 12, 400, AT::textDim, row)
                           : gvui::label(QStringLiteral("3 秒 · 大字报"), 12, 400, AT::textMut, row);
    // Compact, the duration runs on after the type link as one line (it begins with its own " · ").
    gvtable::gridRow(row, m_narrow, QStringLiteral("开头"), box, type, dur, 0);
    return row;
}

QWidget *GvSegTable::endRow()
{
    GrowthEditor &ed = m_desk->editor();
    // Takes no tap and is never selected: only the check box in it does something.
    auto *row = new gvtable::FixedRow(false, true, {});
    row->setObjectName(QStringLiteral("gvEndRow"));
    const QString title = ed.draft && ed.draft->endCardTitle ? text::trim(*ed.draft->endCardTitle) : QString();
    const QString sub = ed.draft && ed.draft->endCardSub ? text::trim(*ed.draft->endCardSub) : QString();
    // The title decides: without one the box says that it is missing, even if a second line
    // exists. With both, they read "title · sub".
    QString line = title.isEmpty() ? QStringLiteral("还没填宠舍名,出不了片尾") : title;
    if (!title.isEmpty() && !sub.isEmpty())
        line += QStringLiteral(" · ") + sub;
    // Shown in the full text colour only when there is a title and the end card is switched on.
    auto *box = new gvtable::TextBox(line, false, !title.isEmpty() && ed.config.endCard ? AT::text : AT::textFaint, row);
    box->setObjectName(QStringLiteral("gvEndBox"));
    QPointer<GrowthVideoDesk> desk(m_desk);
    auto *check = new GvCheck(QStringLiteral("加片尾"), ed.config.endCard, [desk](bool on) {
        if (!desk)
            return;
        // The editor has to hold the new value before changed() is called, as sync() reads from
        // the editor.
        desk->editor().setEndCard(on);
        desk->changed();
    }, title.isEmpty() ? std::optional<QString>(QStringLiteral("没有宠舍名")) : std::nullopt, row);
    check->setObjectName(QStringLiteral("gvEndCheck"));
    // Follows hasEndCard() and not the check box, so a ticked box alone does not make the row
    // claim 3 seconds. Both values are therefore in FixedLooks::End.
    auto *len = gvui::label(ed.hasEndCard() ? QStringLiteral("3 秒") : QStringLiteral("不加"), 12, 400, AT::textMut, row);
    len->setObjectName(QStringLiteral("gvEndLength"));
    gvtable::gridRow(row, m_narrow, QStringLiteral("片尾"), box, check, len, 8);
    return row;
}

// Empty means the number of segments is in range, and then no hint row is made. Having too many is
// tested before too few: with a limit of 30 and 32 segments it reads "一条成片最多 30 段,现在 32 段,先去掉几段".
QString GvSegTable::countHintText() const
{
    const GrowthEditor &ed = m_desk->editor();
    const qsizetype n = ed.config.segments.size();
    if (ed.enoughSegments() && !ed.tooMany())
        return QString();
    if (ed.tooMany())
        return QStringLiteral("一条成片最多 ") + QString::number(ed.maxSegments()) + QStringLiteral(" 段,现在 ") +
               QString::number(n) + QStringLiteral(" 段,先去掉几段");
    return QStringLiteral("至少要 ") + QString::number(ed.minSegments()) + QStringLiteral(" 段素材,现在 ") +
           QString::number(n) + QStringLiteral(" 段 · 点右上「换素材」加几段");
}

QWidget *GvSegTable::countHint()
{
    const QString text = countHintText();
    if (text.isEmpty())
        return nullptr;
    auto *w = new gvtable::FixedRow(false, true, {});
    // Lifts the 62 px minimum that FixedRow sets, so the hint is only as high as its wrapped text
    // and margins.
    w->setMinimumHeight(0);
    w->setObjectName(QStringLiteral("gvCountHint"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(12, 8, 12, 8);
    auto *l = gvui::label(text, 12, 400, AT::rose, w);
    l->setObjectName(QStringLiteral("gvCountHintText"));
    l->setWordWrap(true);
    row->addWidget(l);
    return w;
}

// Uses the same column widths, gap and side margins of 12 as GvSegRow, which is what puts the
// titles above their columns; a changed width belongs in the shared constants.
QWidget *GvSegTable::headerRow(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("gvTableHeader"));
    w->setMinimumHeight(30);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(kGap);
    // A width of 0 marks the one flexible title, the caption's; the others are fixed to their
    // column.
    const auto title = [w](const QString &t, int width) {
        auto *l = gvui::label(t, 11, 400, AT::textDim, w, width > 0 ? 0 : 1);
        if (width > 0)
            l->setFixedWidth(width);
        return l;
    };
    row->addWidget(title(QStringLiteral("#"), kNo));
    row->addWidget(title(QStringLiteral("画面"), kPic));
    QLabel *cap = title(QStringLiteral("字幕(可改;节点、日龄、体重由风格排版)"), 0);
    cap->setObjectName(QStringLiteral("gvCaptionTitle"));
    cap->setMinimumWidth(40);
    // The long caption title does not ask for its own width: it may shrink to 40 px, so it never
    // pushes the fixed columns out of line with the rows.
    cap->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(cap, 1);
    row->addWidget(title(QStringLiteral("出处 · 数据"), kSource));
    row->addWidget(title(QStringLiteral("用多长"), kLength));
    // The rows' gap before their action column, and the column, left empty: no item follows, so the
    // layout adds no spacing after the last title.
    row->addSpacing(8 + kActions);
    return w;
}
