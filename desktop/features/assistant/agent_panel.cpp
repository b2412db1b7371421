/*
 * Builds the assistant's side panel, from header to composer, and the sheet that lists earlier
 * sessions. Chat signals drive the thread: an appended, removed or reset item ends in a change to
 * the rows, while m_blockOf records which layout block shows each thread item, because
 * neighbouring tool turns share one block. Following the end of the thread hangs on m_stick and
 * m_pointerDown, which scroll bar, wheel, press and timer handlers set and autoScroll reads. The
 * coroutines for the session sheet hold guarded pointers and test them after a wait, since the
 * panel or sheet may be gone by then.
 */
#include "desktop/features/assistant/agent_panel.h"

#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/assistant/artifact_card.h"
#include "desktop/features/assistant/composer.h"
#include "desktop/features/assistant/turn_views.h"
#include "desktop/features/companion/rilo_rig.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retained.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr char32_t kPnlHistoryGlyph = 0xE889;  // history
constexpr char32_t kPnlNewChatGlyph = 0xE266;  // add_comment
constexpr char32_t kPnlCollapseGlyph = 0xE5DD; // last_page
constexpr char32_t kPnlChatGlyph = 0xE0CB;     // chat_bubble_outline
constexpr char32_t kPnlNavGlyph = 0xE5DA;      // subdirectory_arrow_right
constexpr char32_t kPnlContextGlyph = 0xE8F4;  // visibility

// Hides and detaches the widget at once but deletes it from the event loop, so a tap handler
// inside the widget may lead here while it is still running. Losing its parent also takes the
// widget out of the parent's layout, which is how the context and prompt slots are emptied. The
// caller's pointer is nulled, so a second call does nothing.
void drop(QWidget *&w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
    w = nullptr;
}

QWidget *iconButton(char32_t glyph, const QString &tip, std::function<void()> onTap, const QString &name)
{
    QLabel *icon = Glyphs::label(Glyphs::text(glyph), 18, AT::zinc500);
    // The fixed 32 px label around an 18 px glyph is what gives the button its size.
    icon->setFixedSize(32, 32);
    auto *b = new Interactive(icon, {.onTap = std::move(onTap), .hoverFill = true, .radius = 10});
    b->setObjectName(name);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// The padding sits on the label, inside both the outline and the hover fill, and the two share
// radius 14 so that the fill follows the outline's corners.
QWidget *quickPill(const QString &text, std::function<void()> onTap)
{
    QLabel *l = kit::text(text, 11, 400, AT::textBody);
    l->setContentsMargins(12, 6, 12, 6);
    auto *box = new kit::Box(l, {.outline = AT::hairline, .radius = 14});
    auto *pill = new Interactive(box, {.onTap = std::move(onTap), .hoverFill = true, .radius = 14});
    pill->setObjectName(QStringLiteral("quick-prompt"));
    return pill;
}

// A user's message: a soft bubble at the right, its text selectable.
QWidget *userBubble(const QString &text)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("user-turn"));
    auto *h = new QHBoxLayout(row);
    // The left margin keeps 48 px free however long the text is; the stretch after it pushes a
    // short bubble to the right edge.
    h->setContentsMargins(48, 0, 0, 0);
    h->addStretch(1);
    QLabel *l = kit::text(text, 13, 400, AT::text);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setContentsMargins(12, 8, 12, 8);
    l->setMaximumWidth(320);
    h->addWidget(new kit::Box(l, {.fill = AT::accentSoft, .radius = 12}));
    return row;
}

// The label takes all the width the glyph leaves, so a long text wraps beside the glyph and not
// under it.
QWidget *navRow(const QString &text)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("nav-turn"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(2, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(Glyphs::label(Glyphs::text(kPnlNavGlyph), 14, AT::accent));
    QLabel *l = kit::text(text, 12, 400, AT::textMut);
    l->setWordWrap(true);
    h->addWidget(l, 1);
    return row;
}
} // namespace

// The order matters: header() sets m_mark, and the rows, slots, composer and timer are made before
// the signals that use them are connected. The first rebuilds come last because they touch nearly
// all of these.
AgentPanel::AgentPanel(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller)
{
    setObjectName(QStringLiteral("agent-panel"));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AT::panel);
    setPalette(pal);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(header());
    v->addWidget(kit::rule(AT::hairline));

    // The empty thread: the mascot and a hint in the middle.
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("agent-empty"));
    auto *ev = new QVBoxLayout(m_empty);
    ev->addStretch(1);
    // The mascot's callbacks run at a tap, long after this point, so they may reach m_composer
    // through the panel although it is only created further down.
    QPointer<AgentPanel> self(this);
    auto *rig = new RiloRig({.size = 140,
                             .autoSleep = false,
                             .onTap = [self] {
                                 if (self)
                                     self->m_composer->input()->setFocus();
                             },
                             .onDoubleTap = [self] {
                                 if (self && self->m_controller)
                                     self->m_controller->newChat();
                             },
                             .intro = QStringLiteral("wave")});
    ev->addWidget(rig, 0, Qt::AlignHCenter);
    QLabel *hint = kit::text(QStringLiteral("问我经营上的事,或直接说要做什么。"), 13, 400, AT::textMut);
    hint->setAlignment(Qt::AlignHCenter);
    ev->addSpacing(10);
    ev->addWidget(hint, 0, Qt::AlignHCenter);
    ev->addStretch(1);
    v->addWidget(m_empty, 1);

    m_scroll = kit::scrollArea(QStringLiteral("agent-thread"));
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("agent-thread-list"));
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(16, 14, 16, 14);
    m_rows->setSpacing(12);
    // This stretch stays the last layout item for good. The number of blocks is therefore count()
    // - 1, new blocks go in just before it, and a short thread keeps to the top.
    m_rows->addStretch(1);
    m_scroll->setWidget(m_list);
    // Must follow setWidget, which turns the widget's background filling on; the panel's colour
    // would otherwise be covered.
    m_list->setAutoFillBackground(false);
    // Has the same stretch as the empty view above; refreshEmpty shows one of the two at a time,
    // so whichever shows fills the space between header and footer.
    v->addWidget(m_scroll, 1);
    m_viewport = m_scroll->viewport();
    m_scroll->viewport()->installEventFilter(this);
    // A press anywhere on the thread holds it, on a reply's or a bubble's text too: those take the
    // press themselves (to select), so it never reaches the viewport.
    qApp->installEventFilter(this);

    // The footer.
    auto *footer = new QWidget;
    auto *fv = new QVBoxLayout(footer);
    fv->setContentsMargins(14, 8, 14, 14);
    fv->setSpacing(8);
    // The two slots hold the places of the context chip and the quick prompts in the footer while
    // their contents come and go. A hidden slot takes neither height nor spacing.
    m_contextSlot = new QWidget;
    new QVBoxLayout(m_contextSlot);
    m_contextSlot->layout()->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(m_contextSlot);
    m_promptSlot = new QWidget;
    new QVBoxLayout(m_promptSlot);
    m_promptSlot->layout()->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(m_promptSlot);
    m_composer = new Composer(controller, {.onSend = [this] { send(); },
                                           .onHistPrev = [this] { histPrev(); },
                                           .onHistNext = [this] { histNext(); }});
    fv->addWidget(m_composer);
    v->addWidget(footer);

    // Each wheel step restarts this single shot, so it fires kSettleMs after the last step. Only
    // then is the hold released and the position read to decide whether to follow the end again.
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, [this] {
        m_pointerDown = false;
        syncStick();
    });

    QScrollBar *bar = m_scroll->verticalScrollBar();
    // A reply that grows changes the range without any new row, so this is what keeps the end in
    // view while text streams in.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { autoScroll(); });
    // During a slider drag the position is not read: touching the end in passing would set m_stick
    // again and let growing content pull the view from under the pointer. The release reads it
    // once.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!m_dragging)
            syncStick();
    });
    connect(bar, &QScrollBar::sliderPressed, this, [this] {
        m_dragging = true;
        m_stick = false;
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
        m_dragging = false;
        syncStick();
    });

    AgentChat *chat = controller.chat();
    connect(chat, &AgentChat::itemAppended, this, &AgentPanel::appendRow);
    connect(chat, &AgentChat::itemRemoved, this, &AgentPanel::removeRow);
    connect(chat, &AgentChat::threadReset, this, &AgentPanel::rebuildThread);
    // rebuildPrompts returns early while its key is unchanged, so calling it at every change of
    // the thread costs little.
    connect(chat, &AgentChat::threadChanged, this, [this] {
        refreshEmpty();
        rebuildPrompts();
        autoScroll();
    });
    connect(&controller, &WorkbenchController::replyingChanged, this, [this] {
        m_mark->setBusy(m_controller && m_controller->replying());
    });
    // The list holds pointers to signals of one and the same type; a signal with other parameters
    // needs a connect of its own.
    for (auto signal : {&WorkbenchController::shareStageChanged, &WorkbenchController::intentChanged,
                        &WorkbenchController::stageSelectionChanged,
                        &WorkbenchController::stageSelectionLabelChanged})
        connect(&controller, signal, this, &AgentPanel::rebuildContext);
    connect(&controller, &WorkbenchController::intentChanged, this, &AgentPanel::rebuildPrompts);
    connect(&controller, &WorkbenchController::quickPromptsChanged, this, &AgentPanel::rebuildPrompts);
    // The controller may already hold a thread and a context when the panel is made, and the
    // signals report only later changes.
    rebuildThread();
    rebuildContext();
}

// The application outlives the panel, so its filter is taken off before the panel's members go.
AgentPanel::~AgentPanel()
{
    qApp->removeEventFilter(this);
    if (m_viewport)
        m_viewport->removeEventFilter(this);
}

// Besides returning the bar, sets m_mark, which the replyingChanged handler uses without a test;
// it has to run before that signal is connected.
QWidget *AgentPanel::header()
{
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("agent-header"));
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(14, 10, 10, 10);
    h->setSpacing(10);
    m_mark = new RiloMark;
    // Takes the current state here, as a reply may already be running when the panel is built and
    // no signal would tell of it.
    m_mark->setBusy(m_controller && m_controller->replying());
    // While motion is allowed the mark keeps the shared clock running, so the panel's idle
    // marks and the stage's skeletons move while it shows.
    if (AT::reduceMotion())
        h->addWidget(m_mark);
    else
        h->addWidget(new Retained(m_mark));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(kit::text(QStringLiteral("小栗"), 14, 600, AT::text));
    titles->addWidget(kit::text(QStringLiteral("智能中控"), 11, 400, AT::textDim));
    h->addLayout(titles);
    h->addStretch(1);
    h->addWidget(iconButton(kPnlHistoryGlyph, QStringLiteral("历史对话"),
                            [this] { async::detach(openSessionList()); }, QStringLiteral("agent-history")));
    h->addWidget(iconButton(kPnlNewChatGlyph, QStringLiteral("新对话"),
                            [this] {
                                if (m_controller)
                                    m_controller->newChat();
                            },
                            QStringLiteral("agent-new-chat")));
    h->addWidget(iconButton(kPnlCollapseGlyph, QStringLiteral("收起面板(左下角可唤回)"),
                            [this] {
                                if (m_controller)
                                    m_controller->toggleAgentPanel(false);
                            },
                            QStringLiteral("agent-collapse")));
    return head;
}

// Looks the module up in a table built once, at the first call. "customer" gives its two prompts;
// a module without an entry, the empty name included, gives the three general ones at the end.
QStringList AgentPanel::quickPrompts(const QString &module)
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("home"), {"今天有哪些待办?", "在店寄养有几只?", "待产的猫还有几天?"}},
        {QStringLiteral("population"), {"在舍可售幼猫有哪些?", "哪只公猫可以配种?", "按品种统计一下种群"}},
        {QStringLiteral("breeding"), {"哪些猫在孕期?", "本年产仔多少只?", "最近的配对计划"}},
        {QStringLiteral("health"), {"哪些猫本周疫苗到期?", "谁的驱虫过期了?", "最近的健康记录"}},
        {QStringLiteral("finance"), {"这个月净结余多少?", "今年营收多少?", "这个月最大的支出"}},
        {QStringLiteral("service"), {"今天有几单洗护?", "现场排队几人?", "今天离店的寄养"}},
        {QStringLiteral("customer"), {"高净值客户有哪些?", "本月新增几位会员?"}},
        {QStringLiteral("marketing"), {"进行中的活动效果如何?", "有几笔待处理订单?"}},
    };
    return table.value(module, {"今天有哪些待办?", "这个月净结余多少?", "待产的猫还有几天?"});
}

// --- sending and recall ---

void AgentPanel::send(const std::optional<QString> &text)
{
    // A text passed in takes the place of what the input holds. The checks below come before
    // anything is cleared, so a message typed while a reply is running stays in the input.
    if (!m_controller)
        return;
    const QString trimmed = text::trim(text.value_or(m_composer->input()->toPlainText()));
    if (m_controller->replying())
        return;
    // Attachments alone are enough to send; only an empty text without any is turned down.
    if (trimmed.isEmpty() && m_controller->attachments().isEmpty())
        return;
    m_composer->input()->clear();
    // An empty text sent with attachments is not kept, so recall never brings up a blank entry.
    if (!trimmed.isEmpty())
        m_history.append(trimmed);
    // -1 means that no earlier message is being recalled; the next histPrev starts from the newest
    // again.
    m_historyIndex = -1;
    async::detach(m_controller->send(trimmed));
    m_composer->input()->setFocus();
    // Sending returns the reader to the end even from far up the thread.
    m_stick = true;
    autoScroll();
}

// Setting the text leaves the cursor at the start, so it is moved to the end, where typing goes on
// after a recalled message.
void AgentPanel::setInput(const QString &text)
{
    ComposerInput *input = m_composer->input();
    input->setPlainText(text);
    QTextCursor c = input->textCursor();
    c.movePosition(QTextCursor::End);
    input->setTextCursor(c);
}

// Steps back through the sent messages and stops at the oldest. With three entries the index goes
// from -1 to 2, 1, 0 and then stays at 0. The recalled text replaces whatever the input held.
void AgentPanel::histPrev()
{
    if (m_history.isEmpty())
        return;
    m_historyIndex = m_historyIndex < 0 ? int(m_history.size()) - 1 : std::max(0, m_historyIndex - 1);
    setInput(m_history.at(m_historyIndex));
}

// The way back from histPrev: with three entries, index 1 goes to 2, and the next step clears the
// input and sets -1. When nothing is being recalled it returns at once, so a draft is left alone.
void AgentPanel::histNext()
{
    if (m_historyIndex < 0)
        return;
    if (m_historyIndex < m_history.size() - 1) {
        ++m_historyIndex;
        setInput(m_history.at(m_historyIndex));
    } else {
        m_historyIndex = -1;
        m_composer->input()->clear();
    }
}

// --- following the end ---

void AgentPanel::autoScroll()
{
    // Many changes in one turn (rows, range, prompts) ask for a scroll; the flag folds them into
    // one. Nothing is scheduled while the reader holds the list or has moved away from the end.
    if (!m_stick || m_pointerDown || m_scrollScheduled)
        return;
    m_scrollScheduled = true;
    // After the layout of this turn has given the list its new extent.
    QTimer::singleShot(0, this, [this] {
        m_scrollScheduled = false;
        // Tested again, since the reader may have pressed or scrolled between the request and this
        // turn.
        if (!m_stick || m_pointerDown)
            return;
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // Setting the value comes back through valueChanged to syncStick, which finds the list at
        // its end and keeps m_stick set.
        if (bar->maximum() - bar->value() > 1)
            bar->setValue(bar->maximum());
    });
}

// m_pointerDown stands here for a list held by the wheel, with no button pressed. Since a wheel
// sends no event for its end, the timer ends the hold.
void AgentPanel::beginUserScroll()
{
    m_pointerDown = true;
    m_stick = false;
    m_settle->start();
}

// Counts a position within kStickSlack of the maximum as the end. A thread that fits the view has
// value and maximum both 0 and so sticks. Content added below moves the maximum alone, not the
// value, so this isn't run by growth and following goes on.
void AgentPanel::syncStick()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    m_stick = bar->value() >= bar->maximum() - kStickSlack;
}

// Watches without consuming: each path returns false, so selection, taps and scrolling work as
// usual. It is installed on both the application and the viewport, so one event for the viewport
// passes through twice, and whatever is done here must bear being done again.
bool AgentPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        // The application's filter sees objects that are not widgets too, such as the window that
        // gets the press first; the cast gives null for those.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && m_viewport && (w == m_viewport.data() || m_viewport->isAncestorOf(w))) {
            // Marks a press that began on the thread, so that a release after a press elsewhere
            // changes nothing here.
            m_pressHeld = true;
            m_pointerDown = true;
        }
        return false;
    }
    // Wherever the release lands: the pressed row may have been built anew meanwhile (a tool call's
    // row at each change), and the release then goes to whatever is under the pointer.
    if (type == QEvent::MouseButtonRelease) {
        // A release no longer counts its own button in buttons(). With two buttons down, letting
        // go of the first leaves the hold in place and the second ends it.
        if (m_pressHeld && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            m_pressHeld = false;
            m_pointerDown = false;
            syncStick();
        }
        return false;
    }
    // From here on only the viewport's own events count; a wheel turned over a row gets here when
    // the row passes it on to its parents.
    if (watched != m_viewport.data())
        return false;
    switch (event->type()) {
    case QEvent::Wheel:
        // A trackpad pan comes as wheel events with phases: its start holds the list, its end
        // lets go at once; a wheel (no phase) and each step of a pan rest for a while first.
        switch (static_cast<QWheelEvent *>(event)->phase()) {
        case Qt::ScrollBegin:
            m_pointerDown = true;
            break;
        case Qt::ScrollEnd:
            // The steps of the pan started the timer through the default case; it is stopped
            // because the hold ends here and now.
            m_settle->stop();
            m_pointerDown = false;
            syncStick();
            break;
        default:
            beginUserScroll();
            break;
        }
        break;
    // A cancelled touch brings no release, so the hold is dropped here or the list would stop
    // following.
    case QEvent::TouchCancel:
        m_pressHeld = false;
        m_pointerDown = false;
        syncStick();
        break;
    default:
        break;
    }
    return false;
}

// --- the thread ---

QWidget *AgentPanel::rowFor(const ThreadItemPtr &item)
{
    // The kind decides the cast, so an item's kind and class must agree. User and nav rows copy
    // their text once; the reply, error and tool views share ownership of their turn and can
    // outlast its place in the thread. Error and tool views need a live controller, which the
    // callers of addItem have tested.
    switch (item->kind()) {
    case ThreadItem::Kind::user:
        return userBubble(static_cast<UserTurn *>(item.get())->text());
    case ThreadItem::Kind::nav:
        return navRow(static_cast<NavTurn *>(item.get())->text());
    case ThreadItem::Kind::reply:
        return new AgentTextView(std::static_pointer_cast<AgentTextTurn>(item));
    case ThreadItem::Kind::error:
        return new ErrorTurnView(std::static_pointer_cast<ErrorTurn>(item), *m_controller);
    case ThreadItem::Kind::tool:
        return new ToolTurnView(std::static_pointer_cast<ToolTurn>(item), *m_controller);
    }
    // A kind outside the cases still yields a widget, so that the item has a block for m_blockOf
    // to name.
    return new QWidget;
}

// The thread's blocks in order, a run of tool turns as one; the stretch at the end has no widget
// and is skipped.
QList<QWidget *> AgentPanel::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget *w = m_rows->itemAt(i)->widget())
            out << w;
    return out;
}

QList<LazyColumn *> AgentPanel::toolRuns() const
{
    QList<LazyColumn *> out;
    for (QWidget *w : rows())
        if (auto *run = qobject_cast<LazyColumn *>(w))
            out << run;
    return out;
}

// Stops at one item, the stretch that must stay. takeAt hands the layout item over, so it is
// deleted here while its widget goes through drop. m_blockOf is emptied along with the blocks it
// points to.
void AgentPanel::clearRows()
{
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        if (QWidget *w = item->widget())
            drop(w);
        delete item;
    }
    m_blockOf.clear();
}

void AgentPanel::addItem(const ThreadItemPtr &item, bool show)
{
    // A tool turn after a tool turn joins its run: one widget in the thread's layout however many
    // calls a reply makes, and rows built only near the screen.
    const int blocks = m_rows->count() - 1;
    // For a thread of user, tool, tool, reply, m_blockOf becomes 0, 1, 1, 2: four items in three
    // blocks.
    const bool tool = item->kind() == ThreadItem::Kind::tool;
    // A run can be joined only if the last item sits in the last block and that block is a
    // LazyColumn. A reply in between makes the cast fail, and the next tool turn opens a new run.
    if (tool && blocks > 0 && !m_blockOf.isEmpty() && m_blockOf.last() == blocks - 1) {
        if (auto *run = qobject_cast<LazyColumn *>(m_rows->itemAt(blocks - 1)->widget())) {
            appendTool(run, item);
            m_blockOf.append(blocks - 1);
            return;
        }
    }
    QWidget *w = nullptr;
    if (tool) {
        auto *run = new LazyColumn(m_rows->spacing());
        run->setObjectName(QStringLiteral("agent-tool-run"));
        run->setReleasesFar(true);
        // While calls pour in the view moves on at every turn: a few rows built a turn, the rest
        // of the screen in the turns after it, never a screenful at once beside the reader's slice.
        run->setBuildBudgetMs(kToolBuildMs);
        appendTool(run, item);
        w = run;
    } else {
        w = rowFor(item);
    }
    // Inserted at the index equal to the number of blocks, which is the place just before the
    // stretch; the same number is then recorded for the item.
    m_rows->insertWidget(blocks, w);
    m_blockOf.append(blocks);
    // A widget added to a layout already on screen is otherwise shown only in a later turn of the
    // event loop.
    if (show)
        w->show();
}

// Nothing is built here. The builder runs when the column asks for the row, so it keeps the turn
// alive by shared ownership and tests panel and controller at that time, giving an empty widget if
// either is gone.
void AgentPanel::appendTool(LazyColumn *run, const ThreadItemPtr &item)
{
    QPointer<AgentPanel> self(this);
    run->append(
        [self, turn = std::static_pointer_cast<ToolTurn>(item)]() -> QWidget * {
            return self && self->m_controller ? new ToolTurnView(turn, *self->m_controller) : new QWidget;
        },
        kToolRowHeight);
}

// Builds the rows from the controller's whole thread, whatever they showed before, and goes to the
// end. The other row methods fall back on it whenever a change is not a plain one at a single
// block.
void AgentPanel::rebuildThread()
{
    clearRows();
    if (m_controller)
        for (const ThreadItemPtr &item : m_controller->thread())
            addItem(item, false);
    refreshEmpty();
    rebuildPrompts();
    m_stick = true;
    autoScroll();
}

void AgentPanel::appendRow(int row)
{
    // A signal for a row the thread no longer has is dropped. With three items shown, row 3 of a
    // thread of four is simply added; row 3 of a thread of five, or row 1, leads to a rebuild.
    if (!m_controller || row < 0 || row >= m_controller->thread().size())
        return;
    // The thread only grows at its end; anything else is shown afresh.
    if (row != m_blockOf.size() || row != m_controller->thread().size() - 1) {
        rebuildThread();
        return;
    }
    addItem(m_controller->thread().at(row), true);
}

// `row` counts thread items and `block` layout entries; the two drift apart as soon as a run holds
// more than one tool turn.
void AgentPanel::removeRow(int row)
{
    if (row < 0 || row >= m_blockOf.size())
        return;
    const int block = m_blockOf.at(row);
    // A turn inside a run of tool rows: the run is built again with the thread.
    if (qobject_cast<LazyColumn *>(m_rows->itemAt(block)->widget())) {
        // The rebuild reads the controller's thread, so the item must have left it before the
        // signal is sent, or it would show again.
        rebuildThread();
        return;
    }
    QLayoutItem *item = m_rows->takeAt(block);
    if (QWidget *w = item->widget())
        drop(w);
    delete item;
    m_blockOf.removeAt(row);
    // Blocks after the removed one have moved up by one. With 0, 1, 1, 2, removing row 0 leaves 0,
    // 0, 1. Two tool runs that now touch stay separate blocks until the next rebuild.
    for (int &b : m_blockOf)
        if (b > block)
            --b;
}

// Shows either the mascot or the thread; a controller that is gone counts as an empty thread.
void AgentPanel::refreshEmpty()
{
    const bool empty = !m_controller || m_controller->thread().isEmpty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
}

void AgentPanel::rebuildContext()
{
    // The old chip goes before the label is read, so a context that has ended leaves nothing
    // behind and the slot is hidden.
    drop(m_context);
    const std::optional<QString> text = m_controller ? m_controller->stageContextLabel() : std::nullopt;
    if (!text) {
        m_contextSlot->hide();
        return;
    }
    auto *chip = new QWidget;
    chip->setObjectName(QStringLiteral("stage-context"));
    auto *h = new QHBoxLayout(chip);
    h->setContentsMargins(10, 4, 6, 4);
    h->setSpacing(6);
    h->addWidget(Glyphs::label(Glyphs::text(kPnlContextGlyph), 13, AT::textDim));
    // Created without text so that its own font can measure the label; the text is then cut to 240
    // px, with the whole of it in the tooltip.
    QLabel *label = kit::text(QString(), 11, 400, AT::textMut);
    label->setObjectName(QStringLiteral("stage-context-text"));
    label->setText(label->fontMetrics().elidedText(*text, Qt::ElideRight, 240));
    label->setToolTip(kit::plainToolTip(*text));
    h->addWidget(label);
    auto *close = new Clickable(Glyphs::label(Glyph::close, 12, AT::zinc500), [this] {
        if (m_controller)
            m_controller->setShareStage(false);
    });
    close->setObjectName(QStringLiteral("stage-context-close"));
    h->addWidget(close);
    m_context = new kit::Box(chip, {.fill = AT::whiteA05, .outline = AT::hairline, .radius = 12});
    m_contextSlot->layout()->addWidget(m_context);
    // Left alignment keeps the chip as wide as its content; without it the box would stretch
    // across the footer.
    static_cast<QVBoxLayout *>(m_contextSlot->layout())->setAlignment(m_context, Qt::AlignLeft);
    m_contextSlot->show();
    m_context->show();
}

void AgentPanel::rebuildPrompts()
{
    const bool want = m_controller && m_controller->quickPrompts() && m_controller->thread().isEmpty();
    const QString module = want ? m_controller->currentModule() : QString();
    // For the module "health" the key is "on:health", and without prompts it is empty. The prefix
    // keeps a wanted row for an unnamed module ("on:") apart from no row at all.
    const QString key = want ? QStringLiteral("on:") + module : QString();
    // The same key means the same pills, so they are kept, and a pill under the pointer is not
    // replaced for an unrelated change.
    if (key == m_promptsFor)
        return;
    m_promptsFor = key;
    drop(m_prompts);
    if (!want) {
        m_promptSlot->hide();
        return;
    }
    m_prompts = new QWidget;
    m_prompts->setObjectName(QStringLiteral("quick-prompts"));
    auto *flow = new FlowLayout(m_prompts, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_prompts->setSizePolicy(policy);
    for (const QString &prompt : quickPrompts(module))
        flow->addWidget(quickPill(prompt, [this, prompt] {
            if (!m_controller)
                return;
            // Goes to the controller directly and not through send(), so a draft in the input
            // stays and the prompt does not enter the recall list.
            m_stick = true;
            async::detach(m_controller->send(prompt));
        }));
    m_promptSlot->layout()->addWidget(m_prompts);
    m_promptSlot->show();
    m_prompts->show();
}

// --- earlier sessions ---

QCoro::Task<> AgentPanel::openSessionList()
{
    // Both pointers live in the coroutine's own frame: after a wait the panel may be deleted, and
    // m_controller could then not be read through it.
    QPointer<AgentPanel> self(this);
    if (!m_controller)
        co_return;
    QPointer<WorkbenchController> c = m_controller;
    auto showing = showDesktopDialog(this, [c](DialogRoute *) -> QWidget * {
        return escDismissible(new SessionListSheet(*c));
    });
    const QVariant chosen = co_await std::move(showing);
    // A row of the sheet returns its session's id; an invalid value means that none was chosen,
    // and the thread stays as it is.
    if (!self || !c || !chosen.isValid())
        co_return;
    // Set before the session opens, so that rows arriving while it loads are already followed.
    m_stick = true;
    auto opening = c->openSession(chosen.toLongLong());
    co_await std::move(opening);
    if (self)
        autoScroll();
}

SessionListSheet::SessionListSheet(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller)
{
    setObjectName(QStringLiteral("session-list"));
    setMaximumSize(420, 520);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AT::surface);
    setPalette(pal);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 16, 18, 16);
    v->setSpacing(12);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(Glyphs::label(Glyphs::text(kPnlHistoryGlyph), 18, AT::accent));
    title->addWidget(kit::text(QStringLiteral("历史对话"), 15, 600, AT::text));
    title->addStretch(1);
    v->addLayout(title);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_bodyLayout, 1);
    // Has to come last: the coroutine runs at once up to its first wait and puts the spinner into
    // m_bodyLayout before the constructor returns.
    async::detach(load());
}

// As tall as the content asks, up to the maximum height: a hint of 300 stays 300, one of 700
// becomes 520.
QSize SessionListSheet::sizeHint() const
{
    return {420, std::min(520, QWidget::sizeHint().height())};
}

// Swaps the sheet's body and records its state. The old body is detached at once but deleted
// later, and the name hides QWidget's own show() within this class.
void SessionListSheet::show(const QString &state, QWidget *body)
{
    m_state = state;
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = body;
    m_bodyLayout->addWidget(body);
    body->show();
}

// Goes from "loading" to one of "failed", "empty" or "list". If there is no controller, it stays
// at "loading".
QCoro::Task<> SessionListSheet::load()
{
    QPointer<SessionListSheet> self(this);
    auto *spin = new QWidget;
    auto *sh = new QHBoxLayout(spin);
    sh->addStretch(1);
    sh->addWidget(new Spinner(20, 2));
    sh->addStretch(1);
    show(QStringLiteral("loading"), spin);
    if (!m_controller)
        co_return;
    std::optional<QList<QJsonObject>> sessions;
    // An exception is swallowed and leaves `sessions` without a value, which is the same sign as a
    // load that returns none; both show the failure text below.
    try {
        auto loading = m_controller->loadSessions();
        sessions = co_await std::move(loading);
    } catch (...) {
    }
    // The sheet can be closed while the list loads, so this test comes before any member is
    // touched.
    if (!self)
        co_return;
    if (!sessions) {
        QLabel *l = kit::text(QStringLiteral("加载失败,请稍后重试"), 13, 400, AT::textMut);
        l->setAlignment(Qt::AlignCenter);
        show(QStringLiteral("failed"), l);
        co_return;
    }
    if (sessions->isEmpty()) {
        QLabel *l = kit::text(QStringLiteral("还没有对话 · 问一句经营上的事就有了"), 13, 400, AT::textMut);
        l->setAlignment(Qt::AlignCenter);
        show(QStringLiteral("empty"), l);
        co_return;
    }
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("session-scroll"));
    auto *list = new QWidget;
    auto *lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(2);
    for (const QJsonObject &s : *sessions) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(8, 8, 8, 8);
        h->setSpacing(8);
        h->addWidget(Glyphs::label(Glyphs::text(kPnlChatGlyph), 15, AT::textDim));
        const QString title = mapStr(s, QStringLiteral("title"), QStringLiteral("未命名对话"));
        // One line, cut with an ellipsis at the width the row leaves it beside the date.
        QLabel *t = new ElidedText(title, 13, 400, AT::textBody);
        t->setObjectName(QStringLiteral("session-title"));
        t->setToolTip(kit::plainToolTip(title));
        h->addWidget(t, 1);
        QLabel *date = kit::monoText(mapDate(s, QStringLiteral("updated_at")), 11, AT::textDim);
        date->setObjectName(QStringLiteral("session-date"));
        h->addWidget(date);
        const qint64 id = mapInt(s, QStringLiteral("id"));
        // The route is looked up at the tap, and nothing happens if the sheet or its route is
        // gone. The id popped here is the value openSessionList waits for.
        auto *tap = new Interactive(row, {.onTap = [self, id] {
                                              if (DialogRoute *route = self ? DialogRoute::of(self) : nullptr)
                                                  route->pop(QVariant(id));
                                          },
                                          .hoverFill = true,
                                          .radius = 8});
        tap->setObjectName(QStringLiteral("session-row"));
        lv->addWidget(tap);
    }
    lv->addStretch(1);
    scroll->setWidget(list);
    // After setWidget for the same reason as in the thread: it switches the background filling on.
    list->setAutoFillBackground(false);
    // Read once the rows are in, as the hint depends on them. A list of 150 px asks for 150 and
    // shows whole; one of 900 px asks for 420 and scrolls.
    scroll->setMinimumHeight(std::min(420, list->sizeHint().height()));
    show(QStringLiteral("list"), scroll);
}
