#pragma once
// A value that does not have the form a call needs (an id that is no number,
// an answer that is no map); its text form is "FormatException: " and the message.

#include "shared/core/net/errors.h"

#include <exception>

class FormatError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("FormatException: ") + message(); }
};

// An id given as text, as the integer the service's paths take.
qint64 parseIdText(const QString &id);

// The text a failure shows: the program's own errors by their text form,
// transport errors by their message, anything else by what().
QString errorTextOf(const std::exception_ptr &error);
