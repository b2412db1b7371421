#pragma once
// The "pedigree" view: one cat and two generations of ancestors as a tree of
// cards growing to the right, the father's branch above the mother's. Each
// card with an id loads its own record (at most seven requests for a full
// tree); a card without one reads "未知" and loads nothing.

#include <QJsonObject>
#include <QString>

class QWidget;

QWidget *pedigreeView(QWidget *context, const QJsonObject &params);
// One card and, below the grandparents, its ancestors.
QWidget *pedigreeNode(const QString &id, const QString &name, int depth, int maxDepth = 2);
