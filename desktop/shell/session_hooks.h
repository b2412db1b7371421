#pragma once
// What the program start wires up around the core services: the two error
// hooks' recorder, the session-expired handler and the presenter of finished
// growth-video tasks. The workbench controller takes these over as it grows.

#include <QString>
#include <exception>

// Records an error (the crash filter's "desk.app.error").
void recordError(const QString &type, const QString &firstLine);
void recordUncaught(std::exception_ptr error);

void registerSessionHooks();

#include <QPointer>
#include <functional>
class QWidget;
// Shows a controller's errors as error toasts on `window`, or without one on the
// active window (else the first shown top-level window); logged when there is none.
std::function<void(const QString &)> toastErrorPresenter(QPointer<QWidget> window = {});

class QWidget;
// Flushes usage events when the window loses focus, is minimised or closes.
void watchWindowForUsage(QWidget *window);
