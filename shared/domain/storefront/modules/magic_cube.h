#pragma once
// The magic cube: a block of picture cells in one of six layouts (two, three or four in a
// row, one large left with two stacked right, one wide on top with two below, or tiles two
// wide), its view model, and the exact geometry the phone draws for a width and a gap.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/page/module_shell.h"

#include <QHash>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace storefront {

struct CubeCell {
    qint64 index = 0;
    QString image, title, subtitle;
    ojson::Map link;
    bool empty = true;
    bool autoCell = false;
    ojson::Map toJson() const;
};

struct MagicCubeView {
    QString layout = QStringLiteral("row2");
    double gap = 8;
    QString textStyle = QStringLiteral("overlay");
    QString autoFill; // "categories" or ""
    QList<CubeCell> cells;
    bool empty = true;
    ModuleHeader header;
    ModuleSpacing spacing;
    ojson::Map toJson() const;
};

struct CubeBox {
    double width = 0, height = 0;
    int stack = 0;
    bool operator==(const CubeBox &) const = default;
    QString toString() const;
};
size_t qHash(const CubeBox &b, size_t seed = 0);

struct CubeGeometry {
    QList<QList<CubeBox>> rows;
    double height = 0;
    std::optional<double> stackHeight;
};

struct CubeSlot {
    CubeCell cell;
    double width = 0, height = 0;
    bool large = false;
};
struct CubeCol {
    double width = 0;
    QList<CubeSlot> slots;
};
struct CubeRow {
    QList<CubeCol> cols;
};
struct CubeLayout {
    QList<CubeRow> rows;
};

MagicCubeView resolveMagicCubeView(const ojson::Value &module, const ojson::Value &list);
int cubeCellCount(const QString &layout, double given);
// Goods categories at the top level: a positive id and a name, and no parent among them.
QList<QJsonObject> topGoodsCategories(const QJsonValue &categories);
// A category's "goods_count" as a whole number of at least 0, or none when it does not read.
std::optional<qint64> _countOf(const QJsonObject &category);
CubeGeometry cubeGeometry(const QString &layout, qsizetype cells, double width, double gap);
CubeLayout cubeLayout(const QString &layout, const QList<CubeCell> &cells, double width, double gap);
double _r2(double x);

// Cells of the shop's top categories that have goods (an even number, at most 8).
QList<CubeCell> autoCubeCells(const QList<QJsonObject> &buyerCategories);
// The categories with a valid id, each with its "goods_count" on sale and its "cover".
QList<QJsonObject> buyerCategoriesOf(const GoodsPool &pool);
// The category's own cover, else the first picture of its first goods on sale that has one.
QString categoryCoverOf(qint64 categoryId, const GoodsPool &pool);

struct GoodsCountMaps {
    QHash<qint64, int> categories, brands, groups;
};
GoodsCountMaps goodsCountMapsOf(const GoodsPool &pool);
// "12 件" for a shop link whose target has goods on sale; "" otherwise or without maps.
QString goodsCountText(const ojson::Map &link, const std::optional<GoodsCountMaps> &maps);
// A tile's goods count when its link names one, else its own subtitle.
QString cubeTileSubtitle(const CubeCell &cell, const std::optional<GoodsCountMaps> &maps);

} // namespace storefront
