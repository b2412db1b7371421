#include "desktop/features/treatment/tx_agent_cards.h"

#include "shared/data/services/api_tx_repo.h"

#include <QJsonArray>
#include <QVariant>
#include <cmath>

namespace {

QString textOf(const QJsonValue &v)
{
    return v.toVariant().toString();
}

std::optional<qint64> idOf(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double x = v.toDouble();
        return std::isfinite(x) ? std::optional<qint64>(qint64(std::trunc(x))) : std::nullopt;
    }
    bool ok = false;
    const qint64 n = textOf(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

bool present(const QJsonObject &m, const char *key)
{
    return m.contains(QLatin1String(key)) && !m.value(QLatin1String(key)).isNull();
}

} // namespace

QString TxPlanCardData::heading() const
{
    return QString(QStringLiteral("已建方案 · ") + title);
}

QString TxDraftCardData::title() const
{
    const QString name = TxPhotoDraft::fromJson(draft).draft.name;
    return name.isEmpty() ? QStringLiteral("没读到病症名") : name;
}

QString TxDraftCardData::subtitle() const
{
    QStringList parts;
    if (present(draft, "times_per_day"))
        parts.append(QString(QStringLiteral("每天 ") + textOf(draft.value("times_per_day")) + QStringLiteral(" 次")));
    if (present(draft, "days_max"))
        parts.append(TxPhotoDraft::fromJson(draft).draft.daysText());
    return parts.join(QStringLiteral(" · "));
}

QStringList TxDraftCardData::lines() const
{
    QStringList out;
    const QJsonValue items = draft.value("items");
    if (!items.isArray())
        return out;
    for (const QJsonValue &v : items.toArray()) {
        const QJsonObject item = v.toObject();
        const QString rule = item.value("rule").toString();
        QString dose;
        if (rule == u"per_kg")
            dose = present(item, "mg_per_kg") ? QString(textOf(item.value("mg_per_kg")) + QStringLiteral(" mg/kg"))
                                              : QStringLiteral("量没读到");
        else if (rule == u"bands")
            dose = QStringLiteral("按体重分档");
        else
            dose = present(item, "fixed") ? textOf(item.value("fixed")) : QStringLiteral("量没读到");
        out.append(QString(item.value("name").toString() + QStringLiteral(" · ") + dose));
    }
    return out;
}

std::optional<QString> TxDraftCardData::warningLine() const
{
    if (warnings.isEmpty())
        return std::nullopt;
    return QString(QStringLiteral("有 ") + QString::number(warnings.size()) + QStringLiteral(" 处要你核对"));
}

std::optional<QJsonObject> TxAgentCards::map(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<TxAgentCard> TxAgentCards::cardOf(const QString &tool, const QJsonValue &result)
{
    const std::optional<QJsonObject> r = map(result);
    if (!r)
        return std::nullopt;
    const QJsonObject card = map(r->value("card")).value_or(QJsonObject());
    if (tool == u"create_treatment") {
        const bool print = r->value("print") == QJsonValue(true) || card.value("print") == QJsonValue(true);
        const QJsonValue rawId = present(*r, "plan_id") ? r->value("plan_id") : card.value("plan_id");
        const std::optional<qint64> id = rawId.isUndefined() || rawId.isNull() ? std::nullopt : idOf(rawId);
        if (!print || !id)
            return std::nullopt;
        QString title;
        if (present(*r, "title"))
            title = textOf(r->value("title"));
        else if (present(card, "title"))
            title = textOf(card.value("title"));
        else
            title = QStringLiteral("已建方案");
        return TxPlanCardData{*id, title, present(*r, "summary") ? textOf(r->value("summary")) : QString()};
    }
    if (tool == u"read_treatment_prescription") {
        if (card.value("kind").toString() != u"treatment_recipe_draft")
            return std::nullopt;
        std::optional<QJsonObject> draft = map(card.value("draft"));
        if (!draft)
            draft = map(r->value("draft"));
        if (!draft)
            return std::nullopt;
        const QJsonValue w = card.contains("warnings") ? card.value("warnings") : r->value("warnings");
        QStringList warnings;
        if (w.isArray()) {
            for (const QJsonValue &e : w.toArray())
                warnings.append(textOf(e));
        }
        return TxDraftCardData{*draft, warnings};
    }
    return std::nullopt;
}
