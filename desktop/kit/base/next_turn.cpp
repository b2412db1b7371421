/*
 * Folds repeated requests into one zero-delay timer shot tied to the context.
 */
#include "desktop/kit/base/next_turn.h"

#include <QTimer>

NextTurnCall::NextTurnCall(QObject *context, std::function<void()> call)
    : m_context(context), m_call(std::move(call))
{
}

void NextTurnCall::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, m_context, [this] {
        // Cleared first, so a request made inside the call schedules another turn.
        m_pending = false;
        m_call();
    });
}
