#pragma once
// A settings page built again from its state after a change. The change is
// often made inside a control's handler, and building again deletes that
// control, so the build runs on the next turn of the event loop, once however
// often it was asked for in between. Nothing runs once `context` is gone.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QueuedRebuild {
public:
    QueuedRebuild(QObject *context, std::function<void()> build) : m_context(context), m_build(std::move(build)) {}

    void request()
    {
        if (m_queued || !m_context)
            return;
        m_queued = true;
        QTimer::singleShot(0, m_context.data(), [this] {
            m_queued = false;
            m_build();
        });
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_build;
    bool m_queued = false;
};

// The add row's own state: open or folded, and the text last committed in its input.
struct InlineAdding {
    bool open = false;
    QString draft;
};
