#pragma once
// Called once at start: registers the weight view ("weight") and lends the
// daily record form to the views of other areas (`CareServices::openRecordForm`).
void registerCareArea();
