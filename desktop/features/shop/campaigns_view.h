#pragma once
// The shop's marketing campaigns ("campaigns"), grouped by state with the ended
// ones folded into one card, and one campaign's detail ("campaignDetail"): its
// times, statistics and, per kind, the pets on offer, the home-page popup or
// the previewed litter. Both are read-only: campaigns are edited in the phone app.

#include "desktop/app/workbench/view_registry.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class QVBoxLayout;

struct CampaignDetailData {
    QJsonObject campaign;
    QHash<qint64, QJsonObject> pets; // special offers: the pets by cat id
    QJsonObject plan;                // litter previews: the breeding plan
};

// The campaign, then its pets (side by side) or its plan; pet and plan failures read as empty maps.
QCoro::Task<CampaignDetailData> loadCampaignDetail(QString id);

class CampaignsView : public QWidget {
    Q_OBJECT
public:
    explicit CampaignsView(QWidget *parent = nullptr);
    AsyncBoxBase *box() const { return m_box; }
    bool endedExpanded() const { return m_expanded; }
    void setEndedExpanded(bool on);

private:
    QWidget *content(const QList<QJsonObject> &campaigns);
    void rebuildList();

    AsyncBoxBase *m_box = nullptr;
    bool m_expanded = false;
    int m_changes = 0; // campaign changes followed, the list's refresh key
    QList<QJsonObject> m_campaigns;
    QPointer<QWidget> m_listHolder;
};

QWidget *campaignsView(QWidget *context, const ViewParams &params);
QWidget *campaignDetailView(QWidget *context, const ViewParams &params);
QWidget *campaignDetailBody(const CampaignDetailData &detail, const QString &fallbackName);
