#pragma once
// The make desk's material tiles as one painted grid: every material has its
// place in the order of the desk's list, the filters show and hide them, and only
// the tiles in sight are painted. A tile is what a tile widget showed (the network
// picture, the badge, the pick mark, the cats' line), hit by position; the small
// upload tile after the last shown tile stays a widget of its own.

#include "shared/domain/content/make/make_rules.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QColor>
#include <QList>
#include <QSet>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace makedesk {

class MakeTileGrid : public QWidget {
    Q_OBJECT
public:
    // `dropTile` is placed after the last shown tile; a tap on a tile calls `onTap` with its address.
    MakeTileGrid(QWidget *dropTile, std::function<void(const QString &url)> onTap, QWidget *parent = nullptr);

    // The materials in order, which of them the filters show, and what is picked.
    void setMaterials(QList<MakeMaterial> materials, const QList<bool> &shown, const QSet<QString> &picked);
    void setShown(const QList<bool> &shown);
    void setPicked(const QSet<QString> &picked);

    int count() const { return int(m_materials.size()); }
    int shownCount() const { return int(m_order.size()); }
    // The addresses of the tiles shown, in order.
    QStringList shownUrls() const;
    // Where the tile of `url` sits, empty while it is not shown.
    QRect tileRect(const QString &url) const;
    // The address of the tile under `pos`, empty between tiles.
    QString urlAt(QPoint pos) const;
    QWidget *dropTile() const { return m_dropTile; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    int perRow(int width) const;
    QRect slotRect(int slot, int width) const;
    int slotAt(QPoint pos) const; // -1 off every tile
    void placeDropTile();
    // A tile's texts, fitted and shaped once (again when the fonts change).
    struct TileTexts {
        QStaticText cats;
        QStaticText badge;
        int badgeWidth = 0;
        bool noCats = false;
    };
    const TileTexts &textsOf(int index);
    const QPixmap &borderOf(bool picked, qreal ratio);
    struct Border {
        QPixmap pixmap;
        QColor colour;
        qreal ratio = 0;
    };
    Border m_borders[2];
    void paintTile(QPainter &p, int slot, QPoint at);
    void setPressed(int slot);
    void repaintLoading();

    QList<MakeMaterial> m_materials;
    QList<QString> m_pictures;  // each material's picture address as asked for its box
    QList<int> m_order;         // the shown materials' indices, in order
    QList<int> m_slotOf;        // each material's place among them, -1 while left out
    QHash<QString, int> m_indexOf;
    QSet<QString> m_picked;
    QWidget *m_dropTile;
    std::function<void(const QString &)> m_onTap;
    int m_pressed = -1; // the slot pressed, while the press stays on it
    QSet<QString> m_failed;
    QSet<QString> m_asked;
    QSet<int> m_loadingInSight; // slots painted as still loading
    QList<std::optional<TileTexts>> m_texts; // by material, made when first painted
    QFont m_catsFont;
    QFont m_badgeFont;
};

} // namespace makedesk
