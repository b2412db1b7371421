#pragma once
// Save timers that fire only when the test moves time:
//   mewstead::test::HandTimers clock;
//   Thing thing(..., clock.timers());
//   clock.advance(600);   // fires what falls due, earliest first
//
// `advance` moves `now` to each due time before firing it, so a timer started by
// a firing one counts from that moment and fires within the same step when it
// falls due before its end.

#include "shared/domain/content/editing/editor_controller.h"

#include <functional>
#include <memory>
#include <vector>

namespace mewstead::test {

class HandTimers {
public:
    struct Entry {
        qint64 due = -1;
        std::function<void()> fire;
    };
    qint64 now = 0;
    std::vector<std::shared_ptr<Entry>> entries;

    SaveTimers timers()
    {
        return [this] {
            struct T final : SaveTimer {
                HandTimers *clock = nullptr;
                std::shared_ptr<Entry> e = std::make_shared<Entry>();
                void start(int ms, std::function<void()> fire) override
                {
                    e->due = clock->now + ms;
                    e->fire = std::move(fire);
                }
                void cancel() override { e->due = -1; }
            };
            auto t = std::make_unique<T>();
            t->clock = this;
            entries.push_back(t->e);
            return t;
        };
    }

    void advance(qint64 ms)
    {
        const qint64 end = now + ms;
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto &e : entries)
                if (e->due >= 0 && e->due <= end && (!next || e->due < next->due))
                    next = e;
            if (!next)
                break;
            now = next->due;
            next->due = -1;
            next->fire();
        }
        now = end;
    }
};

} // namespace mewstead::test
