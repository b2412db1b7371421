#pragma once
// The one short sentence a failed load shows, found from tell-tale words in the
// failure's text form, and that text cleaned up for a tooltip / detail line.
// Both are pure functions of the text form; a null exception_ptr or an empty
// optional means "no value".

#include <QString>

#include <exception>
#include <optional>

// Text form of a failure: what() of a std::exception, else a generic word.
QString failureTextForm(const std::exception_ptr &error);

// The printed form of a failure: the program's own errors print their text form
// ("Exception: " and the message for a plain one), others their what().
QString errorTextForm(const std::exception_ptr &error);
// What a merchant reads of a failure, after "删除失败:" and the like: the service's
// own words or the program's Chinese message as they are, else a plain sentence by
// the kind of failure. Never a text form ("FormatException: ...") nor a developer's
// English; the text form stays for the log and for detail lines (errorTextForm).
QString plainFailureText(const std::exception_ptr &error);
// True when a message reads as words for a merchant: Chinese, and no text form or
// identifier of the program ("Exception:", "Backend.init", "draft_id") in it.
bool readsAsMerchantWords(const QString &message);


// True when a request failed before the service answered: no connection, a
// time-out. Such a failure reads as the network sentence, whatever its text.
bool reachedNoService(const std::exception_ptr &error);

QString humanErrorText(const std::optional<QString> &textForm);
QString humanErrorText(const std::exception_ptr &error);
QString humanErrorText(const std::exception &error);

QString rawErrorText(const std::optional<QString> &textForm);
QString rawErrorText(const std::exception_ptr &error);
