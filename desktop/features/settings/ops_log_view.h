#pragma once
// 运营日志: the write requests the service recorded for the merchant, newest as
// the service orders them, in pages of 50, filtered by method and by area.

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <utility>

class PagedListView;

class OpsLogView : public QWidget {
    Q_OBJECT
public:
    explicit OpsLogView(QWidget *parent = nullptr);

    // Label and colour of a method's badge.
    static std::pair<QString, QColor> methodBadge(const QString &method);
    // The author shown for an entry when the signed-in user is `myId` (0: unknown).
    static QString authorOf(const QJsonObject &entry, qint64 myId);
    // What a row shows as its description.
    static QString descriptionOf(const QJsonObject &entry);

    const QString &methodFilter() const { return m_method; }
    const QString &moduleFilter() const { return m_module; }
    qint64 myId() const { return m_myId; }
    PagedListView *list() const { return m_list; }
    void setMethodFilter(const QString &value);
    void setModuleFilter(const QString &value);

protected:
    void showEvent(QShowEvent *) override;

private:
    void rebuildChips();
    void followChips();
    void reloadList();
    QWidget *m_chips = nullptr;
    PagedListView *m_list = nullptr;
    QString m_method;
    QString m_module;
    qint64 m_myId = 0;
    bool m_askedUser = false;
};
