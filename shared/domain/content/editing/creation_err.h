#pragma once
// The text of a failed content request, the same in every content view: the
// service's own "error" (or, only when that is missing, its "message") when it
// answered with a map that carries a non-blank one, else the step's label, ":"
// and the failure's text form ("成片失败:Exception: ...").

#include <QString>
#include <exception>

QString creationErr(const std::exception_ptr &error, const QString &label);
QString creationErr(const std::exception &error, const QString &label);
