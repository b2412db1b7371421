#pragma once
// The text of a failed content request, the same in every content view: the
// service's own "error" (or, only when that is missing, its "message") when it
// answered with a map that carries a non-blank one, else the step's label, ":"
// and the failure in plain words (plainFailureText; never its text form).

#include <QString>
#include <exception>

QString creationErr(const std::exception_ptr &error, const QString &label);
QString creationErr(const std::exception &error, const QString &label);
