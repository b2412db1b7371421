#pragma once
// The revalidation counter of one kept stage slot.
//
// The keep-alive stage wraps each kept view in a slot widget that owns a
// RevalidateScope; the counter grows each time the slot is shown again. Data
// views (async boxes, master-detail lists) find the scope of the slot they sit
// in with `RevalidateScope::of` and reload in place when `revalidated` fires.

#include <QObject>

class QWidget;

class RevalidateScope : public QObject {
    Q_OBJECT
public:
    // Attaches to `slot`: every widget below it finds this scope. The slot owns it.
    explicit RevalidateScope(QWidget *slot);
    ~RevalidateScope() override;

    int counter() const { return counter_; }
    QWidget *slot() const;
    // Grows the counter and tells the listeners.
    void bump();

    // The scope of the nearest enclosing slot of `context` (itself included),
    // or nullptr outside the stage. Ask again after the widget was reparented.
    static RevalidateScope *of(const QWidget *context);

Q_SIGNALS:
    void revalidated(int counter);

private:
    int counter_ = 0;
};
