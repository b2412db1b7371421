/*
 * Writes log lines at three levels through one Qt logging category, so a filter rule on that
 * category governs them together.
 */
#include "shared/core/net/app_logger.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMewstead, "mewstead")

void AppLogger::init()
{
    // The pattern applies to the whole process, so messages of other categories take this form
    // too.
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-info}INFO %{endif}"
                                      "%{if-warning}WARN %{endif}%{if-critical}ERROR%{endif}"
                                      "%{if-debug}DEBUG%{endif} %{category}\n    %{message}"));
}

void AppLogger::i(const QString &message)
{
    qCInfo(lcMewstead).noquote() << message;
}

void AppLogger::w(const QString &message)
{
    qCWarning(lcMewstead).noquote() << message;
}

void AppLogger::e(const QString &message)
{
    qCCritical(lcMewstead).noquote() << message;
}
