/*
 * Turns a failed request into the text a content view shows. Both overloads try the same lookup in
 * the service's answer first, and fall back to the label and a plain description of the failure.
 */
#include "shared/domain/content/editing/creation_err.h"

#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/domain/outputs/format_error.h"

#include <QJsonObject>

namespace {

std::optional<QString> serviceText(const TransportError &e)
{
    if (!e.response() || !e.response()->body.isObject())
        return std::nullopt;
    const QJsonObject body = e.response()->body.toObject();
    QJsonValue v = body.value(QStringLiteral("error"));
    // An "error" that is present but not text, say a number, does not lead on to "message"; it
    // ends in the fallback.
    if (v.isUndefined() || v.isNull())
        v = body.value(QStringLiteral("message"));
    if (!v.isString() || text::trim(v.toString()).isEmpty())
        return std::nullopt;
    return v.toString();
}

} // namespace

QString creationErr(const std::exception_ptr &error, const QString &label)
{
    if (!error)
        return label + u':';
    try {
        // Rethrowing is how the type behind an exception pointer is found; an exception of another
        // type is swallowed here and described below.
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        if (const std::optional<QString> s = serviceText(e))
            return *s;
    } catch (...) {
    }
    return label + u':' + plainFailureText(error);
}

QString creationErr(const std::exception &error, const QString &label)
{
    if (const auto *t = dynamic_cast<const TransportError *>(&error))
        if (const std::optional<QString> s = serviceText(*t))
            return *s;
    return label + u':' + plainFailureText(error);
}
