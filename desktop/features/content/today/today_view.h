#pragma once
// The view "creationToday" (今天): today's slot of the posting queue with its
// actions, the next two weeks and the right rail; the account wizard in its
// place while no platform account is bound (or when the rail asks to bind one
// more). It reloads in place every 60 s while an account is bound and the wizard
// is not shown, after every successful action and when the stage shows it again.

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/content/today/today_rail.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class QTimer;
class ContentLibraryApiService;
template <typename T> class AsyncBox;

class CreationTodayView : public QWidget {
    Q_OBJECT
public:
    explicit CreationTodayView(QWidget *parent = nullptr);

    AsyncBox<TodayData> *box() const { return m_box; }
    QTimer *timer() const { return m_timer; }
    int tick() const { return m_tick; }
    bool hasAccount() const { return m_hasAccount; }
    bool onboarding() const { return m_onboarding; }

    // The card's actions, as its buttons raise them.
    void primary();
    void openRefreshNow();
    void swap();
    void skip();
    void retire();
    void copyCaption();

private:
    QCoro::Task<TodayData> load();
    void soft();
    void showContent();
    QWidget *build(const TodayData &data);
    QCoro::Task<> handoff(ContentQueueItem queue);
    QCoro::Task<> openRefresh(ContentToday today);
    QCoro::Task<> fillToday(ContentToday today);
    QCoro::Task<> swapTo(ContentQueueItem queue);
    QCoro::Task<> retireSlot(ContentToday today);
    using Action = std::function<QCoro::Task<>(const ContentLibraryApiService &)>;
    QCoro::Task<> run(Action action, QString success);
    const TodayData *shown() const;

    AsyncBox<TodayData> *m_box = nullptr;
    QPointer<QWidget> m_content;
    QTimer *m_timer = nullptr;
    int m_tick = 0;
    int m_loading = 0; // loads under way
    bool m_hasAccount = false;
    bool m_onboarding = false;
    bool m_restockDismissed = false;
};

// The registry's builder of "creationToday"; the parameters are not read.
QWidget *todayView(QWidget *context, const ViewParams &params);
