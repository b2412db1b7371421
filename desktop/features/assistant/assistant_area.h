#pragma once
// The assistant area at start. The shell places the panel through its slot:
// `makeAgentPanel` is the factory `registerAllAreas()` hands it.

class QWidget;
class WorkbenchController;

void registerAssistantArea();
QWidget *makeAgentPanel(WorkbenchController &controller, QWidget *parent);
