#pragma once
// The buyers' bargaining offers ("议价请求"): a count of offers and of those
// waiting, then one card per offer with the cat, the buyer's contact, city
// and purpose, the offered price and the merchant's reply or "回复议价".

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class KnifeView : public QWidget {
    Q_OBJECT
public:
    explicit KnifeView(QWidget *parent = nullptr);
    AsyncBoxBase *box() const { return m_box; }
    int version() const { return m_version; }
    QCoro::Task<> reply(QJsonObject request);

private:
    QWidget *content(const QList<QJsonObject> &list);
    QWidget *card(const QJsonObject &request);

    AsyncBoxBase *m_box;
    int m_version = 0;
};

QWidget *knifeView(QWidget *context, const ViewParams &params);
