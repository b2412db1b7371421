#pragma once
// The first steps of the re-posting views, shown by the today view while no
// platform account is bound (and for "绑定更多平台"): bind the primary
// platform's account by its profile link, follow the import of its posts (a
// status read every 2 s until the task stops running), set the grading lines,
// set the posting cadence, and let the service fill the queue. `done` is raised
// once the cadence is saved; the today view then leaves the wizard and reloads.
// Nothing is loaded at opening.

#include "shared/domain/content/works/content_library.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QTimer;
class TextController;

// What tests replace.
struct OnboardWizardSeams {
    int pollMs = 2000;
    static OnboardWizardSeams &instance();
};

class OnboardWizard : public QWidget {
    Q_OBJECT
public:
    explicit OnboardWizard(QWidget *parent = nullptr);
    ~OnboardWizard() override;

    // The state, for tests.
    int step() const { return m_step; }
    QString platform() const { return m_platform; }
    bool busy() const { return m_busy; }
    std::optional<QString> error() const { return m_err; }
    bool polling() const;
    const ContentImportTask &task() const { return m_task; }
    const std::optional<ContentLibraryPage> &preview() const { return m_preview; }
    const ContentTiering &tiering() const { return m_tiering; }
    const ContentCadence &cadence() const { return m_cadence; }
    TextController *link() const { return m_link; }
    // True when the tiering step shows its figures (a manual platform, a finished import
    // or a loaded preview).
    bool tieringReady() const;
    // One tick of the import poll, as the timer gives it.
    void pollTick();

Q_SIGNALS:
    void done();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    bool autoPlatform() const;
    void rebuild();
    void rebuildSoon();
    QWidget *stepCard();
    QWidget *sideColumn();
    QWidget *stepBind();
    QWidget *stepTiering();
    QWidget *stepCadence();
    QWidget *check(const QString &key, const QString &text, const QString &note, bool *value);

    void mainPressed();
    QCoro::Task<> bind();
    void startPoll();
    void stopPoll();
    QCoro::Task<> askStatus(QString taskId, int generation);
    QCoro::Task<> loadPreview();
    QCoro::Task<> saveTiering();
    QCoro::Task<> generate();

    int m_step = 0;
    QString m_platform = QStringLiteral("douyin");
    TextController *m_link = nullptr;
    bool m_ownConfirmed = true;
    bool m_consentStats = true;
    bool m_consentCase = false;
    bool m_busy = false;
    std::optional<QString> m_err;
    std::optional<qint64> m_accountId;
    std::optional<QString> m_importTaskId;
    QTimer *m_poll = nullptr;
    int m_pollGeneration = 0;
    ContentImportTask m_task;
    ContentTiering m_tiering;
    std::optional<ContentLibraryPage> m_preview;
    ContentCadence m_cadence;

    bool m_wide = true;
    bool m_rebuildPending = false;
    QWidget *m_content = nullptr;
};
