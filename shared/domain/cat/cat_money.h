#pragma once
// How the cat views read and write prices in yuan. The service stores "price",
// "base_price" and "sold_price" as texts or decimal numbers; these functions
// read them leniently and write them in the forms the list, the sale sheet and
// the cat form show and send.

#include <QJsonObject>
#include <QString>
#include <optional>

namespace cat_money {

// A decimal number from a trimmed text ("1200", "1200.50", "-3"); none for any
// other text, an exponent form or a value that is not finite.
std::optional<double> decimalOf(const QString &text);
// The list's price: "12,800" for 12800, "12,800.50" for 12800.5; a text that is
// not a number comes back unchanged.
QString money(const QString &text);
// A cat's price or sale price as every view shows it: "¥" and `money` ("¥4,200" for
// "4200.00"), so that the list, the dossier and its deal tab never disagree.
QString yuan(const QString &text);
// "price" with every "," removed, as a number; 0 when it does not read.
double priceNum(const QJsonObject &cat);
// "birthday" when above 0, else 2^62, so that cats without one sort last.
qint64 birthMs(const QJsonObject &cat);
// A whole number without fraction (1200), any other in its shortest form (1200.5).
QString fmtPrice(double x);
// The sale sheet's start price: empty for an empty text, one that is not a
// number, zero or negative; else fmtPrice of it.
QString salePriceInit(const QString &text);
// The cat form's start price: empty for an empty text or exactly "0"; else as stored.
QString formPriceInit(const QString &text);
// Why a typed price cannot be kept, after its field's name ("售价最多 9,999,999.99 元",
// "成交价最多两位小数(到分)"; `MoneyFen::refusal`); none for an empty text or one that reads.
std::optional<QString> priceRefusal(const QString &field, const QString &typed);

} // namespace cat_money
