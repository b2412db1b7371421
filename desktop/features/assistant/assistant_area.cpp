#include "desktop/features/assistant/assistant_area.h"

#include "desktop/features/assistant/agent_panel.h"

void registerAssistantArea()
{
    // The panel lends nothing and registers no view: the workbench page places it.
}

QWidget *makeAgentPanel(WorkbenchController &controller, QWidget *parent)
{
    return new AgentPanel(controller, parent);
}
