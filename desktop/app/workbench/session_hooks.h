#pragma once
// What the program start wires up around the core services: the two error
// hooks' recorder and the session-expired handler. The workbench controller
// takes these over as it grows.

#include <QString>
#include <exception>

// Records an error (the crash filter's "desk.app.error").
void recordError(const QString &type, const QString &firstLine);
void recordUncaught(std::exception_ptr error);

void registerSessionHooks();
