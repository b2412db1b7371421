#pragma once
// The single-photo retouch dialog: sends one cat photo to retouching, follows
// the job while it is queued and running and takes a result (save, add to the
// album, set as cover), with the backdrop picker inside the result. The same
// dialog reopens an existing job (the finish banner, the chat card).
//
// Phases: loading → plan ⇄ custom → processing → result | failed. Job records
// reach the dialog from the start's answer, the resume fetches and the
// watcher's updates (filtered to the attached job); each is applied whole,
// the last to arrive wins. While the dialog shows a job the watcher does not
// announce its end; closing never cancels a job, and a start answered after
// the dialog closed is handed to the watcher so its end is announced.
// One start at a time (the starting flag) and one result action at a time
// (the running action); after every wait the dialog checks it is still shown.

#include "shared/domain/retouch/retouch.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QTimer;
class QVBoxLayout;
class RetouchWatcher;

// Where a retouch starts.
struct RetouchSource {
    QString photoUrl;
    std::optional<qint64> catId;
    QString catName;
    QString sourceTag = QStringLiteral("album"); // sent as "source_kind"

    static RetouchSource fromJob(const RetouchJob &job);
};

// Opens the dialog on a photo; refused with a toast for read-only accounts.
QCoro::Task<> showRetouchDialog(QWidget *context, RetouchSource source, QString src = QStringLiteral("album"));
// Opens the dialog on an existing job (the record when the caller has one).
QCoro::Task<> showRetouchJob(QWidget *context, std::optional<RetouchJob> job, qint64 jobId,
                             QString src = QStringLiteral("banner"));

class RetouchDialog : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, plan, custom, processing, result, failed };

    RetouchDialog(std::optional<RetouchSource> source, std::optional<qint64> jobId, std::optional<RetouchJob> job,
                  QWidget *parent = nullptr);
    ~RetouchDialog() override;

    // State, for the views and the tests.
    Phase phase() const { return m_phase; }
    RetouchPlan chosenPlan() const { return m_plan; }
    QList<RetouchTask> customTasks() const;
    RetouchStyleTone styleTone() const { return m_tone; }
    bool starting() const { return m_starting; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<qint64> &busyJobId() const { return m_busyJobId; }
    const std::optional<QString> &busyMessage() const { return m_busyMessage; }
    const std::optional<RetouchJob> &job() const { return m_job; }
    const std::optional<RetouchSource> &source() const { return m_source; }
    const std::optional<RetouchVariant> &selected() const { return m_selected; }
    RetouchAngle angle() const { return m_angle; }
    bool pickerOpen() const { return m_pickerOpen; }
    bool composing() const { return m_composing; }
    RetouchBackdropKind backdropKind() const { return m_kind; }
    const QList<RetouchBackdrop> &catalog() const { return m_catalog; }
    bool catalogLoading() const { return m_catalogLoading; }
    const std::optional<QString> &runningAction() const { return m_running; }
    bool tickerRunning() const { return m_ticker != nullptr; }
    // Whole seconds since the start time, clamped to 0…5999.
    qint64 elapsedSeconds() const;
    // The processing view's status line.
    QString statusLine() const;
    QString title() const;

    // User actions.
    void choosePlan(RetouchPlan plan);
    void toggle(RetouchTask task);
    void chooseTone(RetouchStyleTone tone);
    void setPhase(Phase phase);
    void selectVariant(qint64 variantId);
    void chooseKind(RetouchBackdropKind kind);
    void chooseAngle(RetouchAngle angle);
    void closePicker();
    QCoro::Task<> start();
    QCoro::Task<> retry();
    QCoro::Task<> rerunWith(std::optional<RetouchPlan> plan);
    QCoro::Task<> viewBusy();
    QCoro::Task<> adopt(QString kind);
    QCoro::Task<> save();
    QCoro::Task<> remove();
    QCoro::Task<> cancel();
    QCoro::Task<> openPicker();
    QCoro::Task<> compose(RetouchBackdrop backdrop);
    void viewLarge(int index);
    void closeDialog();
    // The more menu's entries ("cutout" only with an http cut-out).
    QStringList moreMenuValues() const;
    void chooseMore(const QString &value);

    // The first variant of the job on this backdrop at the dialog's angle.
    std::optional<RetouchVariant> variantFor(const RetouchBackdrop &backdrop) const;
    RetouchAngle effectiveAngle(const RetouchVariant &v) const;
    // Notices of the detail panel and the notes that do not repeat them.
    QStringList noticeTexts() const;
    QStringList extraNotes() const;

    // Sizes of the window the dialog sits in (the route's), for its frame.
    void setWindowSize(QSize size);
    int bodyHeight() const;
    int bodyMaxHeight() const { return int(m_window.height() * 0.86) - 140; }
    QSize sizeHint() const override;

    // Called once the route closes: leaves the watcher's open set.
    void detachFromWatcher();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class RetouchDialogViews;
    bool shown() const;
    QCoro::Task<> resume(qint64 jobId, std::optional<RetouchJob> known);
    void attach(const RetouchJob &job, RetouchWatcher *watcher);
    void applyJob(const RetouchJob &job);
    QDateTime plausibleStart(const RetouchJob &job) const;
    QCoro::Task<> run(QString key, std::function<QCoro::Task<>()> action);
    void refresh();
    void refreshStatusLine();

    Phase m_phase = Phase::plan;
    std::optional<RetouchSource> m_source;
    RetouchPlan m_plan = RetouchPlan::sale;
    QSet<RetouchTask> m_tasks{RetouchTask::enhance, RetouchTask::eyeClean, RetouchTask::bgReplace};
    RetouchStyleTone m_tone = RetouchStyleTone::cream;
    bool m_starting = false;
    std::optional<QString> m_error;
    std::optional<qint64> m_busyJobId;
    std::optional<QString> m_busyMessage;
    std::optional<qint64> m_rerunJobId;
    std::optional<RetouchJob> m_job;
    QPointer<RetouchWatcher> m_watcher;
    QMetaObject::Connection m_sub;
    QTimer *m_ticker = nullptr;
    std::optional<QDateTime> m_startTime;
    bool m_seenMarked = false;
    std::optional<RetouchVariant> m_selected;
    bool m_composing = false;
    bool m_pickerOpen = false;
    RetouchBackdropKind m_kind = RetouchBackdropKind::studio;
    RetouchAngle m_angle = RetouchAngle::eye;
    QList<RetouchBackdrop> m_catalog;
    bool m_catalogLoading = false;
    std::optional<QString> m_running;
    bool m_detached = false;
    // The choice before the last change, so that the rebuilt cards fade from their old look.
    std::optional<RetouchPlan> m_prevPlan;
    std::optional<QSet<RetouchTask>> m_prevTasks;
    // The backdrop tile the picker showed selected when last built (empty for none), none before
    // the first build: a tile whose selection changed since eases its frame from the old look.
    std::optional<QString> m_tileShown;
    QHash<QString, QString> m_segShown; // likewise the picker's kind and angle controls, by name
    std::optional<qint64> m_variantShown; // and the variant thumbnail of the result (0 for none)

    QSize m_window{1280, 900};
    std::optional<bool> m_builtPicker; // what the right panel showed when last built
    class QVariantAnimation *m_widthAnim = nullptr;
    class QVariantAnimation *m_heightAnim = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QLabel> m_statusLabel;
};
