#include "desktop/shell/workbench_page.h"

#include "desktop/features/uploads/quick_drop.h"
#include "desktop/features/uploads/upload_panel.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/shell/command_palette.h"
#include "desktop/shell/nav_rail.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/workbench_slots.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include <qcoro/qcorotimer.h>

WorkbenchSlots &workbenchSlots()
{
    static WorkbenchSlots slots;
    return slots;
}

WorkbenchPage::WorkbenchPage(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_row(new QHBoxLayout(this)), m_rail(new NavRail(controller)),
      m_stage(new StageFrame(controller))
{
    setObjectName(QStringLiteral("workbenchPage"));
    setFocusPolicy(Qt::StrongFocus);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->addWidget(m_rail);
    m_row->addWidget(m_stage, 1);

    WorkbenchSlots &slots = workbenchSlots();
    if (slots.quickDropLayer)
        m_quickDrop = slots.quickDropLayer(controller, this);
    else
        m_quickDrop = new QuickDropLayer(this);
    if (slots.uploadDock)
        m_uploadDock = slots.uploadDock(controller, this);
    else
        m_uploadDock = new UploadDock(UploadCenter::instance(), this);
    if (slots.shortcuts)
        slots.shortcuts(controller, this);
    else
        installWorkbenchShortcuts(controller, this);

    // The upload chip floats over the stage's bottom-right corner: the views end above it.
    if (auto *dock = qobject_cast<UploadDock *>(m_uploadDock.data()))
        dock->keepTo(m_stage);
    if (m_uploadDock)
        m_uploadDock->installEventFilter(this);
    keepRoomForTheDock();
    // What was uploaded under one account is not shown to the next.
    connect(&controller, &WorkbenchController::loggedInChanged, this, &WorkbenchPage::forgetEndedUploads);

    connect(&controller, &WorkbenchController::agentPanelOnChanged, this, &WorkbenchPage::refreshAgentPanel);
    connect(&controller, &WorkbenchController::onboardingChanged, this,
            [this] { _maybeOnboard(m_controller.onboarding()); });
    refreshAgentPanel();
    // The shortcuts work as soon as the page shows.
    QPointer<WorkbenchPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        if (self->isVisible() && !self->focusWidget())
            self->setFocus(Qt::OtherFocusReason);
        self->_maybeOnboard(self->m_controller.onboarding());
    });
}

WorkbenchPage::~WorkbenchPage() = default;

void WorkbenchPage::forgetEndedUploads()
{
    if (m_controller.loggedIn())
        return;
    if (auto *dock = qobject_cast<UploadDock *>(m_uploadDock.data()))
        dock->clearEnded();
}

void WorkbenchPage::retire()
{
    forgetEndedUploads();
    hide();
    // The dialogs opened over the page are the session's too (a form open when the session
    // expired): they close with it.
    if (OverlayHost *host = OverlayHost::of(this)) {
        const QList<DialogRoute *> routes = host->dialogLayer()->findChildren<DialogRoute *>(Qt::FindDirectChildrenOnly);
        for (DialogRoute *route : routes)
            route->pop();
    }
    // Every view, kept or shown, follows the controller (and its conversation) through
    // connections it holds itself: cut them all, the page's own too. A poll of a view would go
    // out without a token before the page is deleted: its timers stop now.
    const QObject *chat = m_controller.chat();
    QList<QObject *> inside = findChildren<QObject *>();
    inside.prepend(this);
    for (QObject *o : std::as_const(inside)) {
        disconnect(&m_controller, nullptr, o, nullptr);
        if (chat)
            disconnect(chat, nullptr, o, nullptr);
        if (auto *timer = qobject_cast<QTimer *>(o))
            timer->stop();
    }
}

void WorkbenchPage::refreshAgentPanel()
{
    // Built the first time it is shown (a user who keeps it off never pays for it); then it
    // stays in the tree with its state, and off it is hidden and takes no space.
    const bool on = m_controller.agentPanelOn();
    if (on && !m_agentPanelAsked) {
        m_agentPanelAsked = true;
        if (const auto &make = workbenchSlots().agentPanel)
            m_agentPanel = make(m_controller, this);
        if (m_agentPanel) {
            m_row->addWidget(m_agentPanel);
            // Under the page's floating layers (the quick drop, the upload chip), as when it came first.
            m_agentPanel->lower();
        }
    }
    if (m_agentPanel)
        m_agentPanel->setVisible(on);
}

void WorkbenchPage::_maybeOnboard(int state)
{
    if (state == 0 || m_onboardingOpen)
        return;
    m_onboardingOpen = true;
    m_controller.setOnboarding(0);
    auto run = [](QPointer<WorkbenchPage> page, bool complete) -> QCoro::Task<> {
        const std::chrono::milliseconds delay(kOnboardingDelayMs);
        auto pause = QCoro::sleepFor(delay);
        co_await std::move(pause);
        if (!page)
            co_return;
        const auto &present = workbenchSlots().onboarding;
        if (present) {
            try {
                QWidget *context = page.data();
                QCoro::Task<> dialog = present(context, complete);
                co_await std::move(dialog);
            } catch (...) {
                if (page)
                    page->m_onboardingOpen = false;
                throw;
            }
        }
        if (page)
            page->m_onboardingOpen = false;
    };
    async::detach(run(QPointer<WorkbenchPage>(this), state == 2));
}

void WorkbenchPage::keepRoomForTheDock()
{
    auto *dock = qobject_cast<UploadDock *>(m_uploadDock.data());
    m_stage->setBodyBottomInset(dock ? dock->coveredHeight() : 0);
}

bool WorkbenchPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_uploadDock) {
        switch (event->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Resize:
            keepRoomForTheDock();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchPage::resizeEvent(QResizeEvent *)
{
    for (QWidget *w : {m_quickDrop.data(), m_uploadDock.data()}) {
        if (w) {
            if (w == m_quickDrop)
                w->setGeometry(rect());
            w->raise();
        }
    }
}

void WorkbenchPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AT::bg);
}
