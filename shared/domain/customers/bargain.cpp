/*
 * Reads a price offer in two steps: bargainForm unpacks the form text into an object, and the line
 * builders then look up that object's Chinese keys. bargainPending works on the surrounding
 * request, not on the form.
 */
#include "shared/domain/customers/bargain.h"

#include "shared/core/text/text.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonDocument>
#include <QStringList>

namespace customers {

QJsonObject bargainForm(const QJsonValue &form)
{
    // A form that is not text, or is blank, becomes an empty object, so the builders treat it like
    // a form with its keys missing.
    if (!form.isString() || text::trim(form.toString()).isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(form.toString().toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject{};
}

QString bargainPrice(const QJsonObject &form)
{
    const QString price = mapStr(form, QStringLiteral("价格"));
    return price.isEmpty() ? QStringLiteral("—") : cat_money::yuan(price);
}

QString bargainContact(const QJsonObject &form)
{
    return mapStr(form, QStringLiteral("联系人"), QStringLiteral("买家")) + QStringLiteral(" · ") +
           mapStr(form, QStringLiteral("联系方式"));
}

QString bargainExtra(const QJsonObject &form)
{
    QStringList parts;
    // The keys are not ASCII, hence fromUtf8 below. Their order here is the order on the card.
    for (const char *key : {"现居城市", "购猫目的"}) {
        const QString v = mapStr(form, QString::fromUtf8(key));
        if (!v.isEmpty())
            parts << v;
    }
    return parts.join(QStringLiteral(" · "));
}

bool bargainPending(const QJsonObject &request)
{
    return mapInt(request, QStringLiteral("reply_res")) == 0;
}

} // namespace customers
