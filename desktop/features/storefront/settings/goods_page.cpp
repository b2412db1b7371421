/*
 * Loads a shop's goods page configuration and turns it into a form with a live preview.
 * `GoodsPageState` holds the one copy of the values shown, shared by the form, the preview and the
 * saves. A change of a setting goes through `saveGoodsField`, which puts it into that copy,
 * redraws and queues a request for the changed key; when the request ends, the field's
 * `FieldSaves` tells whether another value must be shown. Handlers change the state first and
 * leave the widgets to `redraw`, which brings them all in line with it.
 */
#include "desktop/features/storefront/settings/goods_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/page_previews/goods_preview.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/settings/queued_save.h"
#include "desktop/features/storefront/settings/turning_caret.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "shared/core/async/async.h"
#include "shared/core/async/serial_queue.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "shared/domain/storefront/settings/field_saves.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

namespace {

const QString kGoodsConfigPath = QStringLiteral("/api/admin/goods/config");
// Only this exact value means the left-hand layout. Wherever the page tests the layout, anything
// else is treated as the top one.
const QString kGoodsHorizontal = QStringLiteral("horizontal");
const QString kGoodsVertical = QStringLiteral("vertical");

QString goodsLayoutLabel(const GoodsPageSettings &s)
{
    return s.layout == kGoodsHorizontal ? QStringLiteral("左侧") : QStringLiteral("顶部");
}

// On the left-hand layout the card style has no effect, so it is not consulted: with `card` "list"
// this reads "一行一个" while the layout is horizontal, and "单列大图" once it is vertical again. The
// stored style survives the detour.
QString goodsCardLabel(const GoodsPageSettings &s)
{
    if (s.layout == kGoodsHorizontal)
        return QStringLiteral("一行一个");
    return s.card == u"list" ? QStringLiteral("单列大图") : QStringLiteral("两列");
}

// Gathers what the form and its preview need. A `QCoro::Task` starts running when it is created,
// so the requests overlap although they are awaited one by one.
QCoro::Task<GoodsBundle> loadGoods()
{
    // The three start together; only the configuration can fail the load.
    QCoro::Task<QJsonObject> config = Backend::obj(kGoodsConfigPath);
    // These goods are shown in the preview and nowhere else on the page, hence a single short page
    // of them.
    QCoro::Task<QList<QJsonObject>> goods =
        safeList(QStringLiteral("/api/admin/goods"), QJsonObject{{QStringLiteral("page_num"), 1}, {QStringLiteral("page_size"), 4}});
    QCoro::Task<QList<QJsonObject>> categories = safeList(QStringLiteral("/api/admin/goods/categories"));
    const QList<QJsonObject> rows = co_await std::move(goods);
    const QList<QJsonObject> cats = co_await std::move(categories);
    // Awaited last: an error of the configuration request is kept in its task and thrown here,
    // after both lists have come in.
    QJsonObject c = co_await std::move(config);
    GoodsBundle b;
    if (goodsLooksUnconfigured(c)) {
        // A shop that never set its page: the buyer side may already write the sold count.
        QCoro::Task<QJsonObject> buyer = safeObj(QStringLiteral("/api/mini/goods/config"));
        // This request depends on the configuration just read, so it cannot start with the others
        // and costs a second round trip, for unconfigured shops only.
        const QJsonObject mini = co_await std::move(buyer);
        // The comparison is by JSON type as well as value: the number 1 matches, while `true`, "1"
        // or a missing key do not.
        if (mini.value(QStringLiteral("show_sales")) == QJsonValue(1)) {
            // Put into the local copy only, so that `goodsPageSettingsOf` reads it like a stored
            // value. The flag beside it makes the first saves send it to the service.
            c.insert(QStringLiteral("show_sales"), 1);
            b.salesShownByBuyerSide = true;
        }
    }
    b.config = c;
    for (const QJsonObject &g : rows)
        b.goods << miniGoodsOf(g);
    for (const QJsonObject &cat : cats) {
        const QString name = strOf(cat.value(QStringLiteral("name")));
        if (!name.isEmpty())
            b.categoryNames << name;
    }
    // The test is on the rows received, not on the names kept: categories named "A" and "" give
    // "全部", "A", and no rows give an empty list.
    if (!cats.isEmpty())
        b.categoryNames.prepend(QStringLiteral("全部"));
    co_return b;
}

// The reply's content is dropped. A failed request leaves as an exception from the await, which is
// how the queue's side learns of it.
QCoro::Task<> putGoodsConfig(QJsonObject body)
{
    QCoro::Task<QJsonObject> writing = Backend::put(kGoodsConfigPath, QJsonValue(body));
    co_await std::move(writing);
}

} // namespace

// The page's working state, owned through a shared pointer so that closures can hold it weakly.
// The widgets belong to Qt's parent tree and may go first, which is why they are kept as
// `QPointer` and tested before each use in `redraw`.
struct GoodsPageState {
    GoodsBundle bundle;
    GoodsPageSettings s;
    // One string for both choosers, so at most one of them can be unfolded.
    QString open;
    // One tracker for each field, so a failed save of the title cannot put back the layout or
    // another field.
    FieldSaves<QString> titleSaves, layoutSaves, cardSaves;
    FieldSaves<bool> salesSaves, stockSaves;
    bool writeSalesAlong = false; // see `GoodsBundle::salesShownByBuyerSide`
    async::SerialQueue queue;
    WaitingSaves waiting;
    int queued = 0; // saves queued or on their way
    PtSaver *saver = nullptr;
    bool canEdit = false;
    QPointer<PtInput> input;
    QPointer<PtRow> layoutRow, cardRow;
    QPointer<TurningCaret> layoutCaret, cardCaret;
    QPointer<QWidget> layoutChooser, cardHolder;
    QList<QPointer<PtChoiceTile>> layoutTiles;
    QPointer<QWidget> cardTiles;
    // The look `cardTiles` was last built with; `redraw` compares it with the current layout to
    // see whether the tiles must be replaced.
    bool cardTilesDimmed = false;
    QPointer<PtSwitch> sales, stock;
    QList<QPointer<pc::MiniPageView>> previews;
    // Must be set before the first `redraw` that finds a `cardHolder`, since that call builds the
    // tiles through it.
    std::function<QWidget *()> makeCardTiles;

    // Members are initialised in the order they are declared, whatever the order written here.
    // `bundle` has to stay declared before `s`, and `s` before the trackers, because each is
    // computed from the one before it; `b` is already moved from by then.
    explicit GoodsPageState(GoodsBundle b)
        : bundle(std::move(b)), s(goodsPageSettingsOf(bundle.config)), titleSaves(s.title), layoutSaves(s.layout),
          cardSaves(s.card), salesSaves(s.showSales), stockSaves(s.showStock), writeSalesAlong(bundle.salesShownByBuyerSide)
    {
    }

    pc::GoodsPreview preview() const
    {
        pc::GoodsPreview p;
        // The fallback is for the picture only. `s.title` stays empty, and the input shows the
        // same words as its hint.
        p.title = s.title.isEmpty() ? QStringLiteral("甄选好物") : s.title;
        p.layout = s.layout;
        p.goodsStyle = s.card;
        p.showSales = s.showSales;
        p.showStock = s.showStock;
        p.categories = bundle.categoryNames;
        p.goods = bundle.goods;
        return p;
    }

    // Writes the whole state into the widgets that exist. It may be called after any change,
    // however small, and is what folds or unfolds the choosers too.
    void redraw()
    {
        if (input)
            input->setValue(s.title);
        if (layoutRow && layoutRow->valueLine())
            layoutRow->valueLine()->setText(goodsLayoutLabel(s));
        if (cardRow && cardRow->valueLine())
            cardRow->valueLine()->setText(goodsCardLabel(s));
        if (layoutChooser)
            layoutChooser->setVisible(open == u"layout");
        if (layoutCaret)
            layoutCaret->setOpen(open == u"layout");
        if (cardCaret)
            cardCaret->setOpen(open == u"card");
        // Index 0 is the top layout and 1 the left one, the order in which the constructor creates
        // them. The size test skips a list that is not complete.
        if (layoutTiles.size() == 2) {
            if (layoutTiles[0])
                layoutTiles[0]->setSelected(s.layout != kGoodsHorizontal);
            if (layoutTiles[1])
                layoutTiles[1]->setSelected(s.layout == kGoodsHorizontal);
        }
        // The card tiles are made anew when they turn dim or lively again.
        const bool dim = s.layout == kGoodsHorizontal;
        // True on the first call, when there are no tiles yet, and later only when the layout
        // switches between horizontal and vertical.
        if (cardHolder && (!cardTiles || dim != cardTilesDimmed)) {
            // Deleted at once, so the old tiles have left the holder's layout before the new ones
            // are added. Tapping a card tile changes `s.card` and not the layout, so that tap does
            // not end up deleting the tile that is handling it.
            delete cardTiles.data();
            cardTilesDimmed = dim;
            cardTiles = makeCardTiles();
            cardHolder->layout()->addWidget(cardTiles);
        }
        // Dimmed tiles are skipped because none of them may look selected: the style is not in use
        // then. Lively ones are found by object name and matched by the "choice" property that
        // `makeCardTiles` gives them.
        if (cardTiles && !dim) {
            for (PtChoiceTile *t : cardTiles->findChildren<PtChoiceTile *>(QStringLiteral("goodsCardTile")))
                t->setSelected(t->property("choice").toString() == s.card);
        }
        if (cardHolder)
            cardHolder->setVisible(open == u"card");
        if (sales)
            sales->setValue(s.showSales);
        if (stock)
            stock->setValue(s.showStock);
        for (const QPointer<pc::MiniPageView> &v : previews) {
            if (v)
                v->rebuild();
        }
    }
};

namespace {

// One change of the page: shown already; its one-key body goes out on the queue, and
// what a failure leaves on screen is the field's `FieldSaves` answer. A change of a key whose
// save still waits in the queue joins it: the save sends the newest value.
template <typename T>
void saveGoodsField(GoodsPage *page, const std::shared_ptr<GoodsPageState> &state, FieldSaves<T> GoodsPageState::*saves,
               std::function<void(GoodsPageState &, const T &)> apply, T value, QString key, QJsonValue body)
{
    GoodsPageState &s = *state;
    apply(s, value);
    // The number identifies this change. It goes back to `saved` or `failed` with the result, so
    // the tracker can tell which change an answer belongs to when several are under way.
    const int change = (s.*saves).changed();
    s.redraw();
    // Asked before `queueLatestSave` gets the key. Only a change that brings its own request is
    // counted, and the same flag decides in the callback whether to count down.
    const bool joins = s.waiting.waiting(key);
    if (!joins)
        ++s.queued;
    QJsonObject sent{{key, body}};
    // The saves of a shop that never stored its page keep the sold count the buyers see, until one is stored.
    const bool firstStore = s.writeSalesAlong;
    // For example, renaming such a shop's page to "猫" sends `title_zh` "猫" together with
    // `show_sales` 1. A change of the sold count itself already carries the key. Changes made
    // before the first one is stored each take the count along.
    if (firstStore && key != u"show_sales")
        sent.insert(QStringLiteral("show_sales"), s.s.showSales ? 1 : 0);
    // Weak, so that the callback does not by itself keep the state alive.
    std::weak_ptr<GoodsPageState> weak = state;
    queueLatestSave(state, s.queue, s.waiting, key, s.saver, page, [sent] { return putGoodsConfig(sent); },
                    [weak, saves, apply, change, value, firstStore, joins](bool ok) {
                        const std::shared_ptr<GoodsPageState> st = weak.lock();
                        if (!joins)
                            --st->queued;
                        // Cleared by success only. After a failure nothing is stored yet, so the
                        // next change must still take the sold count along.
                        if (ok && firstStore)
                            st->writeSalesAlong = false; // stored now
                        FieldSaves<T> &f = (*st).*saves;
                        // An empty answer leaves the screen as it is. A value is applied directly
                        // and not through `saveGoodsField`, so putting it back does not queue
                        // another save.
                        const std::optional<T> show = ok ? f.saved(change, value) : f.failed(change);
                        if (show) {
                            apply(*st, *show);
                            st->redraw();
                        }
                    });
}

} // namespace

// Builds the form once. Later changes go through `redraw`, and of these widgets it replaces only
// the card tiles.
GoodsPage::GoodsPage(GoodsBundle bundle, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<GoodsPageState>(std::move(bundle)))
{
    GoodsPageState &s = *m_state;
    s.saver = new PtSaver(this);
    // Read once, to decide which controls get handlers. The methods that change a setting ask
    // `accountReadOnly()` again when called.
    s.canEdit = !accountReadOnly();
    const bool canEdit = s.canEdit;

    QList<QWidget *> groups;
    groups << new PtIntro({.text = QStringLiteral("买家在小程序「商城」里看到的样子。改了当场生效。"),
                           .status = new PtSaveStatus(s.saver)});

    auto *input = new PtInput({.value = s.s.title,
                               .hint = QStringLiteral("甄选好物"),
                               .maxLength = 10,
                               .width = 180,
                               .onCommit = [this](const QString &t) { commitTitle(t); },
                               .enabled = canEdit,
                               .label = QStringLiteral("页面标题")});
    input->setObjectName(QStringLiteral("goodsTitleInput"));
    s.input = input;
    groups << new PtGroup({.title = QStringLiteral("页面"),
                           .rows = {new PtRow({.title = QStringLiteral("页面标题"), .field = input})}});

    // Stands in for the row's own chevron, which is switched off below, because it has to turn
    // when the chooser opens.
    s.layoutCaret = new TurningCaret(false);
    s.layoutCaret->setObjectName(QStringLiteral("goodsLayoutCaret"));
    auto *layoutRow = new PtRow({.title = QStringLiteral("分类导航"),
                                 .value = goodsLayoutLabel(s.s),
                                 .trailing = s.layoutCaret,
                                 .onTap = [this] { toggleChooser(QStringLiteral("layout")); },
                                 .chevron = false});
    layoutRow->setObjectName(QStringLiteral("goodsLayoutRow"));
    s.layoutRow = layoutRow;
    // Both sides are compared with `kGoodsHorizontal`, so an unexpected layout still selects a
    // tile: with layout "" the vertical tile gets false == false and is selected, the horizontal
    // one false == true and is not.
    auto layoutTile = [this, canEdit](const QString &value, const QString &title, const QString &sub,
                                      const QString &badge, const QString &art) {
        auto *t = new PtChoiceTile({.title = title,
                                    .subtitle = sub,
                                    .selected = (m_state->s.layout == kGoodsHorizontal) == (value == kGoodsHorizontal),
                                    .badge = badge,
                                    .thumbnail = art,
                                    .onTap = canEdit ? std::function<void()>([this, value] { chooseLayout(value); })
                                                     : std::function<void()>()});
        t->setObjectName(QStringLiteral("goodsLayoutTile"));
        m_state->layoutTiles.append(t);
        return t;
    };
    // A braced list is evaluated from left to right, so the top tile is appended to `layoutTiles`
    // first. `redraw` relies on that order.
    auto *layoutChooser = new PtChoiceTiles(
        {layoutTile(kGoodsVertical, QStringLiteral("顶部"), QStringLiteral("分类横着排在上面"), QStringLiteral("默认"),
                    QStringLiteral("navTop")),
         layoutTile(kGoodsHorizontal, QStringLiteral("左侧"), QStringLiteral("分类竖着排在左边"), QString(), QStringLiteral("navLeft"))});
    layoutChooser->setObjectName(QStringLiteral("goodsLayoutChooser"));
    layoutChooser->setVisible(false);
    s.layoutChooser = layoutChooser;

    s.cardCaret = new TurningCaret(false);
    s.cardCaret->setObjectName(QStringLiteral("goodsCardCaret"));
    auto *cardRow = new PtRow({.title = QStringLiteral("商品样式"),
                               .subtitle = QStringLiteral("分类导航在顶部时才用得上"),
                               .value = goodsCardLabel(s.s),
                               .trailing = s.cardCaret,
                               .onTap = [this] { toggleChooser(QStringLiteral("card")); },
                               .chevron = false});
    cardRow->setObjectName(QStringLiteral("goodsCardRow"));
    s.cardRow = cardRow;
    // The factory below is stored in the state itself; a strong pointer in it would form a cycle
    // and the state would not be freed.
    std::weak_ptr<GoodsPageState> weakState = m_state;
    QPointer<GoodsPage> self(this);
    // Reads the layout when it is called, not when it is defined, so each rebuild gives the tiles
    // that suit the current layout. Dimmed tiles have no tap handler and no selection, and a line
    // under them says why.
    s.makeCardTiles = [weakState, self]() -> QWidget * {
        const std::shared_ptr<GoodsPageState> st = weakState.lock();
        const bool dim = st->s.layout == kGoodsHorizontal;
        auto tile = [&](const QString &value, const QString &title, const QString &sub, const QString &art) {
            std::function<void()> onTap;
            if (st->canEdit && !dim)
                onTap = [self, value] {
                    if (self)
                        self->chooseCard(value);
                };
            auto *t = new PtChoiceTile({.title = title,
                                        .subtitle = sub,
                                        .selected = !dim && st->s.card == value,
                                        .thumbnail = art,
                                        .disabled = dim,
                                        .onTap = onTap});
            t->setObjectName(QStringLiteral("goodsCardTile"));
            t->setProperty("choice", value);
            return t;
        };
        auto *tiles = new PtChoiceTiles(
            {tile(QStringLiteral("card"), QStringLiteral("两列"), QStringLiteral("一行两件"), QStringLiteral("grid2")),
             tile(QStringLiteral("list"), QStringLiteral("单列大图"), QStringLiteral("一行一件,图大"), QStringLiteral("big1"))},
            dim ? QStringLiteral("分类导航在左侧时一律一行一个,这项不用选。") : QString());
        tiles->setObjectName(QStringLiteral("goodsCardTiles"));
        return tiles;
    };
    // The holder keeps its place in the group while the tiles inside it are exchanged.
    auto *cardHolder = new QWidget;
    cardHolder->setObjectName(QStringLiteral("goodsCardChooser"));
    auto *holderLayout = new QVBoxLayout(cardHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    cardHolder->setVisible(false);
    s.cardHolder = cardHolder;
    groups << new PtGroup({.title = QStringLiteral("版式"), .rows = {layoutRow, layoutChooser, cardRow, cardHolder}});

    // The row and the switch share one setter: the switch passes its new value, a tap on the row
    // the opposite of the switch's current one. `keep` refers to the state's pointer, through
    // which `redraw` reaches the switch.
    auto switchRow = [canEdit](const QString &title, const QString &sub, bool value, std::function<void(bool)> set,
                               const QString &name, QPointer<PtSwitch> &keep) {
        auto *sw = new PtSwitch(value, canEdit ? set : std::function<void(bool)>());
        sw->setObjectName(name);
        keep = sw;
        QPointer<PtSwitch> guard(sw);
        std::function<void()> onTap;
        if (canEdit)
            onTap = [guard, set] {
                if (guard)
                    set(!guard->value());
            };
        return new PtRow({.title = title, .subtitle = sub, .trailing = sw, .onTap = onTap, .chevron = false, .enabled = canEdit});
    };
    groups << new PtGroup({.title = QStringLiteral("卡片上写什么"),
                           .rows = {switchRow(QStringLiteral("显示已售"), QString(), s.s.showSales,
                                              [this](bool on) { setShowSales(on); }, QStringLiteral("goodsSalesSwitch"), s.sales),
                                    switchRow(QStringLiteral("显示库存"), QStringLiteral("选规格时也显示"), s.s.showStock,
                                              [this](bool on) { setShowStock(on); }, QStringLiteral("goodsStockSwitch"), s.stock)},
                           .note = QStringLiteral("规格多的商品写「4 种规格」;已售、库存是 0 时不写。")});

    PtPageSettings ps;
    ps.groups = groups;
    ps.caption = QStringLiteral("预览 · 和买家看到的一样");
    ps.preview = pc::miniPreviewOf(weakState, QStringLiteral("goodsPreview"),
                                   [](GoodsPageState &st) { return st.preview().build(); });
    auto *page = new PtPage(std::move(ps), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
    // Not only a refresh: this call also makes the first card tiles, so it has to come after the
    // factory and the holder are set.
    s.redraw();
}

GoodsPage::~GoodsPage() = default;

const GoodsPageSettings &GoodsPage::settings() const
{
    return m_state->s;
}

QString GoodsPage::openChooser() const
{
    return m_state->open;
}

PtSaver *GoodsPage::saver() const
{
    return m_state->saver;
}

PtInput *GoodsPage::titleInput() const
{
    return m_state->input;
}

PtSwitch *GoodsPage::salesSwitch() const
{
    return m_state->sales;
}

PtSwitch *GoodsPage::stockSwitch() const
{
    return m_state->stock;
}

bool GoodsPage::saving() const
{
    return m_state->queued > 0;
}

// With "layout" open, "layout" folds it and "card" opens the other in its place. Read-only
// accounts may look at the choices too, so there is no check here.
void GoodsPage::toggleChooser(const QString &which)
{
    m_state->open = m_state->open == which ? QString() : which;
    m_state->redraw();
}

// "  猫舍 " is shown and stored as "猫舍". Text made only of spaces becomes an empty title, for which
// the preview uses its fallback.
void GoodsPage::commitTitle(const QString &text)
{
    if (accountReadOnly())
        return;
    const QString value = text.trimmed();
    saveGoodsField<QString>(this, m_state, &GoodsPageState::titleSaves,
                       [](GoodsPageState &s, const QString &v) { s.s.title = v; }, value, QStringLiteral("title_zh"), value);
}

void GoodsPage::chooseLayout(const QString &layout)
{
    GoodsPageState &s = *m_state;
    if (accountReadOnly())
        return;
    // The chooser folds on any choice, even of the value already set. In that case no save follows
    // to redraw the page, hence the call in the branch below.
    s.open.clear();
    const QString value = layout == kGoodsHorizontal ? kGoodsHorizontal : kGoodsVertical;
    if (value == s.s.layout) {
        s.redraw();
        return;
    }
    saveGoodsField<QString>(this, m_state, &GoodsPageState::layoutSaves,
                       [](GoodsPageState &st, const QString &v) { st.s.layout = v; }, value, QStringLiteral("list_layout"), value);
}

void GoodsPage::chooseCard(const QString &card)
{
    GoodsPageState &s = *m_state;
    // The style cannot be chosen while the layout is horizontal. The return comes before the
    // chooser is folded, so it stays as it was.
    if (accountReadOnly() || s.s.layout == kGoodsHorizontal)
        return;
    s.open.clear();
    // Anything but "list" is taken as "card", so no other text can reach the service from here.
    const QString value = card == u"list" ? QStringLiteral("list") : QStringLiteral("card");
    if (value == s.s.card) {
        s.redraw();
        return;
    }
    saveGoodsField<QString>(this, m_state, &GoodsPageState::cardSaves,
                       [](GoodsPageState &st, const QString &v) { st.s.card = v; }, value, QStringLiteral("card_style"), value);
}

void GoodsPage::setShowSales(bool on)
{
    if (accountReadOnly())
        return;
    // Sent as the number 1 or 0, not as a JSON boolean, the same form `loadGoods` looks for in the
    // buyer side's answer.
    saveGoodsField<bool>(this, m_state, &GoodsPageState::salesSaves, [](GoodsPageState &st, const bool &v) { st.s.showSales = v; },
                    on, QStringLiteral("show_sales"), on ? 1 : 0);
}

void GoodsPage::setShowStock(bool on)
{
    if (accountReadOnly())
        return;
    saveGoodsField<bool>(this, m_state, &GoodsPageState::stockSaves, [](GoodsPageState &st, const bool &v) { st.s.showStock = v; },
                    on, QStringLiteral("show_stock"), on ? 1 : 0);
}

QWidget *miniGoodsView(QWidget *context)
{
    return new PtLoader<GoodsBundle>(
        [] { return loadGoods(); },
        [](QWidget *, const GoodsBundle &bundle, std::function<void()>) -> QWidget * { return new GoodsPage(bundle); },
        QStringLiteral("商品页设置"), context);
}
