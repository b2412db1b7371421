#pragma once
// The rating dimensions ("评分维度") the cats are scored by: the list with
// each dimension's kind and full score or its two words, "新建维度", editing
// and deleting.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class RatingView : public QWidget {
    Q_OBJECT
public:
    explicit RatingView(QWidget *parent = nullptr);
    AsyncBoxBase *box() const { return m_box; }
    int version() const { return m_version; }
    // A new dimension without one.
    QCoro::Task<> edit(std::optional<QJsonObject> dimension);
    QCoro::Task<> remove(QJsonObject dimension);

private:
    QWidget *content(const QList<QJsonObject> &list);
    QWidget *row(const QJsonObject &d, bool divider);
    void bump();

    AsyncBoxBase *m_box;
    int m_version = 0;
};

QWidget *ratingView(QWidget *context, const ViewParams &params);
