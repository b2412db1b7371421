#pragma once
// The right rail of the today view: yesterday's post, the stock by grade and how
// long it lasts, the cadence with the way into "定节奏", an important-day
// suggestion, and the links to bind more platforms and to pull the account's
// posts again. It only reads what the view loaded; the re-import is its one request.

#include "shared/domain/content/works/content_library.h"

#include <QList>
#include <QWidget>

#include <functional>

// One load of the today view: today's reply and the queue window (empty without an account
// or when the queue request failed).
struct TodayData {
    ContentToday today;
    QList<ContentQueueSlot> slots;
};

struct RightRailSettings {
    TodayData data;
    bool restockDismissed = false;
    std::function<void()> onDismissRestock;
    std::function<void()> onBindMore;
    std::function<void()> onReload; // after the cadence dialog saved
};

class RightRail : public QWidget {
    Q_OBJECT
public:
    explicit RightRail(RightRailSettings settings, QWidget *parent = nullptr);

private:
    void editCadence();
    void reimport();
    RightRailSettings m_s;
};
