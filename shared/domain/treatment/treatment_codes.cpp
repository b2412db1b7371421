/*
 * Normalises and words the codes used by treatment plans. Unknown input falls back to a default,
 * to nothing or to the text as given, so no function here reports an error. Reminder times are
 * stored with a two-digit hour and lose that leading zero only for display.
 */
#include "shared/domain/treatment/treatment_codes.h"

#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QRegularExpression>

QString TreatmentCategory::normalize(const QString &category)
{
    // Blanks around the code are dropped but its case must match: " vaccine " is kept as
    // "vaccine", while "Vaccine" becomes "drug".
    const QString c = text::trim(category);
    if (c == u"drug" || c == u"vaccine" || c == u"supplement" || c == u"dewormer")
        return c;
    return QStringLiteral("drug");
}

bool TreatmentStatus::ended(const QString &status)
{
    // Compared exactly, without trimming.
    return status == u"done" || status == u"stopped";
}

QString textOf(TreatmentCell cell)
{
    const char *name = "blank";
    // There is no default branch, so a compiler can warn when a new state is not listed; the
    // initial "blank" covers a value outside the enum.
    switch (cell) {
    case TreatmentCell::blank:
        name = "blank";
        break;
    case TreatmentCell::done:
        name = "done";
        break;
    case TreatmentCell::skipped:
        name = "skipped";
        break;
    case TreatmentCell::missed:
        name = "missed";
        break;
    case TreatmentCell::future:
        name = "future";
        break;
    case TreatmentCell::todo:
        name = "todo";
        break;
    case TreatmentCell::stopped:
        name = "stopped";
        break;
    }
    return QStringLiteral("TreatmentCell.") + QLatin1String(name);
}

std::optional<QString> TreatmentRemind::normalize(const QJsonValue &value)
{
    const std::optional<QString> s = treatment::_str(value);
    if (!s)
        return std::nullopt;
    // Anchored at the start only, which is how trailing seconds are dropped.
    static const QRegularExpression hm = text::jsRegex(QStringLiteral("^([0-9]{1,2}):([0-9]{2})"));
    const QRegularExpressionMatch m = hm.match(*s);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).rightJustified(2, u'0') + u':' + m.captured(2);
}

QString TreatmentRemind::display(const QString &time)
{
    const QStringList parts = time.split(u':');
    if (parts.size() < 2)
        return time;
    // Going through a number strips the leading zero; an hour that is no number leaves the whole
    // text untouched.
    const std::optional<qint64> hour = treatment::parseIntText(parts.at(0));
    if (!hour)
        return time;
    return QString::number(*hour) + u':' + parts.at(1).rightJustified(2, u'0').left(2);
}

QStringList TreatmentRemind::options()
{
    QStringList out;
    // Padded to the same "07:00" form that `normalize` returns, so an option and a normalised time
    // can be compared as text.
    for (int h = 7; h <= 22; ++h)
        out.append(QString::number(h).rightJustified(2, u'0') + QStringLiteral(":00"));
    return out;
}
