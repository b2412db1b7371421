#pragma once
// The litter's diet in the breeding plan detail: the heading "口粮" with the
// number of kittens, the action "记给全窝" (the daily record form of the diet
// type for every kitten, lent by the care area) and what the litter has been
// fed, which the section loads itself for the plan. A failed load shows no
// figures.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

class LitterDietSection : public QWidget {
    Q_OBJECT
public:
    LitterDietSection(QString planId, QList<QJsonObject> kittens, QWidget *parent = nullptr);

    QCoro::Task<> load();
    // Opens the diet record form for the whole litter; true when a record was saved.
    QCoro::Task<bool> recordForLitter();
    bool loaded() const { return m_loaded; }

private:
    QString m_planId;
    QList<QJsonObject> m_kittens;
    QVBoxLayout *m_body = nullptr;
    bool m_loaded = false;
};
