#pragma once
// What a cat ate, as the "food_" keys of a care record's extra map. The value
// is normalised when built: codes trimmed, deduplicated and in catalogue
// order, a commercial food never has a style, free feeding drops the meals,
// homemade food is never linked to a goods item.

#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

enum class FoodKind { commercial, homemade };
enum class FoodStyle { raw, lowtemp, cooked };

QString foodKindName(FoodKind kind);
QString foodStyleName(FoodStyle style);

// The named arguments of the constructor.
struct FoodRecordExtraOptions {
    std::optional<QString> brand;
    std::optional<QString> name;
    std::optional<FoodStyle> style;
    QStringList custom;
    QStringList pack;
    std::optional<qint64> meals;
    bool free = false;
    std::optional<double> grams;
    std::optional<qint64> goodsId;
};

class FoodRecordExtra {
public:
    using Options = FoodRecordExtraOptions;

    // Every field left out keeps its value; foodText replaces brand and name;
    // the clear flags win over a value given for the same field.
    struct Changes {
        std::optional<FoodKind> kind;
        std::optional<QStringList> proteins;
        std::optional<FoodStyle> style;
        std::optional<QStringList> custom;
        std::optional<QStringList> pack;
        std::optional<qint64> meals;
        std::optional<bool> free;
        std::optional<double> grams;
        std::optional<qint64> goodsId;
        std::optional<QString> foodText;
        bool clearStyle = false;
        bool clearMeals = false;
        bool clearGrams = false;
        bool clearGoodsId = false;
    };

    FoodRecordExtra(std::optional<FoodKind> kind, const QStringList &proteins, Options options = Options());
    static FoodRecordExtra empty(std::optional<FoodKind> kind = std::nullopt);

    // Nothing when the map carries none of the food keys besides "food_v".
    static std::optional<FoodRecordExtra> tryParse(const QJsonObject &extra);
    static std::optional<FoodKind> parseKind(const std::optional<QJsonValue> &value);
    static std::optional<FoodStyle> parseStyle(const std::optional<QJsonValue> &value);
    // "甲牌 K36 幼猫粮" -> ("甲牌", "K36 幼猫粮"); a single word is a product name.
    static std::pair<QString, QString> splitFoodText(const QString &typed);
    // The food group's keys; the record form removes exactly these before writing.
    static const QStringList &keys();

    FoodRecordExtra copyWith(const Changes &changes) const;
    QJsonObject toExtra() const;

    std::optional<FoodKind> kind() const { return m_kind; }
    std::optional<FoodStyle> style() const { return m_style; }
    const QStringList &proteins() const { return m_proteins; }
    const QStringList &custom() const { return m_custom; }
    const QString &brand() const { return m_brand; }
    const QString &name() const { return m_name; }
    const QStringList &pack() const { return m_pack; }
    std::optional<int> meals() const { return m_meals; }
    bool free() const { return m_free; }
    std::optional<double> grams() const { return m_grams; }
    std::optional<qint64> goodsId() const { return m_goodsId; }

    bool hasFoods() const;
    QString displayName() const;
    FoodKind effectiveKind() const;
    bool isEmpty() const;
    bool canSaveCommercial() const;

    static QString formatNumber(double n);
    QString amountText(const std::optional<QLocale> &locale = std::nullopt) const;
    QString foodNames(const std::optional<QLocale> &locale = std::nullopt) const;
    QString shortLabel(const std::optional<QLocale> &locale = std::nullopt) const;
    QString summary(const std::optional<QLocale> &locale = std::nullopt) const;
    // Simplified Chinese whatever the locale.
    static QString styleLabel(FoodStyle style);
    static QString kindLabel(std::optional<FoodKind> kind);

    bool operator==(const FoodRecordExtra &) const = default;

private:
    std::optional<FoodKind> m_kind;
    std::optional<FoodStyle> m_style;
    QStringList m_proteins;
    QStringList m_custom;
    QString m_brand;
    QString m_name;
    QStringList m_pack;
    std::optional<int> m_meals;
    bool m_free = false;
    std::optional<double> m_grams;
    std::optional<qint64> m_goodsId;
};
