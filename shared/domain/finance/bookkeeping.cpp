/*
 * Formats amounts, colours and days for the bookkeeping screens, searches the two-level category
 * tree, and checks a draft before it is sent. Display goes through amountOf, which reads bad input
 * as 0, while recordBody parses the typed amount itself, so that bad input is refused rather than
 * saved as 0. Record days go through recordDay, which tells a picked day from an instant. All
 * functions work only on their arguments and keep no state.
 */
#include "shared/domain/finance/bookkeeping.h"

#include "shared/core/utils/money_fen.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_money.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace finance {

namespace {
QString twoDecimals(double x)
{
    return QString::number(x, 'f', 2);
}

QString two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString dayText(const QDate &d)
{
    return QString::number(d.year()) + u'-' + two(d.month()) + u'-' + two(d.day());
}
} // namespace

QString groupDigits(const QString &digits)
{
    return figure::groupedDigits(digits);
}

double amountOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (json::isAbsent(value))
        return 0;
    // Text that is no decimal counts as 0, so money shows it as "¥0.00".
    return cat_money::decimalOf(json::textForm(value)).value_or(0);
}

bool holdsFen(double yuan)
{
    // Rounding to fen yields nothing when the result does not fit. The formatting functions ask
    // this first, to avoid printing digits for such an amount.
    return figure::rounded(yuan * 100).has_value();
}

QString money(const QJsonValue &value)
{
    const double x = amountOf(value);
    if (!holdsFen(x))
        return figure::tooLargeMoney();
    // The absolute value keeps the minus out of the grouping and lets it go before "¥": -1234.5
    // gives "1234.50", then "1,234" and ".50", and finally "-¥1,234.50".
    const QString fixed = twoDecimals(std::fabs(x));
    const qsizetype dot = fixed.indexOf(u'.');
    const QString grouped = groupDigits(fixed.left(dot));
    // A value that rounds to nothing has no sign (negative zero included).
    const bool negative = x < 0 && fixed != u"0.00";
    return (negative ? QStringLiteral("-") : QString()) + u'¥' + grouped + fixed.mid(dot);
}

QString signedMoney(const QJsonValue &value, bool income)
{
    const QString amount = money(value);
    if (!holdsFen(amountOf(value)))
        return amount; // the "too large" text takes no sign
    // money has already put a minus on a negative amount. It is taken off so that the type's sign
    // is the only one: an expense of -5 reads "-¥5.00", not "--¥5.00".
    const QString bare = amount.startsWith(u'-') ? amount.mid(1) : amount;
    return (income ? QStringLiteral("+") : QStringLiteral("-")) + bare;
}

std::optional<QRgb> catColorArgb(const QJsonValue &value)
{
    if (json::isAbsent(value))
        return std::nullopt;
    QString t = text::trim(json::textForm(value));
    t.remove(u'#');
    if (t.startsWith(QStringLiteral("0x")) || t.startsWith(QStringLiteral("0X")))
        t = t.mid(2);
    // Six digits carry no alpha, so full opacity is put in front: "#FF8800" becomes "FFFF8800".
    if (t.size() == 6)
        t.prepend(QStringLiteral("FF"));
    // Exactly eight hex digits fill 32 bits, so the parse below cannot overflow; it fails only on
    // characters that are not hex.
    if (t.size() != 8)
        return std::nullopt;
    bool ok = false;
    const uint argb = t.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QRgb(argb);
}

QString ymd(qint64 ms)
{
    if (ms < 1)
        return QStringLiteral("—");
    return dayText(CalendarDate::beijingDay(ms));
}

std::optional<QDate> recordDay(qint64 ms)
{
    if (ms < 1)
        return std::nullopt;
    // Adding the offset moves a Beijing midnight onto a whole multiple of a day. 1709827200000
    // plus eight hours is 1709856000000, exactly 19790 days, so it is decoded as the picked day
    // 2024-03-08. One millisecond more and it is read as an instant.
    if ((ms + CalendarDate::kOffsetMs) % CalendarDate::kDayMs == 0)
        return CalendarDate::decode(ms);
    return CalendarDate::beijingDay(ms);
}

QString recordYmd(qint64 ms)
{
    const std::optional<QDate> d = recordDay(ms);
    return d ? dayText(*d) : QStringLiteral("—");
}

QString recordMonthDay(qint64 ms)
{
    const std::optional<QDate> d = recordDay(ms);
    return d ? two(d->month()) + u'-' + two(d->day()) : QStringLiteral("—");
}

qint64 idOf(const QJsonObject &category)
{
    return mapInt(category, QStringLiteral("id"));
}

QList<QJsonObject> subsOf(const QJsonObject &category)
{
    return json::mapElements(category.value(QStringLiteral("subcategories")));
}

std::optional<QJsonObject> sameNamedSibling(const QList<QJsonObject> &tops, const QString &name,
                                            std::optional<qint64> parentId, qint64 ownId)
{
    const QString wanted = name.trimmed();
    QList<QJsonObject> siblings;
    // Siblings are the tops when no parent is given. With a parent id that matches no top the list
    // stays empty, so no clash is reported.
    if (!parentId) {
        siblings = tops;
    } else {
        for (const QJsonObject &top : tops)
            if (idOf(top) == *parentId)
                siblings = subsOf(top);
    }
    // The category's own id is skipped, so saving it under its present name is no clash. Names are
    // trimmed on both sides and must then match exactly, including case.
    for (const QJsonObject &c : siblings)
        if (idOf(c) != ownId && c.value(QStringLiteral("name")).toString().trimmed() == wanted)
            return c;
    return std::nullopt;
}

std::optional<QJsonObject> selectedTop(const QList<QJsonObject> &tops, qint64 catId)
{
    for (const QJsonObject &top : tops) {
        if (idOf(top) == catId)
            return top;
        // A match among the subcategories returns the top that holds it, not the subcategory. The
        // search goes no deeper than this level.
        for (const QJsonObject &sub : subsOf(top))
            if (idOf(sub) == catId)
                return top;
    }
    return std::nullopt;
}

QString amountFieldText(const QJsonObject &record)
{
    const QJsonValue v = record.value(QStringLiteral("amount"));
    // An absent amount leaves the field empty, where amountOf alone would fill in "0.00".
    if (json::isAbsent(v))
        return {};
    return twoDecimals(amountOf(v));
}

QString noteOf(const QJsonObject &record)
{
    const QString note = mapStr(record, QStringLiteral("note"));
    return note.isEmpty() ? mapStr(record, QStringLiteral("description")) : note;
}

QList<QJsonObject> recordPets(const QJsonObject &record)
{
    QList<QJsonObject> pets = json::mapElements(record.value(QStringLiteral("pets")));
    // Full pet maps win over bare ids; "pet_ids" is read only when "pets" gives no maps.
    if (!pets.isEmpty())
        return pets;
    for (const QJsonValue &v : record.value(QStringLiteral("pet_ids")).toArray()) {
        // A bare id is wrapped in a map so that mapInt reads it as loosely as an id inside one: 12
        // and "12" both give 12.
        const qint64 id = v.isObject() ? mapInt(v.toObject(), QStringLiteral("id"))
                                       : mapInt(QJsonObject{{QStringLiteral("id"), v}}, QStringLiteral("id"));
        // An id that cannot be read comes back as 0 and is dropped here. Repeated ids are kept.
        if (id > 0)
            pets << QJsonObject{{QStringLiteral("id"), id}};
    }
    return pets;
}

bool holdsPets(const QJsonObject &record)
{
    // An empty list still counts as carried. That separates a record without pets from one read
    // without its pets, which recordPets returns alike as an empty list.
    return record.value(QStringLiteral("pets")).isArray() || record.value(QStringLiteral("pet_ids")).isArray();
}

std::variant<QJsonObject, QString> recordBody(const RecordDraft &draft)
{
    if (draft.categoryId <= 0)
        return QStringLiteral("请选择分类");
    // The specific refusal below is used only for a positive amount; empty, unreadable, zero or
    // negative text gets the general message after it.
    const std::optional<double> amount = cat_money::decimalOf(draft.amountText);
    // An amount past what the record holds, or with a third decimal, says why rather than being rounded.
    if (const std::optional<QString> refused = MoneyFen::refusal(draft.amountText); amount && *amount > 0 && refused)
        return QStringLiteral("金额") + *refused;
    // Checked as it is sent: an amount that rounds to 0.00 is no amount.
    if (!amount || *amount <= 0 || twoDecimals(*amount) == u"0.00")
        return QStringLiteral("请输入有效金额");
    QJsonArray pets;
    for (qint64 id : draft.petIds)
        pets.append(id);
    // The amount is sent as text with two decimals, so 88 goes out as "88.00" and no binary
    // fraction reaches the receiver.
    QJsonObject body{{QStringLiteral("type"), draft.type},
                     {QStringLiteral("category_id"), draft.categoryId},
                     {QStringLiteral("amount"), twoDecimals(*amount)},
                     {QStringLiteral("note"), text::trim(draft.note)},
                     {QStringLiteral("record_date"), draft.recordDate}};
    // With sendPets set an empty list is sent too, which states that the record has no pets;
    // leaving the key out states nothing about them.
    if (draft.sendPets)
        body.insert(QStringLiteral("pet_ids"), pets);
    return body;
}

} // namespace finance
