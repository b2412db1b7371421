#pragma once
// The retouch area at start: installs the batch opener that other areas reach
// through `RetouchDesk::openBatch` (the cat list's "修图 N 只"), and the card
// the assistant's chat shows for a "retouch_pet_photo" result.

void registerRetouchArea();
