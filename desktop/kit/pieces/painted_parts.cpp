/*
 * Builds the accessibility tree for a widget that draws its parts itself. The widget's interface
 * answers the child count and the part data through two callbacks, and hands out one small child
 * interface per valid index. A child keeps just the widget and its index; for name, role or
 * rectangle it goes back through the widget's interface to the part callback. Child ids are
 * cached, so repeated requests give the same interface until the parent interface is destroyed.
 */
#include "desktop/kit/pieces/painted_parts.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

class PartAccessible : public QAccessibleInterface {
public:
    PartAccessible(QWidget *widget, int index) : m_widget(widget), m_index(index) {}
    // Valid as long as the index still names a part; a child kept by a tool turns invalid when the
    // count drops to its index or below.
    bool isValid() const override { return part().has_value(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_widget); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const auto p = part();
        return p && t == QAccessible::Name ? p->name : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const auto p = part();
        if (!p)
            return {};
        const QRect r = p->rect.toRect();
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        const auto p = part();
        return p ? p->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override { return {}; }

private:
    std::optional<kit::PaintedPart> part() const
    {
        // The cast yields null when the widget's registered interface is of another type, and the
        // child then reports no part.
        auto *parts = m_widget ? dynamic_cast<kit::PaintedPartsAccessible *>(QAccessible::queryAccessibleInterface(m_widget))
                               : nullptr;
        return parts ? parts->partAt(m_index) : std::nullopt;
    }
    QPointer<QWidget> m_widget;
    int m_index;
};

} // namespace

namespace kit {

PaintedPartsAccessible::PaintedPartsAccessible(QWidget *widget, QAccessible::Role role, Count count, Part part)
    : QAccessibleWidget(widget, role), m_count(std::move(count)), m_part(std::move(part))
{
}

PaintedPartsAccessible::~PaintedPartsAccessible()
{
    // Qt's registry owns the child interfaces, so they are deleted there by id.
    for (QAccessible::Id id : std::as_const(m_ids))
        QAccessible::deleteAccessibleInterface(id);
}

int PaintedPartsAccessible::childCount() const
{
    return m_count ? m_count() : 0;
}

std::optional<PaintedPart> PaintedPartsAccessible::partAt(int index) const
{
    if (index < 0 || index >= childCount() || !m_part)
        return std::nullopt;
    return m_part(index);
}

QAccessibleInterface *PaintedPartsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Registered on first request; a second registration would give one part two identities.
    if (!m_ids.contains(index))
        m_ids.insert(index, QAccessible::registerAccessibleInterface(new PartAccessible(widget(), index)));
    return QAccessible::accessibleInterface(m_ids.value(index));
}

int PaintedPartsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Finds children already handed out by child(); others give -1.
    for (auto it = m_ids.constBegin(); it != m_ids.constEnd(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    return -1;
}

} // namespace kit
