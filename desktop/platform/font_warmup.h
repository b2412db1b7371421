#pragma once
// fontconfig reads its configuration files and the caches of every font folder
// (7 to 12 ms here) the first time a widget asks for a font, on the window's
// thread, in the middle of building the first screen. `startFontWarmup()`, the
// program's first line, has a thread of its own do that reading while the window's
// thread builds the application. `fontsReady(then)`, once the application object
// exists, runs `then` as soon as that reading has ended (what needs the font database
// but no widget: Qt's list of the fonts, the program's own faces), on the warm-up's own
// thread when it is still reading (no other thread is woken for it), else on one of
// Qt's pool; its future is ready when `then` has returned; the window's thread awaits it (its
// event loop running, so the credential store goes on answering) before its first
// widget, so that the two never read the configuration or the list side by side
// (each would read it whole, and one result be thrown away). Where Qt does not use
// fontconfig there is nothing to read: `then` alone runs.
#include <QFuture>

#include <functional>

void startFontWarmup();
// `afterwards`, where given, runs once the future is ready, on the warm-up's thread (or a thread
// of its own, never one of Qt's pool): work the window's thread may profit from but need not
// wait for, which may itself wait for the window's thread.
QFuture<void> fontsReady(std::function<void()> then, std::function<void()> afterwards = {});
