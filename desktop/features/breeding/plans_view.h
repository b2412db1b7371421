#pragma once
// The breeding plans ("breedingPlans"): the list with its status tabs (each
// counting the loaded plans of its status) and a search done by the service on the left, the chosen plan's detail on the
// right. A business without any plan sees an introduction with two ways to
// start in place of an empty list.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class MasterDetail;
struct EntityRow;

class BreedingPlansView : public QWidget {
    Q_OBJECT
public:
    explicit BreedingPlansView(QWidget *parent = nullptr);

    bool introMode() const { return m_introMode; }
    int listGeneration() const { return m_listGeneration; }
    MasterDetail *master() const;

    QCoro::Task<QList<QJsonObject>> fetch(int page, int pageSize, QJsonObject query);
    QCoro::Task<> create();
    // The painted row of one plan.
    EntityRow row(const QJsonObject &plan, bool selected);
    // A plan changed (`RecordChanges::breedingPlan`): its row takes `record` in place,
    // else the list reads its first page again.
    void follow(const QString &id, const QJsonObject &record);

private:
    void rebuild();
    QWidget *intro();
    QWidget *masterView();

    bool m_introMode = false;
    int m_listGeneration = 0;
    QPointer<QWidget> m_master;
    QWidget *m_content = nullptr;
    class PairThumbs *m_thumbs = nullptr;
};

QWidget *breedingPlansView(QWidget *context, const ViewParams &params);
