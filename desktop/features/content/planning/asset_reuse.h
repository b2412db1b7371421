#pragma once
// The reuse picker of the asset library: which work, then which shot of it, a
// clip goes to. Two stages in one dialog: the works as the list gave them, then
// the chosen work's shots (a shot that already has a clip is marked, and offered
// all the same). It closes with {"work", "shot"}, or without a result.
//
// A work's detail is loaded each time it is opened and kept only while that work
// is still the chosen one: "返回" or another work before the answer drops it.

#include "shared/domain/content/planning/asset_rules.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;

class ReusePicker : public QWidget {
    Q_OBJECT
public:
    ReusePicker(DialogRoute *route, QList<assets::ReuseWork> works);

    std::optional<qint64> chosen() const { return m_chosen; }
    const std::optional<QJsonObject> &detail() const { return m_detail; }
    bool loading() const { return m_loading; }

    QCoro::Task<> openWork(qint64 id);
    void back();
    void pick(qint64 shotNo);

Q_SIGNALS:
    void rebuilt();

private:
    void rebuild();
    QWidget *workList();
    QWidget *shotList();

    QPointer<DialogRoute> m_route;
    const QList<assets::ReuseWork> m_works;
    std::optional<qint64> m_chosen;
    std::optional<QJsonObject> m_detail;
    bool m_loading = false;
    int m_opening = 0; // raised by every open and by "返回": an older answer is dropped
    QWidget *m_holder = nullptr;
    QWidget *m_title = nullptr;
    QWidget *m_backLink = nullptr;
};
