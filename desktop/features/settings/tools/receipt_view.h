#pragma once
// 收据回执: the merchant's receipt templates, texts with placeholders in double
// braces stored as typed, optionally public. Created and edited in a form
// sheet, deleted after asking; each change reloads the list in place.

#include <QJsonObject>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;

// The body a save sends: the trimmed name, the content as typed, "is_public" a
// boolean. Throws "请输入模板名称" for a blank name.
QJsonObject receiptBody(const QJsonObject &values);

class ReceiptView : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptView(QWidget *parent = nullptr);
    int reloads() const { return m_reloads; }
    AsyncBoxBase *box() const { return m_box; }

    // A new template when none is given.
    QCoro::Task<> edit(std::optional<QJsonObject> receipt);
    QCoro::Task<> remove(QJsonObject receipt);

private:
    QWidget *list(const QList<QJsonObject> &receipts);
    QWidget *cardOf(const QJsonObject &receipt);
    void reload();
    AsyncBoxBase *m_box = nullptr;
    int m_reloads = 0;
};
