#pragma once
// The fixed list of protein sources a feeding record can name. The position
// in the list is the order in which proteins are shown everywhere; the code
// is what records store.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

enum class ProteinScope { all, exotic };

struct ProteinItem {
    QString code;
    QString zh;
    QString hant;
    QString en;
    ProteinScope scope = ProteinScope::all;

    QString nameFor(const std::optional<QLocale> &locale = std::nullopt) const;
};

class ProteinCatalog {
public:
    ProteinCatalog() = delete;

    static const QList<ProteinItem> &items();
    static QList<ProteinItem> itemsFor(bool exotic);

    // Exotic-pet businesses are told apart by words in their business type.
    static bool isExoticMewstead(const std::optional<QString> &merchantType);
    static QList<ProteinItem> visibleItems(const std::optional<QString> &merchantType);
    static QStringList visibleCodes(const std::optional<QString> &merchantType);

    // Each code once (first seen), catalogue order, unknown codes last in first-seen order.
    static QStringList sortCodes(const QStringList &codes);

    static QString nameOf(const QString &code, const std::optional<QLocale> &locale = std::nullopt);
    // "zh", "hant" or "en".
    static QString langOf(const std::optional<QLocale> &locale);
    // Path of the code's picture (known or not), as installed with the program.
    static QString assetOf(const QString &code);
    // The same picture inside the program's resources (":/assets/proteins/<code>.png").
    static QString pictureResource(const QString &code);
    // The code a typed whole name denotes ("三文魚", "chicken", "牛肉", "beef meat"), or nothing.
    static std::optional<QString> matchName(const QString &typed);

    static const ProteinItem *find(const QString &code);
};
