#pragma once
// A bookkeeping record beside the transactions list: its category, amount,
// days and note, the pets, customers and breeding plans it concerns, its
// voucher pictures, and edit, copy and delete. After a change the panel runs
// the caller's callback (the list reloads) and leaves the rest to it.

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

private:
    QWidget *build();
    std::optional<QJsonObject> m_record;
    std::function<void()> m_onChanged;
};
