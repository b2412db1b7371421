#pragma once
// The one short sentence a failed load shows, and the failure's text cleaned up for a tooltip /
// detail line. A failure the service answered reads by the answer's status and the service's
// words; no answer reads as the network; other failures by tell-tale words of their text form.
// Both are pure functions of the text form; a null exception_ptr or an empty
// optional means "no value".

#include "shared/domain/outputs/format_error.h"

#include <QString>

#include <exception>
#include <optional>

// Text form of a failure: what() of a std::exception, else a generic word.
QString failureTextForm(const std::exception_ptr &error);

// The printed form of a failure: the program's own errors print their text form
// ("Exception: " and the message for a plain one), others their what().
QString errorTextForm(const std::exception_ptr &error);
// True when a request failed before the service answered: no connection, a
// time-out. Such a failure reads as the network sentence, whatever its text.
bool reachedNoService(const std::exception_ptr &error);

QString humanErrorText(const std::optional<QString> &textForm);
QString humanErrorText(const std::exception_ptr &error);
QString humanErrorText(const std::exception &error);

QString rawErrorText(const std::optional<QString> &textForm);
QString rawErrorText(const std::exception_ptr &error);
