/*
 * Confirms a reminder and then, when pets are left over, posts a copy of it moved some days ahead.
 * Both steps go through the one API service held here, which is set from outside or made at first
 * use. Confirming comes first, so a failed confirmation creates nothing, while a failed
 * re-creation leaves the confirmation standing and is reported inside the result.
 */
#include "shared/data/services/home/todo_event_service.h"

#include "shared/core/net/api_client.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/net/interceptors.h"
#include "shared/data/services/home/event_reminder_api_service.h"
#include "shared/domain/outputs/format_error.h"

namespace {
// A day is a flat 24 hours. The 64-bit type matters: 30 days are 2,592,000,000 ms, more than a
// 32-bit int holds.
constexpr qint64 kDayMs = 86'400'000;
}

TodoEventServiceResult TodoEventServiceResult::failure(QString error)
{
    TodoEventServiceResult r;
    r.success = false;
    r.error = std::move(error);
    return r;
}

TodoEventService::TodoEventService() = default;
TodoEventService::~TodoEventService() = default;

void TodoEventService::setApiService(std::unique_ptr<EventReminderApiService> service)
{
    m_api = std::move(service);
}

// The pointer stays owned by this object and is valid until the service is replaced or reset, so
// callers should ask again rather than keep it.
EventReminderApiService *TodoEventService::apiService()
{
    if (!m_api) {
        m_ownClient.reset(ApiClientFactory::createClient());
        m_api = std::make_unique<EventReminderApiService>(m_ownClient.get());
    }
    return m_api.get();
}

void TodoEventService::resetForTests()
{
    // The API service goes first because it was built on a raw pointer to the client.
    m_api.reset();
    m_ownClient.reset();
}

// The outer `success` speaks for the confirmation alone. To learn whether the new reminder was
// made, look at `recreateResult`.
QCoro::Task<TodoEventServiceResult> TodoEventService::confirmEventWithRecreate(QString eventId,
                                                                               QList<Cat> pets, int days,
                                                                               QString eventName,
                                                                               EventReminderWithCats reminder)
{
    std::exception_ptr failure;
    std::shared_ptr<const TodoEventServiceResult> recreated;
    try {
        AppLogger::i(QStringLiteral("开始确认事件完成: ") + eventId);
        const qint64 id = parseIdText(eventId);
        auto confirming = apiService()->confirmEventReminder(id);
        co_await std::move(confirming);
        // With no pets or fewer than 1 day the step is skipped and `recreateResult` stays null,
        // which differs from a step that ran and failed.
        if (!pets.isEmpty() && days >= 1) {
            auto recreating =
                createRecreateEvents(std::move(pets), days, std::move(eventName), std::move(reminder));
            recreated = std::make_shared<const TodoEventServiceResult>(co_await std::move(recreating));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = errorTextOf(failure);
        AppLogger::e(QStringLiteral("确认事件失败: ") + text);
        co_return TodoEventServiceResult::failure(text);
    }
    TodoEventServiceResult r;
    r.success = true;
    r.message = QStringLiteral("事件确认完成");
    // The second message is joined on just when re-creation succeeded; its error text stays in the
    // nested result.
    if (recreated && recreated->success && recreated->message)
        r.message = *r.message + QStringLiteral("，") + *recreated->message;
    r.eventConfirmed = true;
    r.recreateResult = recreated;
    co_return r;
}

QCoro::Task<TodoEventServiceResult> TodoEventService::createRecreateEvents(QList<Cat> pets, int days,
                                                                           QString eventName,
                                                                           EventReminderWithCats reminder)
{
    if (pets.isEmpty() || days <= 0) {
        TodoEventServiceResult r;
        r.success = true;
        r.message = QStringLiteral("无需重新创建事件");
        co_return r;
    }
    std::exception_ptr failure;
    try {
        AppLogger::i(QStringLiteral("开始为") + QString::number(pets.size()) +
                     QStringLiteral("只宠物重新创建待办事件"));
        // Event time and notify time move by the same amount, so the notice keeps its lead. With 7
        // days both move by 604,800,000 ms.
        const qint64 shift = qint64(days) * kDayMs;
        EventReminderRequest request;
        request.eventDate = reminder.eventTime + shift;
        // A missing or zero notify time means none was set; shifting it would produce a bogus
        // date, so the field is left alone.
        if (reminder.notifyTime && *reminder.notifyTime > 0)
            request.remindDate = *reminder.notifyTime + shift;
        request.needRemind = reminder.needRemind == 1;
        request.name = reminder.name;
        request.icon = reminder.icon;
        request.desc = reminder.desc ? *reminder.desc : eventName + QStringLiteral("待办事件（重新创建）");
        // One reminder covers all the pets. An id that does not parse throws here, before the
        // request is sent, so no reminder is made for the other pets either.
        for (const Cat &pet : pets)
            request.cats.append(parseIdText(pet.id));
        request.eventId = reminder.eventId;
        request.extra = reminder.extra.value_or(QJsonObject());
        // Links the copy to the reminder it came from, replacing any value already under that key.
        request.extra.insert(QStringLiteral("source_reminder_id"), reminder.id);
        auto creating = apiService()->createEventReminder(std::move(request));
        // An answer without an id still counts as success; only the log line shows the difference.
        const std::optional<qint64> created = co_await std::move(creating);
        AppLogger::i(QStringLiteral("已重新创建待办事件: ") +
                     (created ? QString::number(*created) : QStringLiteral("(no id)")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = errorTextOf(failure);
        AppLogger::e(QStringLiteral("重新创建待办事件失败: ") + text);
        co_return TodoEventServiceResult::failure(text);
    }
    TodoEventServiceResult r;
    r.success = true;
    r.message = QStringLiteral("已为") + QString::number(pets.size()) + QStringLiteral("只宠物重新创建") +
                QString::number(days) + QStringLiteral("天后的") + eventName + QStringLiteral("待办");
    co_return r;
}

TodoEventService &todoEventService()
{
    static TodoEventService service;
    return service;
}
