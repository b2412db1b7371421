#pragma once
// A bookkeeping record beside the transactions list: its category, amount,
// days and note, the pets, customers and breeding plans it concerns, its
// voucher pictures, and edit, copy and delete. After a change the panel runs
// the caller's callback (the list reloads); a save of its record anywhere
// (`RecordChanges::financeRecord`) shows the saved record at once.

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class RecordDetailPanel : public QWidget {
    Q_OBJECT
public:
    RecordDetailPanel(std::optional<QJsonObject> record, std::function<void()> onChanged, QWidget *parent = nullptr);

    QCoro::Task<> edit(bool copy);
    QCoro::Task<> remove();
    const std::optional<QJsonObject> &record() const { return m_record; }
    // Shows a fresher copy of the record (after a save, or the list read it again).
    void setRecord(const QJsonObject &record);

private:
    QWidget *build();
    QWidget *m_body = nullptr;
    std::optional<QJsonObject> m_record;
    std::function<void()> m_onChanged;
};
