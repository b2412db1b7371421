#include "desktop/app/assistant/agent_cards.h"

#include "desktop/app/assistant/agent_turns.h"

#include <QHash>

namespace {

QHash<QString, AgentCards::Builder> &builders()
{
    static QHash<QString, AgentCards::Builder> map;
    return map;
}

} // namespace

void AgentCards::add(const QString &tool, Builder builder)
{
    builders().insert(tool, std::move(builder));
}

bool AgentCards::handles(const QString &tool)
{
    return builders().contains(tool);
}

QWidget *AgentCards::cardFor(const QString &tool, const QJsonValue &result)
{
    const auto it = builders().constFind(tool);
    return it == builders().constEnd() || !*it ? nullptr : (*it)(tool, result);
}

QWidget *AgentCards::cardFor(const ToolTurn &turn)
{
    if (turn.phase() != ToolPhase::done || !turn.data)
        return nullptr;
    return cardFor(turn.tool, *turn.data);
}

QHash<QString, AgentCards::Builder> AgentCards::all()
{
    return builders();
}

void AgentCards::resetForTests()
{
    builders().clear();
}
