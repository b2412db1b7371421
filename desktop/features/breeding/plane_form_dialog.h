#pragma once
// The breeding-plan form: a new plan, or an edit of one plan record. Sections
// top to bottom: the parents (mother, father, a sire borrowed through a
// stud-service deal, further sires), the pair's inbreeding check, the status
// with its dates and gestation (and the mother's last litter), what is shown
// publicly, and the offspring forecast. The values and the saving rules live
// in `PlanDraft` and the plan functions of shared/domain/breeding; this view
// shows them, runs the loads and checks that follow a change of parent, and
// sends the body.
//
// Every late answer (history, check, forecast, standards) is applied only
// while the form is open; the check and the forecast only when they belong to
// the latest analysis run, and a litter history only for the current mother.
// It completes with true only when the plan was saved.

#include "desktop/app/hooks/breeding_hooks.h"
#include "shared/domain/breeding/plan_draft.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class QTimer;
class TextController;
class ToggleTile;

class PlaneFormDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<bool> show(QWidget *context, std::optional<QJsonObject> plane = std::nullopt);

    PlaneFormDialog(std::optional<QJsonObject> plane, DialogRoute *route, QWidget *parent = nullptr);

    // For tests and screenshots.
    const PlanDraft &draft() const { return m_d; }
    DialogShell *shell() const { return m_shell; }
    QString error() const;
    bool saving() const { return m_saving; }
    TextController *count() const { return m_countC; }
    TextController *descendant() const { return m_descC; }
    const QList<QJsonObject> &history() const { return m_history; }
    bool historyLoading() const { return m_historyLoading; }
    bool daysFromHistory() const { return m_daysFromHistory; }
    bool dueFlash() const { return m_dueFlash; }
    const std::optional<CoiResult> &coiResult() const { return m_coiResult; }
    bool coiLoading() const { return m_coiLoading; }
    bool coiFailed() const { return m_coiFailed; }
    bool coiAncestorsOpen() const { return m_coiAncestorsOpen; }
    qint64 coiGenerations() const { return m_coiGenerations; }
    int analysisSeq() const { return m_analysisSeq; }
    const QList<QJsonObject> &standards() const { return m_standards; }
    const std::optional<QJsonObject> &forecast() const { return m_forecast; }
    bool forecastBusy() const { return m_forecastBusy; }
    const QString &forecastError() const { return m_forecastError; }
    const SpeciesCoi &speciesCoi() const { return m_speciesCoi; }
    const QList<QJsonObject> &cycles() const { return m_cycles; }
    const std::optional<QJsonObject> &recentCycle() const { return m_recentCycle; }
    bool cyclesLoading() const { return m_cyclesLoading; }
    bool noRecentCycle() const { return m_noRecentCycle; }
    bool estrusSyncing() const { return m_estrusSyncing; }
    bool coiSectionShown() const;
    bool forecastSectionShown() const;

    QCoro::Task<> submit();
    void setStatus(qint64 status);
    void setPlaneDate(qint64 day);
    void setActualBreed(qint64 day);
    void setActualProduce(qint64 day);
    void setChipDays(qint64 days);
    QCoro::Task<> pickGestationDays();
    QCoro::Task<> pickParent(bool isFather);
    void clearParent(bool isFather);
    void removeVisualFather();
    void removeSecondary(qint64 id);
    QCoro::Task<> pickSecondaryFathers();
    std::optional<BreedingPairing> pairingFor(bool isFather) const;
    void runAnalysis();
    QCoro::Task<> runCoi(std::optional<int> seq = std::nullopt);
    void checkDeeper();
    void toggleAncestors();
    void chooseStandard(const QString &label);
    QCoro::Task<> pickCycle();
    QCoro::Task<> syncEstrus(QJsonObject cycle);
    void unlinkCycle();
    void setShow(bool on);
    void setShowForecast(bool on);

private:
    QCoro::Task<> loadMotherHistory(qint64 motherId);
    QCoro::Task<> loadCycles(qint64 motherId);
    QCoro::Task<> loadStandards();
    QCoro::Task<> simulate(int seq);
    void applyHistoryGestation();
    void flashLinked();
    void setFlash(bool on);
    void rebuild();
    void setError(const QString &error);

    QWidget *relationSection();
    QWidget *parentCard(bool isFather);
    QWidget *visualFatherCard();
    QWidget *secondaryFathers();
    QWidget *estrusRow();
    QWidget *coiSection();
    QWidget *coiBody();
    QWidget *statusSection();
    QWidget *lastLitterCard();
    QWidget *gestationField();
    QWidget *dueField();
    QWidget *displaySection();
    QWidget *forecastSection();

    qint64 todayDay() const;
    qint64 nowMs() const;

    PlanDraft m_d;
    SpeciesCoi m_speciesCoi;
    QPointer<DialogRoute> m_route;
    bool m_saving = false;

    QList<QJsonObject> m_history;
    bool m_historyLoading = false;
    bool m_daysFromHistory = false;
    bool m_dueFlash = false;

    qint64 m_coiGenerations = 5;
    std::optional<CoiResult> m_coiResult;
    bool m_coiLoading = false;
    bool m_coiFailed = false;
    bool m_coiAncestorsOpen = false;
    int m_analysisSeq = 0;

    QList<QJsonObject> m_cycles;
    std::optional<QJsonObject> m_recentCycle;
    bool m_cyclesLoading = false;
    bool m_noRecentCycle = false;
    bool m_estrusSyncing = false;

    QList<QJsonObject> m_standards;
    std::optional<QJsonObject> m_forecast;
    bool m_forecastBusy = false;
    QString m_forecastError;

    TextController *m_countC = nullptr;
    TextController *m_descC = nullptr;
    DialogShell *m_shell = nullptr;
    QTimer *m_flashTimer = nullptr;
    QWidget *m_relationHolder = nullptr, *m_coiHolder = nullptr, *m_statusHolder = nullptr,
            *m_forecastHolder = nullptr;
    ToggleTile *m_showTile = nullptr, *m_showForecastTile = nullptr;
};
