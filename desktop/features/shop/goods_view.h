#pragma once
// The shop's goods ("goods"): the list beside the detail of the chosen item,
// and the same detail in the peek drawer (kind "goods"). Items go on and off
// sale and in and out of the recommendations here, and their delivery settings
// are edited; everything else about goods is edited elsewhere.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class GoodsDetail : public QWidget {
    Q_OBJECT
public:
    GoodsDetail(QString id, bool scrollable, QWidget *parent = nullptr);
    AsyncBoxBase *box() const { return m_box; }
    bool busy() const { return m_busy; }
    int epoch() const { return m_epoch; }

    void toggleStatus(bool onSale);
    void toggleReco(bool recommended);

private:
    QCoro::Task<> runToggle(QString suffix, QString key, int value, QString done);
    QWidget *body(const QJsonObject &goods);
    void refreshButtons();
    void reload();

    QString m_id;
    QJsonObject m_record; // the record the body shows
    bool m_scrollable;
    AsyncBoxBase *m_box = nullptr;
    int m_epoch = 0;
    bool m_busy = false;
    QPointer<QWidget> m_buttons; // the two switches, made again when busy changes
};

QWidget *goodsView(QWidget *context, const ViewParams &params);
QWidget *goodsDetailPanel(QWidget *context, const QString &id);
