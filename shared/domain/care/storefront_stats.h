#pragma once
// Two small readers kept with the care data: the fixed tags the service puts
// on a customer record, and the storefront's click statistics with the texts
// the shop page editor shows beside each module (a row's count, and one hint
// on the module far fewer buyers press than the others).

#include "shared/core/json/ordered_value.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The known tags in their fixed order: "parent", "goods_buyer", "stored_value".
const QStringList &customerTagKeys();
// "家长", "买过用品", "储值客户"; empty for another tag.
QString customerTagLabel(const QString &tag);
// The known tags present in the record's "tags" list, in the fixed order, each once.
QStringList customerTagsOf(const QJsonObject &customer);
// True when the record has the key "tags" at all.
bool customerTagsSupported(const QJsonObject &customer);

struct DecorModuleClicks {
    qint64 total = 0;
};

struct DecorClicks {
    int days = 7;
    QHash<QString, DecorModuleClicks> modules;

    // None when the value is not a map or its "modules" is not a map.
    static std::optional<DecorClicks> tryParse(const QJsonValue &value);
    qint64 totalOf(const QString &key) const;
};

// A module's statistics key: its id as text, else "idx:" and its position.
QString decorModuleKey(const QJsonObject &module, int index);
// The same key of a module of the page value (7.0 gives "7").
QString decorModuleKey(const ojson::Map &module, int index);
// The count with "," between groups of three; negative counts show as 0.
QString clicksCount(qint64 n);
// "近 7 天 1,234 次", or empty (no count, or none on a module buyers do not press).
QString rowClicksText(const QString &kind, std::optional<qint64> n, int days);

struct DecorClickRow {
    int index = 0;
    QString key;
    std::optional<qint64> n;
};
// The position of the least-pressed module with its hint, or none.
std::optional<std::pair<int, QString>> leastClickedHint(const QList<DecorClickRow> &rows, int days);
