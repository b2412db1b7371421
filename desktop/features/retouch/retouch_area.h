#pragma once
// The retouch area at start: installs the batch opener that other areas reach
// through `RetouchDesk::openBatch` (the cat list's "修图 N 只").

void registerRetouchArea();
