#pragma once
// A work view opened without its work (the command palette opens views by name alone): the works
// of that view's kind to choose one from, in the order the service lists them. A choice opens the
// same view for that work; no work of the kind yet leads to 做一条.
//   "creationShoot", "creationReview": video works;
//   "creationNote": image-and-text notes; "articleNote": official-account articles.

#include <QString>
#include <QWidget>

class QListWidget;

class WorkPick : public QWidget {
    Q_OBJECT
public:
    // `viewId`: the view a choice opens (one of the four above).
    explicit WorkPick(QString viewId, QWidget *parent = nullptr);
    const QString &viewId() const { return m_viewId; }
    // The list of works once loaded (nothing before, or when there is none).
    QListWidget *list() const;

private:
    QString m_viewId;
};
