#pragma once
// The food part of the record form ("口粮"): the kind switch, and for each kind
// its fields (commercial: name, pack photos, amounts and the proteins it holds;
// homemade: style, proteins and custom foods, amounts). One draft per kind
// lives as long as the form, so switching kinds keeps what was typed.

#include "desktop/features/care/food_picker.h"
#include "shared/domain/care/care_goods.h"
#include "shared/domain/food/food_record_extra.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
class TextController;
class ImageUploadField;

struct FoodSectionSeed {
    std::optional<FoodRecordExtra> original; // the edited record's food part
    std::optional<FoodRecordExtra> initialFood;
    QStringList initialProteins;
    QStringList initialCustom;
    bool isEdit = false;
};

class FoodSection : public QWidget {
    Q_OBJECT
public:
    explicit FoodSection(FoodSectionSeed seed, QWidget *parent = nullptr);

    std::optional<FoodKind> kind() const { return m_kind; }
    // The shown draft with the typed name and grams applied.
    FoodRecordExtra resolve() const;
    std::optional<QString> error() const;
    int packCount() const;
    void setCatCount(int n);

    // For tests and the form.
    void setKind(FoodKind kind);
    void toggleProtein(const QString &code);
    void toggleCustom(const QString &name);
    void setStyle(FoodStyle style);
    void tapMeals(int value); // 1..6, or -1 for free feeding
    void addTyped(const QString &typed);
    TextController *nameText() const;
    TextController *gramsText() const;
    QString notice() const { return m_picker.message; }
    bool exotic() const { return m_exotic; }
    void setPickerOpen(bool open);

    // The shop item linked to the commercial food, for tests and the form.
    std::optional<qint64> goodsId() const;
    bool goodsAuto() const { return m_goodsAuto; }
    bool goodsOptOut() const { return m_goodsOptOut; }
    bool goodsRowShown() const;
    // The row's line of text while nothing is linked, else its title.
    QString goodsRowText() const { return m_goodsRowText; }
    // A name search waiting for its delay to pass; `flushGoodsSearch` runs it now.
    bool goodsSearchPending() const;
    int goodsSearchDelayMs() const;
    void flushGoodsSearch();
    // Name-search answers that came back, applied or dropped.
    int goodsAnswersSeen() const { return m_goodsAnswers; }
    void linkFoodGoods(const care::GoodsBrief &brief);
    void optOutFoodGoods();
    QCoro::Task<> pickFoodGoods();

Q_SIGNALS:
    void changed();

protected:
    void showEvent(QShowEvent *) override;

private:
    struct Draft {
        FoodRecordExtra extra = FoodRecordExtra::empty();
        TextController *name = nullptr;
        TextController *grams = nullptr;
    };
    Draft &draft();
    const Draft &draft() const;
    void rebuild();
    QWidget *amountRow();
    QWidget *gramsField();
    QWidget *picker();
    FoodPickerSetup pickerSetup();
    void edit(const FoodRecordExtra::Changes &c);
    Draft &commercial();
    const Draft &commercial() const;
    void hookFoodGoods();
    void onFoodNameChanged();
    QCoro::Task<> queryFoodGoods(bool initial);
    void setGoodsId(std::optional<qint64> id);
    void unlinkFoodGoods();
    std::optional<care::GoodsBrief> linkedBrief() const;
    QWidget *foodGoodsRow();
    void redrawGoods();

    FoodSectionSeed m_seed;
    std::optional<FoodKind> m_kind;
    QHash<int, Draft> m_drafts;
    QStringList m_recentCustom;
    QStringList m_inheritedPack;
    bool m_proteinsOpen = false;
    int m_cats = 1;
    bool m_exotic = false;
    FoodPickerState m_picker;
    QString m_lastGrams;
    QWidget *m_content = nullptr;
    TextController *m_typed = nullptr;
    ImageUploadField *m_pack = nullptr;

    // The commercial food's link to a shop item.
    std::optional<QList<care::GoodsBrief>> m_goodsMatches;
    bool m_goodsUnsupported = false;
    bool m_goodsSearching = false;
    bool m_goodsAuto = false;
    bool m_goodsOptOut = false;
    std::optional<care::GoodsBrief> m_linkedGoods;
    bool m_goodsHooked = false;
    QTimer *m_foodNameTimer = nullptr;
    QString m_goodsQuery;
    QWidget *m_goodsHolder = nullptr;
    QString m_goodsRowText;
    int m_goodsAnswers = 0;
};
