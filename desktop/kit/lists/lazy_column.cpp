#include "desktop/kit/lists/lazy_column.h"

#include "desktop/kit/base/retire.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <optional>

LazyColumn::LazyColumn(int spacing, QWidget *parent) : QWidget(parent), m_spacing(spacing)
{
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void LazyColumn::setBuildBudgetMs(int ms)
{
    m_buildBudgetMs = std::max(0, ms);
    if (m_buildBudgetMs == 0 || m_turnEnd)
        return;
    // A timer, not a posted call: it fires once the turn's posted work (the layout, the scroll
    // that follows it, the paint) is done, and the entries that waited are built at the place the
    // view then has.
    m_turnEnd = new QTimer(this);
    m_turnEnd->setSingleShot(true);
    m_turnEnd->setInterval(0);
    connect(m_turnEnd, &QTimer::timeout, this, [this] {
        m_turnBuildNs = 0;
        if (std::exchange(m_buildsWaiting, false))
            settle();
    });
}

void LazyColumn::append(Builder build, int estimatedHeight)
{
    if (m_sources.empty() || m_sources.back().range)
        m_sources.push_back(Source{.first = count(), .range = {}, .each = {}});
    m_sources.back().each.push_back(std::move(build));
    const int h = std::max(0, estimatedHeight);
    m_heights.push_back(h);
    m_heightSum += h;
    updateGeometry();
    queueSettle();
}

void LazyColumn::appendRange(int n, RangeBuilder build, int estimatedHeight)
{
    if (n <= 0 || !build)
        return;
    m_sources.push_back(Source{.first = count(), .range = std::move(build), .each = {}});
    const int h = std::max(0, estimatedHeight);
    m_heights.resize(m_heights.size() + size_t(n), h);
    m_heightSum += qint64(h) * n;
    updateGeometry();
    queueSettle();
}

void LazyColumn::reserve(int n)
{
    m_heights.reserve(size_t(std::max(0, n)));
    if (m_sources.empty() || m_sources.back().range)
        m_sources.push_back(Source{.first = count(), .range = {}, .each = {}});
    m_sources.back().each.reserve(size_t(std::max(0, n)));
}

void LazyColumn::queueSettle()
{
    // Once per turn, however many entries come in it: a settle goes over the entries up to the view.
    if (!isVisible() || m_settleQueued)
        return;
    m_settleQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_settleQueued = false;
        settle();
    });
}

QWidget *LazyColumn::make(int index) const
{
    // The last source that starts at or before the entry (an empty one reserved ahead of a range
    // starts where the range does, and comes before it).
    auto it = std::upper_bound(m_sources.begin(), m_sources.end(), index,
                               [](int i, const Source &s) { return i < s.first; });
    if (it == m_sources.begin())
        return nullptr;
    const Source &s = *std::prev(it);
    const int offset = index - s.first;
    if (s.range)
        return s.range(offset);
    return offset < int(s.each.size()) && s.each[size_t(offset)] ? s.each[size_t(offset)]() : nullptr;
}

void LazyColumn::setHeight(int index, int height, bool &changed)
{
    int &h = m_heights[size_t(index)];
    if (h == height)
        return;
    m_heightSum += height - h;
    h = height;
    changed = true;
}

QWidget *LazyColumn::built(int index) const
{
    const auto it = m_built.find(index);
    return it != m_built.end() ? it->second.data() : nullptr;
}

int LazyColumn::builtCount() const
{
    int n = 0;
    for (const auto &[index, widget] : m_built)
        n += widget ? 1 : 0;
    return n;
}

void LazyColumn::rebuild(int index)
{
    const auto it = m_built.find(index);
    if (it == m_built.end() || !it->second)
        return;
    kit::retire(it->second);
    QWidget *w = make(index);
    it->second = w;
    if (w) {
        w->setParent(this);
        bool changed = false;
        setHeight(index, measure(w, width()), changed);
        if (isVisible())
            w->show();
    } else {
        m_built.erase(it);
    }
    settle();
    updateGeometry();
}

QRect LazyColumn::entryRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    int y = 0;
    for (int i = 0; i < index; ++i)
        y += m_heights[size_t(i)] + m_spacing;
    return QRect(0, y, width(), m_heights[size_t(index)]);
}

int LazyColumn::measure(QWidget *w, int width) const
{
    if (!w)
        return 0;
    int h = w->hasHeightForWidth() && width > 0 ? w->heightForWidth(width) : -1;
    if (h < 0)
        h = w->sizeHint().height();
    return std::max({h, w->minimumSizeHint().height(), w->minimumHeight(), 0});
}

int LazyColumn::totalHeight() const
{
    const qint64 h = m_heightSum + qint64(std::max(0, count() - 1)) * m_spacing;
    return int(std::min<qint64>(h, QWIDGETSIZE_MAX));
}

int LazyColumn::heightForWidth(int width) const
{
    if (width == m_measuredWidth || width <= 0)
        return totalHeight();
    // Only the built entries' heights depend on the width.
    qint64 h = m_heightSum + qint64(std::max(0, count() - 1)) * m_spacing;
    for (const auto &[index, widget] : m_built)
        if (widget)
            h += measure(widget, width) - m_heights[size_t(index)];
    return int(std::clamp<qint64>(h, 0, QWIDGETSIZE_MAX));
}

QSize LazyColumn::sizeHint() const
{
    return QSize(200, totalHeight());
}

QSize LazyColumn::minimumSizeHint() const
{
    return QSize(0, 0);
}

void LazyColumn::follow()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(p);
    if (area == m_area)
        return;
    if (m_area) {
        m_area->verticalScrollBar()->disconnect(this);
        m_area->viewport()->removeEventFilter(this);
    }
    m_area = area;
    m_viewport = area ? area->viewport() : nullptr;
    if (area) {
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { settle(); });
        area->viewport()->installEventFilter(this);
    }
}

void LazyColumn::settle()
{
    if (m_settling || !isVisible())
        return;
    m_settling = true;
    const int w = width();
    bool changed = false;
    // Widgets deleted from outside are built again when in view.
    for (auto it = m_built.begin(); it != m_built.end();)
        it = it->second ? std::next(it) : m_built.erase(it);
    if (w != m_measuredWidth) {
        for (const auto &[index, widget] : m_built)
            setHeight(index, measure(widget, w), changed);
        m_measuredWidth = w;
    }
    // The part of the column the scroll area shows; half a screen around it is
    // built one turn later, so that a scroll step finds it ready.
    std::optional<std::pair<int, int>> span;
    bool marginLeft = false;
    if (m_area) {
        QWidget *vp = m_area->viewport();
        const int top = mapFrom(vp, QPoint(0, 0)).y();
        const int margin = m_withMargin ? vp->height() / 2 : 0;
        span = std::pair{top - margin, top + vp->height() + margin};
        // A column that lets far entries go builds no margin: what it built ahead it would let go
        // again as the view moves on (a thread following its end).
        marginLeft = !m_withMargin && !m_releasesFar;
    }
    // The budget is a turn's: several settles in one turn (a resize, a scroll, the queued one) share it.
    QElapsedTimer clock;
    if (m_buildBudgetMs > 0)
        clock.start();
    const auto overBudget = [&] {
        return clock.isValid() && m_turnBuildNs + clock.nsecsElapsed() >= qint64(m_buildBudgetMs) * 1'000'000;
    };
    bool outOfTime = false;
    int builds = 0;
    // Entries built smaller than their estimate pull later ones into view: go again.
    for (int pass = 0; pass < 8 && !outOfTime; ++pass) {
        bool builtAny = false;
        qint64 y = 0;
        for (int i = 0; i < count(); ++i) {
            const qint64 top = y;
            if (span && top > span->second)
                break;
            if ((!span || top + m_heights[size_t(i)] >= span->first) && !m_built.contains(i)) {
                // At least one entry a turn, so that the column always gets on.
                if ((builds > 0 || m_turnBuildNs > 0) && overBudget()) {
                    outOfTime = true;
                    break;
                }
                if (QWidget *widget = make(i)) {
                    m_built.emplace(i, widget);
                    widget->setParent(this);
                    setHeight(i, measure(widget, w), changed);
                    builtAny = true;
                    ++builds;
                    widget->show();
                }
            }
            y = top + m_heights[size_t(i)] + m_spacing;
        }
        if (!builtAny)
            break;
    }
    // What is kept built: the span and a screen beyond each end of it.
    std::optional<std::pair<qint64, qint64>> keep;
    if (m_releasesFar && span && m_area) {
        const int screen = m_area->viewport()->height();
        keep = std::pair{qint64(span->first) - screen, qint64(span->second) + screen};
    }
    // The built entries in their order, each at the sum of the heights above it.
    qint64 y = 0;
    int at = 0;
    for (auto it = m_built.begin(); it != m_built.end();) {
        for (; at < it->first; ++at)
            y += m_heights[size_t(at)] + m_spacing;
        const int h = m_heights[size_t(at)];
        if (keep && (y + h < keep->first || y > keep->second)) {
            kit::retire(it->second);
            it = m_built.erase(it);
            continue;
        }
        if (it->second)
            it->second->setGeometry(0, int(std::min<qint64>(y, QWIDGETSIZE_MAX)), w, h);
        ++it;
    }
    m_settling = false;
    if (changed)
        updateGeometry();
    if (clock.isValid() && builds > 0) {
        m_turnBuildNs += clock.nsecsElapsed();
        m_turnEnd->start();
    }
    m_buildsWaiting = m_buildsWaiting || outOfTime;
    if (outOfTime)
        m_turnEnd->start();
    if (marginLeft && !m_marginQueued) {
        m_marginQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_marginQueued = false;
            m_withMargin = true;
            settle();
            m_withMargin = false;
        });
    }
}

bool LazyColumn::event(QEvent *e)
{
    if (e->type() == QEvent::LayoutRequest) {
        // A built entry's size changed: measure again.
        m_measuredWidth = -1;
        settle();
        updateGeometry();
    } else if (e->type() == QEvent::ParentChange) {
        follow();
    }
    return QWidget::event(e);
}

bool LazyColumn::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize && m_viewport && watched == m_viewport.data())
        settle();
    return QWidget::eventFilter(watched, e);
}

void LazyColumn::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    settle();
}

void LazyColumn::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    follow();
    settle();
}
