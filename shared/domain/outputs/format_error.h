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

// True when a request failed before the service answered: no connection, a time-out.
bool failedBeforeAnswer(const std::exception &error);
bool failedBeforeAnswer(const std::exception_ptr &error);

// What a merchant reads of a failure, after "删除失败:" and the like: the service's
// own words or the program's Chinese message as they are, else a plain sentence by
// the kind of failure. Never a text form ("FormatException: ...") nor a developer's
// English; the text form stays for the log and for detail lines (errorTextOf).
QString plainFailureText(const std::exception_ptr &error);
QString plainFailureText(const std::exception &error);
// True when a message reads as words for a merchant: Chinese, and no text form or
// identifier of the program ("Exception:", "Backend.init", "draft_id") in it.
bool readsAsMerchantWords(const QString &message);
