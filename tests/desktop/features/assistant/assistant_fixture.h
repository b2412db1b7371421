#pragma once
// Finished tool turns made from a result's JSON text (its key order kept, as
// the chat keeps it), for the assistant panel's tests.

#include "desktop/app/assistant/agent_turns.h"
#include "desktop/app/assistant/tool_stage_registry.h"
#include "shared/core/json/ordered_json.h"

#include <memory>

namespace mewstead::test {

inline ToolTurnPtr finishedTool(const QString &tool, const QByteArray &payload, const QByteArray &input = "{}")
{
    const std::optional<ojson::Value> in = ojson::read(input);
    auto turn = std::make_shared<ToolTurn>(QStringLiteral("t1"), tool, toolMeta(tool).label,
                                           in ? ojson::toQt(*in).toObject() : QJsonObject{}, 0);
    if (in && in->isMap())
        turn->inputInOrder = in->toMap();
    if (!payload.isEmpty()) {
        const std::optional<ojson::Value> data = ojson::read(payload);
        if (data) {
            turn->dataInOrder = *data;
            turn->data = ojson::toQt(*data);
        }
    }
    turn->setPhase(ToolPhase::done);
    return turn;
}

} // namespace mewstead::test
