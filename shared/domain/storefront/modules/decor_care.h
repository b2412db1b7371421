#pragma once
// The parent-foods module: a cat's new owner sees, per cat, the foods it ate when it left
// the breeder that the shop sells, with the day the current bag runs out. The designer has no
// parent, so its preview shows a fixed sample reply.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/module_shell.h"

#include <QDate>
#include <QList>
#include <QString>

namespace storefront {

struct ParentFood {
    qint64 goodsId = 0;
    QString name;
    QString priceText;
    QString runOutText;
    ojson::Map toJson() const;
};

struct ParentFoodsCard {
    qint64 catId = 0;
    QString catName;
    QString headline;
    QList<ParentFood> foods;
    ojson::Map toJson() const;
};

struct ParentFoodsColors {
    QString surface, line, ink, muted, track, inverse, onInverse;
};

struct ParentFoodsView {
    QString title;
    QString layout = QStringLiteral("card");
    bool showRunOut = true;
    ModuleHeader header;
    ModuleSpacing spacing;
    ojson::Map toJson() const;
};

ParentFoodsView resolveParentFoodsView(const ojson::Value &object);
QList<ParentFoodsCard> groupParentFoods(const ojson::Value &reply);
// "约 3 月 5 日吃完" for a text beginning 2026-03-05; "" when it does not read.
QString parentFoodRunOutText(const ojson::Value &v);
ParentFoodsColors parentFoodsColors(const ojson::Value &tokens);
ojson::Map parentFoodsSampleBody(const QDate &today);
QList<ojson::Map> _listOf(const ojson::Value &reply);

} // namespace storefront
