#pragma once
// One customer's file ("客户档案"): the hero with name, kind, level, tags,
// dates, the figures card and the action buttons, then the tabs 概览, 爱宠,
// 流水 and 互动. Shown in the customer list's right pane, as the full-page
// view "userDetail" and in the peek drawer (which scrolls for it).
//
// The record and the points ledger load in one AsyncBox keyed by the id; the
// reload counter is its refresh key, so "刷新档案" and every successful change
// reload in place and keep the screen until the answer is there. A tab change
// rebuilds only the tab row and the section below it.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

struct CustomerData {
    QJsonObject record;
    QList<QJsonObject> ledger;
};

class CustomerDetail : public QWidget {
    Q_OBJECT
public:
    CustomerDetail(QString id, bool scroll, QWidget *parent = nullptr);

    const QString &customerId() const { return m_id; }
    int reloadCounter() const { return m_reload; }
    const QString &selectedTab() const { return m_tab; }
    // The tab on screen (the selected one when it exists, else the overview).
    QString shownTab() const;
    AsyncBoxBase *box() const { return m_box; }
    const CustomerData *data() const;

    void selectTab(const QString &key);
    void refresh();
    // After a write of this customer: loads the file again and tells every view that shows the
    // customer the record as it now is.
    void written();

    // The actions on the shown customer.
    QCoro::Task<> bind(QJsonObject record);
    QCoro::Task<> unbind(QJsonObject record, QJsonObject pet);
    QCoro::Task<> setLevel(QJsonObject record);
    QCoro::Task<> adjustPoints(QJsonObject record);
    QCoro::Task<> adjustBalance(QJsonObject record);

    static QCoro::Task<CustomerData> load(QString id);

private:
    QWidget *screen(const CustomerData &d);
    void rebuildTabs();
    QWidget *hero(const CustomerData &d);
    QWidget *facts(const QJsonObject &r);
    QWidget *moreButton(const QJsonObject &r);
    QWidget *subnav(const CustomerData &d);
    QWidget *section(const CustomerData &d);
    QWidget *overview(const CustomerData &d);
    QWidget *contactSec(const QJsonObject &r);
    QWidget *petsSec(const QJsonObject &r, std::optional<int> cap);
    QWidget *petCard(const QJsonObject &r, const QJsonObject &pet);
    QWidget *pointsSec(const QList<QJsonObject> &ledger);
    QWidget *actsSec(const QJsonObject &r);
    void copyPhone();
    // Runs an action of the detail once the tap that asked for it is over.
    void later(std::function<QCoro::Task<>(CustomerDetail *)> action);

    QString m_id;
    bool m_scroll;
    int m_reload = 0;
    QString m_tab = QStringLiteral("overview");
    AsyncBoxBase *m_box = nullptr;
    QPointer<QWidget> m_tabsHolder;
    QPointer<QWidget> m_sectionHolder;
    bool m_tellOnLoad = false; // the next record loaded follows a write of this detail
    bool m_telling = false;
};

// The detail of one customer; `scroll` off where the host scrolls (the peek).
QWidget *customerDetailPanel(const QString &id, bool scroll = true);
QWidget *userDetailView(QWidget *context, const ViewParams &params);
QWidget *userPeekPanel(QWidget *context, const QString &id);
