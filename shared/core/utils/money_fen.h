#pragma once
// Money is an integer number of fen (1 yuan = 100 fen). An amount a record holds (a price, a
// sale price, a bookkeeping amount) is at most seven whole yuan digits and two decimals
// (9,999,999.99, `kMaxFen`): what the service's fields keep, and well inside what every figure
// shows without the "too large" text. A typed amount beyond it is refused with its reason
// (`refusal`), never cut or rounded.

#include <QJsonObject>
#include <QString>
#include <optional>

class MoneyFen {
public:
    static QString yuan(qint64 fen);
    static std::optional<qint64> read(const QJsonObject &map);
    static std::optional<qint64> parseYuan(const QString &typed);
    static constexpr qint64 kMaxFen = 999'999'999;
    // Why `parseYuan` refuses a typed amount: "不是有效金额", "最多两位小数(到分)",
    // "最多 9,999,999.99 元"; none when it reads, or when the text is empty.
    static std::optional<QString> refusal(const QString &typed);
};
