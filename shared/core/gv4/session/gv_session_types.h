#pragma once
// Small types the growth-video edit session shares with the engine below it.

// The readiness of a spoken text's voice line: `ready` (the compiled voice-over
// uses a line for the text), `stale` (a line exists but is not used as it is, or
// its text is gone), `missing` (the text has no line).
enum class GvVoiceState { ready, stale, missing };
