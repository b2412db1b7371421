/*
 * Builds the chrome of the growth editor: a top bar, a rail of side tabs and the panel that holds
 * one tab's content. The top bar is drawn from a snapshot of the controller's state; three session
 * signals lead to one slot, which takes a new snapshot, compares it with the last one and touches
 * just the parts that differ. The rail and the panel keep no link to later state: what they show
 * is fixed when they are built, so their owner builds new ones after a change. Tap handlers hold
 * the controller through a QPointer and do nothing once it is gone.
 */
#include "desktop/features/growth_video/editor/ge_bars.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/cover/ge_cover_dialog.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/inspector/ge_text_editor.h"
#include "desktop/features/growth_video/editor/tabs/ge_audio_tab.h"
#include "desktop/features/growth_video/editor/tabs/ge_data_tab.h"
#include "desktop/features/growth_video/editor/tabs/ge_hook_end_tab.h"
#include "desktop/features/growth_video/editor/tabs/ge_style_tab.h"
#include "desktop/features/growth_video/editor/tabs/ge_text_tab.h"
#include "desktop/features/growth_video/editor/tabs/ge_voice_tab.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/export/gv_draft_store.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The return after the switch covers a value outside the enum. The switch has no default, so a
// compiler that warns on unhandled enum values will point here when a tab is added.
char32_t geTabGlyph(GeDeskTab tab)
{
    switch (tab) {
    case GeDeskTab::text:
        return geglyph::kTabText;
    case GeDeskTab::audio:
        return geglyph::kMusic;
    case GeDeskTab::voice:
        return geglyph::kTabVoice;
    case GeDeskTab::style:
        return geglyph::kTabStyle;
    case GeDeskTab::data:
        return geglyph::kData;
    case GeDeskTab::hookEnd:
        return geglyph::kTabHookEnd;
    case GeDeskTab::cover:
        return geglyph::kPicture;
    }
    return geglyph::kTabText;
}

// One tab of the rail: icon over label on a rounded wash.
class GeRailTab : public GvPressable {
public:
    // `current` already means "selected and panel open" here, as GeTabRail combines the two. That
    // is why the tooltip of a current tab offers to collapse the panel while the others just give
    // their name.
    GeRailTab(GeDeskTab tab, bool current, bool marked) : m_tab(tab), m_current(current)
    {
        setObjectName(QStringLiteral("geRailTab_") + geDeskTabName(tab));
        setFixedSize(64, 56);
        setCursor(Qt::PointingHandCursor);
        const QString label = geDeskTabLabel(tab);
        geTooltip(this, current ? QString(QStringLiteral("收起「") + label + u'」') : label, 600);
        if (marked) {
            QWidget *dot = gvDot(this);
            dot->setObjectName(QStringLiteral("geRailMark"));
            // Placed against the wash box painted below, not the widget: the box ends at x = 58
            // (64 - 6), and the dot's right edge stays 8 px inside that, at x = 50. Its top is 7
            // px below the box's top, at y = 9. Change these numbers together with `box` in
            // paintEvent.
            dot->move(64 - 6 - 8 - dot->sizeHint().width(), 2 + 7);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(6, 2, 52, 52);
        p.setPen(Qt::NoPen);
        if (m_current) {
            p.setBrush(AT::selectWash);
            p.drawRoundedRect(box, 8, 8);
        } else if (hoverLevel() > 0) {
            // The hover wash fades with the hover level: at 0.5 it has half the alpha of whiteA05.
            // A current tab skips this branch, so hovering doesn't change its wash.
            p.setBrush(kit::withAlpha(AT::whiteA05, AT::whiteA05.alphaF() * hoverLevel()));
            p.drawRoundedRect(box, 8, 8);
        }
        // The 18 px icon, 3 px, the label's line: one column centred in the box.
        const TextStyle micro = AT::micro(m_current ? AT::text : AT::textDim, m_current ? 600 : 500);
        const qreal line = QFontMetricsF(micro.font).height();
        // The label's height depends on the font, so the column is centred from the measured line.
        // With a 14 px line the column is 35 px, which leaves 17 px of the 52 px box: the icon
        // starts at 2 + 8.5 = 10.5 and the label at 31.5.
        const qreal top = box.top() + (box.height() - (18 + 3 + line)) / 2;
        p.setFont(Glyphs::font(18));
        p.setPen(m_current ? AT::text : AT::textMut);
        p.drawText(QRectF(box.left(), top, box.width(), 18), Qt::AlignCenter, Glyphs::text(geTabGlyph(m_tab)));
        p.setFont(micro.font);
        p.setPen(micro.color);
        p.drawText(QRectF(box.left(), top + 18 + 3, box.width(), line), Qt::AlignCenter, geDeskTabLabel(m_tab));
    }

private:
    GeDeskTab m_tab;
    bool m_current;
};

} // namespace

// --- top bar -------------------------------------------------------------------

GeTopBar::GeTopBar(DeskGrowthEditorController *controller, std::function<void()> onDrafts, QWidget *parent)
    : QWidget(parent), m_c(controller), m_onDrafts(std::move(onDrafts))
{
    setObjectName(QStringLiteral("geTopBar"));
    setFixedHeight(52);
    // build() casts layout() back to QVBoxLayout and adds the row to it, so this layout has to be
    // installed before build() runs.
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The three signals may fire often and overlap in what they change. They can share one slot
    // because follow() compares the whole look and returns early when nothing shown has changed.
    connect(controller, &GvEditSession::revChanged, this, &GeTopBar::follow);
    connect(controller, &GvEditSession::saveStatusChanged, this, &GeTopBar::follow);
    connect(controller, &GvEditSession::exportStateChanged, this, &GeTopBar::follow);
    if (m_c)
        build(lookNow());
}

// Reads the controller without a check, so callers test m_c first, as the constructor and follow()
// do. A new thing for the bar to show needs a field in Look, its value here and a branch in
// follow(); without the branch the new look is stored but never drawn.
GeTopBar::Look GeTopBar::lookNow() const
{
    DeskGrowthEditorController *c = m_c;
    return {.title = c->title(),
            .subtitle = c->subtitle(),
            .error = c->saveStatus() == GvSaveStatus::error,
            .undo = c->canUndo(),
            .redo = c->canRedo(),
            .busy = c->exporting(),
            .readOnly = c->readOnly()};
}

// The tooltip and the handler are fixed when the button is made, so a change of `can` calls for a
// new button instead of an update. With nothing to undo the handler is an empty function, and the
// tooltip says so in place of the shortcut.
QWidget *GeTopBar::undoButton(bool can) const
{
    QPointer<DeskGrowthEditorController> guard = m_c;
    auto *b = new GeIconBtn(geglyph::kUndo, {.tooltip = can ? QStringLiteral("撤销(%1)").arg(shortcutText(QStringLiteral("Z"))) : QStringLiteral("没有可撤销的"),
                                     .onTap = can ? std::function<void()>([guard] {
                                         if (guard)
                                             guard->undo();
                                     })
                                                  : std::function<void()>(),
                                     .box = 32, .icon = 17});
    b->setObjectName(QStringLiteral("geUndo"));
    return b;
}

// The mirror of undoButton(): one undo can change both flags, and follow() then replaces both
// buttons in the same pass.
QWidget *GeTopBar::redoButton(bool can) const
{
    QPointer<DeskGrowthEditorController> guard = m_c;
    auto *b = new GeIconBtn(geglyph::kRedo, {.tooltip = can ? QStringLiteral("重做(%1)").arg(shortcutText(QStringLiteral("Shift+Z"))) : QStringLiteral("没有可重做的"),
                                     .onTap = can ? std::function<void()>([guard] {
                                         if (guard)
                                             guard->redo();
                                     })
                                                  : std::function<void()>(),
                                     .box = 32, .icon = 17});
    b->setObjectName(QStringLiteral("geRedo"));
    return b;
}

QWidget *GeTopBar::exportButton(const Look &look) const
{
    QPointer<DeskGrowthEditorController> guard = m_c;
    // openExport() is a coroutine and a tap has nobody to await it, so it is detached. `busy`
    // follows the running export and `enabled` the account's right to edit; follow() makes a new
    // button when either changes.
    auto *b = new GvButton(QStringLiteral("导出"), [guard] {
        if (guard)
            async::detach(guard->openExport());
    }, {.busy = look.busy, .enabled = !look.readOnly, .height = 34, .icon = Glyphs::text(geglyph::kExport), .primary = true});
    b->setObjectName(QStringLiteral("geExport"));
    // The button's hint leaves 3 px too little for its icon's slot: the label would be cut.
    b->setMinimumWidth(b->sizeHint().width() + 4);
    // The reason for a disabled button is told here: a read-only account sees the same text that
    // the controller shows when it blocks an action.
    geTooltip(b, look.readOnly ? kGeReadOnly : QStringLiteral("导出成片(%1)").arg(shortcutText(QStringLiteral("E"))), 500);
    return b;
}

// Runs once, from the constructor, and creates the widgets that follow() and replace() use later.
// If the controller was null at construction this never ran and those pointers stay null; follow()
// returns on the same null controller before it reaches them.
void GeTopBar::build(const Look &look)
{
    ++m_builds;
    m_look = look;
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(0);
    QPointer<DeskGrowthEditorController> guard = m_c;
    // Going back is a request: the controller's requestLeave() coroutine decides whether the
    // editor closes, so this handler doesn't close anything itself.
    auto *back = new GeIconBtn(Glyphs::codePoint(Glyph::arrowLeft), {.tooltip = QStringLiteral("返回(改动会先存好)"), .onTap = [guard] {
                                            if (guard)
                                                async::detach(guard->requestLeave());
                                        },
                                        .box = 32, .icon = 18});
    back->setObjectName(QStringLiteral("geBack"));
    h->addWidget(back);
    h->addSpacing(8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    // Both lines are cut with an ellipsis at the column's width.
    const TextStyle title = AT::title(AT::text), caption = AT::caption(look.error ? AT::rose : AT::textDim);
    m_title = new ElidedText(look.title, title.size(), title.font.weight(), title.color);
    m_title->setFont(title.font);
    m_title->setObjectName(QStringLiteral("geTitle"));
    m_sub = new ElidedText(look.subtitle, caption.size(), caption.font.weight(), caption.color);
    m_sub->setFont(caption.font);
    m_sub->setObjectName(QStringLiteral("geSubtitle"));
    // The stretches above and below keep the two lines together in the middle of the 52 px bar.
    // The stretch factor of 1 given to this column below makes it take the spare width, which
    // pushes the buttons to the right edge.
    titles->addStretch(1);
    titles->addWidget(m_title);
    titles->addWidget(m_sub);
    titles->addStretch(1);
    h->addLayout(titles, 1);
    auto *drafts = new GeIconBtn(geglyph::kDrafts, {.tooltip = QStringLiteral("草稿"), .onTap = m_onDrafts, .box = 32, .icon = 17});
    drafts->setObjectName(QStringLiteral("geDraftsBtn"));
    h->addWidget(drafts);
    h->addSpacing(2);
    m_undo = undoButton(look.undo);
    h->addWidget(m_undo);
    m_redo = redoButton(look.redo);
    h->addWidget(m_redo);
    h->addSpacing(10);
    m_export = exportButton(look);
    h->addWidget(m_export);
    m_row = row;
    static_cast<QVBoxLayout *>(layout())->addWidget(row);
    row->show();
}

// Swaps one button in place, so its neighbours and the spacing stay as they are. `slot` is a
// reference to the member (m_undo, m_redo or m_export) and points to the new button afterwards.
void GeTopBar::replace(QWidget *&slot, QWidget *next)
{
    ++m_builds;
    // replaceWidget() hands back the layout item of the old widget, which the caller owns, so it
    // is deleted here. The old button itself is not deleted by this.
    delete m_row->layout()->replaceWidget(slot, next);
    // The old button may be the one being tapped: its handler calls undo(), and a revision signal
    // sent from there arrives here while the handler is still on the stack. It therefore goes to
    // kit::retire instead of a plain delete.
    kit::retire(std::exchange(slot, next));
    // A child added to a parent that is already visible stays hidden until it is shown, so this
    // avoids a gap in the bar.
    next->show();
}

void GeTopBar::follow()
{
    if (!m_c)
        return;
    const Look look = lookNow();
    if (look == m_look)
        return;
    // The new look is stored before any widget is touched; `was` keeps the old one for the
    // comparisons. After a first edit, for example, undo goes from false to true: the undo button
    // is replaced, builds() rises from 1 to 2, and the redo and export buttons stay.
    const Look was = std::exchange(m_look, look);
    if (look.title != was.title)
        m_title->setText(look.title);
    if (look.subtitle != was.subtitle)
        m_sub->setText(look.subtitle);
    if (look.error != was.error)
        kit::setColor(m_sub, look.error ? AT::rose : AT::textDim);
    if (look.undo != was.undo)
        replace(m_undo, undoButton(look.undo));
    if (look.redo != was.redo)
        replace(m_redo, redoButton(look.redo));
    if (look.busy != was.busy || look.readOnly != was.readOnly)
        replace(m_export, exportButton(look));
}

void GeTopBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::panel);
    p.fillRect(QRect(0, height() - 1, width(), 1), AT::hairline);
}

// --- rail ----------------------------------------------------------------------

GeTabRail::GeTabRail(GeDeskTab current, bool open, std::function<void(GeDeskTab)> onTab, QSet<GeDeskTab> marked,
                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("geTabRail"));
    setFixedWidth(64);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 8, 1, 0);
    v->setSpacing(0);
    for (GeDeskTab tab : geDeskTabs()) {
        // With the panel closed no tab counts as current, even though `current` still names one.
        auto *t = new GeRailTab(tab, open && tab == current, marked.contains(tab));
        // The current tab reports its tap like the others; whether that collapses the panel is up
        // to the receiver of onTab.
        t->onTap = [onTab, tab] { onTab(tab); };
        v->addWidget(t);
    }
    v->addStretch(1);
}

void GeTabRail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(width() - 1, 0, 1, height()), AT::hairline);
}

// --- panel ---------------------------------------------------------------------

QWidget *geTabPanel(DeskGrowthEditorController *controller, GeDeskTab tab, std::function<void()> onClose)
{
    // The panel is returned without a parent, so the caller has to place or own it. The controller
    // must not be null, because the text tab asks it for readOnly() at once.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("geTabPanel"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *trailing = new QWidget;
    auto *th = new QHBoxLayout(trailing);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(0);
    if (tab == GeDeskTab::text) {
        QPointer<DeskGrowthEditorController> c = controller;
        // Left empty for a read-only account, and geLink() then draws the link faint and inert.
        std::function<void()> add;
        if (!controller->readOnly())
            add = [c] {
                if (c)
                    c->addFreeText();
            };
        QWidget *link = geLink(QStringLiteral("新建文字"), add, AT::text, Glyphs::codePoint(Glyph::plus));
        link->setObjectName(QStringLiteral("geNewText"));
        th->addWidget(link);
        th->addSpacing(6);
    }
    auto *close = new GeIconBtn(geglyph::kCollapse, {.tooltip = QStringLiteral("收起面板"), .onTap = std::move(onClose), .box = 26, .icon = 14});
    close->setObjectName(QStringLiteral("geTabClose"));
    th->addWidget(close);
    v->addWidget(gePanelHead(geDeskTabLabel(tab), std::nullopt, trailing));
    // The tab's own content, new on every switch; each tab's screen fills it.
    QWidget *content = nullptr;
    switch (tab) {
    case GeDeskTab::text: {
        // The desk's text editor; a read-only account opens nothing.
        GeTextEditOpener onEdit;
        if (!controller->readOnly()) {
            QPointer<QWidget> context = panel;
            QPointer<DeskGrowthEditorController> c = controller;
            // The tab passes the text id first, showGeTextEditor() takes the clip id first. Both
            // are optional strings, so the compiler would accept them swapped. The panel and the
            // controller are both checked, since either may be gone by the time the tab calls
            // this.
            onEdit = [context, c](std::optional<QString> textId, std::optional<QString> clipId) {
                if (context && c)
                    async::detach(showGeTextEditor(context, c, clipId, textId));
            };
        }
        content = new GeTextTab(controller, onEdit);
        break;
    }
    case GeDeskTab::audio:
        content = new GeAudioTab(controller);
        break;
    case GeDeskTab::voice:
        content = new GeVoiceTab(controller);
        break;
    case GeDeskTab::style:
        content = new GeStyleTab(controller);
        break;
    case GeDeskTab::data:
        content = new GeDataTab(controller);
        break;
    case GeDeskTab::hookEnd:
        content = new GeHookEndTab(controller);
        break;
    case GeDeskTab::cover:
        content = new GeCoverTab(controller, [c = QPointer<DeskGrowthEditorController>(controller)] { geEditCover(c); });
        break;
    default:
        // An empty widget for a value outside the known tabs, because `content` is used below
        // without a null check.
        content = new QWidget;
        break;
    }
    // The name changes with the tab, for example "ge-tab-" followed by the tab's name, so the open
    // tab can be found by object name.
    content->setObjectName(QStringLiteral("ge-tab-") + geDeskTabName(tab));
    v->addWidget(content, 1);
    return panel;
}
