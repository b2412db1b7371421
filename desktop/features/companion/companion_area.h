#pragma once
// The desktop companion at start. The shell places it over the stage through
// its slot (`makeCompanion`) and lends it the update dialog
// (`duty::updateDialog`), which lives in the shell.

class QWidget;
class WorkbenchController;

void registerCompanionArea();
QWidget *makeCompanion(WorkbenchController &controller, QWidget *stage);
