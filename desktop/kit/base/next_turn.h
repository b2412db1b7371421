#pragma once
// A call made once on the next turn of the event loop, however often it is
// asked for before then: the lists gather the many reasons to look again
// (new rows, a resize, a scroll) into one look. It is dropped when `context`
// goes first; keep it as a member of that context.

#include <functional>

class QObject;

class NextTurnCall {
public:
    NextTurnCall(QObject *context, std::function<void()> call);
    NextTurnCall(const NextTurnCall &) = delete;
    NextTurnCall &operator=(const NextTurnCall &) = delete;

    void request();
    bool pending() const { return m_pending; }

private:
    QObject *m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};
