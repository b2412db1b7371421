#pragma once
// The moments of a cat: its care records and weighings merged, newest first,
// and the timeline that shows them (date, title, side value, description and
// photo thumbnails that open the viewer or retouching).

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CatDetailPanel;
class QWidget;

struct DossierMoment {
    qint64 time = 0;
    QString title;
    QString description;
    QStringList photos; // at most 3
    QString side;       // the weight of a weighing
};

// Care records in the panel's order and weighings (ascending) merged, largest time first.
QList<DossierMoment> dossierMoments(const QList<QJsonObject> &records, const QList<QJsonObject> &weights);
QWidget *dossierTimeline(CatDetailPanel *panel, const QList<DossierMoment> &moments, const QString &catName);
// "记录没读到" with "重试".
QWidget *dossierUnreadNote(std::function<void()> retry);
