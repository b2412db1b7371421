#pragma once
// The week's schedule of the creation workspace's "本周排片" tab: the slots the
// service planned ("/api/admin/content/schedule"), sorted by their day, each a
// card that hands its slot record on to the workspace when tapped.

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class CreationSchedule : public QWidget {
    Q_OBJECT
public:
    using PickSlot = std::function<QCoro::Task<>(QJsonObject slot)>;
    explicit CreationSchedule(PickSlot onPickSlot, QWidget *parent = nullptr);
    // "重排本周": loads again, keeping the board shown.
    void reschedule();
    // The month-day and weekday of a "date_hint" ("05-06", "周三"); both empty when unreadable.
    static std::pair<QString, QString> dateParts(const QString &hint);

private:
    QWidget *board(const QJsonObject &answer);
    QWidget *slotCard(const QJsonObject &slot);
    PickSlot m_onPickSlot;
    int m_epoch = 0;
    class AsyncBoxBase *m_box = nullptr;
};
