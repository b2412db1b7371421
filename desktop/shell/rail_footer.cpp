/*
 * Stacks the rail's bottom controls and, separately, announces new builds with a toast. RailFooter
 * empties and refills its column when compact mode changes, while a change of the agent panel
 * swaps just that one switch; the avatar button is made once and carried through. UpdateNudge
 * listens to the Updater and decides from the controller and the preferences whether to speak,
 * noting announced builds in a set shared by its instances.
 */
#include "desktop/shell/rail_footer.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/shell/update_dialog.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/system/updater.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

RailFooter::RailFooter(WorkbenchController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("RailFooter"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The avatar fetches the profile once, so it survives a change of compact mode.
    m_avatar = new RailAvatar;
    connect(&controller, &WorkbenchController::agentPanelOnChanged, this, [this] {
        QWidget *fresh = buildAgent();
        const int at = m_column->indexOf(m_agent);
        if (at >= 0) {
            // The new switch goes in at the old one's index before the old one leaves, so it keeps
            // its place between the spacings. Deletion is deferred because the change may stem
            // from a click on the switch being replaced.
            m_column->insertWidget(at, fresh, 0, Qt::AlignHCenter);
            m_column->removeWidget(m_agent);
            m_agent->deleteLater();
        }
        m_agent = fresh;
    });
    rebuild();
}

RailFooter::~RailFooter() = default;

void RailFooter::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    rebuild();
}

namespace {
// How far the look switch's label, at the font's own line height, reaches past its 10-px line on
// each side.
int lookLabelOverflow()
{
    // With a font line of 14 px this gives (14 - 10) / 2 = 2.
    return qRound((QFontMetricsF(kit::uiFont(10)).height() - 10) / 2);
}
} // namespace

// The icon and tooltip name the look a click leads to, not the present one: a sun while dark. They
// are fixed when the switch is built.
QWidget *RailFooter::buildLook()
{
    const bool dark = AT::isDark();
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(Glyphs::label(dark ? Glyph::sun : Glyph::moon, m_compact ? 18 : 20, AT::zinc500), 0,
                   Qt::AlignHCenter);
    // The label's line is 10 px (line height 1): its label, the font's own line high, stands
    // centred on that line and reaches past it into the gaps above and below.
    col->addSpacing(std::max(0, (m_compact ? 2 : 4) - lookLabelOverflow()));
    auto *label = kit::text(QStringLiteral("外观"), 10, 400, AT::textFaint);
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label, 0, Qt::AlignHCenter);
    // The mode is read again at the click, not captured from the build, so the switch turns the
    // look that is current then.
    auto *c = new Clickable(content, [] {
        const QString mode = AT::isDark() ? QStringLiteral("light") : QStringLiteral("dark");
        Prefs::setThemeMode(mode);
        AT::applyMode(mode);
    });
    c->setObjectName(QStringLiteral("lookSwitch"));
    c->setToolTip(dark ? QStringLiteral("切换浅色外观") : QStringLiteral("切换深色外观"));
    return c;
}

QWidget *RailFooter::buildAgent()
{
    const bool on = m_controller.agentPanelOn();
    auto *glyph = Glyphs::label(Glyph::assistant, 20, on ? AT::zinc300 : AT::zinc600);
    QPointer<WorkbenchController> controller(&m_controller);
    auto *c = new Clickable(glyph, [controller] {
        if (controller)
            controller->toggleAgentPanel();
    });
    c->setObjectName(QStringLiteral("agentSwitch"));
    c->setToolTip(on ? QStringLiteral("收起智能中控") : QStringLiteral("打开智能中控"));
    return c;
}

// Also serves as the first build, when the column is still empty.
void RailFooter::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, so the two are disposed of
        // separately. The avatar button is spared and added again below; spacers have no widget.
        if (QWidget *w = item->widget(); w && w != m_avatarButton)
            w->deleteLater();
        delete item;
    }
    const int below = m_compact ? 8 : 12;
    const int gap = m_compact ? 4 : 8;
    m_look = buildLook();
    m_column->addWidget(m_look, 0, Qt::AlignHCenter);
    // The label already reaches into this gap, so its overflow is taken off: with 2 px, 8 becomes
    // 6 in compact mode and 12 becomes 10.
    m_column->addSpacing(below - lookLabelOverflow());
    m_column->addSpacing(gap);
    m_agent = buildAgent();
    m_column->addWidget(m_agent, 0, Qt::AlignHCenter);
    m_column->addSpacing(below);
    m_column->addSpacing(gap);
    if (!m_avatarButton) {
        QPointer<WorkbenchController> controller(&m_controller);
        m_avatarButton = new Clickable(m_avatar, [this, controller] {
            if (controller)
                async::detach(showAccountDialog(this, *controller));
        });
        m_avatarButton->setObjectName(QStringLiteral("avatarButton"));
        m_avatarButton->setToolTip(QStringLiteral("账户 · 切换猫舍 / 退出登录"));
    }
    m_column->addWidget(m_avatarButton, 0, Qt::AlignHCenter);
    m_column->addSpacing(m_compact ? 12 : 24);
}

// ---- update nudge ----

QSet<qint64> &UpdateNudge::shown()
{
    // Lives as long as the process and is not stored, so a later run may announce the same build
    // again.
    static QSet<qint64> builds;
    return builds;
}

UpdateNudge::UpdateNudge(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller)
{
    setObjectName(QStringLiteral("UpdateNudge"));
    // Takes no room, yet as a widget it gives the toast a place in the window to attach to.
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Updater &u = Updater::I();
    // The subscription ends with this object.
    connect(&u, &Updater::offeredChanged, this, [this] { onAvailable(Updater::I().offered()); });
    // An offer made before this object existed has already sent its signal, so it is looked up
    // here.
    if (u.offered()) {
        // Once the first frame has been drawn.
        QTimer::singleShot(0, this, [this] { onAvailable(Updater::I().offered()); });
    }
}

void UpdateNudge::onAvailable(const std::optional<UpdateInfo> &update)
{
    if (!update || !window() || shown().contains(update->build))
        return;
    const qint64 hiddenUntil = Prefs::companionHiddenUntil();
    const bool companionOff = m_controller && !m_controller->companionOn();
    // The stored time is in milliseconds since the epoch; one that has passed, or zero, counts as
    // not hidden.
    const bool hidden = QDateTime::currentMSecsSinceEpoch() < hiddenUntil;
    if (!companionOff && !hidden)
        return; // the companion announces it; the build stays unmarked
    // Marked before the toast is shown, so a repeated signal for this build stops at the first
    // check.
    shown().insert(update->build);
    // A copy, since the action may run long after this call, when the referenced offer may have
    // changed or gone.
    const UpdateInfo info = *update;
    // The action holds the overlay host (a plain child of the window), never the window itself.
    QPointer<OverlayHost> host(OverlayHost::ensure(this));
    toast(this, QStringLiteral("有新版本 ") + info.version,
          {.actionLabel = QStringLiteral("更新"), .duration = 10000, .onAction = [host, info] {
               if (host)
                   async::detach(showUpdateDialog(host, info));
           }});
}
