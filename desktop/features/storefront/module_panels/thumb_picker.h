#pragma once
// Pickers that show their choices as small pictures: `ThumbPicker` (a few
// layouts, each tile a painted schematic) and `DecorIconPicker` (the icon of one
// menu item: guessed from its name, one of the decor icons, or its text glyph).

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QPainter;

namespace storefront {

// Draws the schematic of `key` into `box` in `color`.
using ThumbArt = std::function<void(QPainter &p, const QRectF &box, const QString &key, const QColor &color)>;

class ThumbPicker : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QList<std::pair<QString, QString>> options; // key, label
        QString selected;
        std::function<void(const QString &)> onChange; // also for the selected tile
        ThumbArt art;
        qreal tileWidth = 64;
        qreal tileHeight = 48;
        QString tip;
    };
    explicit ThumbPicker(Setup setup, QWidget *parent = nullptr);
    const QString &selected() const { return m_s.selected; }

private:
    Setup m_s;
};

// The schematics of the top bar modes ("search", "immersive", other: "title") and of the goods
// layouts ("big", "three", "list", "scroll", other: "two").
void topbarModeArt(QPainter &p, const QRectF &box, const QString &key, const QColor &color);
void commodityLayoutArt(QPainter &p, const QRectF &box, const QString &key, const QColor &color);
// The magic cube's layouts ("row2", "row3", "row4", "left1right2", "top1bottom2", other: "tiles").
void magicCubeLayoutArt(QPainter &p, const QRectF &box, const QString &key, const QColor &color);

class DecorIconPicker : public QWidget {
    Q_OBJECT
public:
    // `item` is edited in place; `list` (the module's items) decides the default mode.
    DecorIconPicker(ojson::Map item, ojson::Value list, std::function<void()> onChange, QWidget *parent = nullptr);

    // "auto", "text" or a decor icon key.
    QString mode() const;
    QString firstChar() const;
    QString glyph() const;
    void refresh();

private:
    QWidget *cell(const QString &name, const QString &caption, const QString &url, const QString &fallback, bool selected,
                  std::function<void()> onTap);
    void pickAuto();
    void pickKey(const QString &key);
    void pickText();

    ojson::Map m_item;
    ojson::Value m_list;
    std::function<void()> m_onChange;
};

} // namespace storefront
