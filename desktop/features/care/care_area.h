#pragma once
// Called once at start: lends the daily record form to the views of other
// areas (`CareServices::openRecordForm`).
void registerCareArea();
