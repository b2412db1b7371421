// The tool events of a turn, the user's decisions on tool calls, and what the
// stage shows after a turn.

#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/assistant/tool_stage_registry.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/services/analytics.h"
#include "shared/core/time/clock.h"
#include "shared/data/services/assistant/agent_api_service.h"

#include <QHash>
#include <QPointer>

namespace {
qint64 nowMs()
{
    return Clock::instance().epochMs();
}

// Progress and result events name the call by "toolUseId" (or "tool_use_id").
QString callIdOf(const QJsonObject &data)
{
    QJsonValue v = data.value(QStringLiteral("toolUseId"));
    if (json::isAbsent(v))
        v = data.value(QStringLiteral("tool_use_id"));
    return json::textOrEmpty(v);
}

std::optional<QString> firstAcceptedId(const QJsonObject &input, const QStringList &keys)
{
    for (const QString &key : keys)
        if (const auto id = acceptedRecordId(input.value(key)))
            return id;
    return std::nullopt;
}

bool isTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

// The entry `key` of the event's data, read again from the data's text so that
// the maps inside keep the order the service wrote; none when the text does
// not read (an event made without one).
std::optional<ojson::Value> inOrder(const SseEvent &event, const QString &key)
{
    if (event.dataText.isEmpty())
        return std::nullopt;
    const std::optional<ojson::Value> data = ojson::read(event.dataText);
    if (!data || !data->isMap())
        return std::nullopt;
    return data->toMap().value(key);
}
} // namespace

ToolTurnPtr AgentChat::_onToolUse(const SseEvent &event)
{
    const QString id = json::textOrEmpty(event.data().value(QStringLiteral("id")));
    const QString name = json::textOrEmpty(event.data().value(QStringLiteral("name")));
    if (name.isEmpty())
        return nullptr;
    const QJsonValue inputValue = event.data().value(QStringLiteral("input"));
    // Arguments that are not a map read as none: the call is still shown, and the answer goes on.
    const QJsonObject input = inputValue.isObject() ? inputValue.toObject() : QJsonObject();

    const ToolMeta meta = toolMeta(name);
    auto turn = std::make_shared<ToolTurn>(id, name, meta.label, input, nowMs());
    if (const auto ordered = inOrder(event, QStringLiteral("input")); ordered && ordered->isMap())
        turn->inputInOrder = ordered->toMap();
    if (name == QLatin1String("open_view")) {
        const QJsonValue view = input.value(QStringLiteral("view"));
        if (view.isString() && !view.toString().isEmpty())
            turn->setTargetView(view.toString());
        turn->setTargetId(firstAcceptedId(input, openViewIdKeys()));
    } else {
        turn->setTargetView(meta.view);
        turn->setTargetId(firstAcceptedId(input, meta.idKeys));
        turn->viewParams = toolViewParams(name, input);
    }
    append(turn);
    return turn;
}

void AgentChat::_onToolPending(const SseEvent &event, ToolCalls &calls)
{
    // The approval request names the call by "id".
    const ToolTurnPtr turn = calls.byId.value(json::textOrEmpty(event.data().value(QStringLiteral("id"))));
    if (!turn)
        return;
    turn->setPhase(ToolPhase::pending);
    const QJsonValue risk = event.data().value(QStringLiteral("risk"));
    turn->setRisk(json::isAbsent(risk) ? QStringLiteral("normal") : json::textForm(risk));
    setPendingTool(turn);
}

void AgentChat::_onToolProgress(const SseEvent &event, ToolCalls &calls)
{
    const QJsonObject &data = event.data();
    if (const ToolTurnPtr turn = calls.byId.value(callIdOf(data))) {
        const QJsonValue message = data.value(QStringLiteral("message"));
        if (message.isString() && !message.toString().isEmpty())
            turn->setProgress(message.toString());
    }
    if (isTrue(data.value(QStringLiteral("refresh_shop"))))
        m_owner->bumpShopEpoch();
    const QJsonValue shopId = data.value(QStringLiteral("shop_id"));
    if (!json::isAbsent(shopId) && Prefs::agentToStage()) {
        const QString id = json::textForm(shopId);
        const ViewIntent &shown = m_owner->intent();
        const QJsonValue shownId = shown.params.value(QStringLiteral("id"));
        const bool alreadyThere = shown.viewId == QLatin1String("miniEditor") && !shownId.isUndefined() &&
                                  json::textForm(shownId) == id;
        if (!alreadyThere) {
            m_owner->navOrigin = QStringLiteral("agent");
            m_owner->jumpStage(QStringLiteral("miniEditor"), id);
        }
    }
}

void AgentChat::_onToolResult(const SseEvent &event, ToolCalls &calls)
{
    const QJsonObject &data = event.data();
    const ToolTurnPtr turn = calls.byId.value(callIdOf(data));
    if (!turn)
        return;
    const bool error =
        isTrue(data.value(QStringLiteral("isError"))) || isTrue(data.value(QStringLiteral("is_error")));
    turn->setElapsedMs(nowMs() - turn->startedAt);
    Analytics::track(QStringLiteral("desk.agent.tool.result"),
                     AnalyticsMeta{{QStringLiteral("tool"), turn->tool},
                                   {QStringLiteral("ok"), !error},
                                   {QStringLiteral("ms"), turn->elapsedMs()}});
    const QJsonValue result = data.value(QStringLiteral("data"));
    if (!error && isArtifactTool(turn->tool)) {
        turn->data = result;
        turn->dataInOrder = inOrder(event, QStringLiteral("data")).value_or(ojson::fromQt(result));
    }
    turn->setPhase(error ? ToolPhase::error : ToolPhase::done);
    turn->setStatus(toolResultSummary(result, turn->tool, error));
    if (error)
        return;
    if (isShopEditingTool(turn->tool))
        m_owner->bumpShopEpoch();
    if (turn->tool != QLatin1String("open_view")) {
        if (const auto entity = toolResultEntity(result)) {
            // The id goes into request paths later: only a plain record id is taken.
            if (!turn->targetId())
                turn->setTargetId(acceptedRecordId(QJsonValue(entity->first)));
            turn->setTargetLabel(entity->second);
        }
        // The service wrote on the merchant's behalf: the views that show such records follow.
        if (const std::optional<QString> kind = toolRecordKind(turn->tool))
            RecordChanges::instance().tell(*kind, turn->targetId().value_or(QString()));
    } else if (turn->targetView()) {
        m_owner->closePeek();
        m_owner->navOrigin = QStringLiteral("agent");
        m_owner->jumpStage(*turn->targetView(), turn->targetId(), turn->viewParams);
    }
}

void AgentChat::_presentTurnResult(const QList<ToolTurnPtr> &turns)
{
    if (!Prefs::agentToStage())
        return;
    for (const ToolTurnPtr &t : turns)
        if (t->tool == QLatin1String("open_view") && t->phase() == ToolPhase::done)
            return;
    // The last finished call that shows a view, unless a finished writing call came after it:
    // read from the end, so that a turn of ten thousand calls looks at its last few, and each
    // tool's table entry once (an unknown name is matched against the writing verbs).
    ToolTurnPtr candidate;
    QHash<QString, bool> writes;
    for (auto it = turns.crbegin(); it != turns.crend(); ++it) {
        const ToolTurnPtr &t = *it;
        if (t->phase() != ToolPhase::done)
            continue;
        auto known = writes.constFind(t->tool);
        if (known == writes.cend())
            known = writes.insert(t->tool, toolMeta(t->tool).writes);
        if (*known)
            break;
        if (t->targetView()) {
            candidate = t;
            break;
        }
    }
    if (!candidate)
        return;
    const QString view = *candidate->targetView();
    if (candidate->targetId() && isPeekableView(view)) {
        const QString label = candidate->targetLabel();
        m_owner->openPeek(view, *candidate->targetId(),
                          label.isEmpty() ? std::nullopt : std::optional<QString>(label));
        return;
    }
    if (m_owner->intent().viewId == view) {
        m_owner->navOrigin = QStringLiteral("agent");
        m_owner->jumpStage(view, candidate->targetId(), candidate->viewParams);
    }
}

QCoro::Task<> AgentChat::decideTool(ToolTurnPtr turn, bool approved)
{
    if (!turn || turn->phase() != ToolPhase::pending)
        co_return;
    // A read-only account may refuse a writing call but never approve it; the
    // call stays pending, so that it can still be refused.
    if (approved && Backend::readOnly() && toolMeta(turn->tool).writes) {
        m_owner->notifyError(QStringLiteral("只读账号,无编辑权限"));
        co_return;
    }
    Analytics::track(QStringLiteral("desk.agent.confirm"),
                     AnalyticsMeta{{QStringLiteral("tool"), turn->tool},
                                   {QStringLiteral("d"),
                                    approved ? QStringLiteral("approve") : QStringLiteral("reject")}});
    turn->setPhase(approved ? ToolPhase::running : ToolPhase::error);
    if (!approved)
        turn->setStatus(QStringLiteral("已取消"));
    if (m_pendingTool == turn)
        setPendingTool(nullptr);
    AgentApiService *api = service ? service() : nullptr;
    if (!api)
        co_return;
    try {
        auto sending = api->toolDecision(turn->toolUseId, approved);
        (void)co_await std::move(sending);
    } catch (...) {
        // The phase has changed already; the stream brings the outcome.
    }
}
