/*
 * Shows the drawer that edits a growth video's style and its opening and cover, with a frame
 * preview or a sample on the left. rebuild() fills a fixed set of holders from m_in and the editor
 * it points to, so widgets are thrown away freely while the two text fields stay for the drawer's
 * life. A tap changes the editor through set(), or through a setter followed by changed(), and
 * then tells the owner by callback. Tab, preview index and sample view are only asked for by
 * callback; they change here when setInputs() brings new inputs. The editor must be there from
 * construction on, as the builders use it without a check.
 */
#include "desktop/features/growth_video/desk/gv_style_drawer.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_dialog_parts.h"
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/growth_editor.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>


namespace gvdrawer {

// One row of a fixed choice table: value is the key compared with and written to the editor, label
// is what the user reads. Both point at string literals, so nothing is owned or freed.
struct Option {
    const char16_t *value;
    const char16_t *label;
};

// The order here is the order of the tiles: styleRight() lays them out two to a row.
constexpr Option kPacks[] = {{u"hud", u"数据看板"},    {u"journal", u"手账日记"}, {u"editorial", u"杂志封面"},
                             {u"film", u"胶片记忆"},   {u"bubble", u"猫的内心戏"}, {u"seal", u"节点印章"},
                             {u"poster", u"大字报"},   {u"minimal", u"极简留白"}};
constexpr Option kAccents[] = {{u"gold", u"暖金"}, {u"mint", u"薄荷"}, {u"pink", u"樱粉"}, {u"white", u"纯白"}};
// The keys go to layerOn(), setLayer() and layerDisabledReason() of the editor, so a key changed
// here has to match what the editor knows.
constexpr Option kLayers[] = {{u"day", u"日龄计数"},
                              {u"weight", u"体重与增长"},
                              {u"curve", u"体重曲线"},
                              {u"progress", u"成长进度条"},
                              {u"chapter", u"章节标签"}};
constexpr Option kSources[] = {{u"auto", u"按数据自动"}, {u"record", u"记录原话"}, {u"ai", u"AI 按口吻写"},
                               {u"cat_pov", u"猫的内心戏"}};
constexpr Option kPersonas[] = {{u"", u"跟我的人设"},
                                {u"warm", u"温柔知性"},
                                {u"pro", u"专业繁育人"},
                                {u"meng", u"萌系日常"},
                                {u"premium", u"高冷高端"}};
constexpr Option kLanguages[] = {{u"zh", u"简体"}, {u"zh_hant", u"繁體"}, {u"en", u"English"}, {u"bilingual", u"中英双语"}};
constexpr Option kTransitions[] = {{u"auto", u"跟风格(推荐)"}, {u"cut", u"全片硬切"}};
constexpr Option kPlatforms[] = {{u"douyin", u"抖音"}, {u"xhs", u"小红书"}, {u"channels", u"视频号"}, {u"none", u"不限"}};

// Reads up to the terminating zero and copies, so the result does not depend on the table entry it
// came from.
QString str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The array length is deduced, so a table can gain or lose rows without a count to keep in step.
// Each value is wrapped as a string, which the callbacks read back with toString().
template <size_t N>
QList<GvSegOption> options(const Option (&table)[N])
{
    QList<GvSegOption> out;
    for (const Option &o : table)
        out.append({QVariant(str(o.value)), str(o.label)});
    return out;
}

// The explanation under the caption source control. Only the three sources named below have their
// own text; "auto" and any unknown source get the last one.
QString sourceNote(const QString &source)
{
    if (source == u"record")
        return QStringLiteral("每段都用记录备注,超过 14 字截断并标「已截断」;没有备注的段只显示数据。");
    if (source == u"ai" || source == u"cat_pov")
        return QStringLiteral("只用记录里的事实,不编;AI 写的字幕,成片开头会标「AI 生成」。手改过的段保留原样。");
    return QStringLiteral("叙述句用记录备注里 14 字以内的;节点、日龄、体重进画面上的数据。没有合适备注的段只显示数据。");
}

// A type other than the three below, "custom" among them, is labelled as the user's own line.
QString hookType(const QString &type)
{
    if (type == u"data")
        return QStringLiteral("数据型");
    if (type == u"story")
        return QStringLiteral("故事型");
    if (type == u"suspense")
        return QStringLiteral("悬念型");
    return QStringLiteral("自己写");
}

// The template's name for the drawer's subtitle; a key that is neither home nor sale reads as the
// growth diary.
QString templatePurpose(const QString &key)
{
    if (key == u"home")
        return QStringLiteral("到家纪念");
    if (key == u"sale")
        return QStringLiteral("待售介绍");
    return QStringLiteral("成长日记");
}

// The numbers are 0xAARRGGBB, and the FF in front makes each colour opaque. "gold" has no branch
// of its own: it shares the last line with unknown keys.
QColor accentColor(const QString &key)
{
    if (key == u"mint")
        return QColor::fromRgba(0xFF9BE7C4);
    if (key == u"pink")
        return QColor::fromRgba(0xFFF29BA6);
    if (key == u"white")
        return QColor::fromRgba(0xFFFFFFFF);
    return QColor::fromRgba(0xFFE5C07B);
}

// One round accent swatch, ringed in the primary colour when chosen.
class Swatch : public GvPressable {
public:
    // Key and selection are fixed at construction, so a new choice shows only when the accent row
    // is built again.
    Swatch(const QString &key, bool selected, QWidget *parent) : GvPressable(parent), m_key(key), m_selected(selected)
    {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 24-px swatch; the ring of the chosen one stands just outside it.
        const QRectF r(3, 3, 24, 24);
        // The ring's path runs from 1 to 29 and its 2-px pen reaches one pixel to each side, so it
        // covers 0 to 30 and just fits the 30-px widget. A wider pen would be cut off at the
        // edges.
        if (m_selected) {
            p.setPen(QPen(AT::primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(-2, -2, 2, 2));
        }
        // White gets a hairline so that it stands out from a light ground. The circle shrinks by
        // half a pixel on each side because the 1-px pen straddles its path: 3.5 to 26.5 paints
        // out to 3 and 27, the size of the other swatches.
        p.setPen(m_key == u"white" ? QPen(AT::hairline, 1) : Qt::NoPen);
        p.setBrush(accentColor(m_key));
        p.drawEllipse(m_key == u"white" ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r);
    }

private:
    QString m_key;
    bool m_selected;
};

// A caret button of the preview row; without an action it is faint and inert.
class Arrow : public GvPressable {
public:
    // The glyph is given as one code point; fromUcs4 also copes with those that need two UTF-16
    // units.
    Arrow(char32_t cp, const QString &tip, std::function<void()> action, QWidget *parent)
        : GvPressable(parent), m_glyph(QString::fromUcs4(&cp, 1))
    {
        setFixedSize(28, 28);
        setToolTip(kit::plainToolTip(tip));
        // From here on only onTap may be tested, since action has been moved from. paintEvent()
        // reads the same member to choose between the normal and the faint colour.
        onTap = std::move(action);
        if (onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(Glyphs::font(18));
        p.setPen(onTap ? AT::text : AT::textFaint);
        p.drawText(rect(), Qt::AlignCenter, m_glyph);
    }

private:
    QString m_glyph;
};

// A clickable area with a faint hover wash and rounded corners.
class Wash : public GvPressable {
public:
    using GvPressable::GvPressable;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At rest nothing is painted, so the row looks like plain content on the drawer's ground.
        if (hoverLevel() <= 0)
            return;
        QPainter p(this);
        QColor f = AT::whiteA05;
        // The colour's own alpha is scaled by the hover level, so the wash fades in and out with
        // it: at level 0.5 it has half its full strength.
        f.setAlphaF(f.alphaF() * hoverLevel());
        gvui::roundedBox(p, QRectF(rect()), 8, f, QColor());
    }
};

// The radio mark of a proposed opening line.
class Radio : public QWidget {
public:
    // A mark only: it takes no action itself. hookTop() makes it transparent to the mouse so that
    // the whole line is the target.
    Radio(bool on, QWidget *parent) : QWidget(parent), m_on(on) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_on ? AT::primary : AT::zinc500, 1.5));
        p.setBrush(Qt::NoBrush);
        // The 1.5-px pen reaches 0.75 px beyond the path, so the ring spans 0.25 to 15.75 and
        // stays within the 16-px widget.
        p.drawEllipse(QRectF(1, 1, 14, 14));
        if (m_on) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::primary);
            // The dot spans 4.5 to 11.5, which puts its centre at 8, the same as the ring's.
            p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        }
    }

private:
    bool m_on;
};

// A small outlined label. The border is a half-clear middle grey, which can be seen on a light
// ground as well as on a dark one.
QWidget *tag(const QString &text, QWidget *parent)
{
    auto *l = gvui::label(text, 10, 500, AT::textMut, parent);
    l->setContentsMargins(6, 1, 6, 1);
    l->setStyleSheet(QStringLiteral("QLabel { border: 1px solid rgba(127,127,127,0.35); border-radius: 8px; }"));
    return l;
}

// A network thumbnail cut to fill, the image mark without a picture.
QWidget *thumb(const QString &url, int w, int h, qreal radius, QWidget *parent)
{
    auto *img = new NetImg({.url = url, .width = qreal(w), .height = qreal(h), .radius = radius,
                            .icon = Glyphs::text(gvui::kImage)},
                           parent);
    img->setFixedSize(w, h);
    return img;
}

// A 44-px square segment thumbnail for the cover frame: the picture fills it, or, chosen, fills
// what the 2-px frame leaves inside it.
class FrameThumb : public GvPressable {
public:
    // The choice is fixed at construction, as the picture's size depends on it; another choice
    // needs a new thumbnail.
    FrameThumb(const QString &url, bool chosen, QWidget *parent) : GvPressable(parent), m_chosen(chosen)
    {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        // Chosen, the picture is 40 by 40 at (2, 2) with a corner radius of 6, so its corners run
        // parallel to the frame's outer radius of 8. Otherwise it is 44 by 44 at the origin with
        // radius 8.
        const int inset = chosen ? 2 : 0;
        auto *img = thumb(url, 44 - 2 * inset, 44 - 2 * inset, 8 - inset, this);
        img->setObjectName(QStringLiteral("gvCoverFramePicture"));
        img->move(inset, inset);
        // The picture covers nearly the whole widget, so without this it would be the one under
        // the pointer and take the presses meant for this class.
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool chosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_chosen)
            return;
        QPainter p(this);
        gvui::roundedBox(p, QRectF(rect()), 8, QColor(), AT::primary, 2);
    }

private:
    bool m_chosen;
};

} // namespace gvdrawer


GrowthStyleDrawer::GrowthStyleDrawer(GvDrawerInputs inputs, QWidget *parent) : QWidget(parent), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("gvDrawer"));
    // Lets the drawer itself hold the keyboard focus, which keyPressEvent() needs when no field is
    // being edited.
    setFocusPolicy(Qt::StrongFocus);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The holders keep their place in the layouts for good; rebuild() only swaps what is inside
    // them.
    m_head = kit::holder();
    col->addWidget(m_head);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("gvDrawerScroll"));
    // A click in the body leaves the focus with the drawer (a scroll area would take it, and the
    // arrow keys with it), so ← and → step on and Escape closes.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent, as setWidget() below hands it to the scroll area.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("gvDrawerBody"));
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(20, 12, 20, 16);
    bodyCol->setSpacing(16);
    // A box layout whose direction resizeEvent() turns: side by side in a wide drawer, stacked in
    // a narrow one.
    m_top = new QBoxLayout(QBoxLayout::LeftToRight);
    m_top->setSpacing(16);
    auto *leftCol = new QVBoxLayout;
    leftCol->setSpacing(0);
    // Home of both the frame preview and the sample view. rebuild() fills one of them at a time
    // and sets this box's width.
    m_leftBox = new QWidget(body);
    auto *lb = new QVBoxLayout(m_leftBox);
    lb->setContentsMargins(0, 0, 0, 0);
    m_leftFrame = kit::holder();
    lb->addWidget(m_leftFrame);
    leftCol->addWidget(m_leftBox, 0, Qt::AlignTop);
    m_top->addLayout(leftCol);
    // Both tabs share this column: the style tab's holder and the hook pane sit one above the
    // other, and rebuild() shows just one of them.
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    m_styleRight = kit::holder();
    right->addWidget(m_styleRight);

    // The hook tab's right column: its text fields are kept for the drawer's life.
    m_hookPane = new QWidget(body);
    m_hookPane->setObjectName(QStringLiteral("gvHookPane"));
    auto *hp = new QVBoxLayout(m_hookPane);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->setSpacing(8);
    m_hookTop = kit::holder();
    hp->addWidget(m_hookTop);
    // The own line, with its counter under it at the right (the desk's input look).
    auto *customCol = new QVBoxLayout;
    customCol->setSpacing(2);
    m_custom = new QLineEdit(m_hookPane);
    m_custom->setObjectName(QStringLiteral("gvCustomHook"));
    m_custom->setFont(gvui::font(13));
    m_custom->setMinimumHeight(34);
    gvInputDecoration(m_custom, QStringLiteral("自己写一句…(14 字以内;清空回到候选)"));
    m_counter = gvInputCounter(std::nullopt, m_hookPane);
    m_counter->setObjectName(QStringLiteral("gvCustomCounter"));
    customCol->addWidget(m_custom);
    customCol->addWidget(m_counter, 0, Qt::AlignRight);
    hp->addLayout(customCol);
    m_coverBlock = kit::holder();
    hp->addWidget(m_coverBlock);
    m_coverText = new QPlainTextEdit(m_hookPane);
    m_coverText->setObjectName(QStringLiteral("gvCoverText"));
    m_coverText->setFont(gvui::font(13));
    gvInputDecoration(m_coverText, QStringLiteral("封面字(最多两行)"));
    m_coverText->setFixedHeight(56);
    // Tab moves on to the next control instead of being typed into the cover text.
    m_coverText->setTabChangesFocus(true);
    hp->addWidget(m_coverText);
    m_frameBlock = kit::holder();
    hp->addWidget(m_frameBlock);
    right->addWidget(m_hookPane);
    right->addStretch(1);
    m_top->addLayout(right, 1);
    bodyCol->addLayout(m_top);
    m_settings = kit::holder();
    bodyCol->addWidget(m_settings);
    bodyCol->addStretch(1);
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // after setWidget, which turns it on
    col->addWidget(scroll, 1);
    m_foot = kit::holder();
    col->addWidget(m_foot);

    // Filled once, from the model as the drawer opens.
    const GrowthConfig &c = m_in.editor->config;
    // Only a line the user wrote goes into the field. A chosen proposal is shown by its radio mark
    // in hookTop() instead.
    if (c.hook && c.hook->type == u"custom")
        m_custom->setText(c.hook->text());
    // The last accepted text, which onCustomEdited() puts back when an edit is too long. It is
    // read from the field so that both start out equal.
    m_customPrev = m_custom->text();
    m_coverText->setPlainText(c.cover.lines ? c.cover.lines->join(u'\n') : QString());
    // Taken from the field rather than from the model, because onCoverEdited() compares it with
    // what toPlainText() returns.
    m_coverPrev = m_coverText->toPlainText();
    // Escape pressed in either field is caught by eventFilter() before the field handles it.
    m_custom->installEventFilter(this);
    m_coverText->installEventFilter(this);
    // Connected after the fields are filled: textChanged also fires for text set by code, so
    // filling the cover afterwards would run onCoverEdited() and write to the editor while the
    // drawer opens. textEdited fires for the user's edits only.
    connect(m_custom, &QLineEdit::textEdited, this, &GrowthStyleDrawer::onCustomEdited);
    connect(m_coverText, &QPlainTextEdit::textChanged, this, &GrowthStyleDrawer::onCoverEdited);
    rebuild();
}

// The one way in for new state after construction. The text fields are not refilled from the
// editor here; they keep what the user typed.
void GrowthStyleDrawer::setInputs(GvDrawerInputs inputs)
{
    m_in = std::move(inputs);
    // The new index is now the truth, so a step still waiting for an answer is dropped. Left in
    // place, it would be the start of the next step() instead of m_in.index.
    m_pending.reset();
    rebuild();
}

// Tells the owner that the editor has been changed. refresh is true when the service has to
// propose again, which the setters for caption source and language decide.
void GrowthStyleDrawer::changed(bool refresh)
{
    if (m_in.onChanged)
        m_in.onChanged(refresh);
}

// The common path for edits that need no new proposals. It does not rebuild the drawer, so a
// caller that needs other widgets shown at once has to call rebuild() itself, as the cover check
// does.
void GrowthStyleDrawer::set(const std::function<void(GrowthEditor &)> &mutation)
{
    mutation(*m_in.editor);
    changed(false);
}

// True while a text field inside the drawer has the focus. A focused field elsewhere in the window
// does not count, and neither does the drawer itself.
bool GrowthStyleDrawer::typing() const
{
    QWidget *f = QApplication::focusWidget();
    return f && isAncestorOf(f) && (qobject_cast<QLineEdit *>(f) || qobject_cast<QPlainTextEdit *>(f));
}

// Moves the preview by delta. Index -1 is the opening and 0 to n - 1 are the segments, so with 5
// segments the range is -1 to 4. Without segments there is nowhere to go.
void GrowthStyleDrawer::step(int delta)
{
    const int n = int(m_in.editor->config.segments.size());
    if (n == 0)
        return;
    // Starts from the index last asked for, if the owner has not answered yet. With the preview at
    // 2, two quick presses ask for 3 and then 4; counting from m_in.index both would ask for 3.
    const int base = m_pending.value_or(m_in.index);
    const int next = std::clamp(base + delta, -1, n - 1);
    if (next != base) {
        // Stored before the callback: if the owner answers at once through setInputs(), its reset
        // has to come last.
        m_pending = next;
        if (m_in.onIndex)
            m_in.onIndex(next);
    }
    // Stepping always brings the frame preview back.
    if (m_in.sampleView && m_in.onSampleView)
        m_in.onSampleView(false);
}

// Escape in one of the two kept fields closes the drawer, and returning true keeps the key from
// the field. Other events go on as usual.
bool GrowthStyleDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_custom || watched == m_coverText) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (m_in.onClose)
            m_in.onClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GrowthStyleDrawer::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (m_in.onClose)
            m_in.onClose();
        return;
    }
    // A text field may pass on an arrow key it has no use for. The typing() check keeps such a key
    // from stepping the preview while the user is moving the caret.
    if (!typing() && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        step(key == Qt::Key_Left ? -1 : 1);
        return;
    }
    // Left for the parent widget, so keys the drawer does not use still work outside it.
    event->ignore();
}

void GrowthStyleDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 499 px is stacked, 500 px is side by side. Only crossing that limit rebuilds; any other
    // resize leaves the content in place.
    const bool stacked = width() < 500;
    if (stacked != m_stacked) {
        m_stacked = stacked;
        m_top->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        // Item 0 is the left column, because the constructor adds it first; putting anything
        // before it would align the wrong item. Stacked, the preview is centred; side by side, the
        // empty alignment lets the column fill its cell again.
        m_top->setAlignment(m_top->itemAt(0)->layout(), stacked ? Qt::AlignHCenter : Qt::Alignment());
        rebuild();
    }
}

void GrowthStyleDrawer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is asked for once in the drawer's life, so hiding and showing it again does not pull
    // the focus from elsewhere.
    if (m_focusAsked)
        return;
    m_focusAsked = true;
    // After the first frame, so Escape and the arrows reach the drawer at once.
    QPointer<GrowthStyleDrawer> self(this);
    // Checked again when the timer fires: by then the drawer may be hidden, or the user may
    // already be in one of its fields.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !self->typing())
            self->setFocus(Qt::OtherFocusReason);
    });
}

void GrowthStyleDrawer::paintEvent(QPaintEvent *)
{
    // The card colour can be see-through: over the page colour, so the desk does not show through.
    QPainter p(this);
    p.fillRect(rect(), AT::bg);
    p.fillRect(rect(), AT::card());
    // The hairline down the left edge; painted last, as the fills above would cover it.
    p.fillRect(QRect(0, 0, 1, height()), AT::hairline);
}

// Brings each part in line with m_in and the editor. Holder contents are replaced, while the text
// fields, the hook pane and a showing sample view stay. The holders of the style tab are emptied
// when the hook tab shows; the hook pane is merely hidden in the other case.
void GrowthStyleDrawer::rebuild()
{
    const bool hook = m_in.tab == GvDrawerTab::hook;
    kit::setContent(m_head, head());
    // The sample view is kept while it shows, so a sample playing in it is not reopened.
    if (m_in.sampleView) {
        if (!m_sample) {
            GrowthSampleView::Fields fields;
            fields.editor = m_in.editor;
            // The width is read once, when the view is made; later rebuilds pass on only the
            // sampling state through sync().
            fields.width = leftWidth();
            fields.starting = m_in.sampling;
            fields.players = m_in.players;
            QPointer<GrowthStyleDrawer> self(this);
            fields.onStart = [self] {
                if (self && self->m_in.onSample)
                    self->m_in.onSample();
            };
            fields.onBack = [self] {
                if (self && self->m_in.onSampleView)
                    self->m_in.onSampleView(false);
            };
            m_sample = new GrowthSampleView(std::move(fields), m_leftBox);
            m_leftBox->layout()->addWidget(m_sample);
            // A child created under a parent that is already visible starts out hidden.
            m_sample->show();
        } else {
            m_sample->sync(m_in.sampling);
        }
        // The frame preview shares m_leftBox with the sample view, so it is emptied or both would
        // show.
        kit::setContent(m_leftFrame, nullptr);
    } else {
        if (m_sample) {
            kit::retire(m_sample);
            // Cleared so that the next sample view is made anew instead of syncing one that has
            // been given up.
            m_sample = nullptr;
        }
        kit::setContent(m_leftFrame, left());
    }
    // Set on each rebuild, because both the preview and the sample view are built for leftWidth().
    m_leftBox->setFixedWidth(leftWidth());
    m_styleRight->setVisible(!hook);
    m_hookPane->setVisible(hook);
    if (hook) {
        kit::setContent(m_styleRight, nullptr);
        kit::setContent(m_settings, nullptr);
        kit::setContent(m_hookTop, hookTop());
        // The counter is a kept widget, so no holder refreshes it. The field may also have been
        // cleared by code, which sends no textEdited signal.
        refreshCounter();
        kit::setContent(m_coverBlock, coverBlock());
        // The cover text can be edited only when the cover has lines of its own. Without them it
        // follows the opening line, and the field would have nothing to say.
        m_coverText->setVisible(m_in.editor->config.cover.lines.has_value());
        kit::setContent(m_frameBlock, frameBlock());
    } else {
        kit::setContent(m_styleRight, styleRight());
        kit::setContent(m_settings, settings());
    }
    kit::setContent(m_foot, foot());
}

// --- head, left column, foot ------------------------------------------------------------

QWidget *GrowthStyleDrawer::head()
{
    // The title names the open tab, and the subtitle gives the template and the number of
    // segments, such as "成长日记 · 12 段".
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvDrawerHead"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(20, 16, 14, 8);
    row->setSpacing(10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = gvui::label(gvDrawerTabLabel(m_in.tab), 15, 600, AT::text, w);
    title->setObjectName(QStringLiteral("gvDrawerTitle"));
    titles->addWidget(title);
    auto *sub = gvui::label(gvdrawer::templatePurpose(m_in.editor->config.templateName) + QStringLiteral(" · ") +
                                QString::number(m_in.editor->config.segments.size()) + QStringLiteral(" 段"),
                            12, 400, AT::textDim, w);
    sub->setObjectName(QStringLiteral("gvDrawerSub"));
    titles->addWidget(sub);
    row->addLayout(titles, 1);
    // Callbacks hold a guarded pointer, which turns null when the drawer is deleted, so a late tap
    // does nothing. The other builders use the same pattern.
    QPointer<GrowthStyleDrawer> self(this);
    // The tab travels through the control as an int and is cast back in the callback. Choosing one
    // only asks the owner; m_in.tab changes with the next setInputs().
    auto *tabs = new GvSeg({{QVariant(int(GvDrawerTab::style)), gvDrawerTabLabel(GvDrawerTab::style)},
                            {QVariant(int(GvDrawerTab::hook)), gvDrawerTabLabel(GvDrawerTab::hook)}},
                           QVariant(int(m_in.tab)),
                           [self](const QVariant &v) {
                               if (self && self->m_in.onTab)
                                   self->m_in.onTab(GvDrawerTab(v.toInt()));
                           },
                           true, w);
    tabs->setObjectName(QStringLiteral("gvDrawerTabs"));
    row->addWidget(tabs);
    auto *close = new gvdrawer::Arrow(gvui::kClose, QStringLiteral("关闭(Esc)"), [self] {
        if (self && self->m_in.onClose)
            self->m_in.onClose();
    }, w);
    close->setObjectName(QStringLiteral("gvDrawerClose"));
    row->addWidget(close);
    return w;
}

QWidget *GrowthStyleDrawer::left()
{
    const int n = int(m_in.editor->config.segments.size());
    // The index may be out of range, for instance after segments were removed. With 5 segments an
    // index of 9 becomes 4; with none, both bounds are -1 and the opening is shown.
    const int c = std::clamp(m_in.index, -1, std::max(-1, n - 1));
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new gvdesk::GvFrame(*m_in.editor, c, leftWidth(), 14, w), 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    QPointer<GrowthStyleDrawer> self(this);
    // At the opening there is nothing before, so the arrow gets an empty action and turns faint.
    // The next arrow does the same at the last segment.
    auto *prev = new gvdrawer::Arrow(gvui::kLeft, QStringLiteral("上一段(←)"),
                           c >= 0 ? std::function<void()>([self] {
                               if (self)
                                   self->step(-1);
                           })
                                  : std::function<void()>(),
                           w);
    prev->setObjectName(QStringLiteral("gvDrawerPrev"));
    auto *next = new gvdrawer::Arrow(gvui::kRight, QStringLiteral("下一段(→)"),
                           c < n - 1 ? std::function<void()>([self] {
                               if (self)
                                   self->step(1);
                           })
                                     : std::function<void()>(),
                           w);
    next->setObjectName(QStringLiteral("gvDrawerNext"));
    // Segments are counted from 1 for the reader: index 2 of 5 reads "预览第 3 段 / 共 5 段".
    const QString caption = c == -1 ? QStringLiteral("预览开头 3 秒")
                                    : QStringLiteral("预览第 ") + QString::number(c + 1) + QStringLiteral(" 段 / 共 ") +
                                          QString::number(n) + QStringLiteral(" 段");
    auto *cap = gvui::label(caption, 12, 400, AT::textMut, w);
    cap->setObjectName(QStringLiteral("gvDrawerPreviewCaption"));
    cap->setAlignment(Qt::AlignCenter);
    row->addWidget(prev);
    row->addWidget(cap, 1);
    row->addWidget(next);
    col->addLayout(row);
    return w;
}

// One line for the foot. The sample view comes first, so the note about what a sample is for
// replaces the count of samples left.
QString GrowthStyleDrawer::footNote() const
{
    if (m_in.sampleView)
        return QStringLiteral("样片只能在这里看,不能保存;满意就生成高清版");
    const qint64 u = m_in.editor->sampleUsed;
    const qint64 l = m_in.editor->sampleLimit;
    // A limit of 3 with 1 used leaves 2. The number shown stops at 99 however high the limit is.
    if (u < l)
        return QStringLiteral("今天还能看 ") + QString::number(std::clamp<qint64>(l - u, 0, 99)) +
               QStringLiteral(" 次 5 秒样片");
    return QStringLiteral("今天的样片次数用完了,可以直接生成");
}

QWidget *GrowthStyleDrawer::foot()
{
    // The foot has two forms: with a finished sample on view it offers going back or generating;
    // otherwise it offers the sample button and the button that closes the drawer.
    GrowthEditor &ed = *m_in.editor;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvDrawerFoot"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(20, 10, 20, 14);
    row->setSpacing(8);
    auto *note = new ClampedText(footNote(), gvui::font(11, 400), AT::textDim, 2, w);
    note->setObjectName(QStringLiteral("gvDrawerNote"));
    row->addWidget(note, 1);
    QPointer<GrowthStyleDrawer> self(this);
    const bool ready = ed.sampleReady();
    if (m_in.sampleView && ready) {
        auto *back = new GvButton(QStringLiteral("回去再调"), [self] {
            if (self && self->m_in.onSampleView)
                self->m_in.onSampleView(false);
        }, {.height = 36}, w);
        back->setObjectName(QStringLiteral("gvDrawerBackToAdjust"));
        row->addWidget(back);
        auto *gen = new GvButton(QStringLiteral("满意,生成高清版"), [self] {
            if (self && self->m_in.onGenerate)
                self->m_in.onGenerate();
        }, {.enabled = !m_in.readOnly, .height = 36, .primary = true}, w);
        gen->setObjectName(QStringLiteral("gvDrawerGenerate"));
        row->addWidget(gen);
        return w;
    }
    // Either the editor knows of a running sample or the owner says a request is under way; each
    // alone is enough to show the button as busy.
    const bool underway = ed.sampleActive() || m_in.sampling;
    // Under way wins over ready, so while a new sample is being made the label does not offer the
    // old one.
    const QString label = underway ? QStringLiteral("样片生成中…")
                          : ready  ? QStringLiteral("看样片")
                                   : QStringLiteral("先看 5 秒样片");
    // The daily limit blocks only a tap that would start a new sample. With 3 of 3 used, a
    // finished sample can still be opened, but without one the button is off. Read-only mode and
    // an empty video turn it off in any case.
    const bool enabled = !m_in.readOnly && !ed.config.segments.isEmpty() &&
                         !(!ready && !underway && ed.sampleUsed >= ed.sampleLimit);
    // ready is captured by value, so the button does what its label said when it was built, even
    // if the editor has changed since.
    auto *sample = new GvButton(label, [self, ready] {
        if (!self)
            return;
        if (ready) {
            if (self->m_in.onSampleView)
                self->m_in.onSampleView(true);
        } else if (self->m_in.onSample) {
            self->m_in.onSample();
        }
    }, {.busy = underway, .enabled = enabled, .height = 36}, w);
    sample->setObjectName(QStringLiteral("gvDrawerSample"));
    auto *sampleBox = new QWidget(w);
    auto *sb = new QHBoxLayout(sampleBox);
    // The 3 px above and to the right leave room for the dot, which sticks out over the button's
    // corner.
    sb->setContentsMargins(0, 3, 3, 0);
    sb->addWidget(sample);
    // Marks a sample that has just finished and is not on view yet.
    if (ready && ed.sampleJustDone && !m_in.sampleView) {
        QWidget *dot = gvDot(sampleBox);
        dot->setObjectName(QStringLiteral("gvDrawerSampleDot"));
        // The button's geometry is known only after the layout has run, so the move waits for the
        // event loop. For a button at 0, 100 px wide, right() is 99 and the dot ends at 103, the
        // outer edge of the 3-px margin. With dot as the context, the call is dropped if the dot
        // is deleted first.
        QTimer::singleShot(0, dot, [dot, sample] { dot->move(sample->geometry().right() + 4 - dot->width(), 0); });
    }
    row->addWidget(sampleBox);
    auto *done = new GvButton(QStringLiteral("完成"), [self] {
        if (self && self->m_in.onClose)
            self->m_in.onClose();
    }, {.height = 36, .primary = true}, w);
    done->setObjectName(QStringLiteral("gvDrawerDone"));
    done->setFixedWidth(120);
    row->addWidget(done);
    return w;
}

// --- style tab ----------------------------------------------------------------------------

gvdesk::GvStyleSample GrowthStyleDrawer::liveSample() const
{
    // Gathers the video's own data, so each style tile shows the user's numbers and words instead
    // of made-up ones.
    const GrowthEditor &ed = *m_in.editor;
    const QList<GrowthSegInfo> infos = ed.orderedInfos();
    gvdesk::GvStyleSample s;
    // Without segments the sample stays at its defaults; infos.last() and the clamp below both
    // need at least one entry.
    if (infos.isEmpty())
        return s;
    // The opening's index of -1 becomes 0, so the tiles then show the first segment.
    const GrowthSegInfo &item = infos[std::clamp<qsizetype>(m_in.index, 0, infos.size() - 1)];
    // The day in the slots goes before the segment's own dayNo; the last day below follows the
    // same rule.
    s.day = item.slots.day ? item.slots.day : item.dayNo;
    s.weight = item.slots.weightText;
    // The chapter is the first one found in the whole video, not that of the previewed segment, so
    // the tiles have a chapter to show even when this segment has none. The English text comes
    // from the same segment, to keep the pair together.
    for (const GrowthSegInfo &i : infos) {
        if (i.slots.chapter && !i.slots.chapter->isEmpty()) {
            s.chapter = i.slots.chapter;
            s.english = i.slots.english;
            break;
        }
    }
    const GrowthSegInfo &last = infos.last();
    s.lastDay = last.slots.day ? last.slots.day : last.dayNo;
    s.date = item.date;
    // Captions live in the configuration and not in the segment infos, so the two are matched by
    // key and not by position.
    for (const GrowthSegCfg &seg : ed.config.segments) {
        if (seg.key == item.key) {
            s.caption = seg.caption.text;
            break;
        }
    }
    return s;
}

QWidget *GrowthStyleDrawer::styleRight()
{
    GrowthEditor &ed = *m_in.editor;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvStyleRight"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(gvLabel(QStringLiteral("风格"), w));
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    const gvdesk::GvStyleSample sample = liveSample();
    QPointer<GrowthStyleDrawer> self(this);
    // Tiles whose selection changed since the last build ease from the look they had.
    const std::optional<QString> before = std::exchange(m_tilesPack, ed.config.pack);
    int i = 0;
    for (const gvdrawer::Option &o : gvdrawer::kPacks) {
        const QString pack = gvdrawer::str(o.value);
        std::function<void()> tap;
        // A pack that is not live still gets its tile, but with an empty tap.
        if (gvdesk::GvText::packLive(pack))
            tap = [self, pack] {
                if (self)
                    self->set([pack](GrowthEditor &e) { e.setPack(pack); });
            };
        auto *tile = new gvdesk::GvStyleTile(pack, ed.config.pack == pack, sample, tap, w,
                                             before ? std::optional<bool>(*before == pack) : std::nullopt);
        tile->setObjectName(QStringLiteral("gvPack-") + pack);
        // Two columns: tile 5 goes to row 2, column 1, and the eight packs fill four rows.
        grid->addWidget(tile, i / 2, i % 2);
        ++i;
    }
    col->addLayout(grid);
    auto *accentRow = new QHBoxLayout;
    accentRow->setSpacing(6);
    accentRow->addWidget(gvLabel(QStringLiteral("强调色"), w));
    for (const gvdrawer::Option &o : gvdrawer::kAccents) {
        const QString key = gvdrawer::str(o.value);
        auto *sw = new gvdrawer::Swatch(key, ed.config.accent == key, w);
        sw->setObjectName(QStringLiteral("gvAccent-") + key);
        sw->setToolTip(kit::plainToolTip(gvdrawer::str(o.label)));
        sw->onTap = [self, key] {
            if (self)
                self->set([key](GrowthEditor &e) { e.setAccent(key); });
        };
        accentRow->addWidget(sw);
    }
    accentRow->addStretch(1);
    col->addLayout(accentRow);
    col->addWidget(gvLabel(QStringLiteral("画面上的数据"), w));
    QList<QWidget *> checks;
    for (const gvdrawer::Option &o : gvdrawer::kLayers) {
        const QString key = gvdrawer::str(o.value);
        // A layer may be unavailable for this video; the reason, if there is one, goes to its
        // check box.
        const std::optional<QString> reason = ed.layerDisabledReason(key);
        auto *check = new GvCheck(gvdrawer::str(o.label), ed.layerOn(key), [self, key](bool on) {
            if (self)
                self->set([key, on](GrowthEditor &e) { e.setLayer(key, on); });
        }, reason);
        check->setObjectName(QStringLiteral("gvLayer-") + key);
        checks.append(check);
    }
    col->addWidget(kit::flowRow(checks, 12, 6));
    return w;
}

namespace gvdrawer {

// One setting row: a hairline above, the label in an 88-px column, the control after it.
QWidget *srow(const QString &label, QWidget *control, int minH = 40, bool fill = false)
{
    auto *w = new QWidget;
    w->setMinimumHeight(minH);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(0);
    QLabel *l = gvLabel(label, w);
    l->setFixedWidth(88);
    row->addWidget(l, 0, Qt::AlignTop);
    // Controls may come in without a parent or with another one; the row owns its control from
    // here on.
    control->setParent(w);
    // A control whose height follows its width (a wrapping note, a row of pills), or one that
    // asks for the width (the opening's summary line), takes the whole width: an aligned item
    // gets only its size hint, so wrapped lines would overlap and an elided text would vanish.
    if (fill || control->hasHeightForWidth())
        row->addWidget(control, 1);
    else
        row->addWidget(control, 1, Qt::AlignLeft | Qt::AlignVCenter);
    gvui::hairline(w, 0);
    return w;
}

QWidget *scrolled(QWidget *control)
{
    // Lets a wide segmented control scroll sideways in a narrow drawer instead of being squeezed.
    // The area is not set to resize its widget, so the control keeps its own size.
    auto *s = new QScrollArea;
    s->setFocusPolicy(Qt::NoFocus); // the arrow keys stay the drawer's
    s->setFrameShape(QFrame::NoFrame);
    s->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    s->setWidget(control);
    // Fixed to the control's height plus 2 px, since the vertical bar is off and anything taller
    // would simply be cut. A control of 32 px gives an area of 34.
    s->setFixedHeight(control->sizeHint().height() + 2);
    s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return s;
}

} // namespace gvdrawer

QWidget *GrowthStyleDrawer::settings()
{
    GrowthEditor &ed = *m_in.editor;
    const GrowthConfig &c = ed.config;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvDrawerSettings"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QPointer<GrowthStyleDrawer> self(this);

    // Caption source: its own setter says whether the service must propose again.
    auto *srcBox = new QWidget;
    auto *sc = new QVBoxLayout(srcBox);
    sc->setContentsMargins(0, 0, 0, 0);
    sc->setSpacing(4);
    auto *source = new GvSeg(gvdrawer::options(gvdrawer::kSources), QVariant(c.captionSource), [self](const QVariant &v) {
        if (!self)
            return;
        const bool refresh = self->m_in.editor->setCaptionSource(v.toString());
        // Goes through changed() and not set(), because set() would report false and lose the
        // setter's answer.
        self->changed(refresh);
    });
    source->setObjectName(QStringLiteral("gvCaptionSource"));
    sc->addWidget(gvdrawer::scrolled(source));
    auto *note = gvui::label(gvdrawer::sourceNote(c.captionSource), 11, 400, AT::textDim, srcBox);
    note->setObjectName(QStringLiteral("gvCaptionSourceNote"));
    note->setWordWrap(true);
    sc->addWidget(note);
    col->addWidget(gvdrawer::srow(QStringLiteral("字幕从哪来"), srcBox));

    // Persona pills, live only while the captions are the AI's.
    const bool ai = ed.aiSource();
    auto *personaBox = new QWidget;
    auto *pc = new QVBoxLayout(personaBox);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->setSpacing(6);
    QList<QWidget *> pills;
    for (const gvdrawer::Option &o : gvdrawer::kPersonas) {
        const QString key = gvdrawer::str(o.value);
        // An empty key means no persona of its own and is stored as nullopt. The comparison below
        // turns nullopt back into an empty string, so that pill shows as chosen when nothing is
        // set.
        const std::optional<QString> k = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
        const bool selected = ai && ed.personaKey.value_or(QString()) == key;
        std::function<void()> tap;
        if (ai)
            tap = [self, k] {
                if (self)
                    self->set([k](GrowthEditor &e) {
                        e.personaKey = k;
                        // personaKey is written directly and not through a setter, so touch() has
                        // to be called along with it.
                        e.touch();
                    });
            };
        auto *pill = new GvPill(gvdrawer::str(o.label), selected, ai, tap);
        pill->setObjectName(QStringLiteral("gvPersona-") + (key.isEmpty() ? QStringLiteral("none") : key));
        pills.append(pill);
    }
    // The hint joins the pills as the last item and wraps with them in a narrow drawer.
    if (!ai) {
        QLabel *off = gvui::label(QStringLiteral("选 AI 后可用"), 11, 400, AT::textDim);
        off->setObjectName(QStringLiteral("gvPersonaOff"));
        pills.append(off);
    }
    pc->addWidget(kit::flowRow(pills, 6, 6));
    if (ai) {
        if (ed.aiStale()) {
            auto *stale = gvui::label(QStringLiteral("换了语言,AI 写的句子要重新生成"), 11, 400, AT::amber, personaBox);
            stale->setObjectName(QStringLiteral("gvAiStale"));
            pc->addWidget(stale);
        }
        auto *aiBtn = new GvButton(ed.aiButtonLabel(), [self] {
            if (self && self->m_in.onAi)
                self->m_in.onAi();
        }, {.busy = m_in.aiBusy, .enabled = !m_in.readOnly && !c.segments.isEmpty(), .height = 34, .primary = true},
                                   personaBox);
        aiBtn->setObjectName(QStringLiteral("gvAiButton"));
        pc->addWidget(aiBtn, 0, Qt::AlignLeft);
        if (m_in.aiBusy)
            pc->addWidget(gvui::label(QStringLiteral("AI 正在写…"), 11, 400, AT::textDim, personaBox));
    }
    col->addWidget(gvdrawer::srow(QStringLiteral("口吻"), personaBox));

    auto *language = new GvSeg(gvdrawer::options(gvdrawer::kLanguages), QVariant(c.language), [self](const QVariant &v) {
        if (!self)
            return;
        // As with the caption source, the setter decides whether new proposals are needed, and its
        // answer is passed on.
        const bool refresh = self->m_in.editor->setLanguage(v.toString());
        self->changed(refresh);
    });
    language->setObjectName(QStringLiteral("gvLanguage"));
    col->addWidget(gvdrawer::srow(QStringLiteral("字幕语言"), gvdrawer::scrolled(language)));

    // Any stored value other than "cut" is shown as "auto", so one of the two segments is chosen
    // whatever the configuration holds.
    auto *transition = new GvSeg(gvdrawer::options(gvdrawer::kTransitions),
                                 QVariant(c.transition == u"cut" ? QStringLiteral("cut") : QStringLiteral("auto")),
                                 [self](const QVariant &v) {
                                     if (self)
                                         self->set([m = v.toString()](GrowthEditor &e) { e.setTransition(m); });
                                 });
    transition->setObjectName(QStringLiteral("gvTransition"));
    col->addWidget(gvdrawer::srow(QStringLiteral("转场"), transition));

    auto *platBox = new QWidget;
    auto *pb = new QHBoxLayout(platBox);
    pb->setContentsMargins(0, 0, 0, 0);
    pb->setSpacing(8);
    auto *platform = new GvSeg(gvdrawer::options(gvdrawer::kPlatforms), QVariant(c.platform), [self](const QVariant &v) {
        if (self)
            self->set([m = v.toString()](GrowthEditor &e) { e.setPlatform(m); });
    });
    platform->setObjectName(QStringLiteral("gvPlatform"));
    pb->addWidget(platform);
    pb->addWidget(gvui::label(QStringLiteral("字幕避开所选平台的按钮区"), 11, 400, AT::textDim, platBox));
    col->addWidget(gvdrawer::srow(QStringLiteral("发到哪"), platBox));

    // The opening and the cover in one line; a click opens their tab.
    auto *line = new gvdrawer::Wash;
    line->setObjectName(QStringLiteral("gvHookSummary"));
    line->setCursor(Qt::PointingHandCursor);
    line->onTap = [self] {
        if (self && self->m_in.onTab)
            self->m_in.onTab(GvDrawerTab::hook);
    };
    auto *lr = new QHBoxLayout(line);
    lr->setContentsMargins(8, 4, 8, 4);
    lr->setSpacing(8);
    QLabel *hookText = c.hook ? gvui::label(c.hook->text(), 13, 600, AT::text, line, 1)
                              : gvui::label(QStringLiteral("还没选开头一句"), 13, 400, AT::textFaint, line, 1);
    hookText->setObjectName(QStringLiteral("gvHookSummaryText"));
    // With an ignored width, a long opening line gives way to the items beside it instead of
    // widening the row.
    hookText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lr->addWidget(hookText, 1);
    if (c.hook)
        lr->addWidget(gvui::label(gvdrawer::hookType(c.hook->type), 11, 400, AT::textDim, line));
    const qsizetype ci = ed.coverIndex();
    QString coverUrl;
    // coverIndex() may give a position with no segment behind it. The url then stays empty and the
    // thumbnails show the image mark.
    if (ci >= 0 && ci < c.segments.size())
        if (const std::optional<GrowthSegInfo> info = ed.infoOf(c.segments[ci].key))
            coverUrl = info->thumbUrl;
    // The same picture in both cover shapes, 40 px high: 22 wide is close to 9:16 (22.5), and 30
    // wide is 3:4.
    lr->addWidget(gvdrawer::thumb(coverUrl, 22, 40, 4, line));
    lr->addWidget(gvdrawer::thumb(coverUrl, 30, 40, 4, line));
    lr->addWidget(gvui::label(QStringLiteral("改 ›"), 12, 400, AT::textMut, line));
    // Presses on the texts and thumbnails have to reach the line itself. The loop runs after the
    // last child is added, since one added later would keep the mouse for itself.
    for (QWidget *child : line->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(gvdrawer::srow(QStringLiteral("开头与封面"), line, 52, true));
    return w;
}

// --- hook tab -------------------------------------------------------------------------------

QWidget *GrowthStyleDrawer::hookTop()
{
    GrowthEditor &ed = *m_in.editor;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(gvLabel(QStringLiteral("开头 3 秒说什么"), w));
    const QList<GrowthHook> candidates = ed.hookCandidates();
    if (candidates.isEmpty())
        col->addWidget(gvui::label(QStringLiteral("数据不够,出不了候选句;自己写一句"), 12, 400, AT::textDim, w));
    QPointer<GrowthStyleDrawer> self(this);
    int i = 0;
    for (const GrowthHook &h : candidates) {
        auto *line = new gvdrawer::Wash(w);
        line->setObjectName(QStringLiteral("gvHookCandidate-") + QString::number(i++));
        line->setCursor(Qt::PointingHandCursor);
        auto *lr = new QHBoxLayout(line);
        lr->setContentsMargins(6, 6, 6, 6);
        lr->setSpacing(8);
        // The whole hook is compared, not just its text, so a line the user typed is not marked as
        // a proposal merely because the words agree.
        const bool selected = ed.config.hook && *ed.config.hook == h;
        auto *radio = new gvdrawer::Radio(selected, line);
        radio->setObjectName(selected ? QStringLiteral("gvRadioOn") : QStringLiteral("gvRadioOff"));
        lr->addWidget(radio);
        auto *text = gvui::label(h.text(), 13, 400, AT::text, line);
        text->setWordWrap(true);
        lr->addWidget(text, 1);
        lr->addWidget(gvdrawer::tag((ed.aiHooks.contains(h) ? QStringLiteral("AI · ") : QString()) + gvdrawer::hookType(h.type), line));
        // Must stay below the last addWidget of the line, for only children that exist by now are
        // made transparent to the mouse.
        for (QWidget *child : line->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The hook is captured by value, because the list it comes from ends with this function.
        line->onTap = [self, h] {
            if (!self)
                return;
            // A proposal replaces the user's own line. clear() sends no textEdited signal, so
            // onCustomEdited() does not run and m_customPrev has to be cleared by hand. Both come
            // before set(), so a rebuild started by the owner already counts an empty field.
            self->m_custom->clear();
            self->m_customPrev.clear();
            self->set([h](GrowthEditor &e) { e.setHook(h); });
        };
        col->addWidget(line);
    }
    return w;
}

void GrowthStyleDrawer::refreshCounter()
{
    // Counts the trimmed text, so a field with nothing but spaces shows no counter at all.
    const qsizetype n = gvdesk::GvText::charLen(text::trim(m_custom->text()));
    m_counter->setText(n == 0 ? QString() : QString::number(n) + QStringLiteral("/") + QString::number(kOwnLine));
}

void GrowthStyleDrawer::onCustomEdited(const QString &now)
{
    // Input beyond 14 characters is refused.
    if (gvdesk::GvText::charLen(now) > kOwnLine) {
        // Puts the caret back where the refused input began. One character typed at position 5
        // moves the caret to 6 and adds 1, giving 5; three pasted there give 8 - 3, again 5. Sizes
        // and caret positions are both in UTF-16 units, whereas the limit above is counted with
        // charLen().
        const int at = m_custom->cursorPosition() - int(now.size() - m_customPrev.size());
        // setText() sends no textEdited signal, so this does not call the handler again. The
        // editor is left alone, as it still holds the previous text.
        m_custom->setText(m_customPrev);
        m_custom->setCursorPosition(std::clamp(at, 0, int(m_customPrev.size())));
        return;
    }
    m_customPrev = now;
    refreshCounter();
    set([now](GrowthEditor &e) { e.setCustomHook(now); });
}

void GrowthStyleDrawer::onCoverEdited()
{
    // setPlainText() sends textChanged just as typing does. The flag marks text set by code, here
    // and in the cover check, so that it is not taken for an edit.
    if (m_coverSetting)
        return;
    const QString now = m_coverText->toPlainText();
    // textChanged can also fire when only the formatting has changed; such a signal must not count
    // as an edit.
    if (now == m_coverPrev)
        return;
    if (gvdesk::GvText::charLen(now) > kCoverChars) {
        m_coverSetting = true;
        m_coverText->setPlainText(m_coverPrev);
        // Replacing the whole text sends the caret to the start, so it is moved to the end for the
        // user to go on typing.
        QTextCursor cur = m_coverText->textCursor();
        cur.movePosition(QTextCursor::End);
        m_coverText->setTextCursor(cur);
        m_coverSetting = false;
        return;
    }
    // Updated before set(), whose callback reaches the owner, so the field's baseline is already
    // right if anything comes back from there.
    m_coverPrev = now;
    // An emptied field gives a list with one empty string, not nullopt. Going back to following
    // the opening line is done by the check box.
    const QStringList lines = now.split(u'\n');
    set([lines](GrowthEditor &e) { e.setCoverLines(lines); });
}

QWidget *GrowthStyleDrawer::coverBlock()
{
    GrowthEditor &ed = *m_in.editor;
    const GrowthConfig &c = ed.config;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    col->addWidget(gvLabel(QStringLiteral("封面"), w));
    const qsizetype ci = ed.coverIndex();
    QString coverUrl;
    if (ci >= 0 && ci < c.segments.size())
        if (const std::optional<GrowthSegInfo> info = ed.infoOf(c.segments[ci].key))
            coverUrl = info->thumbUrl;
    // The cover's own lines win; without them the preview shows the lines of the opening, and with
    // neither it has no text.
    std::optional<QStringList> lines = c.cover.lines;
    if (!lines && c.hook)
        lines = c.hook->lines;
    QList<QWidget *> previews;
    // The widths are picked to give equal heights: 90 at 9:16 and 120 at 3:4 both come to 160.
    const std::pair<const char16_t *, int> ratios[] = {{u"9:16", 90}, {u"3:4", 120}};
    for (const auto &[ratio, width] : ratios) {
        auto *box = new QWidget;
        auto *bc = new QVBoxLayout(box);
        bc->setContentsMargins(0, 0, 0, 0);
        bc->setSpacing(4);
        // Takes up the spare height once both boxes are made equally tall, so frame and caption
        // sit at the bottom.
        bc->addStretch(1);
        GvFrameInput in;
        in.imageUrl = coverUrl;
        in.ratio = gvdrawer::str(ratio);
        in.width = width;
        in.hookLines = lines;
        in.radius = 8;
        auto *frame = new gvdesk::GvFrame(in, box);
        frame->setObjectName(QStringLiteral("gvCoverPreview-") + gvdrawer::str(ratio));
        bc->addWidget(frame, 0, Qt::AlignHCenter);
        bc->addWidget(gvui::label(gvdrawer::str(ratio) == u"9:16" ? QStringLiteral("抖音 · 视频号 9:16") : QStringLiteral("小红书 3:4"),
                                  11, 400, AT::textDim, box),
                      0, Qt::AlignHCenter);
        previews.append(box);
    }
    // Aligned at their bottoms: both boxes as high as the taller one, their content pushed down.
    int tallest = 0;
    for (QWidget *box : std::as_const(previews))
        tallest = std::max(tallest, box->sizeHint().height());
    for (QWidget *box : std::as_const(previews))
        box->setFixedHeight(tallest);
    col->addWidget(kit::flowRow(previews, 12, 8));
    QPointer<GrowthStyleDrawer> self(this);
    // Ticked when the cover has no lines of its own: following is the absence of a value, not a
    // separate setting.
    auto *follow = new GvCheck(QStringLiteral("封面字跟开头一句"), !c.cover.lines.has_value(), [self](bool on) {
        if (!self)
            return;
        GrowthEditor &e = *self->m_in.editor;
        if (on) {
            self->set([](GrowthEditor &m) { m.setCoverLines(std::nullopt); });
            return;
        }
        // Unticking starts the cover's own text from the present opening line, or from nothing if
        // no hook is chosen, so the user edits what was on view.
        const QStringList hookLines = e.config.hook ? e.config.hook->lines : QStringList();
        // The flag keeps onCoverEdited() quiet during the fill; the lines are passed to the editor
        // once, by the set() below.
        self->m_coverSetting = true;
        self->m_coverText->setPlainText(hookLines.join(u'\n'));
        self->m_coverPrev = self->m_coverText->toPlainText();
        self->m_coverSetting = false;
        self->set([hookLines](GrowthEditor &m) { m.setCoverLines(hookLines); });
        // Comes after set(), since rebuild() shows the cover field only when the editor has lines
        // for it. Called here so that the field appears at once, without waiting for the owner.
        self->rebuild();
    }, std::nullopt, w);
    follow->setObjectName(QStringLiteral("gvCoverFollows"));
    col->addWidget(follow);
    return w;
}

QWidget *GrowthStyleDrawer::frameBlock()
{
    GrowthEditor &ed = *m_in.editor;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    // The wording depends on how the frame was found: coverFallback() means no clear picture was
    // picked and the first segment stands in.
    auto *label = gvLabel(ed.coverFallback() ? QStringLiteral("封面用哪一帧(没挑出清楚的,先用第 1 段 · 可以换一张)")
                                             : QStringLiteral("封面用哪一帧(自动挑了最清楚的一张,可以换)"),
                          w);
    label->setObjectName(QStringLiteral("gvCoverFrameLabel"));
    label->setWordWrap(true);
    col->addWidget(label);
    QList<QWidget *> thumbs;
    const qsizetype ci = ed.coverIndex();
    QPointer<GrowthStyleDrawer> self(this);
    for (qsizetype i = 0; i < ed.config.segments.size(); ++i) {
        const QString key = ed.config.segments[i].key;
        // A segment may have no info; it still gets a thumbnail, with the image mark, so positions
        // and tooltips stay in step with the segments.
        const std::optional<GrowthSegInfo> info = ed.infoOf(key);
        auto *t = new gvdrawer::FrameThumb(info ? info->thumbUrl : QString(), i == ci, nullptr);
        // The object name counts from 0 and the tooltip from 1, so "gvCoverFrame-0" is the
        // thumbnail of "第 1 段".
        t->setObjectName(QStringLiteral("gvCoverFrame-") + QString::number(i));
        t->setToolTip(kit::plainToolTip(QStringLiteral("第 ") + QString::number(i + 1) + QStringLiteral(" 段")));
        // Captures the key and not the position, so the tap names the same segment even if the
        // order has changed since the row was built.
        t->onTap = [self, key] {
            if (self)
                self->set([key](GrowthEditor &e) { e.setCoverKey(key); });
        };
        thumbs.append(t);
    }
    col->addWidget(kit::flowRow(thumbs, 6, 6));
    return w;
}
