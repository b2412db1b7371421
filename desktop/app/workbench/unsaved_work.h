#pragma once
// Work a view holds that is not stored yet (the page designer's unsaved page).
// The view registers it for as long as it lives; leaving the view on the stage,
// or closing the window, then asks first whether to save it, drop it or stay
// (the shell's leave guard). The registry holds no widget: each entry is kept
// under the object that owns it and goes with it.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <qcoro/qcorotask.h>

struct UnsavedWork {
    // What the question names, as "「首页」的装修".
    QString what;
    // Whether something is unsaved right now.
    std::function<bool()> pending;
    // Stores it; true once stored (false when it failed or the merchant held it back).
    std::function<QCoro::Task<bool>()> save;
    // Lets the changes go: nothing is pending afterwards.
    std::function<void()> discard;
};

namespace unsaved {

// Keeps `work` until `owner` is destroyed.
void hold(QObject *owner, UnsavedWork work);
// The works with something unsaved whose owner is `scope` or lies inside it (every one without a
// scope), oldest first.
QList<UnsavedWork> pendingWithin(const QObject *scope = nullptr);

} // namespace unsaved
