#pragma once
// A single-shot timer behind an interface, so that a test can run the draft
// store's debounces and retries on a clock it moves by hand.

#include <QtGlobal>
#include <functional>
#include <memory>

class GvOneShot {
public:
    virtual ~GvOneShot() = default;
    // (Re)starts the timer; `fire` runs once when it ends, unless stopped first.
    virtual void start(qint64 ms, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using GvOneShotFactory = std::function<std::unique_ptr<GvOneShot>()>;

// The default: a precise single-shot QTimer.
std::unique_ptr<GvOneShot> gvQtOneShot();
