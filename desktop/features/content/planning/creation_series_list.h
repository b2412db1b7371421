#pragma once
// The series of the creation workspace's "连载" tab ("/api/admin/content/series"):
// one row per series with its write-next action, which loads the series' next
// episode and hands the reply to the workspace.

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class CreationSeriesList : public QWidget {
    Q_OBJECT
public:
    using WriteNext = std::function<void(QJsonObject data)>;
    explicit CreationSeriesList(WriteNext onWriteNext, QWidget *parent = nullptr);
    QCoro::Task<> writeNext(qint64 id);
    bool loadingNext() const { return m_loadingId != 0; }

private:
    QWidget *list(const QList<QJsonObject> &series);
    WriteNext m_onWriteNext;
    qint64 m_loadingId = 0;
};
