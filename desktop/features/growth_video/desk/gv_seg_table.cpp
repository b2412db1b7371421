#include "desktop/features/growth_video/desk/gv_seg_table.h"

#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_caption_cell.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/tooltip_delay.h"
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
    explicit NoDisc(QWidget *parent) : QWidget(parent) { setFixedSize(GvSegTable::kNo, 22); }
    void set(int n, bool failed)
    {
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

// A 14-px dim icon in a 24 × 28 hit area; it shows (and reacts) only while its row is hovered or selected.
class IconBtn : public GvPressable {
public:
    IconBtn(char32_t cp, const QString &tip, std::function<void()> tap, QWidget *parent)
        : GvPressable(parent), m_glyph(QString::fromUcs4(&cp, 1)), m_tap(std::move(tap))
    {
        setFixedSize(24, 28);
        setToolTip(kit::plainToolTip(tip));
        new TooltipDelay(this, 500);
        setShown(false);
    }
    void setShown(bool on)
    {
        m_shown = on;
        onTap = on ? m_tap : std::function<void()>();
        setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    bool shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_shown)
            return;
        QPainter p(this);
        if (hoverLevel() > 0) {
            QColor f = AT::whiteA08;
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
    bool m_shown = false;
};

} // namespace gvtable


// --- one segment row ------------------------------------------------------------------

class GvSegRow : public QWidget {
public:
    struct State {
        int index = 0;
        GrowthSegCfg seg;
        std::optional<GrowthSegInfo> info;
        bool selected = false;
        bool failed = false;
        QString error;
        QString source;
        QString length;
        bool narrow = false;
        bool canEdit = false;
        bool canSwap = false;
        GvCaptionFields caption;
    };

    GvSegRow(GvSegTable *table, GrowthVideoDesk *desk, const QString &key)
        : QWidget(table), m_table(table), m_desk(desk), m_key(key)
    {
        setObjectName(QStringLiteral("seg-") + key);
        setMinimumHeight(62);
        setAttribute(Qt::WA_Hover);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(12, 7, 12, 7);
        outer->setSpacing(4);
        auto *line = new QHBoxLayout;
        line->setSpacing(GvSegTable::kGap);
        m_disc = new gvtable::NoDisc(this);
        line->addWidget(m_disc, 0, Qt::AlignVCenter);
        m_pic = new QWidget(this);
        m_pic->setFixedSize(GvSegTable::kPic, 48);
        m_pic->setCursor(Qt::PointingHandCursor);
        m_pic->setToolTip(kit::plainToolTip(QStringLiteral("改这一段")));
        new TooltipDelay(m_pic, 600);
        m_pic->installEventFilter(this);
        line->addWidget(m_pic, 0, Qt::AlignVCenter);
        auto *capCol = new QVBoxLayout;
        capCol->setSpacing(4);
        m_cell = new GvCaptionCell({}, this);
        m_cell->setObjectName(QStringLiteral("cap-") + key);
        capCol->addWidget(m_cell);
        m_meta = gvui::label(QString(), 11, 400, AT::textDim, this);
        m_meta->setObjectName(QStringLiteral("gvRowMeta"));
        m_meta->setWordWrap(true);
        m_meta->installEventFilter(this);
        capCol->addWidget(m_meta);
        line->addLayout(capCol, 1);
        m_source = gvui::label(QString(), 12, 400, AT::textMut, this);
        m_source->setObjectName(QStringLiteral("gvRowSource"));
        m_source->setWordWrap(true);
        m_source->setFixedWidth(GvSegTable::kSource);
        line->addWidget(m_source);
        m_length = gvui::label(QString(), 12, 400, AT::textMut, this);
        m_length->setObjectName(QStringLiteral("gvRowLength"));
        m_length->setWordWrap(true);
        m_length->setFixedWidth(GvSegTable::kLength);
        m_length->installEventFilter(this);
        line->addWidget(m_length);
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
        m_handle->installEventFilter(this);
        ar->addWidget(m_edit);
        ar->addWidget(m_remove);
        ar->addWidget(m_handle);
        line->addWidget(actions);
        outer->addLayout(line);
        m_errorLine = new QWidget(this);
        auto *er = new QHBoxLayout(m_errorLine);
        er->setContentsMargins(108 - 12, 0, 0, 0);
        er->setSpacing(10);
        m_error = gvui::label(QString(), 12, 400, AT::rose, m_errorLine);
        m_error->setObjectName(QStringLiteral("gvRowError"));
        er->addWidget(m_error, 1);
        m_swapLink = exportLinkLike(QStringLiteral("换一段"), [this] { m_desk->swapSegment(m_key); }, false, m_errorLine);
        m_swapLink->setObjectName(QStringLiteral("gvRowSwap"));
        er->addWidget(m_swapLink);
        auto *drop = exportLinkLike(QStringLiteral("去掉"), [this] { remove(); }, false, m_errorLine);
        er->addWidget(drop);
        outer->addWidget(m_errorLine);
        m_errorLine->hide();
    }

    const QString &key() const { return m_key; }
    GvCaptionCell *cell() const { return m_cell; }
    const State &state() const { return m_s; }
    QWidget *handle() const { return m_handle; }
    bool lifted = false;

    void set(State s)
    {
        const QString oldThumb = m_s.info ? m_s.info->thumbUrl : QString();
        const bool oldVideo = m_s.info && m_s.info->kind == u"video";
        const bool first = !m_built;
        m_built = true;
        m_s = std::move(s);
        m_disc->set(m_s.index + 1, m_s.failed);
        const QString thumb = m_s.info ? m_s.info->thumbUrl : QString();
        const bool video = m_s.info && m_s.info->kind == u"video";
        if (first || thumb != oldThumb || video != oldVideo)
            buildThumb(thumb, video);
        m_cell->setFields(m_s.caption);
        m_source->setText(m_s.source);
        m_length->setText(m_s.length);
        QStringList meta;
        for (const QString &t : {m_s.source, m_s.length})
            if (!t.isEmpty())
                meta.append(t);
        m_meta->setText(meta.join(QStringLiteral(" · ")));
        m_meta->setVisible(m_s.narrow);
        m_source->setVisible(!m_s.narrow);
        m_length->setVisible(!m_s.narrow);
        m_length->setCursor(m_s.canEdit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_pic->setCursor(m_s.canEdit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_errorLine->setVisible(m_s.failed);
        m_error->setText(m_s.error.isEmpty() ? QStringLiteral("这一段没生成出来 · 换一段或去掉") : m_s.error);
        m_swapLink->setVisible(m_s.canSwap);
        showActions();
        update();
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            m_hover = e->type() == QEvent::HoverEnter;
            showActions();
            update();
        }
        return QWidget::event(e);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_handle) {
            const QEvent::Type t = e->type();
            if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
                return false;
            auto *m = static_cast<QMouseEvent *>(e);
            if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
                m_table->beginDrag(this, m->globalPosition().toPoint());
                return true;
            }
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
        if (e->button() == Qt::LeftButton)
            m_desk->select(m_s.index, true);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor fill = AT::card();
        QColor bar;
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
        if (lifted)
            fill.setAlphaF(fill.alphaF() * 0.4);
        p.fillRect(rect(), fill);
        if (bar.isValid())
            p.fillRect(QRect(0, 0, 2, height()), bar);
        p.fillRect(QRect(0, 0, width(), 1), AT::hairline);
    }

private:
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
    void buildThumb(const QString &url, bool video)
    {
        kit::retire(m_thumb);
        m_thumb = new QWidget(m_pic);
        m_thumb->setGeometry(0, 0, 48, 48);
        m_thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *img = new NetImg({.url = url, .width = 48, .height = 48, .radius = 8,
                                .icon = Glyphs::text(video ? gvui::kVideo : gvui::kPhoto)},
                               m_thumb);
        img->setGeometry(0, 0, 48, 48);
        if (video) {
            auto *disc = new QLabel(Glyphs::text(gvui::kPlay), m_thumb);
            disc->setFont(Glyphs::font(8));
            disc->setAlignment(Qt::AlignCenter);
            disc->setStyleSheet(QStringLiteral("QLabel { background: #B31C1C1E; color: white; border-radius: 8px; }"));
            disc->setGeometry(3, 48 - 3 - 16, 16, 16);
        }
        m_thumb->show();
    }

    GvSegTable *m_table;
    GrowthVideoDesk *m_desk;
    QString m_key;
    State m_s;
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

GvSegTable::GvSegTable(GrowthVideoDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("gvSegTable"));
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    m_hook = kit::holder();
    m_end = kit::holder();
    m_hint = kit::holder();
    m_col->addWidget(m_hook);
    m_col->addWidget(m_end);
    m_col->addWidget(m_hint);
    m_col->addStretch(1);
}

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

QList<GvSegRow *> GvSegTable::rowsInOrder() const
{
    QList<GvSegRow *> out;
    for (int i = 0; i < m_col->count(); ++i)
        if (auto *r = dynamic_cast<GvSegRow *>(m_col->itemAt(i)->widget()))
            out.append(r);
    return out;
}

void GvSegTable::sync()
{
    GrowthEditor &ed = m_desk->editor();
    const QList<GrowthSegCfg> &segs = ed.config.segments;
    const bool ai = ed.aiSource();
    QSet<QString> present;
    int placed = 0;
    for (qsizetype i = 0; i < segs.size(); ++i) {
        const GrowthSegCfg &seg = segs[i];
        if (present.contains(seg.key))
            continue;
        present.insert(seg.key);
        GvSegRow *row = m_rows.value(seg.key);
        if (!row) {
            row = new GvSegRow(this, m_desk, seg.key);
            m_rows.insert(seg.key, row);
            row->show();
        }
        GvSegRow::State s;
        s.index = int(i);
        s.seg = seg;
        s.info = ed.infoOf(seg.key);
        s.selected = m_desk->previewed() == i;
        s.failed = ed.focusKey && *ed.focusKey == seg.key;
        if (s.failed && m_desk->task() && m_desk->task()->error)
            s.error = *m_desk->task()->error;
        s.source = ed.sourceText(i);
        s.length = ed.lengthText(i);
        s.narrow = m_narrow;
        s.canEdit = m_desk->canEditSegments();
        s.canSwap = m_desk->canSwap();
        GvCaptionFields &c = s.caption;
        c.text = seg.caption.text;
        c.language = ed.config.language;
        c.truncated = s.info && s.info->captionTruncated && !seg.caption.edited;
        if (ai && seg.caption.edited)
            c.badge = QStringLiteral("已改");
        else if (seg.caption.ai)
            c.badge = QStringLiteral("AI");
        const QString key = seg.key;
        QPointer<GrowthVideoDesk> desk(m_desk);
        c.onCommit = [desk, key](const QString &text) {
            if (desk)
                desk->commitCaption(key, text);
        };
        c.onOpen = [desk, key] {
            if (desk && desk->canEditSegments()) {
                const qsizetype at = desk->editor().indexOfKey(key);
                if (at >= 0)
                    desk->editSegment(int(at));
            }
        };
        c.onFocus = [desk, key] {
            if (desk) {
                const qsizetype at = desk->editor().indexOfKey(key);
                if (at >= 0)
                    desk->select(at, false);
            }
        };
        row->set(std::move(s));
        const int want = 1 + placed++;
        if (m_col->indexOf(row) != want) {
            m_col->removeWidget(row);
            m_col->insertWidget(want, row);
        }
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!present.contains(it.key())) {
            if (it.value() == m_dragRow)
                endDrag(QCursor::pos());
            m_col->removeWidget(it.value());
            kit::retire(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    kit::setContent(m_hook, hookRow());
    kit::setContent(m_end, endRow());
    kit::setContent(m_hint, countHint());
}

// --- dragging ---------------------------------------------------------------------------

namespace gvtable {

// The lifted row: its picture over a soft shadow.
class Lift : public QWidget {
public:
    Lift(const QPixmap &pic, QWidget *parent) : QWidget(parent), m_pic(pic)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(pic.deviceIndependentSize().toSize() + QSize(12, 12));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(6, 6, width() - 12, height() - 12);
        for (int i = 6; i > 0; --i) {
            QColor c(0, 0, 0, int(255 * 0.2 / 6));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(r.adjusted(-i, -i + 3, i, i + 3), 8 + i, 8 + i);
        }
        p.drawPixmap(r.topLeft(), m_pic);
    }

private:
    QPixmap m_pic;
};

} // namespace gvtable

bool GvSegTable::dragging() const
{
    return !m_dragRow.isNull();
}

void GvSegTable::beginDrag(GvSegRow *row, QPoint global)
{
    if (m_dragRow)
        return;
    m_dragRow = row;
    const QPoint at = mapFromGlobal(global);
    m_grabDy = at.y() - row->y();
    auto *lift = new gvtable::Lift(row->grab(), this);
    lift->move(row->x() - 6, row->y() - 6);
    lift->show();
    lift->raise();
    m_lift = lift;
    row->lifted = true;
    row->update();
    row->handle()->setCursor(Qt::ClosedHandCursor);
}

void GvSegTable::dragTo(QPoint global)
{
    if (!m_dragRow || !m_lift)
        return;
    const int y = mapFromGlobal(global).y() - m_grabDy;
    m_lift->move(m_lift->x(), std::clamp(y, 0, std::max(0, height() - m_lift->height() + 12)) - 6);
}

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
    m_dragRow = nullptr;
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
    const qsizetype from = m_desk->editor().indexOfKey(row->key());
    if (from < 0)
        return;
    const int to = dropIndex(mapFromGlobal(global).y());
    if (to == from || to == from + 1)
        return;
    m_desk->reorder(from, to);
}

// --- fixed rows -------------------------------------------------------------------------

namespace gvtable {

// A row on the table's grid; its look follows `selected`.
class FixedRow : public QWidget {
public:
    FixedRow(bool selected, bool divider, std::function<void()> tap, QWidget *parent = nullptr)
        : QWidget(parent), m_selected(selected), m_divider(divider), m_tap(std::move(tap))
    {
        setMinimumHeight(62);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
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
        m_full = text;
        m_label = gvui::label(text, 13, strong ? 600 : 400, color, this);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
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
        m_label->setText(m_label->fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width() - 20)));
    }

private:
    QLabel *m_label;
    QString m_full;
};

// Places the grid columns of a fixed row: number column blank, label in the picture column, the box, then
// the two wide columns (or, compact, what they hold wrapped under the box), the action column blank.
void gridRow(QWidget *row, bool narrow, const QString &label, QWidget *box, QWidget *col1, QWidget *col2)
{
    auto *outer = new QHBoxLayout(row);
    outer->setContentsMargins(12, 7, 12, 7);
    outer->setSpacing(GvSegTable::kGap);
    outer->addSpacing(GvSegTable::kNo - GvSegTable::kGap);
    auto *l = gvui::label(label, 12, 600, AT::textMut, row);
    l->setFixedWidth(GvSegTable::kPic);
    outer->addWidget(l);
    if (narrow) {
        auto *col = new QVBoxLayout;
        col->setSpacing(4);
        col->addWidget(box);
        auto *under = new QHBoxLayout;
        under->setSpacing(8);
        under->addWidget(col1);
        under->addWidget(col2);
        under->addStretch(1);
        col->addLayout(under);
        outer->addLayout(col, 1);
    } else {
        outer->addWidget(box, 1);
        col1->setFixedWidth(GvSegTable::kSource);
        col2->setFixedWidth(GvSegTable::kLength);
        outer->addWidget(col1);
        outer->addWidget(col2);
    }
    outer->addSpacing(8 - GvSegTable::kGap);
    outer->addSpacing(GvSegTable::kActions);
}

} // namespace gvtable

QWidget *GvSegTable::hookRow()
{
    const GrowthEditor &ed = m_desk->editor();
    QPointer<GrowthVideoDesk> desk(m_desk);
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
    auto *box = hook ? new gvtable::TextBox(hook->text(), true, AT::text, row)
                     : new gvtable::TextBox(QStringLiteral("选一句开头 ›"), false, AT::textFaint, row);
    box->setObjectName(QStringLiteral("gvHookBox"));
    box->onTap = open;
    auto *type = exportLinkLike(gvtable::hookTypeLabel(hook) + QStringLiteral(" · 换一句 ›"), open, false, row);
    type->setObjectName(QStringLiteral("gvHookType"));
    if (auto *l = type->findChild<QLabel *>()) {
        l->setFont(gvui::font(12, 400));
        gvui::setColor(l, AT::textMut);
    }
    QLabel *dur = m_narrow ? gvui::label(QStringLiteral(" · 3 秒 · 大字报"), 12, 400, AT::textDim, row)
                           : gvui::label(QStringLiteral("3 秒 · 大字报"), 12, 400, AT::textMut, row);
    gvtable::gridRow(row, m_narrow, QStringLiteral("开头"), box, type, dur);
    return row;
}

QWidget *GvSegTable::endRow()
{
    GrowthEditor &ed = m_desk->editor();
    auto *row = new gvtable::FixedRow(false, true, {});
    row->setObjectName(QStringLiteral("gvEndRow"));
    const QString title = ed.draft && ed.draft->endCardTitle ? text::trim(*ed.draft->endCardTitle) : QString();
    const QString sub = ed.draft && ed.draft->endCardSub ? text::trim(*ed.draft->endCardSub) : QString();
    QString line = title.isEmpty() ? QStringLiteral("还没填宠舍名,出不了片尾") : title;
    if (!title.isEmpty() && !sub.isEmpty())
        line += QStringLiteral(" · ") + sub;
    auto *box = new gvtable::TextBox(line, false, !title.isEmpty() && ed.config.endCard ? AT::text : AT::textFaint, row);
    box->setObjectName(QStringLiteral("gvEndBox"));
    QPointer<GrowthVideoDesk> desk(m_desk);
    auto *check = new GvCheck(QStringLiteral("加片尾"), ed.config.endCard, [desk](bool on) {
        if (!desk)
            return;
        desk->editor().setEndCard(on);
        desk->changed();
    }, title.isEmpty() ? std::optional<QString>(QStringLiteral("没有宠舍名")) : std::nullopt, row);
    check->setObjectName(QStringLiteral("gvEndCheck"));
    auto *len = gvui::label(ed.hasEndCard() ? QStringLiteral("3 秒") : QStringLiteral("不加"), 12, 400, AT::textMut, row);
    len->setObjectName(QStringLiteral("gvEndLength"));
    gvtable::gridRow(row, m_narrow, QStringLiteral("片尾"), box, check, len);
    return row;
}

QWidget *GvSegTable::countHint()
{
    const GrowthEditor &ed = m_desk->editor();
    const qsizetype n = ed.config.segments.size();
    if (ed.enoughSegments() && !ed.tooMany())
        return nullptr;
    QString text;
    if (ed.tooMany())
        text = QStringLiteral("一条成片最多 ") + QString::number(ed.maxSegments()) + QStringLiteral(" 段,现在 ") +
               QString::number(n) + QStringLiteral(" 段,先去掉几段");
    else
        text = QStringLiteral("至少要 ") + QString::number(ed.minSegments()) + QStringLiteral(" 段素材,现在 ") +
               QString::number(n) + QStringLiteral(" 段 · 点右上「换素材」加几段");
    auto *w = new gvtable::FixedRow(false, true, {});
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

QWidget *GvSegTable::headerRow(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("gvTableHeader"));
    w->setMinimumHeight(30);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(kGap);
    const auto title = [w](const QString &t, int width) {
        auto *l = gvui::label(t, 11, 400, AT::textDim, w);
        if (width > 0)
            l->setFixedWidth(width);
        return l;
    };
    row->addWidget(title(QStringLiteral("#"), kNo));
    row->addWidget(title(QStringLiteral("画面"), kPic));
    QLabel *cap = title(QStringLiteral("字幕(可改;节点、日龄、体重由风格排版)"), 0);
    cap->setMinimumWidth(40);
    cap->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(cap, 1);
    row->addWidget(title(QStringLiteral("出处 · 数据"), kSource));
    row->addWidget(title(QStringLiteral("用多长"), kLength));
    row->addSpacing(8 - kGap);
    row->addSpacing(kActions);
    return w;
}
