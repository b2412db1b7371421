/*
 * Turns the session's state into the timeline's button bar, the caption hint over the preview and
 * the box that stacks bar and timeline. Revision and selection signals lead into a rebuild, which
 * boils what the widgets show down to a few values and replaces widgets only when those differ.
 * The split button also follows the player's position, so it has its own slot and its own key
 * inside the row. Taps go back to the controller or the timeline through guarded pointers, and the
 * edits they make return as new signals. The timeline has to exist before the bar, which keeps the
 * pointer it is given at construction.
 */
#include "desktop/features/growth_video/editor/timeline/ge_timeline_bar.h"

#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/player/gv_player.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// An empty onTap is how callers ask for a disabled button; onDisabledTap then answers a tap on it,
// if one is given.
GeIconBtn *geBarIcon(const QString &name, char32_t glyph, QString tooltip, std::function<void()> onTap,
                     std::function<void()> onDisabledTap = {}, bool danger = false)
{
    auto *b = new GeIconBtn(glyph, {.tooltip = std::move(tooltip),
                                    .onTap = std::move(onTap),
                                    .onDisabledTap = std::move(onDisabledTap),
                                    .danger = danger,
                                    .bordered = false,
                                    .box = 30,
                                    .icon = 16});
    b->setObjectName(name);
    return b;
}

} // namespace

void geDeleteSelection(DeskGrowthEditorController *c)
{
    if (!c || !c->sel())
        return;
    // A copy, because the calls below may change the selection while its id is still being used.
    const GeSel s = *c->sel();
    switch (s.kind) {
    case GeSelKind::clip:
        // The one removal by selection that passes neither an id nor a flag: the controller works
        // out the clip from its own selection.
        c->deleteClip();
        break;
    case GeSelKind::text:
        c->removeText(s.id);
        break;
    case GeSelKind::sticker:
        c->setStickerOn(s.id, false);
        break;
    case GeSelKind::hook:
        c->removeHook();
        break;
    case GeSelKind::music:
        c->noMusic();
        break;
    case GeSelKind::endCard:
        c->setEndCardOn(false);
        break;
    // Matches canDelete in the bar's rebuild, which gives the delete button no action for this
    // kind.
    case GeSelKind::voice:
        break;
    }
}

// --- the timeline bar -----------------------------------------------------------------

GeTimelineBar::GeTimelineBar(DeskGrowthEditorController *controller, QPointer<GeDeskTimeline> timeline, QWidget *parent)
    : QWidget(parent), m_c(controller), m_timeline(std::move(timeline))
{
    setObjectName(QStringLiteral("geTimelineBar"));
    setFixedHeight(kHeight);
    auto *h = new QHBoxLayout(this);
    // The 1 px bottom margin keeps the row off the hairline that paintEvent draws there: of the 38
    // px height the row gets 37 and the line sits at y = 37.
    h->setContentsMargins(0, 0, 0, 1);
    h->setSpacing(0);
    if (m_c) {
        connect(m_c, &GvEditSession::revChanged, this, &GeTimelineBar::rebuild);
        connect(m_c, &GvEditSession::selChanged, this, &GeTimelineBar::rebuild);
    }
    rebuild();
}

void GeTimelineBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::panel);
    p.fillRect(QRect(0, height() - 1, width(), 1), AT::hairline);
}

// Moves the position signal from the old player to the current one. It runs from rebuild, so a
// replaced player is picked up at the next revision or selection change.
void GeTimelineBar::watchPlayer()
{
    GvPlayer *player = m_c ? m_c->player() : nullptr;
    // Without this return each rebuild would connect the same player again, and rebuildSplit would
    // run several times per position change.
    if (player == m_player.data())
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player)
        connect(player, &GvPlayer::msChanged, this, &GeTimelineBar::rebuildSplit);
}

// Runs on each position change of the player, so it has to be cheap when nothing visible changes:
// it works out the button's face, compares it with the kept key and stops there if they match.
void GeTimelineBar::rebuildSplit()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !m_splitSlot)
        return;
    const bool ro = c->readOnly();
    const bool limit = c->atClipLimit();
    const bool enabled = !ro && !limit && c->splitAt().has_value();
    // The clip limit takes the tooltip even for a read-only account. The number is part of the key
    // below, so a changed maximum also builds the button again.
    const QString tooltip = limit ? QStringLiteral("已到 ") + QString::number(c->maxClips()) + QStringLiteral(" 段上限")
                                  : QStringLiteral("在播放头处分割(S)");
    // The split point moves with the playhead: the button is built again only when its face changes.
    const QString key = QString::number(enabled) + QString::number(limit) + tooltip;
    if (key == m_splitKey)
        return;
    m_splitKey = key;
    ++m_splitBuilds;
    QPointer<DeskGrowthEditorController> guard(c);
    std::function<void()> tap;
    if (enabled)
        tap = [guard] {
            if (!guard)
                return;
            // The selection is read at tap time, since the button may have been built under
            // another one. With no clip selected the clip at the playhead is selected first, and
            // splitAt is then asked again because the selection has just changed.
            if (!guard->sel() || guard->sel()->kind != GeSelKind::clip)
                guard->selectClipAtPlayhead();
            if (guard->splitAt())
                guard->split();
        };
    // At the clip limit a tap on the disabled button says why, for a read-only account too.
    std::function<void()> disabledTap;
    if (limit)
        disabledTap = [guard] {
            if (guard)
                guard->explainClipLimit();
        };
    qDeleteAll(m_splitSlot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    QWidget *b = geBarIcon(QStringLiteral("geSplit"), geglyph::kSplit, tooltip, tap, disabledTap);
    // The slot has no layout: the 30 px button fills the 30 px slot from its origin. A child added
    // to a parent that is already visible stays hidden until show is called.
    b->setParent(m_splitSlot);
    b->show();
}

void GeTimelineBar::rebuild()
{
    DeskGrowthEditorController *c = m_c;
    const bool ro = c && c->readOnly();
    const bool limit = c && c->atClipLimit();
    const std::optional<GeSel> sel = c ? c->sel() : std::nullopt;
    const bool clipSel = sel && sel->kind == GeSelKind::clip;
    // clipSel can only be true when c is set, so the call needs no check of its own.
    const GvClip *clip = clipSel ? c->selClip() : nullptr;
    const bool canFreeze = clip && clip->isVideo() && !clip->freeze;
    const bool canDelete = sel && sel->kind != GeSelKind::voice;
    const QString summaryText = c ? QString::number(c->doc().clips.size()) + QStringLiteral(" 段 · ") +
                                        GeText::clock(c->timeline().total)
                                  : QString();
    // The duplicate, freeze, delete and add buttons take their actions from these; the split button
    // follows its own key, the summary only sets its text.
    const QString rowKey = QString::number(c != nullptr) + QString::number(ro) + QString::number(limit) +
                           QString::number(clipSel) + QString::number(canFreeze) + QString::number(canDelete);
    // Even with an unchanged row the player may have been replaced and the split point may have
    // moved, so both are still brought up to date.
    if (m_row && rowKey == m_rowKey) {
        watchPlayer();
        rebuildSplit();
        if (m_summary && m_summary->text() != summaryText)
            m_summary->setText(summaryText);
        return;
    }
    m_rowKey = rowKey;
    ++m_rowBuilds;
    kit::retire(m_row);
    m_row = new QWidget(this);
    // Slot and label belonged to the old row, so the pointers are dropped with it. The split key
    // is cleared too; otherwise rebuildSplit would find the same face and leave the new slot
    // empty.
    m_splitSlot = nullptr;
    m_summary = nullptr;
    m_splitKey.clear();
    layout()->addWidget(m_row);
    if (!c)
        return;
    watchPlayer();
    auto *h = new QHBoxLayout(m_row);
    h->setContentsMargins(10, 0, 10, 0);
    h->setSpacing(0);
    QPointer<DeskGrowthEditorController> guard(c);

    m_splitSlot = new QWidget;
    m_splitSlot->setFixedSize(30, 30);
    h->addWidget(m_splitSlot);
    // Needs the new slot and the cleared key from above.
    rebuildSplit();

    std::function<void()> dup;
    if (!ro && clipSel && !limit)
        dup = [guard] {
            if (guard)
                guard->duplicate();
        };
    std::function<void()> dupDisabled;
    // Only a selected clip at the limit gets the explanation; without a clip the disabled button
    // stays silent. Read-only does not matter here.
    if (clipSel && limit)
        dupDisabled = [guard] {
            if (guard)
                guard->explainClipLimit();
        };
    h->addWidget(geBarIcon(QStringLiteral("geDuplicate"), geglyph::kCopy, QStringLiteral("复制选中的段(%1)").arg(shortcutText(QStringLiteral("D"))), dup, dupDisabled));

    std::function<void()> freeze;
    // canFreeze already implies a selected clip, a video that is not itself a freeze frame.
    if (!ro && canFreeze && !limit)
        freeze = [guard] {
            if (guard)
                guard->freezeAtPlayhead();
        };
    h->addWidget(geBarIcon(QStringLiteral("geFreeze"), geglyph::kFreeze, QStringLiteral("定格:在播放头处插一段 2 秒定格"), freeze));

    std::function<void()> del;
    if (!ro && canDelete)
        del = [guard] { geDeleteSelection(guard); };
    h->addWidget(geBarIcon(QStringLiteral("geDelete"), Glyphs::codePoint(Glyph::trash), QStringLiteral("删除选中的(Delete)"), del, {}, true));

    h->addSpacing(8);
    h->addWidget(kit::rule(AT::hairline));
    // The rule was added last, so it is the layout's last item; it is cut to a short 18 px
    // divider.
    h->itemAt(h->count() - 1)->widget()->setFixedSize(1, 18);
    h->addSpacing(8);

    GeActionBtnOptions add;
    add.tooltip = QStringLiteral("从照片视频里挑,勾掉的段会去掉");
    if (!ro)
        add.onTap = [guard] {
            // The call is asynchronous and the tap handler does not wait for it.
            if (guard)
                async::detach(guard->addFromWall());
        };
    auto *addBtn = new GeActionBtn(QStringLiteral("加素材"), Glyphs::codePoint(Glyph::plus), add);
    addBtn->setObjectName(QStringLiteral("geAddMaterial"));
    h->addWidget(addBtn);
    h->addStretch(1);

    auto *summary = new QLabel(summaryText);
    // Kept so that a rebuild with an unchanged row can set the text alone.
    m_summary = summary;
    summary->setObjectName(QStringLiteral("geTimelineSummary"));
    summary->setTextFormat(Qt::PlainText);
    const TextStyle mono = AT::monoStyle(AT::textDim, 11);
    summary->setFont(mono.font);
    QPalette pal = summary->palette();
    pal.setColor(QPalette::WindowText, mono.color);
    summary->setPalette(pal);
    h->addWidget(summary);
    h->addSpacing(12);

    QPointer<GeDeskTimeline> tl = m_timeline;
    // The hyphen in the shortcut text is shown as a true minus sign. The factors 0.8 here and 1.25
    // below are reciprocal, so one step out and one step in multiply to 1.
    h->addWidget(geBarIcon(QStringLiteral("geZoomOut"), geglyph::kZoomOut, QStringLiteral("缩小(%1)").arg(shortcutTableText(QStringLiteral("-")).replace(u'-', u'−')), [tl] {
        if (tl)
            tl->zoomBy(0.8);
    }));
    h->addWidget(geBarIcon(QStringLiteral("geZoomIn"), geglyph::kZoomIn, QStringLiteral("放大(%1)").arg(shortcutTableText(QStringLiteral("+"))), [tl] {
        if (tl)
            tl->zoomBy(1.25);
    }));
    h->addSpacing(4);
    GeActionBtnOptions fit;
    fit.tooltip = QStringLiteral("整条铺满");
    fit.onTap = [tl] {
        if (tl)
            tl->fit();
    };
    auto *fitBtn = new GeActionBtn(QStringLiteral("适合"), geglyph::kFit, fit);
    fitBtn->setObjectName(QStringLiteral("geFit"));
    h->addWidget(fitBtn);
    // Needed for rows built after the bar is on screen, as children added later start hidden.
    m_row->show();
}

// --- the caption hint -------------------------------------------------------------------

GeCaptionHint::GeCaptionHint(DeskGrowthEditorController *controller, std::function<void()> openText, QWidget *parent)
    : QWidget(parent), m_c(controller), m_openText(std::move(openText)), m_parentWatch(parent)
{
    setObjectName(QStringLiteral("geCaptionHint"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The parent is used unchecked, so it must not be null. Its resizes drive place, because the
    // hint sits outside the parent's layout handling.
    parent->installEventFilter(this);
    if (m_c)
        connect(m_c, &GvEditSession::revChanged, this, &GeCaptionHint::rebuild);
    rebuild();
}

bool GeCaptionHint::eventFilter(QObject *watched, QEvent *e)
{
    // ChildAdded can arrive while the new child is still being constructed, so the raise is queued
    // until control returns to the event loop; with this as context it is dropped if the hint is
    // destroyed first. Events are only observed and still reach the parent.
    if (watched == m_parentWatch.data()) {
        if (e->type() == QEvent::Resize)
            place();
        else if (e->type() == QEvent::ChildAdded)
            // Whatever the preview area gains later stays under the hint.
            QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, e);
}

void GeCaptionHint::rebuild()
{
    DeskGrowthEditorController *c = m_c;
    QString message, action;
    bool warn = false;
    if (c && !c->doc().clips.isEmpty()) {
        // Pending AI captions win over the count, so only one message shows at a time. Otherwise
        // three clips without captions give a message starting with 3, and the caption source
        // decides which action is offered.
        if (c->aiPending()) {
            message = QStringLiteral("选了「AI 按口吻写」,字幕还没生成");
            action = QStringLiteral("去生成 ›");
            warn = true;
        } else if (const int n = c->noCaptionCount(); n > 0) {
            message = QString::number(n) + QStringLiteral(" 段还没有字幕,只显示数据");
            action = GvEditSession::isAiSource(c->doc().captionSource) ? QStringLiteral("让 AI 按口吻写 ›")
                                                                        : QStringLiteral("去写字幕 ›");
        }
    }
    // The warn flag needs no comparison, as it is set with one fixed message only. The last test
    // checks that a bar exists exactly when there is a message.
    if (message == m_message && action == m_action && (m_bar != nullptr) == !message.isEmpty())
        return;
    m_message = message;
    m_action = action;
    kit::retire(m_bar);
    m_bar = nullptr;
    if (!message.isEmpty()) {
        m_bar = new GeHintBar(message, action, m_openText, warn);
        layout()->addWidget(m_bar);
    }
    setVisible(m_bar != nullptr);
    // Comes after the new bar is in place, because the height is taken from it.
    place();
    raise();
}

void GeCaptionHint::place()
{
    QWidget *p = parentWidget();
    if (!p || !m_bar)
        return;
    // A parent 800 px wide gives 520 at x = 140; one of 500 gives 476 at x = 12. Below 24 px the
    // width stops at 0 instead of going negative.
    const int w = std::max(0, std::min(520, p->width() - 24));
    // heightForWidth is not positive when the bar's height does not depend on its width; the size
    // hint is used then.
    const int h = m_bar->heightForWidth(w) > 0 ? m_bar->heightForWidth(w) : m_bar->sizeHint().height();
    setGeometry((p->width() - w) / 2, 10, w, h);
}

// --- the timeline area ------------------------------------------------------------------

GeTimelineArea::GeTimelineArea(DeskGrowthEditorController *controller, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_onPress(std::move(hooks.onPress))
{
    setObjectName(QStringLiteral("geTimelineArea"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The constructor moved only onPress out of hooks, so these three are still intact. They are
    // matched by position and must keep the order of GeDeskTimeline::Hooks.
    m_timeline = new GeDeskTimeline(controller, {std::move(hooks.onEditText), std::move(hooks.onCover),
                                                 std::move(hooks.onJunction)});
    m_bar = new GeTimelineBar(controller, m_timeline);
    m_scroll = kit::scrollArea(QStringLiteral("geTimelineScroll"));
    // The scroll area takes ownership of the timeline here; the bar gets its parent when it is
    // added to the layout below.
    m_scroll->setWidget(m_timeline);
    m_timeline->setVerticalScroller(m_scroll);
    v->addWidget(m_bar);
    v->addWidget(m_scroll, 1);
    m_timeline->installEventFilter(this);
    m_bar->installEventFilter(this);
}

bool GeTimelineArea::eventFilter(QObject *watched, QEvent *e)
{
    // Qt delivers the second press of a double click as MouseButtonDblClick instead of a press, so
    // both types count. The hook runs before the widget handles the event, which is then passed on
    // unconsumed.
    if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && m_onPress &&
        (watched == m_timeline || watched == m_bar))
        m_onPress();
    return QWidget::eventFilter(watched, e);
}
