#pragma once
// Called once at start: registers the record detail ("recordDetail"), the event
// types ("eventList"), the vaccination list ("vaccineList"),
// all records ("healthList") and the weight view ("weight") and lends the
// daily record form to the views of other areas (`CareServices::openRecordForm`).
void registerCareArea();
