/*
 * Carries a refused render's code, field and extra data as an AppError, and reads the missing
 * material keys out of that data on demand.
 */
#include "shared/domain/growth/gv_export_records.h"

#include <QStringList>

GvRenderRejected::GvRenderRejected(QString code, std::optional<QString> field, QString message, ojson::Map extra)
    : AppError(std::move(message)), m_code(std::move(code)), m_field(std::move(field)), m_extra(std::move(extra))
{
}

QStringList GvRenderRejected::missing() const
{
    QStringList out;
    const ojson::Value v = m_extra.value(QStringLiteral("missing"));
    // An absent or differently typed "missing" gives an empty list instead of an error, so callers
    // can ask whatever the code is.
    if (!v.isList())
        return out;
    for (const ojson::Value &item : v.toList()) {
        if (item.isNull())
            continue;
        const QString s = ojson::textForm(item);
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

QString GvRenderRejected::text() const
{
    return QStringLiteral("GvRenderRejected(") + m_code + QStringLiteral(", ") + m_field.value_or(QStringLiteral("null")) +
           QStringLiteral("): ") + message();
}
