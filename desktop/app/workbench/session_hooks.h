#pragma once
// What the program start wires up around the core services: the two error
// hooks' recorder and the session-expired handler. The workbench controller
// takes these over as it grows.

#include <QString>
#include <exception>
#include <optional>

// Records an error (the crash filter's "desk.app.error").
void recordError(const QString &type, const QString &firstLine);
void recordUncaught(std::exception_ptr error);

void registerSessionHooks();

// The words the login screen opens with after the service ended the session (a 401: the login
// is no longer known, as after the service restarted), so that they are read where the user
// lands; taken once, by the login screen the session's end brings up.
std::optional<QString> takeSessionEndNotice();
