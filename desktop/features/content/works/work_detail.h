#pragma once
// The work detail, the view "workDetail": one video or poster work followed
// through its life. While the service composes it, a clock and a stage
// estimate redraw every second and the work reloads every few seconds until
// the compose has ended; a failed compose offers a retry, a running one a
// cancel; a finished video or poster shows its result with the ways onward
// (publish desk, preview, phone pickup, caption copy, a re-compose through the
// review desk, and how a published post performed). Notes and articles go to
// their editors at once.
//
// Loads are not serialised: a poll tick may start one while another waits.
// The answer of the newest load that has come back decides what is shown; an
// older one arriving later, or one after the view is gone, changes nothing.

#include "desktop/app/workbench/view_registry.h"
#include "shared/core/json/ordered_value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PreflightPanel;
class QLabel;
class QTimer;
class QVBoxLayout;

// What tests replace: the poll and clock periods, whether a view can be opened
// (none: it has a builder), and the players.
struct WorkDetailSeams {
    int pollMs = 4000;
    int tickMs = 1000;
    std::function<bool(const QString &viewId)> routable;
    std::function<void(const QString &url, const QString &title)> playVideo; // none: the media area's player
    std::function<void(const QString &url)> viewImage;                       // none: the media area's viewer
    static WorkDetailSeams &instance();
};

class WorkDetail : public QWidget {
    Q_OBJECT
public:
    explicit WorkDetail(qint64 id, QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> retry();
    QCoro::Task<> cancel();
    QCoro::Task<> setPerformance(QString value);

    qint64 id() const { return m_id; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QJsonObject> &project() const { return m_project; }
    bool polling() const { return m_poll != nullptr; }
    bool ticking() const { return m_tick != nullptr; }
    bool submitting() const { return m_submitting; }
    const std::optional<QDateTime> &composeStart() const { return m_composeStart; }
    // The panel shown: "skeleton", "empty", "poster", "posterPending", "working",
    // "failed", "ready", "needMaterial" or "result".
    QString panelName() const { return m_panel; }
    PreflightPanel *preflight() const;

Q_SIGNALS:
    void rebuilt();

private:
    void rebuild();
    bool isReady() const;
    bool refreshReadyInPlace();
    bool refreshWorkingInPlace();
    bool swapHeader();
    void retitleStage();
    void takeSavedTitle(const QString &saved);
    void syncPolling();
    void refreshClock();
    QString title() const;
    QWidget *buildHeader();
    QWidget *buildPanel();
    QWidget *workingPanel();
    QWidget *failedPanel();
    QWidget *readyPanel();
    QWidget *needMaterialPanel();
    QWidget *resultPanel();
    QWidget *posterPanel();
    QWidget *publishedBlock();
    void play();
    void viewImage(const QString &url);

    qint64 m_id = 0;
    std::optional<QJsonObject> m_project;
    QList<QJsonObject> m_clips;
    ojson::Map m_composeConfig; // as the service stored it; empty when it has none
    ojson::Map m_script;        // the script, order and number forms kept
    QPointer<PreflightPanel> m_preflight;
    bool m_loading = true;
    quint64 m_loadsStarted = 0;
    quint64 m_loadShown = 0; // the newest load whose answer is shown
    // The first load that follows a change made elsewhere: its answer gives the preflight panel the
    // work as it now is (unless the panel holds edits of its own). 0: none asked for.
    quint64 m_freshFrom = 0;
    bool m_renewPanel = false;
    std::optional<QString> m_error;
    bool m_submitting = false;
    std::optional<QDateTime> m_composeStart;
    QPointer<QTimer> m_poll;
    QPointer<QTimer> m_tick;
    QString m_panel;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_header;
    // The working panel's parts that the clock redraws in place.
    QPointer<QLabel> m_clock;
    QPointer<QWidget> m_stages;
    int m_stage = -1;
};

QWidget *workDetailView(QWidget *context, const ViewParams &params);
