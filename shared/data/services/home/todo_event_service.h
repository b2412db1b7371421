#pragma once
// Completing a to-do: confirm the reminder and, for the pets that were not
// done this time, create one new reminder some days later. Never throws: every
// failure comes back as a result with `success` false and the failure's text.

#include "shared/domain/cat/cat.h"
#include "shared/domain/reminders/event_reminder.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class EventReminderApiService;

struct TodoEventServiceResult {
    bool success = false;
    std::optional<QString> message;
    std::optional<QString> error;
    std::optional<bool> eventConfirmed;
    // The re-creation step's own outcome; none when none was attempted.
    std::shared_ptr<const TodoEventServiceResult> recreateResult;

    static TodoEventServiceResult failure(QString error);
};

class TodoEventService {
public:
    TodoEventService();
    ~TodoEventService();
    TodoEventService(const TodoEventService &) = delete;
    TodoEventService &operator=(const TodoEventService &) = delete;

    // Start-up hands the service its API service on the shared client.
    void setApiService(std::unique_ptr<EventReminderApiService> service);
    // Made on a client of its own when start-up has not set one.
    EventReminderApiService *apiService();

    QCoro::Task<TodoEventServiceResult> confirmEventWithRecreate(QString eventId, QList<Cat> pets, int days,
                                                                 QString eventName,
                                                                 EventReminderWithCats reminder);
    QCoro::Task<TodoEventServiceResult> createRecreateEvents(QList<Cat> pets, int days, QString eventName,
                                                             EventReminderWithCats reminder);

    // Forgets the API service (and the client it made), for tests.
    void resetForTests();

private:
    std::unique_ptr<ApiClient> m_ownClient;
    std::unique_ptr<EventReminderApiService> m_api;
};

// The one process-wide instance, made at first use.
TodoEventService &todoEventService();
