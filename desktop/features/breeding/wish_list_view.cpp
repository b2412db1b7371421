/*
 * Shows the buyers' wishes as a filterable list with counters. An AsyncBox loads the wishes for
 * the current filter and content() turns them into chips, figures and rows. Tapping a chip goes
 * through setFilter(), which stores the filter and changes the box's load key, and the loader then
 * reads the stored filter for its query.
 */
#include "desktop/features/breeding/wish_list_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/wishes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Maps a wish's tone to its theme colour; neutral gives nullopt, so the status tag gets no tint.
std::optional<QColor> toneColor(WishTone tone)
{
    switch (tone) {
    case WishTone::accent:
        return AT::accent;
    case WishTone::amber:
        return AT::amber;
    case WishTone::emerald:
        return AT::emerald;
    case WishTone::neutral:
        break;
    }
    return std::nullopt;
}

} // namespace

// The loader reads m_filter when it runs and not when it is created, so one loader serves every
// filter. The initial key "all" has to match the key setFilter() uses for no filter.
WishListView::WishListView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wishListView"));
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [this] { return Backend::list(QStringLiteral("/api/admin/wishes"), wishQuery(m_filter)); },
         .builder = [this](QWidget *, const QList<QJsonObject> &wishes) { return content(wishes); },
         .skeletonHeight = 280,
         .loadKey = QStringLiteral("all")});
    m_box = box;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
}

// Switches the filter. Each one has its own key: none gives "all" and 1 gives "1". Choosing the
// current filter again sets the same key.
void WishListView::setFilter(std::optional<qint64> filter)
{
    // Stored before the key changes, because the key change is what leads to a load, and the
    // loader builds its query from this member.
    m_filter = filter;
    m_box->setLoadKey(filter ? QString::number(*filter) : QStringLiteral("all"));
}

// Rebuilds the chips along with the rows, so the active chip follows m_filter without being
// updated by hand.
QWidget *WishListView::content(const QList<QJsonObject> &all)
{
    // At most 50 wishes are shown, and the counters cover just these. Under a filter they count
    // the filtered rows and not the whole wish list.
    const QList<QJsonObject> wishes = all.mid(0, 50);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("wishContent"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    const QList<std::pair<std::optional<qint64>, QString>> filters{{std::nullopt, QStringLiteral("全部")},
                                                                  {0, QStringLiteral("待跟进")},
                                                                  {1, QStringLiteral("跟进中")},
                                                                  {2, QStringLiteral("已成交")}};
    for (const auto &[value, label] : filters) {
        // The chip outlives the local list of filters, so its callback keeps its own copy of the
        // value. Comparing optionals keeps "no filter" apart from status 0: with m_filter at 0
        // only the second chip is active.
        const std::optional<qint64> v = value;
        auto *chip = new ChipW(label, v == m_filter, [this, v] { setFilter(v); });
        chip->setObjectName(QStringLiteral("wishChip"));
        chip->setAccessibleName(label);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    l->addLayout(chips);
    l->addSpacing(20);
    const WishCounts n = WishCounts::of(wishes);
    QWidget *kpis = eqRow({kpiCard(QStringLiteral("心愿总数"), QString::number(n.total)),
                           kpiCard(QStringLiteral("待跟进"), QString::number(n.open)),
                           kpiCard(QStringLiteral("跟进中"), QString::number(n.following)),
                           kpiCard(QStringLiteral("已成交"), QString::number(n.closed))});
    kpis->setObjectName(QStringLiteral("wishFigures"));
    l->addWidget(kpis);
    l->addSpacing(32);
    l->addWidget(sectionLabel(QStringLiteral("买家心愿 · 配对询价")));
    l->addSpacing(16);
    if (wishes.isEmpty()) {
        // The text depends on the filter. The chips above stay in place, so an empty result can
        // still be left for another filter.
        l->addWidget(emptyBento(wishEmptyText(m_filter)));
    } else {
        auto *list = new QWidget;
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(0);
        for (int i = 0; i < wishes.size(); ++i) {
            const QJsonObject &wish = wishes.at(i);
            const WishStatus status = wishStatus(wishStatusOf(wish));
            auto *trailing = new QWidget;
            auto *tl = new QHBoxLayout(trailing);
            tl->setContentsMargins(0, 0, 0, 0);
            tl->setSpacing(8);
            const QString price = wishPrice(wish);
            // The price label is left out when there is no price text, and the status tag then
            // stands alone.
            if (!price.isEmpty())
                tl->addWidget(kit::text(price, AT::monoStyle(AT::textBody, 12).font, AT::textBody));
            QWidget *tag = tagW(status.text, toneColor(status.tone));
            tag->setObjectName(QStringLiteral("wishStatus"));
            tl->addWidget(tag);
            NetImg::Settings s;
            // The picture comes from the snapshot kept inside the wish; the pets glyph is set as
            // the tile's icon.
            s.url = mapStr(wishSnapshot(wish), QStringLiteral("thumb"));
            s.width = 44;
            s.height = 44;
            s.radius = 8;
            s.icon = Glyphs::text(Glyph::pets);
            ListRowSettings rs;
            rs.leading = new NetImg(s);
            rs.title = wishTitle(wish);
            rs.subtitle = wishSubtitle(wish);
            rs.trailing = trailing;
            // Every row but the last has a divider; a single wish has none.
            rs.divider = i + 1 < wishes.size();
            auto *row = new ListRowW(rs);
            row->setObjectName(QStringLiteral("wishRow"));
            // Puts the title on the row as a dynamic property, so it can be read from the widget
            // without searching its labels.
            row->setProperty("title", rs.title);
            ll->addWidget(row);
        }
        l->addWidget(new Bento(list, 8, 24));
    }
    l->addSpacing(16);
    l->addWidget(hintFooter(QStringLiteral("心愿单来自小程序「想要这只」询价,可与繁育计划预产窝匹配后提醒买家")));
    l->addStretch(1);
    return w;
}

QWidget *wishListView(QWidget *context, const ViewParams &)
{
    return new WishListView(context);
}
