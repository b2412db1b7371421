#pragma once
// A panel's column of rows, rebuilt after every change by key: the text and
// number fields a panel keeps (`keep`) survive the rebuild with their focus,
// caret and input method, the other rows are made anew.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace storefront {

class PanelRows : public QWidget {
    Q_OBJECT
public:
    explicit PanelRows(QWidget *parent = nullptr);
    // Shows `rows` top to bottom, `spacing` apart; rows of the last build that are not
    // among them are retired. A null row is left out; an int row is extra space.
    struct Row {
        QWidget *widget = nullptr;
        int gapBefore = 16;
    };
    void setRows(const QList<Row> &rows);
    // The widget kept under `key`, made by `make` when there is none (or it is gone).
    template <typename T>
    T *keep(const QString &key, const std::function<T *()> &make)
    {
        if (auto it = m_kept.constFind(key); it != m_kept.cend() && *it)
            return static_cast<T *>(it->data());
        T *made = make();
        m_kept.insert(key, made);
        return made;
    }
    // Drops a kept widget, as when its row is no longer shown.
    void forget(const QString &key);

private:
    QVBoxLayout *m_lay;
    QList<QPointer<QWidget>> m_shown;
    QHash<QString, QPointer<QWidget>> m_kept;
};

} // namespace storefront
