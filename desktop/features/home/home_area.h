#pragma once
// Called once at start: registers the home dashboard ("overview", the view the
// workbench opens on), the reminder list ("reminder") and the operations
// calendar ("calendar").
void registerHomeArea();
