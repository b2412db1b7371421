#pragma once
// One breeding plan in full: its status and action bar, the two mates, the
// further sires and links, the five-stage journey rail, the pregnancy strip,
// the timeline of its dates, the litter with its diet and the pair's
// inbreeding coefficient. Shown as the view "breedingPlanDetail", in the plans
// list's detail pane and in the peek drawer ("breedingPlans").
//
// The plan id goes into the request paths only as one path segment; an id the
// segment rule refuses loads nothing. The actions (plan_actions.cpp) send one
// request each and, once the service accepted it, announce the plan
// (`RecordChanges::breedingPlan`); every detail of the plan reloads in place on
// that announcement, wherever it was made.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class BreedingPlanDetail : public QWidget {
    Q_OBJECT
public:
    BreedingPlanDetail(QString planId, bool embedded, bool scrollable, QWidget *parent = nullptr);

    const QString &planId() const { return m_planId; }
    int reloadToken() const { return m_reloadToken; }
    AsyncBoxBase *box() const { return m_box; }
    // The loaded record, or nothing.
    std::optional<QJsonObject> record() const;

    QCoro::Task<> archive();
    QCoro::Task<> setReminder();
    QCoro::Task<> confirmProduction();
    QCoro::Task<> confirmBreeding();
    QCoro::Task<> editPlan(QJsonObject plan);
    void reload();

    // The body of a loaded record with its action bar.
    QWidget *body(const QJsonObject &plan);
    QWidget *actionBar(const QJsonObject &plan);

private:
    QString path(const char *prefix) const;

    QString m_planId;
    AsyncBoxBase *m_box = nullptr;
    int m_reloadToken = 0;
};

// The plan id as one path segment, or nothing when the segment rule refuses it.
std::optional<QString> planPathId(const QString &planId);

QWidget *breedingPlanDetailView(QWidget *context, const ViewParams &params);
QWidget *breedingPlanDetailPanel(QWidget *context, const QString &planId);

// The lower blocks side by side from 800 wide on (with an inbreeding block), else one column.
class PlanDetailLower : public QWidget {
    Q_OBJECT
public:
    PlanDetailLower(QList<QWidget *> main, QWidget *coi, QWidget *parent = nullptr);
    bool wide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void arrange(bool wide);
    QWidget *m_left;
    QWidget *m_coi;
    bool m_wide = false;
};

// The inbreeding block of one registered pair, loaded on its own.
QWidget *planCoiBlock(qint64 sireId, qint64 damId);
