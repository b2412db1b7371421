/*
 * Turns the service's page rows into the status texts of a decorated page. decorRowsOf checks the
 * shape of the whole answer, pickDecorRow takes one row for a page type and hands it to
 * DecorTemplateRow::parse, and decorWhen writes a time such a row yields. Unreadable input becomes
 * an empty optional along this path, so callers test for none. Nothing is kept between calls but
 * patterns compiled once.
 */
#include "shared/domain/storefront/settings/decor_template.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace {

// A number as it is (whole), or a text holding an integer.
std::optional<qint64> integerOf(const QJsonValue &v)
{
    // A fraction is refused, not rounded: 7.0 gives 7, 7.5 gives none.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d))
            return qint64(d);
        return std::nullopt;
    }
    if (json::isAbsent(v) || v.isObject() || v.isArray() || v.isBool())
        return std::nullopt;
    // Decimal digits with one optional sign pass, so the texts "12.0" and "1e3" give none.
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString s = text::trim(json::textForm(v));
    if (!integer.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern does not limit the length; a number beyond 64 bits leaves `ok` false and gives
    // none.
    const qint64 n = s.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

std::optional<QDateTime> decorTimeOf(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    QString s = text::trim(json::textForm(v));
    // The spaces after the date become the one "T" of the ISO form: "2026-03-01 10:20:30" is
    // parsed as "2026-03-01T10:20:30".
    static const QRegularExpression spaced(QStringLiteral("\\A([0-9]{4}-[0-9]{2}-[0-9]{2}) +"));
    s.replace(spaced, QStringLiteral("\\1T"));
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    // A time without a zone is the service's wall clock: Beijing's.
    if (t.timeSpec() == Qt::LocalTime)
        return QDateTime(t.date(), t.time(), QTimeZone(int(CalendarDate::kOffsetMs / 1000)));
    // The text named its own zone or offset, so the moment stays as parsed.
    return t;
}

std::optional<DecorTemplateRow> DecorTemplateRow::parse(const QJsonObject &row)
{
    // The id only decides whether the row counts and is not stored; an unreadable time leaves its
    // field empty without refusing the row.
    if (!integerOf(row.value(QStringLiteral("id"))))
        return std::nullopt;
    return DecorTemplateRow{decorTimeOf(row.value(QStringLiteral("updated_at"))),
                            decorTimeOf(row.value(QStringLiteral("created_at")))};
}

DecorRows decorRowsOf(const QJsonValue &body)
{
    if (!body.isArray())
        return {};
    DecorRows out;
    for (const QJsonValue &v : body.toArray()) {
        // One bad element drops the rows gathered so far, so callers never see half an answer. An
        // empty list is still supported, with no rows.
        if (!v.isObject() || !v.toObject().contains(QStringLiteral("page_type")))
            return DecorRows{{}, false};
        out.rows.append(v.toObject());
    }
    out.supported = true;
    return out;
}

std::optional<DecorTemplateRow> pickDecorRow(const QList<QJsonObject> &rows, const QString &pageType)
{
    QList<QJsonObject> mine;
    for (const QJsonObject &r : rows) {
        const QJsonValue type = r.value(QStringLiteral("page_type"));
        if (type.isString() && type.toString() == pageType)
            mine.append(r);
    }
    if (mine.isEmpty())
        return std::nullopt;
    const auto idOf = [](const QJsonObject &r) { return integerOf(r.value(QStringLiteral("id"))).value_or(0); };
    // Ids 7, 3, 5 put the row with 3 first; rows with equal ids keep the order they came in.
    std::stable_sort(mine.begin(), mine.end(), [&](const QJsonObject &a, const QJsonObject &b) { return idOf(a) < idOf(b); });
    return DecorTemplateRow::parse(mine.first());
}

QString decorTemplateTitle(const QString &pageType)
{
    return pageType == u"detail" ? QStringLiteral("详情页") : QStringLiteral("种群页");
}

QString decorWhen(const std::optional<QDateTime> &t)
{
    if (!t)
        return {};
    // The year is compared after the shift to Beijing: 2025-12-31 17:00 UTC is 01-01 01:00 there
    // and shows without a year during 2026.
    const QDateTime beijing = CalendarDate::beijingTime(t->toMSecsSinceEpoch());
    const QString md = beijing.toString(QStringLiteral("MM-dd HH:mm"));
    if (beijing.date().year() == CalendarDate::beijingToday().year())
        return md;
    return QString::number(beijing.date().year()) + u'-' + md;
}

QString decorLegacyNote(const QString &pageType)
{
    QStringList labels;
    QString closing;
    if (pageType == u"list") {
        labels = {QStringLiteral("二级分类放哪"), QStringLiteral("猫的排法"), QStringLiteral("显示数量"),
                  QStringLiteral("店名下那行小字")};
        closing = QStringLiteral("分类、二级分类和横幅照旧在这里改。");
    } else if (pageType == u"detail") {
        labels = {QStringLiteral("头图先放"), QStringLiteral("联系按钮文字")};
        closing = QStringLiteral("每只猫展示什么照旧在猫咪档案里改。");
    }
    const QString page = decorTemplateTitle(pageType);
    return QStringLiteral("已经装修过") + page + QStringLiteral(":") + labels.join(QStringLiteral("、")) +
           QStringLiteral("搬进了装修,在下面改不再影响买家看到的") + page + QStringLiteral(";") + closing;
}

} // namespace storefront
