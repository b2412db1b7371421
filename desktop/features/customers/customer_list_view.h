#pragma once
// The customer list ("userList"): the merchant's customers on the kit's
// MasterDetail, searched by the service, filtered by kind and tag, grouped by
// kind, with the selected customer's detail at the right. A merchant without
// any customer sees an introduction instead. The two tag tabs appear once a
// page of the service carries "tags"; both flags stay set for the view's life.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class MasterDetail;
struct EntityRow;

class CustomerListView : public QWidget {
    Q_OBJECT
public:
    explicit CustomerListView(QWidget *parent = nullptr);

    bool noCustomers() const { return m_noCustomers; }
    bool tagsSupported() const { return m_tagsSupported; }
    MasterDetail *master() const;

    QCoro::Task<QList<QJsonObject>> fetch(int page, int pageSize, QJsonObject query);
    EntityRow row(const QJsonObject &customer, bool selected);

private:
    void rebuild();
    void rebuildSoon();
    QWidget *intro();
    QWidget *masterView();

    bool m_noCustomers = false;
    bool m_tagsSupported = false;
    bool m_rebuildQueued = false;
    QPointer<QWidget> m_master;
    QWidget *m_content = nullptr;
};

QWidget *userMasterDetail(QWidget *context, const ViewParams &params);
