#pragma once
// fontconfig reads its configuration files and the caches of every font folder
// (some 7 ms here) the first time a widget asks for a font, on the window's
// thread, in the middle of building the first screen. `startFontWarmup()` has a
// thread of its own do that reading at the program's start, while the window's
// thread builds the application and waits on the credential store;
// `awaitFontWarmup()`, called before the first widget, waits for it to end, so
// that the two never read the configuration side by side (each would read it
// whole, and one result be thrown away). No-ops where Qt does not use fontconfig.
void startFontWarmup();
void awaitFontWarmup();
