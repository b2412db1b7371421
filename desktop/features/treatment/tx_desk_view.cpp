/*
 * Keeps a page bar and a stack of pages in step with the hub. Each `changed()` runs `onDesk`,
 * which swaps in the real page if the stack still holds its placeholder, raises it and then
 * rebuilds the bar from the hub's state. Traffic the other way goes through the hub too: pills,
 * buttons, print keys and view parameters call it and leave the stack alone. The view must stop
 * listening before it tears its pages down, and the pages must be gone before the hub is disposed.
 */
#include "desktop/features/treatment/tx_desk_view.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/printing/tx_print_room_dialog.h"
#include "desktop/features/treatment/recipes/tx_drugs_page.h"
#include "desktop/features/treatment/overview/tx_overview_page.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "desktop/features/treatment/recipes/tx_recipes_page.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedLayout>

namespace {

struct PageInfo {
    QString key;
    QString label;
};

// The order here is both the order of the pills and the order of the widgets in the stack.
// `makePage` has a branch for each of these keys.
const QList<PageInfo> &pageList()
{
    static const QList<PageInfo> pages{{QStringLiteral("room"), QStringLiteral("房间")},
                                       {QStringLiteral("overview"), QStringLiteral("总览")},
                                       {QStringLiteral("plans"), QStringLiteral("方案")},
                                       {QStringLiteral("drugs"), QStringLiteral("药品")},
                                       {QStringLiteral("recipes"), QStringLiteral("方子")}};
    return pages;
}

} // namespace

TreatmentDeskView::TreatmentDeskView(const QJsonObject &params, QWidget *parent)
    : QWidget(parent), m_params(params), m_desk(new TxDesk(ApiTxRepo::instance(), this))
{
    setObjectName(QStringLiteral("tx-desk"));
    setFocusPolicy(Qt::StrongFocus);
    // The handler captures nothing, so it stays valid after this view is gone, and a second desk
    // view simply sets an equal one again.
    txErrorText() = [](const std::exception_ptr &e) { return txError(e); };
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_bar = new QWidget;
    m_bar->setObjectName(QStringLiteral("tx-page-bar"));
    {
        // The pills scroll sideways when the window is too narrow for them; the
        // buttons of the current page stay in view on the right.
        auto *barRow = new QHBoxLayout(m_bar);
        barRow->setContentsMargins(22, 12, 22, 12);
        barRow->setSpacing(8);
        m_pillScroll = new QScrollArea;
        m_pillScroll->setObjectName(QStringLiteral("tx-page-pills"));
        m_pillScroll->setFrameShape(QFrame::NoFrame);
        m_pillScroll->setFocusPolicy(Qt::NoFocus);
        // A hidden scroll bar still keeps its range and value; `eventFilter` and `rebuildBar`
        // scroll the pills through it.
        m_pillScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pillScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pillScroll->setWidgetResizable(true);
        m_pillScroll->viewport()->setAutoFillBackground(false);
        m_pillScroll->setFixedHeight(30);
        m_pills = new QWidget;
        m_pillScroll->setWidget(m_pills);
        m_pills->setAutoFillBackground(false); // after setWidget, which turns it on
        // A scroll area gets its wheel events through the viewport, so the filter has to sit there
        // and not on the area itself.
        m_pillScroll->viewport()->installEventFilter(this);
        barRow->addWidget(m_pillScroll, 1);
        m_buttons = new QWidget;
        barRow->addWidget(m_buttons);
    }
    lay->addWidget(m_bar);
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(pal);
    lay->addWidget(rule);
    auto *stackHost = new QWidget;
    m_stack = new QStackedLayout(stackHost);
    for (const PageInfo &p : pageList()) {
        auto *placeholder = new QWidget;
        placeholder->setObjectName(QStringLiteral("tx-placeholder-") + p.key);
        m_pages.insert(p.key, placeholder);
        m_stack->addWidget(placeholder);
    }
    lay->addWidget(stackHost, 1);
    connect(m_desk, &TxDesk::changed, this, &TreatmentDeskView::onDesk);
    m_desk->apply(params);
    // Called directly so that a first page and the bar exist even if `apply` sent no notice. If it
    // did, the page is already in `m_built` and this run only raises it and refreshes the bar.
    onDesk();
}

TreatmentDeskView::~TreatmentDeskView()
{
    // A notice sent while the pages are being deleted would otherwise enter `onDesk` and touch
    // `m_pages` in the middle of the loop below.
    disconnect(m_desk, nullptr, this, nullptr);
    // Pages go before the hub they listen to.
    for (QWidget *w : std::as_const(m_pages))
        delete w;
    m_pages.clear();
    // The hub is a child of this view, so it still exists here and is deleted later by the base
    // destructor.
    m_desk->dispose();
}

void TreatmentDeskView::setParams(QJsonObject params)
{
    if (!TxDesk::reapplies(m_params, params)) {
        // Stored even when nothing is applied, so the next call compares with the latest
        // parameters and not with the last applied ones.
        m_params = params;
        return;
    }
    m_params = params;
    m_desk->apply(params);
}

QWidget *TreatmentDeskView::makePage(const QString &page)
{
    if (page == u"room")
        return new TxRoomPage(m_desk);
    if (page == u"recipes")
        return new TxRecipesPage(m_desk);
    if (page == u"drugs")
        return new TxDrugsPage(m_desk);
    if (page == u"plans")
        return new TxPlansPage(m_desk);
    if (page == u"overview")
        return new TxOverviewPage(m_desk);
    // An unknown key still yields a widget, so the caller never has to handle null.
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("tx-page-") + page + QStringLiteral("-body"));
    return w;
}

void TreatmentDeskView::onDesk()
{
    const QString page = m_desk->page();
    if (!m_built.contains(page)) {
        // Marked before the page is made: if its constructor causes a notice, the nested `onDesk`
        // shows the placeholder and does not build a second page.
        m_built.insert(page);
        QWidget *old = m_pages.value(page);
        QWidget *made = makePage(page);
        // The new page goes in at the placeholder's index, which pushes the placeholder one
        // further, and then the placeholder leaves. For "overview" the page takes 1, the
        // placeholder moves to 2 and is removed, and "plans" is at 2 again.
        const int index = m_stack->indexOf(old);
        m_stack->insertWidget(index, made);
        m_stack->removeWidget(old);
        old->deleteLater();
        m_pages.insert(page, made);
    }
    m_stack->setCurrentWidget(m_pages.value(page));
    rebuildBar();
}

void TreatmentDeskView::rebuildBar()
{
    // Emptying the pills can shrink the scroll range and lose the position, so it is read first
    // and set again once the new pills have their size.
    const int scrolled = m_pillScroll->horizontalScrollBar()->value();
    txClearContent(m_pills);
    txClearContent(m_buttons);
    auto *h = new QHBoxLayout(m_pills);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    QPointer<TxDesk> desk = m_desk;
    for (const PageInfo &p : pageList()) {
        const bool current = m_desk->page() == p.key;
        // Only "plans" carries a badge, and a count of 0 gives none: 3 plans show 3, no plans show
        // a bare pill.
        const std::optional<int> badge =
            (p.key == u"plans" && m_desk->todayPlans() > 0) ? std::optional<int>(m_desk->todayPlans()) : std::nullopt;
        QWidget *pill = txPill(p.label, badge, current,
                               [desk, key = p.key] {
                                   if (desk)
                                       desk->go(key);
                               },
                               28);
        pill->setObjectName(QStringLiteral("tx-page-") + p.key);
        h->addWidget(pill, 0, Qt::AlignVCenter);
    }
    h->addStretch(1);
    m_pills->adjustSize();
    m_pillScroll->horizontalScrollBar()->setValue(scrolled);
    h = new QHBoxLayout(m_buttons);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    const QString page = m_desk->page();
    if (page == u"recipes") {
        h->addWidget(txBtn(QStringLiteral("+ 新方子"), TxBtnKind::primary, [desk] {
            if (desk)
                desk->command(TxCommand{QStringLiteral("newRecipe"), {}, {}, {}, {}});
        }));
    } else if (page == u"drugs") {
        // The action is looked up at the click, not when the bar is built, so a page may register
        // it later. A missing name yields an empty function and the click does nothing.
        auto run = [desk](const QString &name) {
            return [desk, name] {
                if (desk && desk->actions().value(name))
                    desk->actions().value(name)();
            };
        };
        h->addWidget(txBtn(QStringLiteral("从以前的记录整理"), TxBtnKind::ghost, run(QStringLiteral("drugs.import"))));
        h->addWidget(txBtn(QStringLiteral("+ 添加"), TxBtnKind::primary, run(QStringLiteral("drugs.add"))));
    } else {
        // "room", "overview" and "plans" share this button.
        QWidget *b = txBtn(QStringLiteral("+ 新建方案"), TxBtnKind::primary, [desk] {
            if (desk)
                desk->command(TxCommand{QStringLiteral("rx"), {}, {}, {}, {}});
        });
        b->setObjectName(QStringLiteral("tx-new-plan"));
        h->addWidget(b);
    }
}

bool TreatmentDeskView::eventFilter(QObject *watched, QEvent *event)
{
    // An upright wheel over the pills moves them sideways.
    if (watched == m_pillScroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar *bar = m_pillScroll->horizontalScrollBar();
        // With a value of 40, a delta of -120 moves to 160, capped at the maximum. When all pills
        // fit, the maximum is 0 and the event passes on unused.
        if (delta.x() == 0 && delta.y() != 0 && bar->maximum() > 0) {
            bar->setValue(bar->value() - delta.y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TreatmentDeskView::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress || e->isAutoRepeat() || e->key() != Qt::Key_P)
        return false;
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    // The hub's answer becomes the key's fate: on false, `keyPressEvent` passes the event to the
    // base class, which leaves it for the parent widget.
    return (e->modifiers() & Qt::ShiftModifier) ? m_desk->roomPrint() : m_desk->primaryPrint();
}

void TreatmentDeskView::keyPressEvent(QKeyEvent *e)
{
    if (handleKey(e))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}
