#pragma once
// Money is an integer number of fen (1 yuan = 100 fen).

#include <QJsonObject>
#include <QString>
#include <optional>

class MoneyFen {
public:
    static QString yuan(qint64 fen);
    static std::optional<qint64> read(const QJsonObject &map);
    static std::optional<qint64> parseYuan(const QString &typed);
};
