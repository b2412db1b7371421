#pragma once
// The estrus cycles ("estrus"): four counters, every cycle of the merchant's
// female cats with its status and result, starting a new cycle and deleting
// one. Breeding plans link to these cycles.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class EstrusView : public QWidget {
    Q_OBJECT
public:
    explicit EstrusView(QWidget *parent = nullptr);
    int reloadTick() const { return m_reloadTick; }
    AsyncBoxBase *box() const { return m_box; }

    QCoro::Task<> add();
    QCoro::Task<> remove(QJsonObject cycle);

private:
    QWidget *content(const QList<QJsonObject> &cycles);
    void reload();

    int m_reloadTick = 0;
    AsyncBoxBase *m_box = nullptr;
};

QWidget *estrusView(QWidget *context, const ViewParams &params);
