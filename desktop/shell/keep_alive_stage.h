#pragma once
// Keeps the five most recently shown stage views alive.
//
// Each kept view sits in a slot widget that owns its RevalidateScope; the slots
// are stacked in the order they were first shown and only the current one is
// visible (hidden views keep their state and subscriptions, but are neither
// painted nor given input, and the animations running in them pause until
// they are shown again). Which views count as the same is the stage key
// (`stageKeyOf`): the view id, its source, its "id" (else "name") parameter and
// the controller's authEpoch, so a new login never shows an old view.
//
// Showing a kept key again moves it to the most recent place, hands it the
// intent's parameters (a view with a `setParams(QJsonObject)` invokable gets
// them; there is no rebuild in Qt) and, one tick later, grows its scope's
// counter so data views reload in place. A key shown for the first time starts
// at 0 and is not revalidated. When a sixth key comes in, the least recently
// shown view is dropped with its state.

#include "desktop/app/workbench/view_intent.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractAnimation;
class QStackedLayout;
class RevalidateScope;

QString stageKeyOf(const ViewIntent &intent, qint64 authEpoch);

class KeepAliveStage : public QWidget {
    Q_OBJECT
public:
    // Builds the view of a key into its slot (the slot becomes its parent).
    using Builder = std::function<QWidget *(QWidget *slot)>;

    explicit KeepAliveStage(int maxAlive = 5, QWidget *parent = nullptr);
    ~KeepAliveStage() override;

    // Shows `key`, building it with `builder` when it is not kept. `params` go
    // to a kept view that takes them.
    void show(const QString &key, const Builder &builder, const ViewParams &params = {});

    const QString &currentKey() const { return m_current; }
    // First-shown order, and least recently shown first.
    const QStringList &order() const { return m_order; }
    const QStringList &recency() const { return m_recency; }
    int maxAlive() const { return m_maxAlive; }
    QWidget *viewOf(const QString &key) const;
    QWidget *currentView() const { return viewOf(m_current); }
    RevalidateScope *scopeOf(const QString &key) const;
    // The counter of a kept key; -1 for a key that is not kept.
    int counterOf(const QString &key) const;

Q_SIGNALS:
    void evicted(const QString &key);
    void currentChanged(const QString &key);

private:
    struct Slot {
        QPointer<QWidget> box;
        QPointer<QWidget> view;
        QPointer<RevalidateScope> scope;
        // Animations that were running when the slot was hidden; they go on when it shows again.
        QList<QPointer<QAbstractAnimation>> paused;
    };
    void pauseAnimations(Slot &slot);
    void resumeAnimations(Slot &slot);
    void install(const QString &key, const Builder &builder, const ViewParams &params, bool revalidate);
    void evictOverflow();
    void showOnly(const QString &key);

    int m_maxAlive;
    QString m_current;
    QStringList m_order;
    QStringList m_recency;
    QHash<QString, Slot> m_slots;
    QStackedLayout *m_stack;
};
