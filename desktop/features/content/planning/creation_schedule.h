#pragma once
// The week's schedule of the creation workspace's "本周排片" tab
// ("/api/admin/content/schedule"): the material counts (the fuel row), the
// account's weekly volume (the scale bar) and the slots the service planned,
// sorted by their day, each a card that hands its slot record on, whole, to the
// workspace when tapped.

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
    // The month-day and weekday of a "date_hint" ("05-06", "周三"), as written (a date-time's
    // offset is not applied); both empty when unreadable.
    static std::pair<QString, QString> dateParts(const QString &hint);

private:
    QWidget *board(const QJsonObject &answer);
    QWidget *fuelRow(const QJsonObject &fuel);
    QWidget *scaleBar(const QJsonObject &scale);
    QWidget *slotCard(const QJsonObject &slot);
    PickSlot m_onPickSlot;
    int m_epoch = 0;
    class AsyncBoxBase *m_box = nullptr;

public:
    class AsyncBoxBase *box() const { return m_box; }
    int epoch() const { return m_epoch; }
};
