#pragma once
// The publish desk, the view "publishChannels" (发布台): the content picker on the
// left (the publishable works, today's hand-off card on top), the stage on the
// right with one tab per web platform. Each tab shows the platform's own
// publishing page through its `PlatformWebController`; "填入内容" fills the chosen
// content into it and the page stops before the platform's publish button.
//
// Every fill of a work is followed as a publish job on the service, and a post
// the page reports published is registered on the work. Pages live as long as the
// desk once their tab was shown; the picker, the tab row, the status bar and the
// log are redrawn on every change, the pages and the schedule field never.

#include "desktop/app/workbench/view_registry.h"
#include "desktop/web/platform_web.h"
#include "shared/domain/content/works/publish_payload.h"

#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;

// What tests replace: whether a view can be opened (none: it has a builder).
struct PublishSeams {
    std::function<bool(const QString &viewId)> routable;
    bool followPageWidth = true; // the page area's width sets the fit factor

    static PublishSeams &instance();
};

class PublishDesk : public QWidget {
    Q_OBJECT
public:
    explicit PublishDesk(const QJsonObject &params, QWidget *parent = nullptr);
    ~PublishDesk() override;

    // New parameters for the living desk: a new project id is chosen and becomes the content (the
    // merchant came for that work, not for the hand-off), and a hand-off is read as at creation, since
    // the desk stays alive and today's next hand-off would otherwise publish the slot handed over before.
    Q_INVOKABLE void setParams(const QJsonObject &params);

    QCoro::Task<> load();
    QCoro::Task<> fill();
    QCoro::Task<> registerPublished(QString platform, qint64 id, bool automatic = false,
                                    std::optional<QString> performance = std::nullopt);
    QCoro::Task<> addOwn();
    void setTab(const QString &key);
    void chooseWork(qint64 id);
    void useHandoff();

    // State, for tests.
    const QString &tab() const { return m_tab; }
    PlatformWebController *controller(const QString &key) const { return m_ctls.value(key); }
    std::optional<qint64> selectedId() const { return m_selectedId; }
    bool usingHandoff() const { return m_useHandoff && m_handoffPayload; }
    const std::optional<PublishPayload> &handoffPayload() const { return m_handoffPayload; }
    std::optional<qint64> queueId() const { return m_queueId; }
    const QList<QJsonObject> &projects() const { return m_projects; }
    const QMap<QString, qint64> &jobs() const { return m_jobs; }
    const QSet<QString> &opened() const { return m_opened; }
    bool loading() const { return m_loading; }
    double fit() const { return m_fit; }
    QLineEdit *scheduleField() const { return m_schedule; }
    // The content id of the current content: the work's id, or −queue id (−1) for the hand-off.
    std::optional<qint64> contentId() const;
    // The work the picker shows as the content: none while the hand-off is the content or
    // no publishable work is chosen. Registrations and grades go to it alone.
    std::optional<qint64> shownWorkId() const;
    std::optional<PublishPayload> payload() const;
    // The width of the page area changed (the stage calls it; tests too).
    void onWebWidth(double width);

Q_SIGNALS:
    void redrawn();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void readHandoffParams(const QJsonObject &handoff);
    QCoro::Task<> pickDefaultTab();
    void onCtl();
    void syncJobs();
    QCoro::Task<> createJob(QString platform, qint64 id, PublishPayload payload);
    QCoro::Task<> updateJob(QString platform, QString state, std::optional<QString> error = std::nullopt,
                            std::optional<QString> url = std::nullopt);
    void onPublished(const QString &platform, const QJsonObject &event);
    void copyCaption();
    void applyZoomAll();
    std::optional<QJsonObject> selected() const;
    bool selectedPublished() const;

    void scheduleRedraw();
    void redrawUnlessPressed();
    void redraw();
    void arrange();
    QWidget *buildPicker();
    QWidget *buildCompact();
    QWidget *buildTabs();
    void buildStatus(const std::function<void(QWidget *, QWidget *)> &replace);
    QWidget *buildLog();
    QWidget *buildProjectTile(const QJsonObject &work, const PublishPayload &payload);
    QWidget *buildHandoffCard();
    QWidget *buildArticleTile(const QJsonObject &work);
    QWidget *buildPerfPicker();
    QWidget *panel(QWidget *header, QWidget *body, const QString &name);
    void syncPages();

    QMap<QString, PlatformWebController *> m_ctls; // owned (children)
    QStringList m_keys;
    QSet<QString> m_opened;
    QString m_tab = QStringLiteral("douyin");
    bool m_tabChosen = false;
    QList<QJsonObject> m_projects;
    // The grade last chosen on a work's chips, kept from the moment of the choice: the
    // page's "published" can come while that registration is still on its way. A refused one is let go.
    QHash<qint64, QString> m_chosenGrades;
    QList<QJsonObject> m_articles;
    // The platforms of each work's "published" "platforms" in the works answer's order.
    QHash<qint64, QStringList> m_platformOrder;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<qint64> m_selectedId;
    std::optional<qint64> m_paramsId;
    std::optional<PublishPayload> m_handoffPayload;
    std::optional<qint64> m_queueId;
    bool m_useHandoff = false;
    bool m_listOpen = true;
    bool m_showLog = false;
    QString m_zoomMode = QStringLiteral("fit");
    double m_fit = 1.0;
    QMap<QString, qint64> m_jobs;
    QMap<QString, FillPhase> m_lastPhase;
    bool m_disposed = false;
    bool m_redrawQueued = false;
    // What the desk last drew of its controllers (`shownCtlState`): a notice that changes none of it
    // draws nothing again.
    QByteArray m_shownCtls;
    QByteArray shownCtlState() const;

    QLineEdit *m_schedule = nullptr;
    QStackedWidget *m_pages = nullptr;
    QMap<QString, QPointer<PlatformWeb>> m_pageOf;
    QVBoxLayout *m_stageBody = nullptr;
    QWidget *m_tabsHolder = nullptr;
    QWidget *m_statusHolder = nullptr;
    QWidget *m_statusLine = nullptr;
    QWidget *m_controlsHolder = nullptr;
    QWidget *m_phaseHolder = nullptr;
    QWidget *m_hairline = nullptr;
    QWidget *m_logHolder = nullptr;
    QWidget *m_side = nullptr;
    QWidget *m_mpPanel = nullptr;
    QWidget *m_compact = nullptr;
    QWidget *m_stage = nullptr;
    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_outer = nullptr;
};

QWidget *publishDeskView(QWidget *context, const ViewParams &params);
