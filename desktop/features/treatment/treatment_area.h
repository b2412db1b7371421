#pragma once
// The treatment area at start: registers the view "treatment" (the desk) and the
// room page's opener of the room print dialog.

void registerTreatmentArea();
