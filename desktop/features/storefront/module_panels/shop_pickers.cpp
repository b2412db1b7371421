// The pickers of the shop panels: the labelled picker row, the reorder arrows,
// the coupon row, the one-target picker over the link picker, the catalogue
// panel base and the multiple choice of goods or coupons.

#include "desktop/features/storefront/module_panels/shop_panels.h"

#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/link_picker/link_picker.h"
#include "desktop/features/storefront/link_picker/link_rows.h"
#include "desktop/features/storefront/link_picker/picker_parts.h"
#include "desktop/kit/pieces/announce.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/domain/shop/coupons.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/links/link_kinds.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace storefront {

namespace {

// Builds the rows that the shop panels are put together from, and runs the dialogs that choose one
// catalogue target or several goods or coupons. The row builders keep no state: they take ids and
// callbacks and report a tap through the callback. The panel base and the multiple choice
// subscribe to a shared catalogue on their first show, ask it to load after the first frame, and
// redraw on its change signal. The multiple choice keeps its picked ids apart from its rows, so
// filtering or rebuilding loses none. Its result goes through the done callback and the dialog
// route to the awaiting coroutine, where an absent value means cancelled.
qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

// Any kind other than the two tested falls through to group_id, so a new kind with a different
// query key needs its own branch here or its current id is written under the wrong key.
QString queryKeyOf(const QString &kind)
{
    if (kind == u"goods_category")
        return QStringLiteral("category_id");
    if (kind == u"goods_brand")
        return QStringLiteral("brand_id");
    return QStringLiteral("group_id");
}

// A glyph button announced by its label (also its tool tip).
QWidget *iconButton(char32_t glyph, bool enabled, std::function<void()> onTap, const QString &name, const QString &text,
                    const ReorderLook &look = {})
{
    // Each colour falls back on its own when it is invalid, so a look may set just one of the two
    // and keep the default for the other.
    const QColor on = look.on.isValid() ? look.on : AT::textMut;
    const QColor off = look.off.isValid() ? look.off : kit::withAlpha(AT::textFaint, 0.4);
    auto *label = Glyphs::label(Glyphs::text(glyph), look.icon, enabled ? on : off);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(look.box, look.box);
    // Announced as a button with its label, the dimmed one too (unavailable: it has no handler).
    auto *c = new Clickable(label, enabled ? std::move(onTap) : std::function<void()>{});
    c->setFixedSize(look.box, look.box); // the tap target is the box, not the row's height
    // The name tells the two states apart for lookups: an arrow that works is "moveUp", the dimmed
    // one is "moveUpOff".
    c->setObjectName(enabled ? name : name + QStringLiteral("Off"));
    kit::announceAs(c, "button");
    c->setAccessibleName(text);
    if (enabled)
        c->setToolTip(text);
    return c;
}

// Goods alone do not count as loaded: the categories must be there too. A catalogue that has
// loaded but holds no goods still counts, because presence is tested and not size.
bool goodsLoaded()
{
    const GoodsCatalog &c = GoodsCatalog::instance();
    return c.goods() && c.categories();
}

// Right after the first frame, while `w` is still shown, asks the catalogue to load if it has not.
void ensureAfterFirstFrame(QWidget *w, bool goods)
{
    // The zero delay runs once control is back in the event loop. With w as the timer's context,
    // the call is dropped if w is destroyed first.
    QTimer::singleShot(0, w, [self = QPointer<QWidget>(w), goods] {
        if (!self || !self->isVisible())
            return;
        if (goods) {
            // Tested when the timer fires and not when it is set, since another widget may have
            // got the catalogue loaded in between.
            if (!goodsLoaded())
                async::detach(GoodsCatalog::instance().ensure());
        } else if (!CouponCatalog::instance().coupons()) {
            async::detach(CouponCatalog::instance().ensure());
        }
    });
}

} // namespace

QWidget *pickerRow(const QString &label, std::function<void()> onTap, bool placeholder, const QString &value)
{
    auto *inner = new QWidget;
    auto *lay = new QHBoxLayout(inner);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    lay->addWidget(kit::text(label, 12, 400, AT::textMut));
    auto *v = kit::text(value, 12, 400, placeholder ? AT::accent : AT::text);
    v->setObjectName(QStringLiteral("pickerValue"));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The ignored width and the zero minimum let a long value be squeezed by the row instead of
    // widening the panel. The tool tip carries the value for when it is cut.
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->setMinimumWidth(0);
    v->setToolTip(kit::plainToolTip(value));
    lay->addWidget(v, 1);
    lay->addWidget(Glyphs::label(Glyph::caretRight, 14, AT::textFaint));
    auto *box = new kit::Box(inner, {AT::whiteA03, AT::whiteA08, 10, 1}, QMargins(12, 9, 10, 9));
    auto *row = new Clickable(box, std::move(onTap));
    row->setObjectName(QStringLiteral("pickerRow-") + label);
    return row;
}

// The position decides which arrows work. With count 3, index 0 has only the down arrow and index
// 2 only the up arrow; with count 1 both are dimmed. So onMove gets a step of -1 or 1 that stays
// inside the list, provided index and count are right when the row is built.
QWidget *reorderControls(int index, int count, std::function<void(int)> onMove, std::function<void()> onRemove,
                         const QString &removeText, const ReorderLook &look)
{
    auto *w = new QWidget;
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(iconButton(0xe5d8, index > 0, [onMove] { onMove(-1); }, QStringLiteral("moveUp"), QStringLiteral("往上挪"), look));
    lay->addWidget(iconButton(0xe5db, index + 1 < count, [onMove] { onMove(1); }, QStringLiteral("moveDown"),
                              QStringLiteral("往下挪"), look));
    // An unset onRemove leaves the button out altogether, unlike the arrows, which stay in place
    // dimmed.
    if (onRemove)
        lay->addWidget(iconButton(0xe5cd, true, std::move(onRemove), QStringLiteral("removeItem"), removeText, look));
    return w;
}

// The ids and the index are captured by value when the row is made. After a write the row still
// works from the old list, so the caller has to build the rows again before the next tap.
QWidget *reorderIds(const QList<qint64> &ids, int index, std::function<void(const QList<qint64> &)> write)
{
    return reorderControls(
        index, int(ids.size()),
        [ids, index, write](int delta) {
            // The captured list is const inside the lambda, so the change is made on a copy. For
            // ids 7, 8, 9 and index 1, a step of -1 moves 8 to index 0 and writes 8, 7, 9. The
            // target index is valid because reorderControls gives no handler to an arrow at the
            // end of the list.
            QList<qint64> next = ids;
            next.move(index, index + delta);
            write(next);
        },
        [ids, index, write] {
            QList<qint64> next = ids;
            next.removeAt(index);
            write(next);
        });
}

// With a coupon, its own name is shown and the title argument is ignored. Without one, the row
// falls back to a glyph and the given title, and has no second line. The trailing widget, if there
// is one, becomes a child of the row through the layout.
QWidget *couponRow(const std::optional<QJsonObject> &coupon, const QString &title, bool dim, QWidget *trailing)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("couponRow"));
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 4, 0, 4);
    lay->setSpacing(10);
    QWidget *face;
    if (coupon) {
        face = new QWidget;
        auto *faceLay = new QHBoxLayout(face);
        faceLay->setContentsMargins(3, 0, 3, 0);
        faceLay->addWidget(couponFaceText(couponFace(readCoupon(*coupon))), 0, Qt::AlignCenter);
    } else {
        auto *glyph = Glyphs::label(Glyphs::text(char32_t(0xe638)), 18, AT::accent); // confirmation_number
        glyph->setAlignment(Qt::AlignCenter);
        face = glyph;
    }
    // Both kinds of face get the same box, so the titles of rows with and without a coupon line
    // up.
    face->setFixedSize(52, 34);
    face->setAutoFillBackground(false);
    auto *faceBox = new kit::Box(face, {AT::accentSoft, QColor(Qt::transparent), 6, 0});
    faceBox->setObjectName(QStringLiteral("couponFace"));
    lay->addWidget(faceBox);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = kit::text(coupon ? shop::couponNameOf(*coupon) : title, 12, 500, AT::text);
    name->setObjectName(QStringLiteral("couponTitle"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    if (coupon) {
        // The time is read once, so the amber colour and the wording of the line are judged at the
        // same moment, even when a coupon is just expiring.
        const qint64 now = nowMs();
        const bool off = !shop::couponOffReason(*coupon, now).isEmpty();
        auto *sub = kit::text(shop::couponPickSub(*coupon, now), 11, 400, off ? AT::amber : AT::textFaint);
        sub->setObjectName(QStringLiteral("couponSub"));
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(sub);
    }
    lay->addLayout(texts, 1);
    if (trailing)
        lay->addWidget(trailing);
    // The effect sits on the row itself, so the trailing widget fades along with the face and the
    // texts. The property is set only on a dimmed row and is simply absent on others.
    if (dim) {
        auto *fx = new QGraphicsOpacityEffect(row);
        fx->setOpacity(0.55);
        row->setGraphicsEffect(fx);
        row->setProperty("dimmed", true);
    }
    return row;
}

// The kind is taken by value because the coroutine outlives the caller's expression while the
// dialog is open. An empty result covers both a closed picker and a choice without a readable id,
// so callers should treat it as no change.
QCoro::Task<std::optional<qint64>> pickGoodsTarget(QWidget *context, QString kind, std::optional<qint64> current)
{
    const QString key = queryKeyOf(kind);
    LinkPickerSetup setup;
    setup.allowed = QStringList{kind};
    if (current) {
        setup.currentType = kind;
        // The current target is given both as a link and as a query. For goods_brand and id 12
        // that is "?brand_id=12" and a query object with brand_id 12.
        setup.currentLink = QStringLiteral("?") + key + u'=' + QString::number(*current);
        setup.currentQuery = QJsonObject{{key, *current}};
    }
    QCoro::Task<std::optional<LinkResult>> picking = pickLink(context, setup);
    const std::optional<LinkResult> picked = co_await std::move(picking);
    if (!picked)
        co_return std::nullopt;
    // The choice is put back into the shape of a link object so that readGoodsLink can take the id
    // from it; the query is added only when the picker gave one.
    QJsonObject link{{QStringLiteral("linkType"), picked->linkType}, {QStringLiteral("link"), picked->link}};
    if (picked->query)
        link.insert(QStringLiteral("query"), *picked->query);
    const std::optional<GoodsLinkRef> ref = readGoodsLink(link);
    if (!ref || !ref->id)
        co_return std::nullopt;
    const qint64 id = *ref->id;
    co_return id;
}

// ---- the catalogue panels ----

CatalogPanel::CatalogPanel(Watch watch, QWidget *parent) : PanelRows(parent), m_watch(watch) {}

// A refresh missed while hidden is made up for first, on any show. What follows the subscribed
// test runs on the first show only, because a second connect would make each catalogue change
// refresh the panel twice.
void CatalogPanel::showEvent(QShowEvent *e)
{
    PanelRows::showEvent(e);
    if (m_stale) {
        m_stale = false;
        refresh();
    }
    if (m_subscribed)
        return;
    m_subscribed = true;
    // A hidden panel only notes that it is out of date. Several changes while it is hidden thus
    // cost a single refresh when it is next shown.
    const auto onChange = [this] {
        if (isVisible())
            refresh();
        else
            m_stale = true;
    };
    const bool goods = m_watch == Watch::goods;
    if (goods)
        connect(&GoodsCatalog::instance(), &GoodsCatalog::changed, this, onChange);
    else
        connect(&CouponCatalog::instance(), &CouponCatalog::changed, this, onChange);
    ensureAfterFirstFrame(this, goods);
}

// For a change made in the panel itself: the rows are redrawn before the outside callback hears of
// it, so the callback finds the panel already up to date. The callback may be unset.
void CatalogPanel::bump()
{
    refresh();
    if (m_onChange)
        m_onChange();
}

// ---- the multiple choice ----

namespace {

// The coupon dialog's quiet states: a centred 12-px line (its line height `lines` times the font's).
QWidget *couponNote(const QString &text, const QString &objectName, const QColor &colour, qreal lines)
{
    auto *label = kit::text({}, 12, 400, colour);
    label->setTextFormat(Qt::RichText);
    // The text is escaped because the label reads rich text, where a "<" in an error message would
    // otherwise be taken as markup. A lines value of 1.6 becomes a line height of 160%.
    label->setText(QStringLiteral("<p style=\"margin:0; line-height:%1%;\">").arg(qRound(lines * 100)) + text.toHtmlEscaped()
                   + QStringLiteral("</p>"));
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QWidget *couponSpinner()
{
    auto *w = new QWidget;
    auto *lay = new QVBoxLayout(w);
    lay->addStretch(1);
    lay->addWidget(new Spinner(22, 2, AT::accent), 0, Qt::AlignCenter);
    lay->addStretch(1);
    w->setObjectName(QStringLiteral("linkLoading"));
    return w;
}

} // namespace

// The picker never closes itself. The close and cancel buttons call done without a value and the
// confirm button calls it with the list; shutting the dialog is up to the callback. The picked ids
// given here are the starting choice, and their order is kept.
MultiPicker::MultiPicker(Kind kind, QList<qint64> picked, int max, std::function<void(std::optional<QList<qint64>>)> done,
                         QWidget *parent)
    : QWidget(parent), m_kind(kind), m_picked(std::move(picked)), m_max(max), m_done(std::move(done))
{
    setObjectName(kind == Kind::goods ? QStringLiteral("goodsMultiPicker") : QStringLiteral("couponsMultiPicker"));
    const bool goods = kind == Kind::goods;
    setFixedSize(goods ? 560 : 520, goods ? 560 : 520);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 16, 20, 16);
    lay->setSpacing(12);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(kit::text(goods ? QStringLiteral("挑商品") : QStringLiteral("挑券"), 15, 600, AT::text));
    // countText reads the kind, the picked ids and the maximum, which the initialiser list has
    // already set at this point.
    m_count = kit::text(countText(), 11, 400, AT::textDim);
    m_count->setObjectName(QStringLiteral("pickedCount"));
    titles->addWidget(m_count);
    head->addLayout(titles, 1);
    auto *close = new Clickable(Glyphs::label(Glyph::close, 16, AT::textDim), [this] { m_done(std::nullopt); });
    close->setObjectName(QStringLiteral("pickerClose"));
    head->addWidget(close, 0, Qt::AlignTop);
    lay->addLayout(head);

    // Only goods can be searched. For coupons there is no field, and applyFilter then works with
    // an empty search text.
    if (goods) {
        auto *controller = new TextController(QString(), this);
        auto *field = new LabeledText(QString(), controller, {.hint = QStringLiteral("搜商品名")});
        field->setObjectName(QStringLiteral("goodsSearch"));
        m_search = field->lineEdit();
        connect(controller, &TextController::textChanged, this, [this] { applyFilter(); });
        lay->addWidget(field);
    }
    // The holder stays in the layout for the life of the picker; rebuild only swaps what is inside
    // it, so the head, the search field and its text survive a catalogue change.
    m_body = kit::holder();
    lay->addWidget(m_body, 1);

    lay->addWidget(kit::rule(AT::whiteA08));
    auto *foot = new QHBoxLayout;
    if (!goods) {
        auto *hint = kit::text(QStringLiteral("优惠券在手机 App 或网页后台的「优惠券」里新建、停发。"), 11, 400, AT::textFaint);
        hint->setWordWrap(true);
        foot->addWidget(hint, 1);
    } else {
        foot->addStretch(1);
    }
    auto *cancel = new Clickable(ghostButton(QStringLiteral("取消")), [this] { m_done(std::nullopt); });
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    foot->addWidget(cancel);
    // Confirming hands over a copy of the picks. With nothing picked that is an empty list, which
    // is a real answer and not the same as cancelling.
    auto *confirm = new Clickable(primaryButton(QStringLiteral("就这些"), true, false, Glyph::check),
                                  [this] { m_done(QList<qint64>(m_picked)); });
    confirm->setObjectName(QStringLiteral("pickerConfirm"));
    foot->addWidget(confirm);
    lay->addLayout(foot);
    // Comes last because it fills the holder and reads the search field, both made above.
    rebuild();
}

QString MultiPicker::countText() const
{
    return QStringLiteral("已挑 ") + QString::number(m_picked.size()) + QStringLiteral(" / ") + QString::number(m_max)
        + (m_kind == Kind::goods ? QStringLiteral(" 件,按点的先后排") : QStringLiteral(" 张,按点的先后排"));
}

// The first show connects the catalogue of this kind and asks for a load; later shows add nothing.
// Unlike the panel base, the picker rebuilds on a change even while hidden, so it needs no stale
// mark.
void MultiPicker::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_subscribed)
        return;
    m_subscribed = true;
    const bool goods = m_kind == Kind::goods;
    if (goods)
        connect(&GoodsCatalog::instance(), &GoodsCatalog::changed, this, [this] { rebuild(); });
    else
        connect(&CouponCatalog::instance(), &CouponCatalog::changed, this, [this] { rebuild(); });
    ensureAfterFirstFrame(this, goods);
}

void MultiPicker::rebuild()
{
    // Both pointers belong to the content about to be replaced. Clearing them first lets
    // applyFilter return early and toggle skip the marks while a spinner or a note stands in the
    // body.
    m_model = nullptr;
    m_empty = nullptr;
    const bool goods = m_kind == Kind::goods;
    const bool loaded = goods ? goodsLoaded() : bool(CouponCatalog::instance().coupons());
    if (!loaded) {
        // An error is shown only when no load is running, so a new attempt replaces it with the
        // spinner. Before the first load has started there is neither, and the spinner shows as
        // well.
        const bool loading = goods ? GoodsCatalog::instance().loading() : CouponCatalog::instance().loading();
        const QString error = goods ? GoodsCatalog::instance().error() : CouponCatalog::instance().error();
        if (goods)
            kit::setContent(m_body, !loading && !error.isEmpty() ? pickerCentred(error, QStringLiteral("pickerError"))
                                                                 : pickerSpinner());
        else
            kit::setContent(m_body, !loading && !error.isEmpty() ? couponNote(error, QStringLiteral("pickerError"), AT::textDim, 1)
                                                                 : couponSpinner());
        return;
    }
    QList<LinkRow> rows;
    if (goods) {
        // Sorted as a copy, so the catalogue keeps its order. The stable sort puts goods on sale
        // first and leaves the order within each group: A off, B on, C off, D on becomes B, D, A,
        // C.
        QList<QJsonObject> all = *GoodsCatalog::instance().goods();
        std::stable_sort(all.begin(), all.end(),
                         [](const QJsonObject &a, const QJsonObject &b) { return goodsOnSale(a) && !goodsOnSale(b); });
        rows.reserve(all.size());
        for (const QJsonObject &g : std::as_const(all)) {
            LinkRow r;
            r.multi = true;
            r.key = toGoodsId(g.value(u"id")).value_or(0);
            r.title = json::textOrEmpty(g.value(u"name"));
            r.searchText = r.title;
            // An off-sale goods keeps its texts at full strength; only its thumbnail fades.
            const bool offSale = !goodsOnSale(g);
            r.thumbFaded = offSale;
            // The parts are joined only if present: a goods without a readable price shows just
            // the off-sale mark or nothing, with no stray separator.
            QStringList second;
            if (const std::optional<double> price = toNumberOrNull(g.value(u"price")))
                second << QStringLiteral("¥") + fmtGoodsPrice(*price);
            if (offSale)
                second << QStringLiteral("已下架");
            r.subtitle = second.join(QStringLiteral(" · "));
            r.leading = true;
            r.leadRadius = 6;
            r.thumb = goodsThumbOf(g);
            r.glyph = Glyphs::text(char32_t(0xe8cc));
            rows << r;
        }
    } else {
        const CouponCatalog &catalog = CouponCatalog::instance();
        const QList<QJsonObject> active = catalog.active();
        QList<QJsonObject> candidates;
        // Picked coupons that are no longer active are listed ahead of the active ones, so they
        // can still be seen and unpicked. With 5 and 8 picked and 8 and 9 active, the rows are 5,
        // 8, 9. An id the catalogue does not know gets no row but stays among the picks.
        for (qint64 id : std::as_const(m_picked)) {
            const bool isActive = std::any_of(active.cbegin(), active.cend(), [id](const QJsonObject &c) {
                return toGoodsId(c.value(u"id")).value_or(0) == id;
            });
            if (!isActive)
                if (const std::optional<QJsonObject> held = catalog.byId(id))
                    candidates << *held;
        }
        candidates << active;
        const qint64 now = nowMs();
        for (const QJsonObject &c : std::as_const(candidates)) {
            LinkRow r;
            r.multi = true;
            r.key = toGoodsId(c.value(u"id")).value_or(0);
            r.face = couponFace(readCoupon(c));
            r.faceWidth = 52; // the coupon row's face box, as in the panel
            r.leadRadius = 6;
            r.title = shop::couponNameOf(c);
            r.subtitle = shop::couponPickSub(c, now);
            r.subAmber = !shop::couponOffReason(c, now).isEmpty();
            rows << r;
        }
    }
    // Only coupons stop here with a note. An empty goods list goes on to the normal list, where
    // applyFilter shows its own empty text.
    const bool none = rows.isEmpty();
    if (none && !goods) {
        kit::setContent(m_body, couponNote(QStringLiteral("还没有进行中的券。优惠券在手机 App 或网页后台的「优惠券」里新建、停发。"),
                                           QStringLiteral("pickerEmpty"), AT::textFaint, 1.6));
        return;
    }
    m_model = new LinkRowsModel(std::move(rows));
    m_model->setPicked(m_picked);
    QPointer<LinkRowsModel> model(m_model);
    auto *list = linkRowList(m_model, [](const LinkResult &) {});
    list->setObjectName(QStringLiteral("multiRows"));
    // The row number refers to the filtered rows, so the key is looked up in the model at the
    // moment of the click. The guarded pointer and the range test cover a click arriving after
    // this model is gone or has shrunk.
    connect(list, &QListView::clicked, this, [this, model](const QModelIndex &index) {
        if (model && index.isValid() && index.row() < model->rowCount())
            toggle(model->rowAt(index.row()).key);
    });
    auto *stack = new QWidget;
    auto *lay = new QVBoxLayout(stack);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(list, 1);
    // The cast holds only as long as pickerCentred returns a QLabel; applyFilter sets the text
    // through this pointer.
    m_empty = static_cast<QLabel *>(pickerCentred(QString(), QStringLiteral("pickerEmpty")));
    lay->addWidget(m_empty, 0, Qt::AlignTop);
    kit::setContent(m_body, stack);
    // Applies the text already in the search field to the new rows, so a catalogue change in
    // mid-search does not bring back the full list.
    applyFilter();
}

void MultiPicker::applyFilter()
{
    if (!m_model || !m_empty)
        return;
    const QString needle = m_search ? text::trim(m_search->text()) : QString();
    m_model->filter(needle);
    // The picks are handed over again after filtering, so the rows now visible carry their marks.
    // Picks that the search hides stay in m_picked and are still confirmed.
    m_model->setPicked(m_picked);
    const bool empty = m_model->rowCount() == 0;
    // The list and the empty label share one column, so exactly one of them is shown at a time.
    if (auto *list = m_body->findChild<QListView *>())
        list->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(needle.isEmpty() ? QStringLiteral("还没有商品。")
                                      : QString(QStringLiteral("没有名字里带「") + needle + QStringLiteral("」的商品。")));
}

// A second tap removes an id, and picking it again puts it at the end: from 4, 7, 9, tapping 7
// twice gives 4, 9, 7. At the maximum a further pick only raises a toast. A starting list already
// over the maximum is not cut, but it can only get shorter until it is below it.
void MultiPicker::toggle(qint64 id)
{
    if (const qsizetype at = m_picked.indexOf(id); at >= 0) {
        m_picked.removeAt(at);
    } else if (m_picked.size() >= m_max) {
        toast(this, QStringLiteral("最多挑 ") + QString::number(m_max)
                        + (m_kind == Kind::goods ? QStringLiteral(" 件") : QStringLiteral(" 张")));
        return;
    } else {
        m_picked << id;
    }
    m_count->setText(countText());
    if (m_model)
        m_model->setPicked(m_picked);
}

namespace {

QCoro::Task<std::optional<QList<qint64>>> pickMulti(QWidget *context, MultiPicker::Kind kind, QList<qint64> ids, int max)
{
    // The builder and the done callback capture what they need by value or through a guarded
    // pointer, because both run after the expression that made them has finished. A route that is
    // already gone makes the callback do nothing.
    DialogBuilder builder = [kind, ids, max](DialogRoute *route) -> QWidget * {
        QPointer<DialogRoute> r(route);
        auto *picker = new MultiPicker(kind, ids, max, [r](std::optional<QList<qint64>> result) {
            if (!r)
                return;
            if (!result) {
                r->pop();
                return;
            }
            QVariantList out;
            for (qint64 id : *result)
                out << id;
            // Even an empty list is wrapped in a valid variant. That is what separates confirming
            // nothing from the plain pop of a cancel, which the test after the wait reads as no
            // value.
            r->pop(QVariant(out));
        });
        return escDismissible(picker);
    };
    QCoro::Task<QVariant> showing = showDesktopDialog(context, std::move(builder));
    const QVariant v = co_await std::move(showing);
    if (!v.isValid())
        co_return std::nullopt;
    QList<qint64> out;
    for (const QVariant &id : v.toList())
        out << id.toLongLong();
    co_return out;
}

} // namespace

QCoro::Task<std::optional<QList<qint64>>> pickGoodsMulti(QWidget *context, QList<qint64> ids)
{
    return pickMulti(context, MultiPicker::Kind::goods, std::move(ids), kGoodsPickMax);
}

QCoro::Task<std::optional<QList<qint64>>> pickCouponsMulti(QWidget *context, QList<qint64> ids)
{
    return pickMulti(context, MultiPicker::Kind::coupons, std::move(ids), kCouponPickMax);
}

} // namespace storefront
