/*
 * Shows the goods attached to one cat and lets the user add, remove or link them. Data flows one
 * way: `load` fetches goods and link hints into the members, and `rebuild` throws the old content
 * away and draws it again from them. The three actions share one pattern: set busy, call the
 * service, toast, await `load`, clear busy. `m_loadSeq` lets only the latest load write its
 * result, and `m_busy` both disables the buttons and mutes reloads from outside changes.
 */
#include "desktop/features/care/cat_goods_section.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/care/goods_picker.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString removeGlyph()
{
    return Glyphs::text(char32_t(0xe15d)); // remove_circle_outline
}

QString linkGlyph()
{
    return Glyphs::text(char32_t(0xe157)); // link
}

// A disabled button gets the faint colour and an empty callback. Both are fixed when it is built,
// so a change of the busy state needs a rebuild to reach it.
QWidget *linkButton(const QString &label, std::optional<Glyph> icon, bool enabled, std::function<void()> tap,
                    const QString &name)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    const QColor color = enabled ? AT::accent : AT::textFaint;
    if (icon)
        l->addWidget(Glyphs::label(*icon, 14, color));
    l->addWidget(kit::text(label, 12, 600, color));
    auto *c = new Clickable(w, enabled ? std::move(tap) : std::function<void()>());
    c->setEnabled(enabled);
    c->setObjectName(name);
    return c;
}

// Shows its text literally: a goods name such as "<b>x</b>" keeps its brackets instead of being
// read as rich text.
QLabel *plain(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

QString catGoodsKindLabel(const QString &kind)
{
    return kind == u"use" ? QStringLiteral("在用") : QStringLiteral("在吃");
}

// The first `rebuild` draws nothing, since nothing is loaded yet. Changes announced before the
// first show are ignored too, because that show loads the list anyway.
CatGoodsSection::CatGoodsSection(CatGoodsSectionParams params, QWidget *parent) : QWidget(parent), m_p(std::move(params))
{
    setObjectName(QStringLiteral("cat_goods_section"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Goods attached to or taken from this cat elsewhere (another dossier of it, a peek):
    // this list follows. Its own actions reload it themselves.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &) {
                if (kind == RecordChanges::cat && id == m_p.catId && m_started && !m_busy)
                    async::detach(load());
            });
}

// Puts off the first fetch until the section is really shown. Show events come again whenever the
// widget reappears, and `m_started` keeps those from fetching once more.
void CatGoodsSection::showEvent(QShowEvent *)
{
    if (m_started)
        return;
    m_started = true;
    async::detach(load());
}

// A change of only the name, the gap or the callback neither loads nor redraws. The name is read
// by the next `add`, the callback by the next `link` and the gap by the next `rebuild`.
void CatGoodsSection::setParams(CatGoodsSectionParams params)
{
    const bool otherCat = params.catId != m_p.catId;
    const bool newVersion = params.version != m_p.version;
    m_p = std::move(params);
    // The old cat's goods must go before the fetch starts, or they would stand under the new cat
    // until the answer arrives. With `m_loaded` false, `rebuild` leaves the section blank.
    if (otherCat) {
        m_goods.reset();
        m_hints.clear();
        m_loaded = false;
        m_unsupported = false;
        rebuild();
        async::detach(load());
    } else if (newVersion) {
        async::detach(load());
    }
}

// Each call takes a new number and gives up after an await if a later call has started. Example:
// load 1 waits for cat A, `setParams` switches to cat B and starts load 2; when A's answer comes,
// 1 differs from 2 and it is dropped.
QCoro::Task<> CatGoodsSection::load()
{
    QPointer<CatGoodsSection> self(this);
    const int seq = ++m_loadSeq;
    // Copied so that both requests ask for the same cat even if `m_p` is replaced between them.
    const QString catId = m_p.catId;
    try {
        auto fetching = care_api::fetchCatGoods(catId);
        const std::optional<care::CatGoods> goods = co_await std::move(fetching);
        if (!self || seq != m_loadSeq)
            co_return;
        // No value means the service does not offer goods, which differs from an empty list: the
        // section hides instead of showing the empty text.
        if (!goods) {
            m_loaded = true;
            m_unsupported = true;
            rebuild();
            co_return;
        }
        auto hinting = care_api::fetchDietLinkHints(catId);
        const QList<care::DietLinkHint> hints = co_await std::move(hinting);
        if (!self || seq != m_loadSeq)
            co_return;
        // Goods and hints are stored together, only after both requests succeeded, so the list
        // never mixes new goods with old hints.
        m_goods = goods;
        m_hints = hints;
        m_loaded = true;
        m_unsupported = false;
    } catch (...) {
        // A failure of an outdated load must not touch the state of the newer one. If nothing was
        // ever read, `m_goods` stays empty and `rebuild` offers a retry.
        if (!self || seq != m_loadSeq)
            co_return;
        // A reload that fails keeps what was shown.
        m_loaded = true;
    }
    rebuild();
}

// The buttons take their enabled look when they are built, so the flag shows only through a
// rebuild.
void CatGoodsSection::setBusy(bool busy)
{
    m_busy = busy;
    rebuild();
}

QCoro::Task<> CatGoodsSection::add()
{
    QPointer<CatGoodsSection> self(this);
    // The picker learns which ids are attached already, kept apart by kind: the same item can be
    // taken for "eat" and still free for "use".
    GoodsTaken taken{{QStringLiteral("eat"), {}}, {QStringLiteral("use"), {}}};
    if (m_goods) {
        for (const care::CatGoodsItem &i : m_goods->eat)
            taken[QStringLiteral("eat")].insert(i.brief.id);
        for (const care::CatGoodsItem &i : m_goods->use)
            taken[QStringLiteral("use")].insert(i.brief.id);
    }
    auto picking = pickCatGoods(this, m_p.catName, taken);
    const std::optional<GoodsPickResult> picked = co_await std::move(picking);
    if (!picked || !self)
        co_return;
    // Busy starts only after the choice. While the picker is open the list still follows changes
    // from elsewhere, and closing it without a choice leaves everything as it was.
    setBusy(true);
    try {
        auto adding = care_api::addCatGoods(m_p.catId, picked->brief.id, picked->kind);
        co_await std::move(adding);
        if (!self)
            co_return;
        toast(this, QStringLiteral("已挂上 · ") + catGoodsKindLabel(picked->kind) + QStringLiteral("「") + picked->brief.name +
                        QStringLiteral("」"));
        // Reloading while still busy keeps the change signal from starting a second load. `load`
        // handles its own failed requests, so the error toast below is about attaching, not about
        // the reload.
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(this, QStringLiteral("没挂上:") + Backend::humanError(std::current_exception()),
                  ToastOptions{.error = true});
    }
    if (self)
        setBusy(false);
}

// The item is taken by value because `setBusy` retires the row it came from and `load` replaces
// the list.
QCoro::Task<> CatGoodsSection::remove(care::CatGoodsItem item)
{
    QPointer<CatGoodsSection> self(this);
    setBusy(true);
    try {
        auto removing = care_api::removeCatGoods(m_p.catId, item.brief.id, item.kind);
        co_await std::move(removing);
        if (!self)
            co_return;
        toast(this, QStringLiteral("已去掉「") + item.brief.name + QStringLiteral("」"));
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(this, Backend::humanError(std::current_exception()), ToastOptions{.error = true});
    }
    if (self)
        setBusy(false);
}

QCoro::Task<> CatGoodsSection::link(care::DietLinkHint hint)
{
    QPointer<CatGoodsSection> self(this);
    setBusy(true);
    try {
        auto linking = care_api::linkDietGoods(hint.recordId, hint.brief.id);
        co_await std::move(linking);
        if (!self)
            co_return;
        toast(this, QStringLiteral("已关联「") + hint.brief.name + QStringLiteral("」"));
        if (m_p.onChanged) {
            // The callback may replace the parameters or delete the section. A copy keeps the
            // function alive while it runs, and `self` is checked again afterwards.
            const std::function<void()> changed = m_p.onChanged;
            changed();
        }
        if (!self)
            co_return;
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(this, QStringLiteral("没关联上:") + Backend::humanError(std::current_exception()),
                  ToastOptions{.error = true});
    }
    if (self)
        setBusy(false);
}

void CatGoodsSection::rebuild()
{
    // A rebuild can start from a tap on a button inside this content, so the widget is retired,
    // not deleted on the spot.
    if (m_content) {
        kit::retire(m_content);
        m_content = nullptr;
    }
    if (!m_loaded || m_unsupported)
        return;
    const bool canWrite = !Backend::readOnly();
    m_content = new QWidget;
    auto *l = new QVBoxLayout(m_content);
    l->setContentsMargins(0, int(m_p.topGap), 0, 0);
    l->setSpacing(8);

    // Both groups count together: two eaten and one used give "本店商品 · 3 件". With none, or when
    // reading failed, the number is left out.
    const int count = m_goods ? int(m_goods->eat.size() + m_goods->use.size()) : 0;
    const QString note =
        count == 0 ? QStringLiteral("本店商品") : QStringLiteral("本店商品 · ") + QString::number(count) + QStringLiteral(" 件");
    QPointer<CatGoodsSection> self(this);
    QWidget *action = canWrite ? linkButton(QStringLiteral("加一件"), Glyph::plus, !m_busy,
                                            [self] {
                                                if (self)
                                                    async::detach(self->add());
                                            },
                                            QStringLiteral("cat_goods_add"))
                               : nullptr;
    l->addWidget(secHead(QStringLiteral("它在吃、在用"), action, note));

    // Loaded without goods means that no load has succeeded for this cat yet. An empty but
    // successful answer takes the other branch.
    if (!m_goods) {
        auto *line = new QWidget;
        auto *ll = new QHBoxLayout(line);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(8);
        ll->addWidget(plain(QStringLiteral("没读到挂着的商品"), 12, 400, AT::textDim));
        ll->addWidget(linkButton(QStringLiteral("重试"), std::nullopt, true,
                                 [self] {
                                     if (self)
                                         async::detach(self->load());
                                 },
                                 QStringLiteral("cat_goods_retry")));
        ll->addStretch(1);
        l->addWidget(line);
    } else {
        if (m_goods->isEmpty() && m_hints.isEmpty()) {
            QLabel *empty = plain(canWrite ? QStringLiteral("还没挂本店商品 · 记口粮时关联店里卖的那件会自动挂上,也可以「加一件」")
                                           : QStringLiteral("还没挂本店商品"),
                                  12, 400, AT::textFaint);
            empty->setWordWrap(true);
            empty->setObjectName(QStringLiteral("cat_goods_empty"));
            l->addWidget(empty);
        }
        // The caption comes from the first item's kind, so an empty group has to be skipped before
        // `first()` is called.
        for (const QList<care::CatGoodsItem> *group : {&m_goods->eat, &m_goods->use}) {
            if (group->isEmpty())
                continue;
            l->addWidget(plain(catGoodsKindLabel(group->first().kind), 12, 600, AT::textDim));
            for (const care::CatGoodsItem &item : *group)
                l->addWidget(row(item, canWrite));
        }
        // Linking writes to a diet record, so the hints stay out of a read-only session.
        if (canWrite)
            for (const care::DietLinkHint &h : m_hints)
                l->addWidget(hintRow(h));
    }
    m_layout->addWidget(m_content);
    // A child added to a parent that is already visible needs an explicit show.
    m_content->show();
}

// The object name joins kind and id, so item 12 under "eat" is "cat_goods_eat_12" and stays
// distinct from the same item under "use".
QWidget *CatGoodsSection::row(const care::CatGoodsItem &item, bool canWrite)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("cat_goods_") + item.kind + u'_' + QString::number(item.brief.id));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    l->setSpacing(10);
    l->addWidget(goodsThumb(item.brief, 36));
    auto *texts = new QWidget;
    auto *tl = new QVBoxLayout(texts);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(2);
    QLabel *name = plain(item.brief.name.isEmpty() ? QStringLiteral("未命名商品") : item.brief.name, 13, 500, AT::text);
    // The ignored width hint lets a long name shrink to the space left over instead of widening
    // the whole section.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tl->addWidget(name);
    if (!item.brief.meta().isEmpty())
        tl->addWidget(plain(item.brief.meta(), 11, 400, AT::textFaint));
    l->addWidget(texts, 1);
    const bool diet = item.source == u"diet";
    QWidget *tag = tagW(diet ? QStringLiteral("按口粮记录") : QStringLiteral("手动加的"));
    if (diet)
        tag->setToolTip(kit::plainToolTip(QStringLiteral("这件是按口粮记录挂上的,改口粮记录才会变")));
    l->addWidget(tag);
    // Items that came from a diet record get no remove button; their tooltip sends the user to the
    // record instead. The tap keeps its own copy of the item, as the list may be replaced before
    // it fires.
    if (!diet && canWrite) {
        QPointer<CatGoodsSection> self(this);
        auto *rm = new Clickable(Glyphs::label(removeGlyph(), 16, m_busy ? AT::textFaint : AT::textDim),
                                 m_busy ? std::function<void()>() : [self, item] {
                                     if (self)
                                         async::detach(self->remove(item));
                                 });
        rm->setEnabled(!m_busy);
        rm->setToolTip(kit::plainToolTip(QStringLiteral("去掉")));
        rm->setObjectName(QStringLiteral("cat_goods_remove"));
        l->addWidget(rm);
    }
    return w;
}

QWidget *CatGoodsSection::hintRow(const care::DietLinkHint &hint)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("cat_goods_hint_") + hint.recordId);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    l->setSpacing(8);
    l->addWidget(Glyphs::label(linkGlyph(), 14, AT::textDim));
    // With label "A" and goods "B" this reads "「A」店里有卖:B"; without a label it starts with "这条口粮".
    // The text is cut after two lines.
    const QString text = (hint.label.isEmpty() ? QStringLiteral("这条口粮") : QStringLiteral("「") + hint.label + QStringLiteral("」")) +
                         QStringLiteral("店里有卖:") + hint.brief.name;
    QLabel *t = new ClampedText(text, kit::uiFont(12, 400), AT::textBody, 2);
    t->setObjectName(QStringLiteral("cat_goods_hint_text"));
    l->addWidget(t, 1);
    QPointer<CatGoodsSection> self(this);
    l->addWidget(linkButton(QStringLiteral("关联一下"), std::nullopt, !m_busy,
                            [self, hint] {
                                if (self)
                                    async::detach(self->link(hint));
                            },
                            QStringLiteral("cat_goods_link")));
    return w;
}
