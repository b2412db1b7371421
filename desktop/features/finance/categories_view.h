#pragma once
// The bookkeeping categories ("财务分类管理"): the merchant's own categories
// (editable) above the preset ones (read-only, "merchant_id" 1), each
// top-level row opening onto its sub-categories and "添加子分类", for expense
// or income. Creating and editing go through the category dialog.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class CategoriesView : public QWidget {
    Q_OBJECT
public:
    explicit CategoriesView(QWidget *parent = nullptr);

    int type() const { return m_type; }
    int reloadSeq() const { return m_reloadSeq; }
    const QSet<qint64> &expanded() const { return m_expanded; }
    const QList<QJsonObject> &lastList() const { return m_lastList; }
    AsyncBoxBase *box() const { return m_box; }

    void setType(int type);
    void toggle(qint64 id);
    QCoro::Task<> add();
    QCoro::Task<> addSub(QJsonObject top);
    QCoro::Task<> edit(QJsonObject category);
    QCoro::Task<> remove(QJsonObject category);

    static bool isPreset(const QJsonObject &category);

private:
    void rebuildHead();
    void redrawList();
    QWidget *list(const QList<QJsonObject> &cats);
    QWidget *group(const QString &title, const QList<QJsonObject> &tops, bool own);
    QWidget *topRow(const QJsonObject &c, bool own, bool last);
    QWidget *subLine(const QJsonObject &sub);
    QWidget *actions(const QJsonObject &c);

    int m_type = 0;
    int m_reloadSeq = 0;
    QSet<qint64> m_expanded;
    QList<QJsonObject> m_lastList;
    QWidget *m_headHolder = nullptr;
    AsyncBoxBase *m_box = nullptr;
    QPointer<QWidget> m_listHolder;
};

QWidget *categoriesView(QWidget *context, const ViewParams &params);
