#pragma once
// What the page previews of the storefront settings share: the records the settings views
// fill, the fixed palette (these previews do not follow the page style), the phone's top bar,
// the photo, cat name and price pieces, and the widget that shows a page at phone size. A page
// preview is a pure function of its record: a page of 375 × 812 px in the phone pane
// (`PtPhonePane`), cut at the bottom, never scrolled; the settings page builds it anew from the
// form on every change (`MiniPageView::rebuild`).

#include "desktop/features/storefront/pc_node.h"
#include "desktop/features/storefront/pc_node_view.h"
#include "shared/domain/storefront/links/cat_filter.h"
#include "shared/domain/storefront/settings/goods_config.h"

#include <functional>
#include <memory>

#include <QList>
#include <optional>

namespace pc {

namespace mini {

// The fixed palette.
inline const QColor kPage{0xF6, 0xF5, 0xF2};
inline const QColor kTrack{0xED, 0xEC, 0xE8};
inline const QColor kInk{0x1D, 0x1D, 0x1B};
inline const QColor kInk2{0x5C, 0x5B, 0x57};
inline const QColor kMuted{0x8A, 0x89, 0x85};
inline const QColor kFaint{0xB5, 0xB3, 0xAD};
inline const QColor kLine{0xE7, 0xE5, 0xE0};
inline const QColor kGold{0xA8, 0x84, 0x3A};

constexpr qreal kPageW = 375;
constexpr qreal kPageH = 812;
constexpr qreal kTopBarH = 88;

} // namespace mini

// The sample cat the cats area hands the previews (`fetchPreviewCats`).
using MiniCat = storefront::MiniCat;
// Three ideographic spaces for a name: keeps a name line's height while showing nothing.
MiniCat miniBlankCat();

// A sample goods item of the shop, as the goods page settings read it.
using MiniGoods = storefront::MiniGoods;

struct MiniRing {
    QString name, thumbUrl;
    std::optional<qint64> count;
    QString badge;
};

struct MiniSub {
    QString name;
    std::optional<qint64> count;
};

struct MiniTab {
    QString text, iconUrl, selectedIconUrl;
    bool hidden = false;
};

struct MiniBrandColumn {
    QString title;         // trimmed
    QString backgroundUrl; // may be empty
    QString content;       // one plain line
};

// The phone's top bar: 88 px, the mini-program capsule at the right, a back chevron when asked.
NodeP miniTopBar(bool back = false);
// The first `n` cats, or `n` blank cats when the list is empty; a shorter list is not padded.
QList<MiniCat> miniFill(const QList<MiniCat> &cats, int n);
// A fixed-size picture box of the track colour; only "http" addresses load.
NodeP miniPhoto(const QString &url, qreal width, qreal height, qreal radius = 6);
NodeP miniCatName(const MiniCat &cat, bool serif = false, qreal size = 15);
// "¥" and the text with tabular figures; nothing for an empty text.
NodeP miniPrice(const QString &text, bool serif = false, qreal size = 15);
// The page: its content at the page's width and natural height, cut at 812 px.
NodeP miniPage(NodeP content);
// A disc of `size` with the first user-perceived character of `name` (the letter avatar).
NodeP miniLetterDisc(const QString &name, qreal size, qreal fontSize, int weight = 400);
// The first grapheme of a text ("" for an empty one).
QString miniFirstGrapheme(const QString &text);
// The sans and serif text styles of the page previews.
TextStyle miniSans(const QColor &color, qreal size, int weight = 400, qreal height = 1.4);
TextStyle miniSerif(const QColor &color, qreal size, int weight = 400, qreal height = 1.4);

// The widget of one page preview, as large as the phone.
class MiniPageView : public PcNodeView {
    Q_OBJECT
public:
    using PageBuilder = std::function<NodeP()>;
    explicit MiniPageView(PageBuilder builder, QWidget *parent = nullptr);
};

// The phone preview of a settings page whose state `State` keeps its views in `previews` (so a
// change repaints them): a view named `name` that draws `build(state)` while the state lives.
template <typename State, typename Build>
std::function<QWidget *()> miniPreviewOf(std::weak_ptr<State> weak, QString name, Build build)
{
    return [weak, name, build]() -> QWidget * {
        auto *view = new MiniPageView([weak, build]() -> NodeP {
            const std::shared_ptr<State> st = weak.lock();
            return st ? build(*st) : nothing();
        });
        view->setObjectName(name);
        if (const std::shared_ptr<State> st = weak.lock())
            st->previews.append(view);
        return view;
    };
}

} // namespace pc
