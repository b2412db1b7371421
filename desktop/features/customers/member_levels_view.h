#pragma once
// The loyalty levels ("memberLevels"): each level's threshold, discount and
// benefits, added, edited and deleted through form sheets. Every change
// raises the refresh counter, which reloads the list in place.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;
struct FieldSpec;

class MemberLevelsView : public QWidget {
    Q_OBJECT
public:
    explicit MemberLevelsView(QWidget *parent = nullptr);

    int refreshCounter() const { return m_refresh; }
    AsyncBoxBase *box() const { return m_box; }
    static QList<FieldSpec> fields(const std::optional<QJsonObject> &level);

    QCoro::Task<> add();
    QCoro::Task<> edit(QJsonObject level);
    QCoro::Task<> remove(QJsonObject level);

private:
    QWidget *list(const QList<QJsonObject> &levels);
    void refresh();
    // The levels the list shows now (none before its first answer).
    QList<QJsonObject> listed() const;

    int m_refresh = 0;
    AsyncBoxBase *m_box = nullptr;
};

QWidget *memberLevelsView(QWidget *context, const ViewParams &params);
