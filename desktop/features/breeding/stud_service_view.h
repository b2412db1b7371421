#pragma once
// The stud-service deals ("studService" and "stud"): four figures, the deals
// with the actions that move each one on (mating, pregnancy, birth, failure,
// cancellation, deletion) and the form that creates a deal.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class StudServiceView : public QWidget {
    Q_OBJECT
public:
    explicit StudServiceView(QWidget *parent = nullptr);
    int reloadToken() const { return m_reloadToken; }
    AsyncBoxBase *box() const { return m_box; }

    QCoro::Task<> logMating(QJsonObject deal);
    QCoro::Task<> confirmPregnancy(QJsonObject deal);
    QCoro::Task<> confirmDelivery(QJsonObject deal);
    QCoro::Task<> close(QJsonObject deal, qint64 status);
    QCoro::Task<> remove(QJsonObject deal);
    QCoro::Task<> add();

private:
    QWidget *content(const QList<QJsonObject> &deals);
    QWidget *actions(const QJsonObject &deal);
    void reload();

    int m_reloadToken = 0;
    AsyncBoxBase *m_box = nullptr;
};

QWidget *studServiceView(QWidget *context, const ViewParams &params);
