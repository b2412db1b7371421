#pragma once
// The view "creationToday" (今天): today's slot of the posting queue with its
// actions, the next two weeks and the right rail; the account wizard in its
// place while no platform account is bound (or when the rail asks to bind one
// more). It reloads in place every 60 s while an account is bound and the wizard
// is not shown, after every successful action and when the stage shows it again.
//
// A load asks for today's slot; with an account, the two weeks' queue goes out
// as soon as today's answer has come (it depends on it), and the card does not
// wait for it: the strip follows in place when the queue answers.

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
    // The two weeks' queue as last loaded (empty without an account or after a failure).
    const QList<ContentQueueSlot> &slots() const { return m_slots; }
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
    // The queue window of `from` to `to` into the strip; only the latest one asked for counts.
    QCoro::Task<> loadWindow(QString from, QString to);
    void showStrip();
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
    QPointer<QWidget> m_strip; // holds the two weeks under the card
    QList<ContentQueueSlot> m_slots;
    quint64 m_window = 0; // the queue request that counts
    bool m_slotsKnown = false; // a queue window has answered (the strip shows it, not a skeleton)
    QTimer *m_timer = nullptr;
    int m_tick = 0;
    int m_loading = 0; // loads under way
    bool m_hasAccount = false;
    bool m_onboarding = false;
    bool m_restockDismissed = false;
};

// The registry's builder of "creationToday"; the parameters are not read.
QWidget *todayView(QWidget *context, const ViewParams &params);
