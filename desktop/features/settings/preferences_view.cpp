/*
 * Builds the column of preference rows and keeps it in step with the stored values. content()
 * reads the values afresh and makes the whole widget tree, and rebuild() puts that tree into
 * m_body. A control's handler writes its change first and asks for a rebuild afterwards, so the
 * next tree already shows the new value. Four updater signals lead to the same rebuild, which
 * keeps the About row current. Handlers and coroutines that may outlive the view hold it through a
 * QPointer and test it before use.
 */
#include "desktop/features/settings/preferences_view.h"

#include "desktop/app/prefs/prefs.h"
#include "desktop/app/system/updater.h"
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/companion/rilo_duty.h"
#include "desktop/features/settings/switch_w.h"
#include "desktop/features/treatment/printing/tx_print_settings_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/calendar_date.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Material Icons code points of the rows.
constexpr char32_t kPaletteIcon = 0xE40A;  // palette
constexpr char32_t kMotionIcon = 0xE9E4;   // motion_photos_off
constexpr char32_t kModelIcon = 0xE8B8;    // settings
constexpr char32_t kLanguageIcon = 0xE894; // language
constexpr char32_t kStartIcon = 0xE88A;    // home
constexpr char32_t kStageIcon = 0xE8F4;    // visibility
constexpr char32_t kPromptIcon = 0xE0B7;   // chat
constexpr char32_t kPrintIcon = 0xE8AD;    // print

// Fixes the label to plain text: left to detect the format itself, QLabel would render a string
// that looks like markup as rich text.
QLabel *plainLine(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Pads with a leading zero to two places: 7 gives "07" and 12 stays "12". A longer number is not
// cut.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A circular badge with the icon, title over subtitle, the control at the right.
QWidget *prefRow(char32_t icon, const QColor &color, const QString &title, const QString &subtitle, QWidget *trailing,
                 bool divider = true)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(12);
    auto *badge = new kit::Box(Glyphs::label(Glyphs::text(icon), 16, AT::readable(color)),
                               {kit::withAlpha(color, 0.14), QColor(), 16, 0});
    badge->setFixedSize(32, 32);
    l->addWidget(badge);
    QLabel *t = plainLine(title, 13, 500, AT::text);
    t->setObjectName(QStringLiteral("rowTitle"));
    QLabel *s = plainLine(subtitle, 12, 400, AT::textDim);
    s->setObjectName(QStringLiteral("rowSubtitle"));
    s->setWordWrap(true);
    // The stretch of 1 hands the spare width to the text column, which pushes the control to the
    // right edge and gives the wrapping subtitle its room.
    l->addWidget(kit::column({t, s}, 2), 1);
    if (trailing)
        l->addWidget(trailing, 0, Qt::AlignVCenter);
    // The name is built from the visible title, so changing a title changes the name a lookup
    // needs. rowTitle and rowSubtitle repeat in each row and have to be looked up from the row
    // they belong to.
    row->setObjectName(QStringLiteral("row:") + title);
    // With a divider the caller gets a column wrapped around the row, not the row itself; the
    // "row:" name stays on the inner widget. The last row of a section passes false.
    if (!divider)
        return row;
    return kit::column({row, kit::rule(AT::whiteA05)}, 0);
}

QWidget *section(const QString &label, const QList<QWidget *> &rows)
{
    return kit::column({sectionLabel(label), new Bento(kit::column(rows, 0), 0, 20)}, 10);
}

// Each option pairs the value that is stored with the text that is shown, and `value` has to match
// a first part, as "dark" does for the theme. onChange receives the stored value, never the label.
QWidget *segmented(const QString &name, QList<std::pair<QString, QString>> options, const QString &value, int width,
                   std::function<void(const QString &)> onChange)
{
    auto *seg = new Segmented(std::move(options), value, std::move(onChange));
    seg->setObjectName(name);
    seg->setFixedWidth(width);
    return seg;
}

} // namespace

PreferencesView::PreferencesView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreferencesView"));
    m_outer = new QHBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The holder stays for the life of the view; rebuild() only changes what is inside it.
    m_body = kit::holder();
    // As wide as the view up to 760, centred by the margins (resizeEvent): centred by alignment
    // it took only its size hint, about 520 of the stage's width.
    m_outer->addWidget(m_body, 1, Qt::AlignTop);
    Updater &updater = Updater::I();
    // One loop can take these signals only because their member pointers have the same type; a
    // signal with other parameters needs its own connect. With the view as receiver, the
    // connections end when it is destroyed.
    for (auto signal : {&Updater::offeredChanged, &Updater::statusChanged, &Updater::labelChanged, &Updater::lastCheckChanged})
        connect(&updater, signal, this, &PreferencesView::rebuild);
    rebuild();
}

void PreferencesView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Halves the surplus over kColumnWidth and gives the odd pixel to the right: a width of 1001
    // leaves 241, so 120 on the left and 121 on the right. At 700 both differences are negative
    // and the margins become 0.
    const int left = std::max(0, (width() - kColumnWidth) / 2);
    const int right = std::max(0, width() - kColumnWidth - left);
    // The margins are set only when they change, so a resize within the narrow range does not
    // invalidate the layout for nothing.
    if (m_outer->contentsMargins() != QMargins(left, 0, right, 0))
        m_outer->setContentsMargins(left, 0, right, 0);
}

// The mode part appears only while ask() is off, and direct() then picks between its two texts.
// With ask() on, the line goes from the paper straight to the closing note.
QString PreferencesView::printSummary()
{
    QString mode;
    if (!TxPrintPrefs::ask())
        mode = TxPrintPrefs::direct() ? QStringLiteral(" · 直接打印不弹窗") : QStringLiteral(" · 每次弹窗");
    return TxPrintPrefs::printerLabel() + QStringLiteral(" · ") + TxPrintPrefs::paperLabel() + mode +
           QStringLiteral(" · 只存在这台电脑上");
}

// The first case that holds wins: a version on offer, no check made yet, a version passed over,
// and last the plain up-to-date line. An offer therefore hides the time of the last check.
QString PreferencesView::updateLine()
{
    const Updater &u = Updater::I();
    if (const auto &offer = u.offered()) {
        QString line = QStringLiteral("可更新到 ") + offer->version;
        if (!offer->releasedAt.isEmpty())
            line += QStringLiteral(" · ") + offer->releasedAt;
        return line;
    }
    if (!u.lastCheck())
        return QStringLiteral("开机后自动检查,之后每 6 小时一次");
    // Hour and minute are those of Beijing, whatever zone the computer is set to: a check at 00:05
    // UTC reads 08:05.
    const QTime t = CalendarDate::beijingTime(u.lastCheck()->toMSecsSinceEpoch()).time();
    const QString checked = QStringLiteral("上次检查 ") + twoDigits(t.hour()) + u':' + twoDigits(t.minute());
    // A build the merchant chose not to be reminded of is still out: a manual check offers it.
    if (const auto &passed = u.passedOver())
        return QStringLiteral("有新版本 ") + passed->version + QStringLiteral("(已设为不再提醒,点「检查更新」可再看)· ") + checked;
    return QStringLiteral("已是最新 · ") + checked;
}

// An offer outranks a running check: while both hold, the label goes on naming the version, and
// content() gives the button no action until the check ends.
QString PreferencesView::updateButtonLabel()
{
    const Updater &u = Updater::I();
    if (const auto &offer = u.offered())
        return QStringLiteral("更新到 ") + offer->version;
    return u.status() == Updater::kChecking ? QStringLiteral("检查中…") : QStringLiteral("检查更新");
}

void PreferencesView::rebuild()
{
    ++m_rebuilds;
    // The controls are made anew here, so a pointer to a row or switch must not be kept across a
    // rebuild.
    kit::setContent(m_body, content());
}

QWidget *PreferencesView::content()
{
    QPointer<PreferencesView> self(this);
    // Shared by the handlers below as their last step. It does nothing once the view is gone.
    auto again = [self] {
        if (self)
            self->rebuild();
    };
    // There may be no workbench, or it may go while this view stays, so the handlers test the
    // guarded pointer each time they run.
    WorkbenchController *controller = WorkbenchController::current();
    QPointer<WorkbenchController> wc(controller);

    QList<QWidget *> first;
    first << prefRow(kPaletteIcon, AT::violet, QStringLiteral("外观"), QStringLiteral("深色 / 浅色主题,全局即时生效"),
                     segmented(QStringLiteral("theme"), {{QStringLiteral("dark"), QStringLiteral("深色")}, {QStringLiteral("light"), QStringLiteral("浅色")}},
                               Prefs::themeMode(), 200, [again](const QString &v) {
                                   Prefs::setThemeMode(v);
                                   // The palette has to switch before the rebuild: the rows take
                                   // their AT colours while they are being built, and would
                                   // otherwise keep those of the old theme.
                                   AT::applyMode(v);
                                   again();
                               }));
    first << prefRow(kMotionIcon, AT::blue, QStringLiteral("减弱动效"), QStringLiteral("关闭位移与滚动,只保留短暂淡入"),
                     new SwitchMark(AT::reduceMotion(), AT::accent, 0.8, [again](bool on) {
                         // The switch shows AT's live flag, not the stored preference. Both are
                         // set before the rebuild, or the new switch would fall back to the
                         // earlier position.
                         Prefs::setReduceMotion(on);
                         AT::setReduceMotion(on);
                         again();
                     }));
    first << prefRow(0xE91D, AT::amber, QStringLiteral("活动小栗"),
                     QStringLiteral("任意位置摆放,拖到边缘收起;每半小时巡一次,有事才开口"),
                     new SwitchMark(Prefs::companion(), AT::accent, 0.8, [again, wc](bool on) {
                         // The store is written with or without a workbench; a running one is told
                         // as well, so the companion changes at once.
                         Prefs::setCompanion(on);
                         if (wc)
                             wc->setCompanionOn(on);
                         again();
                     }));
    first << prefRow(kModelIcon, AT::accent, QStringLiteral("对话模型"), QStringLiteral("DeepSeek 快;Kimi K3 带思考过程(出字慢)"),
                     segmented(QStringLiteral("provider"), {{QStringLiteral("deepseek"), QStringLiteral("DeepSeek")}, {QStringLiteral("kimi"), QStringLiteral("Kimi K3")}},
                               Prefs::agentProvider(), 200, [again](const QString &v) {
                                   // Only the store changes here, as with the language and start
                                   // view rows below; no running object is told.
                                   Prefs::setAgentProvider(v);
                                   again();
                               }));
    first << prefRow(kLanguageIcon, AT::emerald, QStringLiteral("界面语言"), QStringLiteral("目前界面只有简体中文,这里先记下你的偏好"),
                     segmented(QStringLiteral("locale"), {{QStringLiteral("zh"), QStringLiteral("简体中文")}, {QStringLiteral("en"), QStringLiteral("English")}},
                               Prefs::locale(), 200, [again](const QString &v) {
                                   Prefs::setLocale(v);
                                   again();
                               }));
    first << prefRow(kStartIcon, AT::rose, QStringLiteral("默认启动视图"), QStringLiteral("打开工作台后的首个中间视图"),
                     segmented(QStringLiteral("startView"),
                               {{QStringLiteral("overview"), QStringLiteral("首页概览")}, {QStringLiteral("cats"), QStringLiteral("猫咪档案")},
                                {QStringLiteral("calendar"), QStringLiteral("日历")}},
                               Prefs::startView(), 260, [again](const QString &v) {
                                   Prefs::setStartView(v);
                                   again();
                               }),
                     false);

    QList<QWidget *> second;
    auto *panel = new SwitchW(Prefs::agentPanelOn(), [again, wc](bool on) {
        // Exactly one of the two is called: the controller when there is one, the store otherwise.
        // The rebuilt switch reads Prefs::agentPanelOn(), so the preference must hold the new
        // value by the time again() runs.
        if (wc)
            wc->toggleAgentPanel(on);
        else
            Prefs::setAgentPanelOn(on);
        again();
    });
    panel->setObjectName(QStringLiteral("agentPanel"));
    second << prefRow(0xE8B8, AT::accent, QStringLiteral("智能中控面板"),
                      QStringLiteral("右侧 AI 助理常驻面板;收起后左下角图标可随时唤回"), panel);
    auto *toStage = new SwitchW(Prefs::agentToStage(), [again](bool on) {
        Prefs::setAgentToStage(on);
        again();
    });
    toStage->setObjectName(QStringLiteral("agentToStage"));
    second << prefRow(kStageIcon, AT::blue, QStringLiteral("对话结果自动呈现"),
                      QStringLiteral("查到一只就滑出预览抽屉;列表结果只在舞台已停在该视图时同步筛选,不会把你切走"), toStage);
    auto *prompts = new SwitchW(Prefs::quickPrompts(), [again, wc](bool on) {
        Prefs::setQuickPrompts(on);
        if (wc)
            wc->setQuickPrompts(on);
        again();
    });
    prompts->setObjectName(QStringLiteral("quickPrompts"));
    second << prefRow(kPromptIcon, AT::emerald, QStringLiteral("快捷提示词"), QStringLiteral("对话框上方常用入口"), prompts, false);

    auto *printButton = new Clickable(ghostButton(QStringLiteral("打印设置")), [self] {
        if (!self)
            return;
        // The lambda captures nothing and takes the view as a parameter. Parameters are copied
        // into the coroutine's frame, whereas captures would vanish with the temporary lambda
        // while the dialog is still open.
        async::detach([](QPointer<PreferencesView> view) -> QCoro::Task<> {
            auto dialog = showTxPrintSettingsDialog(view);
            co_await std::move(dialog);
            // The dialog may have changed the printer, paper or mode, and printSummary() is read
            // only during a rebuild. A view that is gone or hidden is left alone.
            if (view && view->isVisible())
                view->rebuild();
        }(self));
    });
    printButton->setObjectName(QStringLiteral("printSettings"));
    QWidget *print = prefRow(kPrintIcon, AT::zinc400, QStringLiteral("治疗小票"), printSummary(), printButton, false);

    const Updater &u = Updater::I();
    QWidget *updateButton = nullptr;
    const bool checking = u.status() == Updater::kChecking;
    if (const auto &offer = u.offered()) {
        // A copy, because the click comes later: by then the updater may hold another offer or
        // none, and the dialog should get the one this button names.
        const UpdateInfo info = *offer;
        // During a check the button is drawn as disabled and carries an empty function, so a click
        // does nothing until a status signal rebuilds the row.
        updateButton = new Clickable(primaryButton(updateButtonLabel(), !checking),
                                     checking ? std::function<void()>() : [self, info] {
                                         // updateDialog() yields a callable that can be empty,
                                         // hence the test before the call.
                                         if (self && duty::updateDialog())
                                             duty::updateDialog()(self, info);
                                     });
    } else {
        updateButton = new Clickable(ghostButton(updateButtonLabel(), !checking),
                                     checking ? std::function<void()>() : [self] {
                                         if (self)
                                             async::detach(self->checkUpdate());
                                     });
    }
    updateButton->setObjectName(QStringLiteral("updateButton"));
    QWidget *about = prefRow(0xE88E, AT::accent, u.label().isEmpty() ? QStringLiteral("栖爪工坊") : u.label(), updateLine(),
                             updateButton, false);

    QWidget *hint = hintFooter(QStringLiteral("偏好即时保存在本机,与账号无关 · 切换账号/猫舍不受影响"));
    return kit::column({section(QStringLiteral("语言与启动"), first), section(QStringLiteral("对话与舞台"), second),
                        section(QStringLiteral("打印"), {print}), section(QStringLiteral("关于"), {about}), hint},
                       24);
}

// Runs a check on request and reports one outcome: an error, no newer version, or the update
// dialog. If the view is gone or hidden when the answer comes, nothing is shown.
QCoro::Task<> PreferencesView::checkUpdate()
{
    QPointer<PreferencesView> self(this);
    auto checking = Updater::I().check(true);
    const std::optional<UpdateInfo> offer = co_await std::move(checking);
    if (!self || !self->isVisible())
        co_return;
    // The error is looked at first: a failed check that brings no offer would otherwise be
    // announced as being up to date.
    if (const QString error = Updater::I().error(); !error.isEmpty()) {
        toast(self, error, {.error = true});
    } else if (!offer) {
        toast(self, QStringLiteral("已是最新版本"));
    } else if (duty::updateDialog()) {
        duty::updateDialog()(self, *offer);
    }
}
