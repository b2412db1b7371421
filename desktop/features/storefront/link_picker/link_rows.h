#pragma once
// The pickable lines of the link picker's tabs as one list model and a painted
// delegate: an optional leading picture (a network thumbnail or a glyph tile),
// a one-line title, a fainter second line when it is not empty and a chevron
// (a check mark on the current item).
// The cat tab filters its rows in place, so typing never rebuilds the list.

#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/links/link_kinds.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class NetThumbs;

namespace storefront {

struct LinkRow {
    QString title;
    QString subtitle;
    QString thumb;     // a picture address (with `leading`)
    QString glyph;     // an icon-font glyph for the leading tile, when no picture
    bool leading = false;
    qreal leadRadius = 8; // the leading tile's (or the coupon face's) corners
    qreal faceWidth = 44; // the coupon face's box, 34 high
    QString searchText; // what the cat search looks in ("name" and "variety")
    QString searchAlt;
    std::optional<CouponFace> face; // a coupon's face ("¥20", "8.8折"), drawn in a wider leading box
    int indent = 0;    // px, a sub-category under its parent
    bool current = false; // the item the current link points to: a check mark
    bool dimmed = false;  // off sale or stopped: drawn faint, still pickable
    bool thumbFaded = false; // only the leading picture drawn at half strength, the texts as they are
    bool subAmber = false; // the second line says why buyers do not see it
    LinkResult pick;
    // Rows of a multiple choice: the item's id, and its 1-based place among the picked (0: not picked),
    // drawn as a numbered badge on a tinted row in place of the chevron.
    qint64 key = 0;
    bool multi = false;
    int badge = 0;
};

class LinkRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, ThumbRole, GlyphRole, LeadingRole, FaceRole, IndentRole, CurrentRole, DimmedRole,
                SubAmberRole, MultiRole, BadgeRole, LeadRadiusRole, FaceWidthRole, ThumbFadedRole };
    explicit LinkRowsModel(QList<LinkRow> rows, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const LinkRow &rowAt(int row) const { return m_shown.at(row); }
    // Keeps the rows whose search texts contain `needle` (as typed, case-sensitive); "" keeps all.
    void filter(const QString &needle);
    // Numbers the rows whose key is in `picked` by their place there (from 1); the others lose their badge.
    void setPicked(const QList<qint64> &picked);

private:
    QList<LinkRow> m_all;
    QList<LinkRow> m_shown;
};

class LinkRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LinkRowDelegate(QAbstractItemView *view);
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    NetThumbs *m_thumbs;
};

// A list view of the rows; a click on a row calls `onPick` with its link.
QListView *linkRowList(LinkRowsModel *model, std::function<void(const LinkResult &)> onPick);

} // namespace storefront
