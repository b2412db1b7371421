#pragma once
// The reminder form: a new reminder, or an edit of a list item. Its sections
// are holders rebuilt on each change; the two text fields keep their
// controllers. A save answers true; every other way out answers false.

#include "desktop/app/prefs/recent_pets.h"
#include "shared/domain/reminders/reminder_rules.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class TextController;

class ReminderFormDialog : public QWidget {
    Q_OBJECT
public:
    // Loads the event types first when none are given; false when the view is gone meanwhile.
    static QCoro::Task<bool> show(QWidget *context, QList<QJsonObject> types,
                                  std::optional<QJsonObject> reminder = std::nullopt);

    ReminderFormDialog(QList<QJsonObject> types, std::optional<QJsonObject> reminder, DialogRoute *route,
                       QWidget *parent = nullptr);

    bool isEdit() const { return m_reminder.has_value(); }
    TextController *nameField() const { return m_name; }
    TextController *descField() const { return m_desc; }
    qint64 eventTypeId() const { return m_typeId; }
    qint64 date() const { return m_date; }
    QString mode() const { return m_mode; }
    QString priority() const { return m_priority; }
    qint64 assigneeId() const { return m_assignee; }
    const QList<QJsonObject> &cats() const { return m_cats; }
    const QList<QJsonObject> &members() const { return m_members; }
    bool busy() const { return m_busy; }
    QString error() const;
    // What the "提醒时点" row offers.
    QStringList modeChoices() const;
    // "将于 … 推送" or the line for "off".
    QString remindHint() const;
    // The first 8 recent pets that are not chosen.
    QList<RecentPet> quickPets() const;
    QStringList assigneeOptions() const;
    QString assigneePlaceholder() const;
    std::optional<QString> assigneeValue() const;
    reminders::ReminderDraft draft() const;

    void chooseType(qint64 id);
    void setMode(const QString &mode);
    void setPriority(const QString &priority);
    void setDate(qint64 dayValue);
    void chooseAssignee(const QString &label);
    void addQuickPet(const RecentPet &pet);
    void removeCat(qint64 id);
    QCoro::Task<> pickPets();
    QCoro::Task<> submit();

private:
    QCoro::Task<> loadMembers();
    void rebuild();
    QWidget *typeSection();
    QWidget *petsSection();
    QWidget *timeSection();
    QWidget *ownerSection();
    QString iconOfEvent() const;

    QList<QJsonObject> m_types;
    std::optional<QJsonObject> m_reminder;
    QPointer<DialogRoute> m_route;
    qint64 m_typeId = 0;
    TextController *m_name;
    TextController *m_desc;
    qint64 m_date = 0;
    QString m_mode;
    bool m_customOffered = false;
    QString m_priority = QStringLiteral("normal");
    qint64 m_assignee = 0;
    QList<QJsonObject> m_cats;
    QList<RecentPet> m_recent;
    QList<QJsonObject> m_members;
    bool m_busy = false;
    DialogShell *m_shell = nullptr;
    QWidget *m_typeHolder = nullptr;
    QWidget *m_petsHolder = nullptr;
    QWidget *m_timeHolder = nullptr;
    QWidget *m_ownerHolder = nullptr;
};
