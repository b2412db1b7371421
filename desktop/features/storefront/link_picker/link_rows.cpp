/*
 * Shows pickable links as painted rows and hands a clicked row's link to the caller. linkRowList
 * puts a LinkRowsModel into a QListView, gives it a LinkRowDelegate and connects the clicks. The
 * model holds all rows and, separately, copies of those now shown, which filter refills from the
 * full list. Row numbers refer to the shown list, so one is good only until the next filter. The
 * delegate keeps no row data: it reads what it draws through the model's roles.
 */
#include "desktop/features/storefront/link_picker/link_rows.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/viewport_pointer.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace storefront {

namespace {
// paint leaves 3 px free above and below, so a 58 px row carries a 52 px card.
constexpr int kRowHeight = 58;
constexpr qreal kLead = 34;
} // namespace

// m_shown copies m_all, not the moved-from argument, which relies on m_all being declared first in
// the class.
LinkRowsModel::LinkRowsModel(QList<LinkRow> rows, QObject *parent)
    : QAbstractListModel(parent), m_all(std::move(rows)), m_shown(m_all)
{
}

int LinkRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant LinkRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const LinkRow &r = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return r.title;
    case SubtitleRole: return r.subtitle;
    case ThumbRole: return r.thumb;
    case GlyphRole: return r.glyph;
    case LeadingRole: return r.leading;
    // The face travels as three strings: prefix, amount, suffix. Without a face the variant is
    // invalid and paint reads it as an empty list.
    case FaceRole: return r.face ? QStringList{r.face->prefix, r.face->amount, r.face->suffix} : QVariant();
    case IndentRole: return r.indent;
    case CurrentRole: return r.current;
    case DimmedRole: return r.dimmed;
    case SubAmberRole: return r.subAmber;
    case MultiRole: return r.multi;
    case BadgeRole: return r.badge;
    case LeadRadiusRole: return r.leadRadius;
    case FaceWidthRole: return r.faceWidth;
    case ThumbFadedRole: return r.thumbFaded;
    default: return {};
    }
}

void LinkRowsModel::filter(const QString &needle)
{
    // The shown list is replaced as a whole, so views are told by a reset; indexes taken before it
    // are no longer valid.
    beginResetModel();
    if (needle.isEmpty()) {
        m_shown = m_all;
    } else {
        m_shown.clear();
        for (const LinkRow &r : m_all)
            if (r.searchText.contains(needle) || r.searchAlt.contains(needle))
                m_shown << r;
    }
    endResetModel();
}

void LinkRowsModel::setPicked(const QList<qint64> &picked)
{
    // indexOf gives -1 for an absent key, which + 1 turns into badge 0. With picked {7, 9}, key 9
    // gets 2 and key 4 gets 0.
    const auto number = [&](LinkRow &r) { r.badge = int(picked.indexOf(r.key)) + 1; };
    for (LinkRow &r : m_all)
        number(r);
    // The shown rows are copies and need the numbers too. The full list needs them so that the
    // badges survive the next filter.
    for (LinkRow &r : m_shown)
        number(r);
    if (!m_shown.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1), {BadgeRole});
}

// NetThumbs calls back into a repaint of the viewport. The QPointer turns that call into nothing
// once the view is destroyed.
LinkRowDelegate::LinkRowDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view),
      m_thumbs(new NetThumbs(this, [v = QPointer<QAbstractItemView>(view)](const QString &) {
          if (v)
              v->viewport()->update();
      }))
{
}

QSize LinkRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No width of its own: the list gives each row the viewport's width (a row as wide as the
    // option's last rect kept the list from ever narrowing).
    return QSize(1, kRowHeight);
}

void LinkRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(option.rect).adjusted(0, 3, 0, -3);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    p->setPen(Qt::NoPen);
    const int badge = index.data(LinkRowsModel::BadgeRole).toInt();
    p->setBrush(badge > 0 ? AT::accentSoft : hovered ? AT::whiteA08 : AT::whiteA03);
    if (badge > 0)
        p->setPen(QPen(kit::withAlpha(AT::accent, 0.5), 1));
    p->drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p->setPen(Qt::NoPen);

    // Set after the card is drawn: a dimmed row's background keeps its strength while its picture
    // and texts fade.
    if (index.data(LinkRowsModel::DimmedRole).toBool())
        p->setOpacity(0.55);
    qreal x = r.left() + 12 + index.data(LinkRowsModel::IndentRole).toInt();
    const QStringList face = index.data(LinkRowsModel::FaceRole).toStringList();
    if (face.size() == 3) {
        const QRectF box(x, r.center().y() - kLead / 2, index.data(LinkRowsModel::FaceWidthRole).toReal(), kLead);
        const qreal radius = index.data(LinkRowsModel::LeadRadiusRole).toReal();
        p->setBrush(AT::accentSoft);
        p->drawRoundedRect(box, radius, radius);
        // The role's order is prefix, amount, suffix, while CouponFace is filled here with the
        // amount first, hence 1, 0, 2.
        paintCouponFace(p, box.adjusted(2, 0, -2, 0), CouponFace{face.at(1), face.at(0), face.at(2)});
        x = box.right() + 12;
    } else if (index.data(LinkRowsModel::LeadingRole).toBool()) {
        const QRectF box(x, r.center().y() - kLead / 2, kLead, kLead);
        const qreal radius = index.data(LinkRowsModel::LeadRadiusRole).toReal();
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        const QString url = index.data(LinkRowsModel::ThumbRole).toString();
        const QImage img = url.isEmpty() ? QImage() : m_thumbs->image(url, box.size());
        p->save();
        // Multiplies the opacity in force, so the faded picture of a dimmed row is drawn at 0.55 *
        // 0.5 = 0.275.
        if (index.data(LinkRowsModel::ThumbFadedRole).toBool())
            p->setOpacity(p->opacity() * 0.5);
        if (!img.isNull()) {
            p->save();
            p->setClipPath(clip);
            // Scaled to cover the tile, centred on it and cut by the clip: an 80 x 40 picture
            // becomes 68 x 34 in the 34 px tile and loses 17 px on each side.
            const QSizeF scaled = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p->drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), img);
            p->restore();
        } else {
            p->fillPath(clip, AT::whiteA08);
            QString glyph = index.data(LinkRowsModel::GlyphRole).toString();
            if (glyph.isEmpty())
                glyph = Glyphs::text(Glyph::pets);
            p->setFont(Glyphs::font(18));
            p->setPen(AT::textDim);
            p->drawText(box, Qt::AlignCenter, glyph);
        }
        p->restore();
        x = box.right() + 12;
    }

    const QRectF chevron(r.right() - 28, r.top(), 20, r.height());
    // The right-hand slot holds the badge, a check mark or a chevron; an unpicked row of a
    // multiple choice leaves it empty.
    if (badge > 0) {
        // Drawn fully opaque, also on a dimmed row.
        p->save();
        p->setOpacity(1);
        const QRectF disc(chevron.center() - QPointF(10, 10), QSizeF(20, 20));
        p->setBrush(AT::accent);
        p->drawEllipse(disc);
        p->setFont(kit::uiFont(11, 600));
        p->setPen(Qt::white);
        p->drawText(disc, Qt::AlignCenter, QString::number(badge));
        p->restore();
    } else if (!index.data(LinkRowsModel::MultiRole).toBool()) {
        const bool current = index.data(LinkRowsModel::CurrentRole).toBool();
        p->setFont(Glyphs::font(current ? 18 : 16));
        p->setPen(current ? AT::accent : AT::textFaint);
        p->drawText(chevron, Qt::AlignCenter, Glyphs::text(current ? Glyph::check : Glyph::caretRight));
    }

    // Texts stop 8 px before the right-hand slot. On a card 400 wide with a plain tile and no
    // indent, x is 58 and the slot starts at 372, which leaves 306.
    const qreal width = chevron.left() - 8 - x;
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString sub = index.data(LinkRowsModel::SubtitleRole).toString();
    const QFont titleFont = kit::uiFont(13, 500);
    const QFont subFont = kit::uiFont(11);
    p->setFont(titleFont);
    p->setPen(AT::text);
    const QFontMetricsF tm(titleFont);
    const QString titleShown = tm.elidedText(title, Qt::ElideRight, width);
    if (sub.isEmpty()) {
        p->drawText(QRectF(x, r.top(), width, r.height()), Qt::AlignVCenter | Qt::AlignLeft, titleShown);
    } else {
        // The two lines meet 28 px below the card's top: the title's box runs from 8 to 28 and
        // sits on its bottom edge, the second line's box runs from 28 to 46 and hangs from its
        // top.
        p->drawText(QRectF(x, r.top() + 8, width, r.height() / 2 - 6), Qt::AlignBottom | Qt::AlignLeft, titleShown);
        p->setFont(subFont);
        p->setPen(index.data(LinkRowsModel::SubAmberRole).toBool() ? AT::amber : AT::textFaint);
        const QString subShown = QFontMetricsF(subFont).elidedText(sub, Qt::ElideRight, width);
        p->drawText(QRectF(x, r.center().y() + 2, width, r.height() / 2 - 8), Qt::AlignTop | Qt::AlignLeft, subShown);
    }
    p->restore();
}

QListView *linkRowList(LinkRowsModel *model, std::function<void(const LinkResult &)> onPick)
{
    auto *view = new QListView;
    view->setObjectName(QStringLiteral("linkRows"));
    // The view takes ownership, so callers may pass a model without a parent, and the model lives
    // as long as the lambdas below that use it.
    model->setParent(view);
    view->setModel(model);
    view->setItemDelegate(new LinkRowDelegate(view));
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setUniformItemSizes(true);
    // Rows are as wide as the viewport: laid out again when it narrows (a list made wider than its
    // place kept its first width, with a sideways bar and the chevrons out of sight).
    view->setResizeMode(QListView::Adjust);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    kit::scrollLook(view);
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    // The hand over a row a click acts on: one whose pick names a link, or a row of a multiple
    // choice; the arrow past the last row and over a row whose record gives no link.
    new ViewportPointer(view, [view, model](QPoint at) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid() || index.row() >= model->rowCount())
            return false;
        const LinkRow &row = model->rowAt(index.row());
        return row.multi || !row.pick.linkType.isEmpty();
    });
    // The row's pick is passed on even when its link type is empty; a caller for whom that means
    // "no link" has to check it.
    QObject::connect(view, &QListView::clicked, view, [model, onPick = std::move(onPick)](const QModelIndex &index) {
        if (index.isValid() && index.row() < model->rowCount())
            onPick(model->rowAt(index.row()).pick);
    });
    return view;
}

} // namespace storefront
