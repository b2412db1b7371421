#include "desktop/shell/root_view.h"

#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/web/web_host.h"
#include "desktop/shell/boot_splash.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/workbench_page.h"
#include "desktop/theme/at.h"
#include "shared/core/config/test_mode.h"
#include "desktop/theme/motion_curves.h"

#include <QApplication>
#include <QEasingCurve>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

// ---- auth gate ----

AuthGate::AuthGate(WorkbenchController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("authGate"));
    connect(&controller, &WorkbenchController::bootingChanged, this, &AuthGate::sync);
    connect(&controller, &WorkbenchController::loggedInChanged, this, &AuthGate::sync);
    sync();
}

AuthGate::Screen AuthGate::screenFor(const WorkbenchController &c)
{
    if (c.booting())
        return Screen::splash;
    return c.loggedIn() ? Screen::workbench : Screen::login;
}

void AuthGate::sync()
{
    const Screen want = screenFor(m_controller);
    if (want == m_screen)
        return;
    // The old screen may be the one whose handler got us here (a logout from
    // the account sheet): hide it now, delete it once that handler returns.
    if (m_content) {
        if (auto *page = qobject_cast<WorkbenchPage *>(m_content.data()))
            page->retire();
        m_content->hide();
        m_content->deleteLater();
    }
    m_screen = want;
    switch (want) {
    case Screen::splash:
        m_content = new BootSplash(this);
        break;
    case Screen::login:
        m_content = new LoginScreen(m_controller, this);
        break;
    case Screen::workbench:
        m_content = new WorkbenchPage(m_controller, this);
        break;
    case Screen::none:
        break;
    }
    if (m_content) {
        m_content->setGeometry(rect());
        // A gate not yet shown shows its new screen along with it, laid out once at its size; shown
        // now, the screen would be laid out first at the size of a window not yet sized.
        if (isVisible())
            m_content->show();
    }
    Q_EMIT screenChanged(want);
}

void AuthGate::resizeEvent(QResizeEvent *)
{
    if (m_content)
        m_content->setGeometry(rect());
}

// ---- cross-fade ----

ThemeCrossfade::ThemeCrossfade(QPixmap shot, int durationMs, QWidget *parent)
    : QWidget(parent), m_shot(std::move(shot)), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("themeCrossfade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    m_anim->setDuration(durationMs);
    m_anim->setStartValue(1.0);
    m_anim->setEndValue(0.0);
    // Opacity from 1 to 0 along an ease-in cubic of the animation's progress.
    m_anim->setEasingCurve(motion::curve(motion::Curve::easeInCubic));
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toDouble();
        update();
    });
    connect(m_anim, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    m_anim->start();
    show();
    raise();
}

void ThemeCrossfade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRectF(rect()), m_shot, QRectF(m_shot.rect()));
}

// ---- root ----

RootView::RootView(WorkbenchController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("rootView"));
    // Its paint fills it with the opaque page colour: Qt clears no background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("栖爪工坊"));
    if (!m_controller) {
        m_controller = new WorkbenchController(this);
        m_ownsController = true;
    }
    QApplication::setPalette(AT::palette());
    m_controller->errorPresenter = [this](const QString &text) {
        ToastOptions o;
        o.error = true;
        toast(this, text, o);
    };
    connect(AT::notifier(), &ThemeNotifier::epochChanged, this, &RootView::onEpoch);
    // Embedded pages keep the login in their storage: a new identity (login,
    // merchant switch or creation) starts them on empty storage, and so does the
    // end of a session (logout, expiry), which moves no epoch.
    // The pictures kept on disk are the shop's too: they go with the identity.
    connect(m_controller, &WorkbenchController::authEpochChanged, this, [] {
        DesktopWebData::instance().clear();
        NetImageLoader::instance().clearDisk();
    });
    connect(m_controller, &WorkbenchController::loggedInChanged, this, [this] {
        if (m_controller && !m_controller->loggedIn()) {
            DesktopWebData::instance().clear();
            NetImageLoader::instance().clearDisk();
        }
    });
    m_gate = new AuthGate(*m_controller, this);
    // Toasts and dialogs live above every page of the window.
    if (OverlayHost *host = OverlayHost::ensure(this))
        host->raise();
    if (m_ownsController) {
        m_controller->registerAsCurrent();
        m_controller->onInit();
    }
}

RootView::~RootView()
{
    if (m_controller && !m_ownsController)
        m_controller->errorPresenter = nullptr;
}

bool RootView::crossfadeEnabled()
{
    return !AT::reduceMotion() && !config::testMode();
}

QPixmap RootView::snapshot() const
{
    // What the screen shows now: the widgets read the new tokens as soon as
    // they paint, so a fresh render would already be in the new theme.
    const QWidget *top = window();
    QScreen *screen = top->screen();
    if (!screen || !top->windowHandle() || !top->isVisible())
        return {};
    const QPoint at = mapTo(top, QPoint(0, 0));
    return screen->grabWindow(top->winId(), at.x(), at.y(), width(), height());
}

void RootView::onEpoch()
{
    if (crossfadeEnabled() && isVisible()) {
        QPixmap shot = snapshot();
        if (!shot.isNull()) {
            if (m_fade)
                m_fade->deleteLater();
            m_fade = new ThemeCrossfade(std::move(shot), AT::dStage(), this);
        }
    }
    // The tree is rebuilt once the current handler (often a control inside it) returns.
    if (!m_rebuildQueued) {
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(this, &RootView::rebuild, Qt::QueuedConnection);
    }
}

void RootView::rebuild()
{
    m_rebuildQueued = false;
    QApplication::setPalette(AT::palette());
    if (m_gate) {
        m_gate->hide();
        m_gate->deleteLater();
    }
    m_gate = new AuthGate(*m_controller, this);
    m_gate->setGeometry(rect());
    m_gate->show();
    if (m_fade)
        m_fade->raise();
    if (OverlayHost *host = OverlayHost::of(this))
        host->raise();
    ++m_rebuilds;
    update();
}

void RootView::resizeEvent(QResizeEvent *)
{
    if (m_gate)
        m_gate->setGeometry(rect());
    if (m_fade)
        m_fade->setGeometry(rect());
}

void RootView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AT::bg);
}
