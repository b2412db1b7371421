/*
 * Keeps a bounded set of built views, each in its own slot widget, and switches between them by
 * key. A show request goes through install, which reuses a kept slot or builds a new one, then
 * through showOnly, which pauses the outgoing slot's animations, raises the new slot and resumes
 * what was paused there. The slot map holds the widgets, while two key lists record first-shown
 * order and recency; a key must enter and leave all three together.
 */
#include "desktop/shell/keep_alive_stage.h"

#include "desktop/kit/base/revalidate_scope.h"

#include <QAbstractAnimation>
#include <QMetaObject>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

QString stageKeyOf(const ViewIntent &intent, qint64 authEpoch)
{
    // The epoch is a suffix, so the same view instance under epochs 3 and 4 gives two keys ending
    // in _3 and _4, and two separate slots.
    return viewInstanceOf(intent) + u'_' + QString::number(authEpoch);
}

// A limit below 1 is raised to 1, so eviction leaves room for the slot being shown.
KeepAliveStage::KeepAliveStage(int maxAlive, QWidget *parent)
    : QWidget(parent), m_maxAlive(qMax(1, maxAlive)), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("keepAliveStage"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setStackingMode(QStackedLayout::StackOne);
}

KeepAliveStage::~KeepAliveStage() = default;

QWidget *KeepAliveStage::viewOf(const QString &key) const
{
    const auto it = m_slots.constFind(key);
    return it == m_slots.constEnd() ? nullptr : it->view.data();
}

RevalidateScope *KeepAliveStage::scopeOf(const QString &key) const
{
    const auto it = m_slots.constFind(key);
    return it == m_slots.constEnd() ? nullptr : it->scope.data();
}

int KeepAliveStage::counterOf(const QString &key) const
{
    const RevalidateScope *scope = scopeOf(key);
    return scope ? scope->counter() : -1;
}

void KeepAliveStage::show(const QString &key, const Builder &builder, const ViewParams &params)
{
    // With no current key there is no earlier view to come back from, so nothing is revalidated.
    if (m_current.isEmpty()) {
        install(key, builder, params, false);
    } else if (key == m_current) {
        // The same key again: new parameters for the view in place, no revalidation.
        if (m_slots.contains(key)) {
            if (QWidget *view = viewOf(key); view && view->metaObject()->indexOfMethod("setParams(QJsonObject)") >= 0)
                QMetaObject::invokeMethod(view, "setParams", Q_ARG(QJsonObject, params));
        } else {
            install(key, builder, params, false);
        }
        return;
    } else {
        install(key, builder, params, true);
    }
}

void KeepAliveStage::install(const QString &key, const Builder &builder, const ViewParams &params, bool revalidate)
{
    const auto it = m_slots.find(key);
    if (it != m_slots.end()) {
        m_recency.removeAll(key);
        m_recency.append(key);
        if (QWidget *view = it->view; view && view->metaObject()->indexOfMethod("setParams(QJsonObject)") >= 0)
            QMetaObject::invokeMethod(view, "setParams", Q_ARG(QJsonObject, params));
        showOnly(key);
        // The counter grows only on a return from another key; a fresh slot has just loaded.
        if (revalidate) {
            // After the frame that shows it, and only while the slot still exists.
            QPointer<RevalidateScope> scope = it->scope;
            QTimer::singleShot(0, this, [scope] {
                if (scope)
                    scope->bump();
            });
        }
        return;
    }
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("stageSlot"));
    // The scope is a child of the box and dies with it, which clears the QPointer held by a
    // pending bump.
    auto *scope = new RevalidateScope(box);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *view = builder ? builder(box) : nullptr;
    if (view)
        layout->addWidget(view);
    // The slot must be in the map and its box in the stack before showOnly looks them up. A null
    // builder still leaves a kept, empty slot.
    m_slots.insert(key, Slot{box, view, scope, {}});
    m_order.append(key);
    m_recency.append(key);
    m_stack->addWidget(box);
    showOnly(key);
    evictOverflow();
}

void KeepAliveStage::evictOverflow()
{
    // The shown key was just appended, so it is last in the list and the oldest go first: with a
    // limit of 5, a sixth key removes the first entry.
    while (m_recency.size() > m_maxAlive) {
        const QString gone = m_recency.takeFirst();
        m_order.removeAll(gone);
        const Slot slot = m_slots.take(gone);
        if (slot.box) {
            m_stack->removeWidget(slot.box);
            slot.box->hide();
            // A handler of the dropped view may still be on the stack.
            slot.box->deleteLater();
        }
        Q_EMIT evicted(gone);
    }
}

void KeepAliveStage::pauseAnimations(Slot &slot)
{
    if (!slot.box)
        return;
    const QList<QAbstractAnimation *> all = slot.box->findChildren<QAbstractAnimation *>();
    for (QAbstractAnimation *anim : all) {
        // A group's members follow the group.
        if (anim->group() || anim->state() != QAbstractAnimation::Running)
            continue;
        anim->pause();
        slot.paused.append(anim);
    }
}

void KeepAliveStage::resumeAnimations(Slot &slot)
{
    // The list is emptied as it is taken, so a second show of the same slot resumes nothing twice.
    const QList<QPointer<QAbstractAnimation>> paused = std::exchange(slot.paused, {});
    for (const QPointer<QAbstractAnimation> &anim : paused)
        if (anim && anim->state() == QAbstractAnimation::Paused)
            anim->resume();
}

void KeepAliveStage::showOnly(const QString &key)
{
    const bool changed = key != m_current;
    if (changed) {
        // Must run before m_current is overwritten, since that is how the outgoing slot is found.
        if (const auto old = m_slots.find(m_current); old != m_slots.end())
            pauseAnimations(*old);
    }
    m_current = key;
    if (const auto it = m_slots.find(key); it != m_slots.end() && it->box) {
        m_stack->setCurrentWidget(it->box);
        resumeAnimations(*it);
    }
    if (changed)
        Q_EMIT currentChanged(key);
}
