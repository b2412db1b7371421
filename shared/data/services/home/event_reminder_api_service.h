#pragma once
// Reminders: add one, confirm one, read one with its cats. Answers are read
// raw (no "data" unwrapping); every failure is logged and passed on.

#include "shared/data/services/api_service.h"
#include "shared/domain/reminders/event_reminder.h"

#include <optional>

class EventReminderApiService : public ApiService {
public:
    using ApiService::ApiService;

    // The new reminder's id, or nothing when the answer carries none.
    QCoro::Task<std::optional<qint64>> createEventReminder(EventReminderRequest request) const;
    QCoro::Task<> confirmEventReminder(qint64 id) const;
    QCoro::Task<EventReminderWithCats> getEventReminderDetail(qint64 id) const;
};
