#include "desktop/kit/lists/lazy_column.h"

#include "desktop/kit/base/retire.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <optional>

LazyColumn::LazyColumn(int spacing, QWidget *parent) : QWidget(parent), m_spacing(spacing)
{
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void LazyColumn::append(Builder build, int estimatedHeight)
{
    Entry e;
    e.build = std::move(build);
    e.height = std::max(0, estimatedHeight);
    m_entries.append(std::move(e));
    updateGeometry();
    // Once per turn, however many entries come in it: a settle goes over every entry.
    if (isVisible() && !m_appendQueued) {
        m_appendQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_appendQueued = false;
            settle();
        });
    }
}

QWidget *LazyColumn::built(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).widget.data() : nullptr;
}

int LazyColumn::builtCount() const
{
    int n = 0;
    for (const Entry &e : m_entries)
        n += e.widget ? 1 : 0;
    return n;
}

void LazyColumn::rebuild(int index)
{
    if (index < 0 || index >= m_entries.size() || !m_entries.at(index).widget)
        return;
    Entry &e = m_entries[index];
    kit::retire(e.widget);
    e.widget = e.build();
    if (e.widget) {
        e.widget->setParent(this);
        e.height = measure(e.widget, width());
        e.measured = true;
        if (isVisible())
            e.widget->show();
    }
    settle();
    updateGeometry();
}

QRect LazyColumn::entryRect(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    int y = 0;
    for (int i = 0; i < index; ++i)
        y += m_entries.at(i).height + m_spacing;
    return QRect(0, y, width(), m_entries.at(index).height);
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
    int h = 0;
    for (const Entry &e : m_entries)
        h += e.height;
    return h + std::max<int>(0, int(m_entries.size()) - 1) * m_spacing;
}

int LazyColumn::heightForWidth(int width) const
{
    if (width == m_measuredWidth || width <= 0)
        return totalHeight();
    int h = 0;
    for (const Entry &e : m_entries)
        h += e.widget ? measure(e.widget, width) : e.height;
    return h + std::max<int>(0, int(m_entries.size()) - 1) * m_spacing;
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
    if (w != m_measuredWidth) {
        for (Entry &e : m_entries) {
            if (!e.widget)
                continue;
            const int h = measure(e.widget, w);
            changed = changed || h != e.height;
            e.height = h;
        }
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
    // Entries built smaller than their estimate pull later ones into view: go again.
    for (int pass = 0; pass < 8; ++pass) {
        bool builtAny = false;
        int y = 0;
        for (Entry &e : m_entries) {
            const int top = y;
            if (!e.widget && (!span || (top + e.height >= span->first && top <= span->second))) {
                e.widget = e.build();
                if (e.widget) {
                    e.widget->setParent(this);
                    const int h = measure(e.widget, w);
                    changed = changed || h != e.height;
                    e.height = h;
                    e.measured = true;
                    builtAny = true;
                    e.widget->show();
                }
            }
            y = top + e.height + m_spacing;
        }
        if (!builtAny)
            break;
    }
    // What is kept built: the span and a screen beyond each end of it.
    std::optional<std::pair<int, int>> keep;
    if (m_releasesFar && span && m_area) {
        const int screen = m_area->viewport()->height();
        keep = std::pair{span->first - screen, span->second + screen};
    }
    int y = 0;
    for (Entry &e : m_entries) {
        if (e.widget && keep && (y + e.height < keep->first || y > keep->second)) {
            kit::retire(e.widget);
            e.widget = nullptr;
        }
        if (e.widget)
            e.widget->setGeometry(0, y, w, e.height);
        y += e.height + m_spacing;
    }
    m_settling = false;
    if (changed)
        updateGeometry();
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
