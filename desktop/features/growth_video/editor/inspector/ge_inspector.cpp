/*
 * Builds the frame that the inspector's panes share, the project pane, and the router that decides
 * which pane is on screen. A session signal asks for a deferred rebuildNow(), which turns the
 * selection into a key and then either refreshes the pane that carries it or has make() construct
 * another. The project pane shows the pattern: its constructor adds a slot once, and refresh()
 * sets the head and pours new content into the slot through fill(). Edits go the other way, from
 * the controls to the controller, whose signals lead back to rebuildNow().
 */
#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/inspector/ge_clip_pane.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/inspector/ge_element_panes.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

// --- pane frame ----------------------------------------------------------------

GeInspectorPane::GeInspectorPane(QString key, DeskGrowthEditorController *controller, QWidget *parent)
    : QWidget(parent), m_c(controller), m_key(std::move(key))
{
    setObjectName(QStringLiteral("geInspectorPane"));
    setProperty("paneKey", m_key);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_head = kit::holder();
    v->addWidget(m_head);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("geInspectorScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(16, 4, 16, 24);
    m_list->setSpacing(0);
    // This stretch takes up the spare height and keeps the slots packed at the top; addSlot()
    // relies on it being the last item.
    m_list->addStretch(1);
    m_scroll->setWidget(list);
    list->setAutoFillBackground(false); // after setWidget, which turns it on
    v->addWidget(m_scroll, 1);
}

void GeInspectorPane::setHead(const QString &title, const std::optional<QString> &sub, bool close)
{
    // has_value() is stored beside the text because a missing sub-line and an empty one would
    // otherwise compare equal. m_headLook has no value before the first call, so that call always
    // builds.
    const QVariantList look{AT::epoch(), title, sub.has_value(), sub.value_or(QString()), close};
    if (m_headLook == look)
        return;
    m_headLook = look;
    if (title.isEmpty()) {
        kit::setContent(m_head, nullptr);
        return;
    }
    // Across the whole panel, as every panel head: only the rows below are padded.
    kit::setContent(m_head, gePanelHead(title, sub, close ? geCloseBtn(m_c) : nullptr));
}

QWidget *GeInspectorPane::addSlot(const QString &name)
{
    QWidget *slot = kit::holder();
    slot->setObjectName(name);
    // Inserts ahead of the closing stretch: with two slots present the count is 3, so the third
    // goes in at index 2, after both.
    m_list->insertWidget(m_list->count() - 1, slot);
    return slot;
}

// findChildren() searches the whole subtree, but neither it nor isAncestorOf() counts the widget
// itself, so pass the holder around a control and not the bare control.
bool GeInspectorPane::inUse(const QWidget *widget)
{
    if (!widget)
        return false;
    for (const GeSlider *s : widget->findChildren<GeSlider *>())
        if (s->dragging())
            return true;
    const QWidget *focus = QApplication::focusWidget();
    // Only text inputs count: a focused button must not hold back the refresh that follows its own
    // click.
    if (focus && widget->isAncestorOf(focus) &&
        (qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus) ||
         qobject_cast<const QTextEdit *>(focus)))
        return true;
    return false;
}

void GeInspectorPane::fill(QWidget *slot, const std::function<QWidget *()> &build)
{
    if (inUse(slot))
        return;
    kit::setContent(slot, build());
}

void GeInspectorPane::fill(QWidget *slot, const QVariantList &look, const std::function<QWidget *()> &build)
{
    if (inUse(slot)) {
        // Without this a slot could stay stale: filled from look A, skipped during a drag while
        // the values were B, then asked for A again, it would match the old entry and keep what
        // the drag left in it.
        m_looks.remove(slot);
        return;
    }
    // The theme's epoch too: a palette change makes every part again.
    QVariantList full = look;
    full.prepend(AT::epoch());
    if (const auto it = m_looks.constFind(slot); it != m_looks.cend() && *it == full)
        return;
    kit::setContent(slot, build());
    m_looks.insert(slot, std::move(full));
}

// Does not ask inUse(), so a field being typed in goes too. Were the look kept, a later fill()
// with the same values would find a match and leave the slot blank.
void GeInspectorPane::clear(QWidget *slot)
{
    m_looks.remove(slot);
    kit::setContent(slot, nullptr);
}

// Adding a part to the layout makes the column its parent, so the parts are deleted with it.
// Skipping nulls lets a caller list an optional part without testing it first.
QWidget *geColumn(const QList<QWidget *> &parts)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (QWidget *p : parts)
        if (p)
            v->addWidget(p);
    return w;
}

// Plain format is forced because QLabel by default detects rich text: a wording such as
// "<b>hi</b>" would lose its tags and turn bold.
QLabel *gePlain(const QString &text, const TextStyle &style, const QColor &color)
{
    QLabel *l = kit::text(text, style.font, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Clearing the selection makes wantedKey() answer "project", which is how this button closes an
// element pane. The controller is held weakly, so a tap after it is gone does nothing.
QWidget *geCloseBtn(DeskGrowthEditorController *controller)
{
    QPointer<DeskGrowthEditorController> c = controller;
    auto *b = new GeIconBtn(Glyphs::codePoint(Glyph::close), {.tooltip = QStringLiteral("取消选中(Esc)"), .onTap = [c] {
        if (c)
            c->select(std::nullopt);
    }, .box = 26, .icon = 14});
    b->setObjectName(QStringLiteral("gePaneClose"));
    return b;
}

// --- project pane --------------------------------------------------------------

namespace {

// One style for measuring and for drawing: keyColumnWidth() would reserve the wrong width if
// keyRow() used another font.
TextStyle keyStyle()
{
    return AT::monoStyle(AT::textMut, 11, 500); // monospaced figures line up
}

// The key column: 92 px, wider where a key written out in full ("Ctrl+Shift+Z") needs more.
int keyColumnWidth(const QList<std::pair<QString, QString>> &keys)
{
    const QFontMetricsF fm(keyStyle().font);
    qreal widest = 0;
    for (const auto &[k, m] : keys)
        widest = std::max(widest, fm.horizontalAdvance(k));
    // Rounds up and leaves 8 px before the meaning: a widest key of 101.3 px gives 102 + 8 = 110,
    // while one of 60 px gives 68 and falls back to 92.
    return std::max(92, int(std::ceil(widest)) + 8);
}

QWidget *keyRow(const QString &key, const QString &meaning, int keyWidth)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 3, 0, 3);
    h->setSpacing(0);
    QLabel *k = gePlain(key, keyStyle(), AT::textMut);
    k->setFixedWidth(keyWidth);
    h->addWidget(k);
    QFont f = AT::baseFont();
    f.setPixelSize(12);
    QLabel *m = kit::text(meaning, f, AT::textDim);
    m->setTextFormat(Qt::PlainText);
    m->setWordWrap(true);
    h->addWidget(m, 1);
    return row;
}

} // namespace

GeProjectPane::GeProjectPane(DeskGrowthEditorController *controller, QWidget *parent)
    : GeInspectorPane(QStringLiteral("project"), controller, parent)
{
    // The slot has to exist before refresh() fills it.
    m_body = addSlot(QStringLiteral("geProjectBody"));
    refresh();
}

void GeProjectPane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    const GvDoc &doc = c->doc();
    // The total is in milliseconds and goes to the nearest second: 12400 shows as 12, 12500 as 13.
    const qint64 seconds = qint64(std::llround(double(c->timeline().total) / 1000.0));
    setHead(QStringLiteral("项目"), QString::number(seconds) + QStringLiteral(" 秒 · ") +
                                        QString::number(doc.clips.size()) + QStringLiteral(" 段"));
    // fill() runs this lambda before it returns, so it may borrow doc by reference. The callbacks
    // made inside live on with their widgets, so they hold the guarded pointer g instead.
    fill(m_body, [c, &doc]() -> QWidget * {
        const bool ro = c->readOnly();
        QPointer<DeskGrowthEditorController> g = c;
        auto *body = new QWidget;
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);

        v->addWidget(geSection(QStringLiteral("比例")));
        // Stays empty for a read-only film: the control still shows the ratio but has nothing to
        // call.
        std::function<void(const QVariant &)> onRatio;
        if (!ro)
            onRatio = [g](const QVariant &value) {
                if (g)
                    g->setRatio(value.toString());
            };
        // Any ratio other than "1:1" is shown as 9:16, so one of the two options is lit whatever
        // the document holds.
        auto *ratio = new GvSeg({{QStringLiteral("9:16"), QStringLiteral("9:16 竖屏")}, {QStringLiteral("1:1"), QStringLiteral("1:1 方形")}},
                                doc.ratio == u"1:1" ? QStringLiteral("1:1") : QStringLiteral("9:16"), onRatio);
        ratio->setObjectName(QStringLiteral("geProjectRatio"));
        v->addWidget(ratio);

        v->addWidget(geSection(QStringLiteral("发到哪(字幕避开平台按钮)")));
        QList<QWidget *> platforms;
        const QList<std::pair<QString, QString>> platformList{{QStringLiteral("douyin"), QStringLiteral("抖音")},
                                                              {QStringLiteral("xhs"), QStringLiteral("小红书")},
                                                              {QStringLiteral("channels"), QStringLiteral("视频号")},
                                                              {QStringLiteral("none"), QStringLiteral("不限")}};
        for (const auto &[key, label] : platformList) {
            std::function<void()> tap;
            if (!ro)
                tap = [g, key = key] {
                    if (g)
                        g->setPlatform(key);
                };
            auto *chip = new GvChip(label, doc.style.platform == key, tap);
            chip->setObjectName(QStringLiteral("gePlatform-") + key);
            chip->setProperty("selected", doc.style.platform == key);
            platforms.append(chip);
        }
        v->addWidget(geWrap(platforms));

        v->addWidget(geSection(QStringLiteral("转场")));
        const QString mode = c->transitionMode();
        QList<QWidget *> modes;
        const auto modeChip = [&](const QString &key, const QString &label) {
            std::function<void()> tap;
            if (!ro)
                tap = [g, key] {
                    if (g)
                        g->setTransitionMode(key);
                };
            auto *chip = new GvChip(label, mode == key, tap);
            chip->setObjectName(QStringLiteral("geTransitionMode-") + key);
            chip->setProperty("selected", mode == key);
            modes.append(chip);
        };
        modeChip(QStringLiteral("auto"), QStringLiteral("跟风格(推荐)"));
        modeChip(QStringLiteral("cut"), QStringLiteral("全片硬切"));
        // Mixed is a state and not a choice: its chip appears only in that mode and has no tap,
        // while the two chips before it set one mode.
        if (mode == u"mixed") {
            auto *chip = new GvChip(QStringLiteral("各段自己设"), true, {});
            chip->setObjectName(QStringLiteral("geTransitionMode-mixed"));
            chip->setProperty("selected", true);
            modes.append(chip);
        }
        v->addWidget(geWrap(modes));
        v->addSpacing(6);
        v->addWidget(geNote(QStringLiteral("单独改某两段之间的转场:点时间线上两段之间的小方块。")));

        v->addWidget(geSection(QStringLiteral("AI 生成标识")));
        v->addWidget(geNote(QStringLiteral("用了 AI 字幕、配音或 AI 配乐,成片开头会标「AI 生成」;这是平台要求,出片时统一加上。预览里的角标就是成片里的位置。")));

        v->addWidget(geSection(QStringLiteral("快捷键")));
        const QList<std::pair<QString, QString>> keys{
            {QStringLiteral("空格"), QStringLiteral("播放 / 暂停")},
            {QStringLiteral("← →"), QStringLiteral("前后 0.1 秒(按住 Shift 1 秒)")},
            {QStringLiteral("Home / End"), QStringLiteral("到开头 / 结尾")},
            {QStringLiteral("S"), QStringLiteral("在播放头处分割")},
            {shortcutTableText(QStringLiteral("D")), QStringLiteral("复制选中的段")},
            {QStringLiteral("Delete"), QStringLiteral("删除选中的")},
            {shortcutTableText(QStringLiteral("Z")) + QStringLiteral(" / ") + shortcutTableText(QStringLiteral("Shift+Z")), QStringLiteral("撤销 / 重做")},
            {shortcutTableText(QStringLiteral("E")), QStringLiteral("导出")},
            {QStringLiteral("F"), QStringLiteral("全屏预览")},
            {QStringLiteral("Esc"), QStringLiteral("取消选中")},
        };
        const int keyWidth = keyColumnWidth(keys);
        for (const auto &[k, m] : keys)
            v->addWidget(keyRow(k, m, keyWidth));
        return body;
    });
}

// --- router --------------------------------------------------------------------

GeInspector::GeInspector(DeskGrowthEditorController *controller, GeEditText editText,
                         std::function<void(GeDeskTab)> goTab, QWidget *parent)
    : QWidget(parent), m_c(controller), m_editText(std::move(editText)), m_goTab(std::move(goTab))
{
    setObjectName(QStringLiteral("geInspectorRouter"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_holder = kit::holder();
    v->addWidget(m_holder);
    // AI writing too: a text's "换个说法" waits while a line or the whole film is being written.
    for (auto signal : {&GvEditSession::revChanged, &GvEditSession::selChanged, &GvEditSession::panelChanged,
                        &GvEditSession::aiWritingChanged})
        connect(controller, signal, this, [this] { m_next.request(); });
    // Runs directly and not through m_next, so a pane is there when the constructor ends, provided
    // the controller has an editor.
    rebuildNow();
}

GeInspectorPane *GeInspector::pane() const
{
    return m_holder->findChild<GeInspectorPane *>(QString(), Qt::FindDirectChildrenOnly);
}

// The prefixes are a contract with make(), which cuts them off by length, so change both together.
// The id follows unchanged: for the text "a-b" the key is "text-a-b", and mid(5) gives "a-b" back.
QString GeInspector::wantedKey() const
{
    if (!m_c || !m_c->sel())
        return QStringLiteral("project");
    const GeSel &s = *m_c->sel();
    switch (s.kind) {
    case GeSelKind::clip:
        return QStringLiteral("clip-") + s.id;
    case GeSelKind::text:
        return QStringLiteral("text-") + s.id;
    case GeSelKind::sticker:
        return QStringLiteral("sticker-") + s.id;
    case GeSelKind::voice:
        return QStringLiteral("voice-") + s.id;
    case GeSelKind::music:
        return QStringLiteral("music");
    case GeSelKind::hook:
        return QStringLiteral("hook");
    case GeSelKind::endCard:
        return QStringLiteral("endCard");
    }
    return QStringLiteral("project");
}

void GeInspector::rebuildNow()
{
    if (!m_c || !m_c->editor())
        return;
    ++m_builds;
    const QString key = wantedKey();
    // The same key means the same element, so a refresh is enough and the pane keeps its scroll
    // area and slots. Two clips have different keys, so moving between them builds a new
    // GeClipPane.
    if (GeInspectorPane *now = pane(); now && now->key() == key) {
        now->refresh();
        return;
    }
    kit::setContent(m_holder, make(key));
}

// The pane is returned without a parent, and rebuildNow() hands it straight to setContent(). A key
// that matches no test gets the project pane.
GeInspectorPane *GeInspector::make(const QString &key)
{
    DeskGrowthEditorController *c = m_c;
    if (key.startsWith(u"clip-"))
        return new GeClipPane(c, key.mid(5));
    if (key.startsWith(u"text-"))
        return new GeTextPane(c, key.mid(5), m_editText);
    if (key.startsWith(u"sticker-"))
        return new GeStickerPane(c, key.mid(8));
    if (key.startsWith(u"voice-"))
        return new GeVoicePane(c, key.mid(6), m_goTab);
    if (key == u"music")
        return new GeMusicPane(c, m_goTab);
    if (key == u"hook")
        return new GeHookPane(c);
    if (key == u"endCard")
        return new GeEndCardPane(c);
    return new GeProjectPane(c);
}
