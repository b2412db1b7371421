/*
 * Judges a typed chip number, builds the save keys from it and turns a refused save into a
 * message. The hint, the check and the key builder each normalise the raw text themselves, so
 * callers pass what was typed. The key builder does not test validity: ask passes first, or a
 * malformed number goes into the body. The message reader stands apart and works only on the
 * caught failure.
 */
#include "shared/domain/cat/microchip_rules.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/microchip.h"

namespace microchip_rules {

QString formatRefusal()
{
    return QStringLiteral("芯片号格式不对:应为 9–20 位数字或字母");
}

namespace {
// Only upper-case letters count, so this must be given the normalised number.
bool plainChars(const QString &n)
{
    for (QChar c : n)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}
} // namespace

MicrochipHint microchipHint(const QString &typed)
{
    const QString n = Microchip::normalize(typed);
    if (n.isEmpty())
        return {QStringLiteral("可粘贴，或用读卡器直接扫入"), MicrochipTone::idle};
    // Asked before the wider test, so a number that meets both gets the ok tone and not the soft
    // one.
    if (Microchip::isIso(n))
        return {QStringLiteral("15 位国际标准号"), MicrochipTone::ok};
    if (Microchip::isValid(n))
        return {QStringLiteral("不是 15 位标准号。旧式芯片可能更短或带字母，核对无误可以保存"), MicrochipTone::soft};
    if (!plainChars(n))
        return {QStringLiteral("只能填数字或字母"), MicrochipTone::error};
    // What arrives here is plain but not valid. Up to 20 characters it may still be growing, so
    // the count is shown without alarm; 21 is already an error.
    const QString count = QString::number(n.size());
    if (n.size() <= 20)
        return {QStringLiteral("已输 ") + count + QStringLiteral(" 位"), MicrochipTone::idle};
    return {QStringLiteral("已输 ") + count + QStringLiteral(" 位，最多 20 位"), MicrochipTone::error};
}

bool passes(const QString &typed)
{
    const QString n = Microchip::normalize(typed);
    return n.isEmpty() || Microchip::isValid(n);
}

QJsonObject microchipFields(const QString &typed, qint64 implantDay, bool isEdit, const QJsonObject &record)
{
    const QString n = Microchip::normalize(typed);
    // The implant day counts only together with a number, so clearing the number also sets the day
    // to 0.
    const qint64 d = !n.isEmpty() && implantDay > 0 ? CalendarDate::normalize(implantDay) : 0;
    QJsonObject out;
    if (!isEdit) {
        if (!n.isEmpty())
            out.insert(QStringLiteral("microchip_no"), n);
        if (d > 0)
            out.insert(QStringLiteral("microchip_at"), d);
        return out;
    }
    // An edit has to state what was removed. If the record has both keys and the field is now
    // empty, the result is microchip_no "" and microchip_at 0; leaving the keys out would not tell
    // the service of the change.
    const bool hadNumber = record.contains(QStringLiteral("microchip_no"));
    if (n.isEmpty() && !hadNumber)
        return out;
    out.insert(QStringLiteral("microchip_no"), n);
    if (d >= 1 || record.contains(QStringLiteral("microchip_at")))
        out.insert(QStringLiteral("microchip_at"), d);
    return out;
}

std::optional<QString> microchipTakenMessage(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        // An exception_ptr can be inspected only by throwing it again; the catch-all below turns
        // every other kind of failure into no message.
        std::rethrow_exception(failure);
    } catch (const TransportError &e) {
        if (!e.response() || e.response()->status != 409 || !e.response()->body.isObject())
            return std::nullopt;
        const QJsonObject body = e.response()->body.toObject();
        if (body.value(QStringLiteral("code")) != QJsonValue(QStringLiteral("MICROCHIP_TAKEN")))
            return std::nullopt;
        auto textOf = [&body](const char *key) {
            const QJsonValue v = body.value(QLatin1String(key));
            return v.isUndefined() || v.isNull() ? QString() : text::trim(json::textForm(v));
        };
        const QString message = textOf("message");
        // The service's own wording wins, then the name of the cat holding the number, then a
        // general sentence.
        if (!message.isEmpty())
            return message;
        const QString name = textOf("cat_name");
        if (!name.isEmpty())
            return QStringLiteral("这个芯片号已录在「") + name + QStringLiteral("」名下");
        return QStringLiteral("这个芯片号已录在别的档案上");
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace microchip_rules
