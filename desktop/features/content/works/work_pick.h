#pragma once
// The shoot board and the review desk opened without a work (the command palette
// opens views by name alone): the video works to choose one from, in the order the
// service lists them. A choice opens the same view for that work; no video work yet
// leads to 做一条.

#include <QString>
#include <QWidget>

class QListWidget;

class ShootWorkPick : public QWidget {
    Q_OBJECT
public:
    // `viewId` is "creationShoot" or "creationReview": the view a choice opens.
    explicit ShootWorkPick(QString viewId, QWidget *parent = nullptr);
    const QString &viewId() const { return m_viewId; }
    // The list of works once loaded (nothing before, or when there is none).
    QListWidget *list() const;

private:
    QString m_viewId;
};
