#pragma once
// The first card of the today view: which past post goes out today (or that
// today rests), what to do with it, where else it can go, and the buttons that
// act on it. It only shows: every button raises an action the view performs, and
// the card is built anew from the view's latest reply on every reload.

#include "shared/domain/content/works/content_library.h"

#include <QWidget>

#include <functional>

struct TodayCardActions {
    std::function<void()> onPrimary; // always given
    std::function<void()> onRefresh; // "改一下再发": shown inert without it
    std::function<void()> onSwap;    // "换一条"
    std::function<void()> onRetire;  // "别再发这条": absent without it
    std::function<void()> onCopy;    // "复制文案": absent without it
    std::function<void()> onSkip;    // "跳过"
};

class TodayCard : public QWidget {
    Q_OBJECT
public:
    TodayCard(const ContentToday &today, TodayCardActions actions, QWidget *parent = nullptr);
};
