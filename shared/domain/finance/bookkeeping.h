#pragma once
// How the bookkeeping screens read and write amounts, category colours,
// category trees and record days, and the checks and body of a record before
// it is saved. Amounts are yuan, read as numbers or decimal texts.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRgb>
#include <QString>

#include <optional>
#include <variant>

namespace finance {

// Decimal digits with "," between groups of three from the right ("1234567" → "1,234,567").
QString groupDigits(const QString &digits);
// A number as it is, a trimmed decimal text, else 0 (also for an absent value).
double amountOf(const QJsonValue &value);
// Whether an amount in yuan is a whole number of fen that 64 bits hold once rounded.
bool holdsFen(double yuan);
// "¥1,234.50", "-¥5.00", "¥0.00"; the "too large" text for an amount `holdsFen` refuses.
QString money(const QJsonValue &value);
// A record's amount with the sign of its type, never of the amount: "+¥80.00", "-¥5.00" for an
// expense of 5 or of -5; the "too large" text alone.
QString signedMoney(const QJsonValue &value, bool income);
// A stored colour ("#RRGGBB", "RRGGBB", "AARRGGBB", each also after "0x") as ARGB; none otherwise.
std::optional<QRgb> catColorArgb(const QJsonValue &value);
// The Beijing day of an instant as "yyyy-MM-dd" (the year unpadded); "—" below 1.
QString ymd(qint64 ms);

// A record's day ("record_date"). A picked day is stored as its 00:00 in UTC+8 (`CalendarDate`)
// and reads as that day in every zone; any other value is an instant (a record saved without
// touching its day keeps the moment it was made) and reads as its Beijing day. None below 1.
std::optional<QDate> recordDay(qint64 ms);
// The record's day as "yyyy-MM-dd" and as "03-08"; "—" below 1.
QString recordYmd(qint64 ms);
QString recordMonthDay(qint64 ms);

// A category's id read loosely: an integer, a truncated number, a numeric text, else 0.
qint64 idOf(const QJsonObject &category);
// The map entries of "subcategories".
QList<QJsonObject> subsOf(const QJsonObject &category);
// A category other than `ownId` named `name` (trimmed) beside where it goes: among the tops
// without a parent, else among that top's subcategories.
std::optional<QJsonObject> sameNamedSibling(const QList<QJsonObject> &tops, const QString &name,
                                            std::optional<qint64> parentId, qint64 ownId);
// The top-level category that is or holds `catId`.
std::optional<QJsonObject> selectedTop(const QList<QJsonObject> &tops, qint64 catId);

// The amount field's first text: empty without "amount", else two decimals (88 as "88.00").
QString amountFieldText(const QJsonObject &record);
// "note", else "description".
QString noteOf(const QJsonObject &record);
// The pets a record names: the map entries of "pets"; without any, one map {"id"} per id of
// "pet_ids" (integers, numeric texts, or maps with "id"), in their order.
QList<QJsonObject> recordPets(const QJsonObject &record);
// Whether the record carries its pets at all, in either form.
bool holdsPets(const QJsonObject &record);

struct RecordDraft {
    int type = 0; // 0 expense, 1 income
    qint64 categoryId = 0;
    QString amountText;
    QString note;
    qint64 recordDate = 0;
    QList<qint64> petIds;
    // False leaves "pet_ids" out: an edit of a record read without its pets must not clear them.
    bool sendPets = true;
};
// The body to send, or the text that refuses it ("请选择分类" before "请输入有效金额").
std::variant<QJsonObject, QString> recordBody(const RecordDraft &draft);

} // namespace finance
