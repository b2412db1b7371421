/*
 * Draws five settings panels from one shared pattern. A refresh resolves the settings to shown
 * values, builds the rows and hands them to `setRows`; a control's callback writes into the same
 * settings map and ends in `changed()`, which tells the owner and refreshes again. Switches and
 * segmented choices are made anew on each draw, while colour and number fields come from `keep`
 * and have the current value pushed into them. Text that explains a field and the choice of rows
 * to show are worked out again on each draw, so nothing has to be synchronised by hand.
 */
#include "desktop/features/storefront/module_panels/shell_panels.h"

#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/panels/panel_tip.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>

#include <cmath>

namespace storefront {

namespace {

// Anything `toNumber` does not turn into a finite number gives `fallback`, so an infinity or a NaN
// never reaches a field or the rounding in this file.
double numberOr(const ojson::Value &v, double fallback)
{
    const ojson::Value n = toNumber(v);
    return n.isNumber() && std::isfinite(n.toDouble()) ? n.toDouble() : fallback;
}

// A whole number stays an integer in the settings.
ojson::Value storedNumber(double v)
{
    // The bound lies just under 2^53, where a double still holds every whole number exactly, and
    // it keeps the cast within qint64. 12.0 is stored as 12, 12.5 stays a double, and an infinity
    // or NaN fails the test and is returned unchanged.
    if (v == std::trunc(v) && std::fabs(v) < 9e15)
        return qint64(v);
    return v;
}

// An empty tip becomes a null widget, which `setRows` leaves out together with its gap, so callers
// can append the row without a test.
PanelRows::Row tipRow(const QString &tip, int gap)
{
    return {tip.isEmpty() ? nullptr : panelTip(tip), gap};
}

} // namespace

// The first draw is left to each derived constructor: `refresh` is still pure virtual here, and it
// reads members such as the module key and the tip that are set only after this constructor has
// run.
ShellPanel::ShellPanel(ojson::Map settings, PanelChanged onChange, QWidget *parent)
    : PanelRows(parent), m_settings(std::move(settings)), m_onChange(std::move(onChange))
{
}

void ShellPanel::changed()
{
    // The owner may delete this panel inside the callback; the guarded pointer then turns null and
    // the redraw is skipped. Callbacks must therefore call `changed()` as their last step and
    // touch no member after it.
    QPointer<ShellPanel> self(this);
    if (m_onChange)
        m_onChange();
    // Drawing after the owner has been told means that a map it passes to `setSettings` during the
    // callback is the one shown.
    if (self)
        refresh();
}

// ---- skin ----

SkinPanel::SkinPanel(ojson::Map settings, QString moduleKey, PanelChanged onChange, QWidget *parent)
    : ShellPanel(std::move(settings), std::move(onChange), parent), m_key(std::move(moduleKey))
{
    setObjectName(QStringLiteral("skinPanel"));
    refresh();
}

void SkinPanel::refresh()
{
    const QString skin = getModuleSkin(m_settings);
    const QString tip = skin == u"legacy"
        ? QStringLiteral("已退回老渲染,这个模块保持升级前的样子。新配置一项没删,切回「新版风格」即可。")
        : QStringLiteral("新版风格是默认样式,不点也已经是它。你配过的标题、分类、链接、相框都保留;没写标题就是不显示标题,"
                         "自动播放一律从「关」开始。万一哪里不对,选「现有样式」可以临时退回老渲染。");
    // Both options go through `upgradeModuleToV2`, "legacy" included, so this panel never writes
    // the skin into the map itself.
    auto *seg = panelSeg(QStringLiteral("风格"), [this](const QString &choice) {
        upgradeModuleToV2(m_settings, m_key, choice);
        changed();
    }, {{QStringLiteral("legacy"), QStringLiteral("现有样式")}, {QStringLiteral("v2"), QStringLiteral("新版风格")}}, skin);
    setRows({{seg, 0}, {panelTip(tip), 6}});
}

// ---- colours ----

ColorsPanel::ColorsPanel(ojson::Map settings, QString moduleKey, PanelChanged onChange, QString tip, QWidget *parent)
    : ShellPanel(std::move(settings), std::move(onChange), parent), m_key(std::move(moduleKey)), m_tip(std::move(tip))
{
    setObjectName(QStringLiteral("colorsPanel"));
    refresh();
}

void ColorsPanel::refresh()
{
    const ModuleColors resolved = resolveModuleColors(m_settings);
    const QString background = resolveModuleBackground(m_settings, m_key);
    // Only the exact text "custom" opens the slots; a missing or different mode is shown as the
    // theme choice.
    const bool custom = m_settings.value(QStringLiteral("colorMode")).toString() == u"custom";
    // An empty background and "transparent" in any letter case both count as following the page.
    // The segmented choice and the field below it rest on this one test.
    const bool followsPage = background.isEmpty() || background.compare(u"transparent", Qt::CaseInsensitive) == 0;

    QList<Row> rows;
    // Only the mode is written here. The "colors" map stays as it was, so going to the theme and
    // back to custom shows the earlier slot colours again.
    rows << Row{panelSeg(QStringLiteral("配色"), [this](const QString &mode) {
                    m_settings.insert(QStringLiteral("colorMode"), mode);
                    changed();
                }, {{QStringLiteral("theme"), QStringLiteral("默认配色")}, {QStringLiteral("custom"), QStringLiteral("自定义")}},
                custom ? QStringLiteral("custom") : QStringLiteral("theme"),
                custom ? QStringLiteral("六个色槽单独配。没配的仍然回默认值。")
                       : QStringLiteral("点缀色(价格、选中态、入口链)用古金,文字与线条用默认墨色。")),
                0};
    if (custom) {
        const ojson::Value colors = m_settings.value(QStringLiteral("colors"));
        const QList<std::tuple<QString, QString, QString, QString>> slots{
            {QStringLiteral("点缀色"), QStringLiteral("accent"), QStringLiteral("价格、选中态、入口链;只作点缀,不铺大面积"), resolved.accent},
            {QStringLiteral("主文字"), QStringLiteral("ink"), QStringLiteral("标题与猫名"), resolved.ink},
            {QStringLiteral("次要文字"), QStringLiteral("muted"), QStringLiteral("品种、月龄、说明"), resolved.muted},
            {QStringLiteral("卡片底色"), QStringLiteral("surface"), QStringLiteral("信息卡与状态框的底"), resolved.surface},
            {QStringLiteral("分隔线"), QStringLiteral("line"), QStringLiteral("卡片描边与分隔线"), resolved.line},
            {QStringLiteral("照片上的文字"), QStringLiteral("onMedia"), QStringLiteral("角标等压在照片上的字"), resolved.onMedia},
        };
        for (const auto &[label, slot, tip, shown] : slots) {
            // The field gets the stored colour, not the resolved one, so an unset slot stays empty
            // and its default appears only as placeholder text.
            const QString stored = colors.isMap() ? getColorValue(colors.toMap().value(slot)) : QString();
            // Plain copies, because C++17 does not let a lambda capture structured bindings, and
            // the change callback needs a slot key that outlives this loop.
            const QString slotKey = slot, slotLabel = label, slotTip = tip;
            // The maker runs only when no live field is kept under the key, and it runs at once,
            // so capturing by reference is fine for it. The inner change callback lives on through
            // later draws: it must hold its own copies and reach the settings through `this`, or
            // it would write to a stale map.
            auto *field = keep<PanelTextField>(QStringLiteral("color-") + slot, [&] {
                auto *f = panelColorField(slotLabel, stored, {}, [this, slotKey](ojson::Map hex) {
                    // `panelMap` first replaces a missing or malformed "colors" value with a
                    // stored map, so the insert lands in the settings themselves.
                    panelMap(m_settings, QStringLiteral("colors")).insert(slotKey, hex);
                    changed();
                }, slotTip);
                f->setObjectName(QStringLiteral("color-") + slotKey);
                return f;
            });
            field->setText(stored);
            // Set on each draw rather than in the maker, since a kept field would otherwise go on
            // showing the default resolved when it was made.
            if (field->lineEdit())
                field->lineEdit()->setPlaceholderText(QStringLiteral("留空 = 默认 ") + shown);
            rows << Row{field, 16};
        }
    }
    rows << Row{panelSeg(QStringLiteral("模块底色"), [this, background, followsPage](const QString &mode) {
                    // Leaving the page background starts from `customBackgroundDefault()`, as
                    // there is no colour to keep: with an empty background, choosing "custom"
                    // stores "#F7F7F5". Choosing it while a colour is already set writes that same
                    // colour back.
                    const QString hex = mode == u"page" ? QStringLiteral("transparent")
                                                        : (followsPage ? customBackgroundDefault() : background);
                    m_settings.insert(QStringLiteral("background"), ojson::Map{{QStringLiteral("hex"), hex}});
                    changed();
                }, {{QStringLiteral("page"), QStringLiteral("跟随页面")}, {QStringLiteral("custom"), QStringLiteral("单独配")}},
                followsPage ? QStringLiteral("page") : QStringLiteral("custom"),
                QStringLiteral("整块模块的底,从上外边距铺到下外边距。卡片自己的底在上面「卡片底色」里配。")),
                16};
    // Once the resolved background is empty or transparent, the field is left out of the rows, and
    // `setRows` retires it and drops its key.
    if (!followsPage) {
        auto *field = keep<PanelTextField>(QStringLiteral("background"), [&] {
            auto *f = panelColorField(QStringLiteral("模块背景色"), background, QStringLiteral("留空 = 默认"), [this](ojson::Map hex) {
                m_settings.insert(QStringLiteral("background"), hex);
                changed();
            });
            f->setObjectName(QStringLiteral("moduleBackground"));
            return f;
        });
        field->setText(background);
        rows << Row{field, 16};
    }
    rows << tipRow(m_tip, 10);
    setRows(rows);
}

// ---- spacing ----

SpacingPanel::SpacingPanel(ojson::Map settings, PanelChanged onChange, QString tip, QWidget *parent)
    : ShellPanel(std::move(settings), std::move(onChange), parent), m_tip(std::move(tip))
{
    setObjectName(QStringLiteral("spacingPanel"));
    refresh();
}

int SpacingPanel::_nearest(double inset)
{
    int best = 16;
    double distance = std::fabs(inset - 16);
    for (int candidate : {24, 32}) {
        const double d = std::fabs(inset - candidate);
        // Strictly less, so a tie keeps the earlier, smaller option: 20 is 4 away from both 16 and
        // 24 and gives 16, while 21 is 5 and 3 away and gives 24. Anything above 28 gives 32.
        if (d < distance) {
            best = candidate;
            distance = d;
        }
    }
    return best;
}

void SpacingPanel::refresh()
{
    const ModuleSpacing s = resolveModuleSpacing(m_settings);
    QList<Row> rows;
    for (const auto &[label, key, value] : {std::tuple{QStringLiteral("上间距"), QStringLiteral("top"), s.top},
                                           std::tuple{QStringLiteral("下间距"), QStringLiteral("bottom"), s.bottom}}) {
        const QString k = key, fieldLabelText = label;
        // 12 stands in when the resolved value is not a usable number; it matches the default
        // named in the tip below.
        const double shown = numberOr(value, 12);
        auto *field = keep<PanelNumField>(k, [&] {
            auto *f = new PanelNumField(fieldLabelText, shown, 0, 200, [this, k](double v) {
                panelMap(m_settings, QStringLiteral("spacing")).insert(k, storedNumber(v));
                changed();
            });
            f->setObjectName(QStringLiteral("spacing-") + k);
            return f;
        });
        // A kept field ignores the `shown` its maker was first given, so a value changed elsewhere
        // reaches it only through this call.
        field->setValue(shown);
        rows << Row{field, 16};
    }
    rows << Row{panelTip(QStringLiteral("模块自己的上下留白。相邻两个模块之间的空隙 = 上一个的下间距 + 下一个的上间距,默认 12 + 12 = 24。")), 6};
    // The snapping affects only which option is highlighted. A stored inset of 20 shows as 16, and
    // this method leaves the 20 in the settings until an option is chosen.
    const int inset = _nearest(numberOr(s.inset, 16));
    auto *seg = panelSeg(QStringLiteral("左右内缩"), [this](const QString &v) {
        panelMap(m_settings, QStringLiteral("spacing")).insert(QStringLiteral("inset"), qint64(v.toInt()));
        changed();
    }, {{QStringLiteral("16"), QStringLiteral("紧凑")}, {QStringLiteral("24"), QStringLiteral("标准")}, {QStringLiteral("32"), QStringLiteral("宽松")}},
                         QString::number(inset), QStringLiteral("内容离屏幕两边的距离。整块底图要顶到屏幕边时选紧凑。"));
    seg->setObjectName(QStringLiteral("inset"));
    rows << Row{seg, 16} << tipRow(m_tip, 10);
    setRows(rows);
}

// ---- fields ----

FieldsPanel::FieldsPanel(ojson::Map settings, PanelChanged onChange, std::optional<QStringList> only, QStringList hide,
                         QString tip, QWidget *parent)
    : ShellPanel(std::move(settings), std::move(onChange), parent), m_only(std::move(only)), m_hide(std::move(hide)),
      m_tip(std::move(tip))
{
    setObjectName(QStringLiteral("fieldsPanel"));
    refresh();
}

void FieldsPanel::refresh()
{
    const ModuleFields f = resolveModuleFields(m_settings);
    const QList<std::tuple<QString, QString, QString, bool>> candidates{
        {QStringLiteral("price"), QStringLiteral("显示公开价格"), QStringLiteral("档案里关了展示、或没填价格的宠物,这里开着也不显示"), f.price},
        {QStringLiteral("status"), QStringLiteral("显示分类角标"), QStringLiteral("照片左上角那枚「待售崽崽 / 已有家长」"), f.status},
        {QStringLiteral("sex"), QStringLiteral("显示性别"), QStringLiteral("性别未填的宠物不显示,不会写成「未知」"), f.sex},
        {QStringLiteral("age"), QStringLiteral("显示月龄"), QString(), f.age},
        {QStringLiteral("variety"), QStringLiteral("显示品种"), QString(), f.variety},
    };
    QList<Row> rows;
    for (const auto &[key, label, tip, value] : candidates) {
        // No `m_only` means no restriction, whereas an empty list in it leaves every switch out.
        // `m_hide` wins over it: with only {price, sex} and hide {sex}, just the price switch is
        // shown. A skipped field keeps its stored value.
        if ((m_only && !m_only->contains(key)) || m_hide.contains(key))
            continue;
        const QString k = key;
        auto *row = panelSwitch(label, [this, k](bool on) {
            panelMap(m_settings, QStringLiteral("fields")).insert(k, on);
            changed();
        }, value, tip);
        row->setObjectName(QStringLiteral("field-") + k);
        rows << Row{row, 16};
    }
    rows << tipRow(m_tip, 10);
    setRows(rows);
}

// ---- motion ----

MotionPanel::MotionPanel(ojson::Map settings, PanelChanged onChange, QString tip, QWidget *parent)
    : ShellPanel(std::move(settings), std::move(onChange), parent), m_tip(std::move(tip))
{
    setObjectName(QStringLiteral("motionPanel"));
    refresh();
}

double MotionPanel::_toSeconds(double ms)
{
    // Counts tenths of a second, halves rounding away from zero: 1250 / 100 = 12.5 becomes 13,
    // shown as 1.3, and 1240 becomes 12, shown as 1.2.
    const qint64 n = std::llround(ms / 100);
    return n % 10 == 0 ? double(n / 10) : double(n) / 10.0;
}

void MotionPanel::refresh()
{
    const ModuleMotion m = resolveModuleMotion(m_settings);
    QList<Row> rows;
    rows << Row{panelSwitch(QStringLiteral("自动播放"), [this](bool on) {
                    panelMap(m_settings, QStringLiteral("motion")).insert(QStringLiteral("autoplay"), on);
                    changed();
                }, m.autoplay, QStringLiteral("默认手动。开了以后按下面的间隔自动往下一张走,触摸即停。")),
                0};
    // The interval and the touch switch exist only while autoplay is on. Turning it off writes
    // just "autoplay", so their stored values are still there when it is turned on again.
    if (m.autoplay) {
        const double seconds = _toSeconds(numberOr(m.intervalMs, 5000));
        auto *field = keep<PanelNumField>(QStringLiteral("interval"), [&] {
            auto *f = new PanelNumField(QStringLiteral("切换间隔(秒)"), seconds, 1, 60, [this](double s) {
                // Rounding, not truncating, keeps a decimal such as 1.3, which a double holds
                // inexactly, at 1300 ms. A stored 1250 is shown as 1.3 and becomes 1300 only if
                // the field reports that value.
                panelMap(m_settings, QStringLiteral("motion")).insert(QStringLiteral("intervalMs"), qint64(std::llround(s * 1000)));
                changed();
            });
            f->setObjectName(QStringLiteral("interval"));
            return f;
        });
        field->setValue(seconds);
        rows << Row{field, 16};
        rows << Row{panelSwitch(QStringLiteral("触摸时暂停"), [this](bool on) {
                        panelMap(m_settings, QStringLiteral("motion")).insert(QStringLiteral("pauseOnTouch"), on);
                        changed();
                    }, m.pauseOnTouch, QStringLiteral("关掉的话,买家正在看的这一张也会被自动换走。")),
                    16};
    }
    rows << tipRow(m_tip, 10);
    setRows(rows);
}

} // namespace storefront
