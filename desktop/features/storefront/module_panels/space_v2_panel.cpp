/*
 * Draws the spacing controls of one storefront module: the gaps above and below, the overlap, the
 * side margins and the padding of its background band. A control writes through the setup held in
 * m_s and then calls changed, while refresh reads the values from there again. Before making any
 * row, refresh compares what it would show with what it last showed, and stops if nothing differs.
 * Slider rows are kept under a key from one redraw to the next, so their callbacks have to read
 * m_s at the time they run.
 */
#include "desktop/features/storefront/module_panels/space_v2_panel.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/panels/panel_tip.h"

#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace storefront {

// The base is initialised before m_s, so it reads the module and the callback from setup while
// they are still there; the move empties setup only afterwards.
SpaceV2Panel::SpaceV2Panel(Setup setup, QWidget *parent)
    : ShellPanel(setup.module, setup.onChange, parent), m_s(std::move(setup))
{
    setObjectName(QStringLiteral("spaceV2Panel"));
    refresh();
}

// m_s is replaced before setSettings is called, so a redraw started from there already finds the
// new setup.
void SpaceV2Panel::setSetup(Setup setup)
{
    m_s = std::move(setup);
    setSettings(m_s.module);
    m_onChange = m_s.onChange;
}

// The first and last reasons count only when the gap is really 0: "first" with a gap of 0 gets a
// text, with 12 it gets none. An unknown reason gives an empty string, which edgeBlock leaves out.
QString SpaceV2Panel::_why(const QString &reason, double gap)
{
    if (reason == u"after-title")
        return QStringLiteral("紧跟标题");
    if (reason == u"bleed-stack")
        return QStringLiteral("通栏图拼在一起");
    if (reason == u"nav")
        return QStringLiteral("导流栏贴边");
    if ((reason == u"first" || reason == u"last") && gap == 0)
        return QStringLiteral("通栏图贴边");
    return {};
}

// A neighbour that is not a map means the module stands at that end of the page. Without nameOf
// the name between the quotes is empty.
QString SpaceV2Panel::_where(const QString &edge, const ojson::Value &neighbour,
                             const std::function<QString(const ojson::Map &)> &nameOf)
{
    if (!neighbour.isMap())
        return edge == u"above" ? QStringLiteral("离页面顶部") : QStringLiteral("离页面底部");
    const QString name = nameOf ? nameOf(neighbour.toMap()) : QString();
    return QStringLiteral("和「") + name + QStringLiteral("」之间");
}

ModuleLayout SpaceV2Panel::currentLayout() const
{
    // A managed module's layout holds a normalised copy of its map: find it by its place.
    const QList<ModuleLayout> all = m_s.pageLayouts ? m_s.pageLayouts() : layoutModules(m_s.modules, m_s.config);
    // Modules and layouts are paired by position: the module at index 2 takes the layout at index
    // 2. The loop stops at the end of the shorter list, and a module not found falls back to the
    // layout given with the setup.
    for (qsizetype i = 0; i < m_s.modules.size() && i < all.size(); ++i)
        if (m_s.modules.at(i).toMap().sameAs(m_s.module))
            return all.at(i);
    return m_s.layout;
}

QWidget *SpaceV2Panel::keptSlider(const QString &key, const QString &label, double value, int min, int max,
                                  std::function<void(int)> onMove)
{
    // The row is kept whole: a slider under the pointer is never moved or made anew, so a drag
    // goes on across the redraws its own moves cause.
    auto *row = keep<QWidget>(key, [&] {
        // Runs only when no row is held under this key. For a kept row the label and onMove passed
        // in are ignored, so a callback must not capture values that change between redraws.
        QWidget *w = kit::column({_valueRow(label, {}), _slider(value, min, max, std::move(onMove))}, 0);
        w->setObjectName(key);
        return w;
    });
    if (auto *text = row->findChild<QLabel *>(QStringLiteral("sliderValue")))
        text->setText(_px(value));
    // The number above is updated during a drag too, but the slider itself is left alone while it
    // is held down, or it would be pulled from under the pointer.
    if (auto *slider = row->findChild<QSlider *>(); slider && !slider->isSliderDown()) {
        // Signals are blocked because setting the range or the value would otherwise run onMove
        // and write the shown value back as if the user had chosen it.
        const QSignalBlocker block(slider);
        slider->setRange(min, max);
        // The stored value may lie outside the slider or not be finite. With a range of 0 to 120,
        // 130 is shown as 120, 16.5 as 17, and a NaN as 0; only the slider is clamped, not the
        // text or the stored value.
        slider->setValue(int(std::lround(std::clamp(std::isfinite(value) ? value : double(min), double(min), double(max)))));
    }
    return row;
}

QList<PanelRows::Row> SpaceV2Panel::edgeBlock(const QString &edge, const ModuleLayout &layout, const ojson::Value &neighbour)
{
    const bool above = edge == u"above";
    const double gap = above ? layout.abovePx : layout.belowPx;
    const QString mode = [&] {
        const QString m = above ? layout.aboveMode : layout.belowMode;
        return m.isEmpty() ? QStringLiteral("page") : m;
    }();
    QString where = _where(edge, neighbour, m_s.nameOf);
    // The reason is added only while the gap follows the page, since in the other modes the gap is
    // the user's own choice and needs no explanation.
    if (mode == u"page") {
        const QString why = _why(above ? layout.aboveWhy : layout.belowWhy, gap);
        if (!why.isEmpty())
            where += QStringLiteral(" · ") + why;
    }
    QWidget *value = _valueRow(above ? QStringLiteral("上间距") : QStringLiteral("下间距"), _px(gap));
    value->setObjectName(QStringLiteral("gapValue-") + edge);
    QList<Row> parts{{value, 0}};
    auto *tip = panelTip(where);
    tip->setObjectName(QStringLiteral("where-") + edge);
    parts << Row{tip, 8};
    // The choice is stored as a word, while the slider below stores a pixel count through the same
    // setModuleGap. Both end in changed, so the rows follow the new mode.
    auto *seg = panelSeg(QString(), [this, edge](const QString &choice) {
        setModuleGap(m_s.modules, m_s.module, edge, choice, m_s.config);
        changed();
    }, {{QStringLiteral("page"), QStringLiteral("跟随页面")}, {QStringLiteral("none"), QStringLiteral("紧贴")},
        {QStringLiteral("custom"), QStringLiteral("自定义")}}, mode);
    seg->setObjectName(QStringLiteral("gap-") + edge);
    parts << Row{seg, 8};
    if (mode == u"custom")
        parts << Row{keptSlider(QStringLiteral("gapSlider-") + edge, {}, gap, 0, 120, [this, edge](int px) {
                         setModuleGap(m_s.modules, m_s.module, edge, qint64(px), m_s.config);
                         changed();
                     }),
                     8};
    else
        forget(QStringLiteral("gapSlider-") + edge);
    return parts;
}

void SpaceV2Panel::refresh()
{
    const ModuleLayout layout = currentLayout();
    const QString key = spaceKeyOf(m_s.module);
    const auto [up, down] = neighborsOf(m_s.modules, m_s.module);
    // What the rows will show, worked out before any of them is made: a draw that shows what the
    // last one showed (a form taken back where its module stood) keeps its rows. Their controls
    // read the setup when used, so they act on the new one.
    {
        // Seventeen significant digits keep different doubles apart as text, so even a tiny change
        // is noticed. A missing value becomes "-", which no number prints as.
        const auto number = [](std::optional<double> v) { return v ? QString::number(*v, 'g', 17) : QStringLiteral("-"); };
        const std::optional<BandPad> band = bandPadOf(m_s.module);
        // This list has to hold every value the rows depend on. A row added below whose value is
        // not listed here would keep showing the old one, because the comparison would find
        // nothing new.
        QStringList shown{key,
                          _where(QStringLiteral("above"), up, m_s.nameOf),
                          _where(QStringLiteral("below"), down, m_s.nameOf),
                          number(layout.abovePx),
                          number(layout.belowPx),
                          layout.aboveMode,
                          layout.belowMode,
                          layout.aboveWhy,
                          layout.belowWhy,
                          canOverlap(key) ? number(overlapPxOf(m_s.module)) : QStringLiteral("-"),
                          m_s.sideEditable ? QStringLiteral("side") : QStringLiteral("-"),
                          number(sidePxOf(m_s.module)),
                          sideModeValueOf(readModuleSpace(m_s.module).side),
                          QString::number(m_s.sideMin),
                          number(band ? band->top : std::nullopt),
                          number(band ? band->bottom : std::nullopt)};
        // Extra rows are compared by address: another widget causes a redraw, a change inside the
        // same widget does not.
        for (QWidget *extra : m_s.extraRows)
            shown << QString::number(quintptr(extra));
        if (m_shownRows && *m_shownRows == shown)
            return;
        m_shownRows = std::move(shown);
    }
    QList<Row> rows = edgeBlock(QStringLiteral("above"), layout, up);
    QList<Row> below = edgeBlock(QStringLiteral("below"), layout, down);
    // edgeBlock returns at least the value, the tip and the mode switch, so first is valid; the
    // larger gap sets the lower block apart from the upper.
    below.first().gapBefore = 16;
    rows << below;

    if (canOverlap(key)) {
        rows << Row{keptSlider(QStringLiteral("overlap"), QStringLiteral("往上叠"), overlapPxOf(m_s.module), 0, 200,
                               [this](int px) {
                                   setOverlap(m_s.module, qint64(px));
                                   changed();
                               }),
                    16};
    }

    // A module whose sides are not editable gets an empty list, which skips the whole side block,
    // as does a key without options.
    const QList<std::pair<QString, QString>> sideOptions = m_s.sideEditable ? sideOptionsOf(key) : QList<std::pair<QString, QString>>{};
    if (!sideOptions.isEmpty()) {
        const double sidePx = sidePxOf(m_s.module).value_or(16);
        QString mode = sideModeValueOf(readModuleSpace(m_s.module).side);
        // A stored mode that is not on offer is shown as page. Only the display changes; nothing
        // is written until the user chooses.
        if (std::none_of(sideOptions.cbegin(), sideOptions.cend(), [&](const auto &o) { return o.first == mode; }))
            mode = QStringLiteral("page");
        // The shown margin is never below the setup's minimum: a stored 4 with a minimum of 8
        // reads 8. A module without a side value counts as 16.
        QWidget *value = _valueRow(QStringLiteral("左右"), _px(std::max(sidePx, double(m_s.sideMin))));
        value->setObjectName(QStringLiteral("sideValue"));
        rows << Row{value, 16};
        QWidget *seg = panelSeg(QString(), [this](const QString &choice) {
            setModuleSpace(m_s.module, ojson::Value(choice));
            changed();
        }, sideOptions, mode);
        seg->setObjectName(QStringLiteral("side"));
        rows << Row{seg, 0};
        if (mode == u"custom")
            rows << Row{keptSlider(QStringLiteral("sideSlider"), {}, std::max(sidePx, double(m_s.sideMin)), m_s.sideMin, 40,
                                   [this](int px) {
                                       setModuleSpace(m_s.module, ojson::Value(qint64(px)));
                                       changed();
                                   }),
                        8};
        else
            forget(QStringLiteral("sideSlider"));
    }

    // Each band edge gets a slider only if it has a value, and each slider passes a map holding
    // just its own edge.
    if (const std::optional<BandPad> band = bandPadOf(m_s.module)) {
        if (band->top) {
            rows << Row{keptSlider(QStringLiteral("bandTop"), QStringLiteral("背景上边距"), *band->top, 0, 60, [this](int px) {
                            setBandPad(m_s.module, ojson::Map{{QStringLiteral("top"), qint64(px)}});
                            changed();
                        }),
                        16};
        }
        if (band->bottom) {
            rows << Row{keptSlider(QStringLiteral("bandBottom"), QStringLiteral("背景下边距"), *band->bottom, 0, 60,
                                   [this](int px) {
                                       setBandPad(m_s.module, ojson::Map{{QStringLiteral("bottom"), qint64(px)}});
                                       changed();
                                   }),
                        16};
        }
    }
    for (QWidget *extra : m_s.extraRows)
        rows << Row{extra, 16};
    setRows(rows);
}

} // namespace storefront
