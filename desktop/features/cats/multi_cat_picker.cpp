/*
 * Lets the user tick several cats in a searchable feed and hands back their maps in the order they
 * were ticked. The feed does the listing; the picker gives it a fresh set of settings, with
 * callbacks for look, page and activation, whenever the query or the suggestions change. The
 * selection lives in an order list and a map keyed by id, which have to change together. Ticking a
 * row goes through toggle and redraw, while confirm emits the selection and closes the dialog with
 * it as a JSON array.
 */
#include "desktop/features/cats/multi_cat_picker.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/app/backend/backend.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/breeding_age.h"

#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A map with at most one key: a cat known only by its id.
bool isStub(const QJsonObject &m)
{
    // An empty map counts as a stub too, and so does a map whose single key is not the id.
    return m.size() <= 1;
}

// Cuts a fraction toward zero, so 3.7 gives 3 and -3.7 gives -3. Strings, null, missing values and
// non-finite numbers give 0.
qint64 truncatedOr0(const QJsonValue &v)
{
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return qint64(std::trunc(v.toDouble()));
    return 0;
}

} // namespace

QCoro::Task<std::optional<QList<QJsonObject>>> pickCatsMulti(QWidget *context, QString title,
                                                             MultiCatPickerOptions options)
{
    DialogBuilder builder = [title, options](DialogRoute *) -> QWidget * {
        return escDismissible(new MultiCatPicker(title, options));
    };
    auto showing = showDesktopDialog(context, std::move(builder));
    const QVariant result = co_await std::move(showing);
    // Only confirm pops an array, so a dialog closed another way ends here. An empty array is
    // still a valid result and comes back as an empty list, which callers can tell apart from
    // nothing.
    if (!result.isValid() || !result.canConvert<QJsonArray>())
        co_return std::nullopt;
    QList<QJsonObject> out;
    for (const QJsonValue &v : result.value<QJsonArray>())
        out.append(v.toObject());
    co_return out;
}

MultiCatPicker::MultiCatPicker(QString title, MultiCatPickerOptions options, QWidget *parent)
    : QWidget(parent), m_o(std::move(options))
{
    setObjectName(QStringLiteral("multiCatPicker"));
    setFixedSize(440, 560);
    // The order list takes an id only on its first appearance, so a repeated id neither shows up
    // twice in the selection nor raises the count.
    for (qint64 id : std::as_const(m_o.preselectedIds)) {
        if (!m_selMaps.contains(id))
            m_selOrder.append(id);
        m_selMaps.insert(id, QJsonObject{{QStringLiteral("id"), id}});
    }
    // Full maps come second so that they replace stubs without moving them. With ids 5 and 7 and
    // the maps of 7 and 9, the order becomes 5, 7, 9, and 7 holds its full map.
    for (const QJsonObject &cat : std::as_const(m_o.preselected)) {
        const qint64 id = CatFeed::idOf(cat);
        if (!m_selMaps.contains(id))
            m_selOrder.append(id);
        m_selMaps.insert(id, cat);
    }

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_count = kit::text(QString(), 12, 400, AT::textDim);
    m_count->setObjectName(QStringLiteral("selectedCount"));
    col->addWidget(pickerHeader(title, m_count));
    m_search = new CatSearchField([this](const QString &q) { setQuery(q); });
    col->addWidget(m_search);
    m_feed = new CatFeed(feedSettings());
    col->addWidget(m_feed, 1);

    m_confirmLabel = kit::text(QString(), 15, 600, Qt::white);
    m_confirmLabel->setAlignment(Qt::AlignCenter);
    auto *box = new kit::Box(m_confirmLabel, {AT::accent, QColor(), 10, 0}, QMargins(0, 12, 0, 12));
    auto *confirm = new Clickable(box, [this] { this->confirm(); });
    confirm->setObjectName(QStringLiteral("confirmSelection"));
    m_confirm = confirm;
    auto *wrap = new QWidget;
    auto *wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(16, 8, 16, 16);
    wl->addWidget(confirm);
    col->addWidget(wrap);
    // The count and the button label were created empty; this gives them their first text. It
    // needs both labels and the feed to exist.
    redraw();
    if (m_o.ledgerHints)
        async::detach(loadLedger());
}

void MultiCatPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(shape, AT::panel);
}

// Goes by the order list, because the hash keeps no order of its own.
QList<QJsonObject> MultiCatPicker::selection() const
{
    QList<QJsonObject> out;
    out.reserve(m_selOrder.size());
    for (qint64 id : m_selOrder)
        out.append(m_selMaps.value(id));
    return out;
}

void MultiCatPicker::setQuery(const QString &query)
{
    // An unchanged query returns early, so the feed is not given new settings for nothing.
    if (query == m_query)
        return;
    m_query = query;
    // The whole settings are rebuilt, since the suggestions and the breeders' ordering both depend
    // on whether the query is empty.
    m_feed->setSettings(feedSettings());
}

void MultiCatPicker::toggle(const QJsonObject &cat)
{
    const qint64 id = CatFeed::idOf(cat);
    // remove reports whether the id was held, so one call both tests and drops it. The order list
    // has to follow in either branch, or the count and selection() would disagree with the ticks.
    if (m_selMaps.remove(id)) {
        m_selOrder.removeOne(id);
    } else {
        m_selOrder.append(id);
        m_selMaps.insert(id, cat);
    }
    redraw();
}

// Replaces maps in place and leaves the order list alone. Cats that are not selected are ignored,
// and a map that is already full stays as it is, even when a newer one arrives.
void MultiCatPicker::hydrate(const QList<QJsonObject> &cats)
{
    bool changed = false;
    for (const QJsonObject &cat : cats) {
        const qint64 id = CatFeed::idOf(cat);
        const auto it = m_selMaps.find(id);
        if (it != m_selMaps.end() && isStub(*it)) {
            *it = cat;
            changed = true;
        }
    }
    if (changed)
        redraw();
}

void MultiCatPicker::confirm()
{
    // The selection is copied once, so the signal and the dialog's result carry the same cats even
    // if a listener changes the selection.
    const QList<QJsonObject> cats = selection();
    Q_EMIT confirmed(cats);
    QJsonArray array;
    for (const QJsonObject &c : cats)
        array.append(c);
    // Outside a dialog there is no route to pop, and the signal is then the only result.
    if (DialogRoute *route = DialogRoute::of(this))
        route->pop(QVariant::fromValue(array));
}

void MultiCatPicker::redraw()
{
    const QString n = QString::number(m_selOrder.size());
    m_count->setText(QStringLiteral("已选 ") + n);
    m_confirmLabel->setText(QStringLiteral("确定(") + n + QStringLiteral(")"));
    m_feed->refresh();
}

// Adds the week's views only to a cat without content that has some: "零内容" with pv_7d 42 gives
// "7日42看·零内容". With 0 views, or with another gap, the gap's own text is returned.
QString MultiCatPicker::gapText(const QJsonObject &ledger)
{
    const QString gap = json::textOrEmpty(ledger.value(QStringLiteral("gap")));
    const qint64 views = truncatedOr0(ledger.value(QStringLiteral("pv_7d")));
    if (gap == QStringLiteral("零内容") && views > 0)
        return QStringLiteral("7日") + QString::number(views) + QStringLiteral("看·零内容");
    return gap;
}

QList<QJsonObject> MultiCatPicker::suggestionsOf(const QJsonObject &answer)
{
    QList<QJsonObject> out;
    for (const QJsonValue &item : answer.value(QStringLiteral("list")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        const QJsonValue ledger = o.value(QStringLiteral("ledger"));
        // A ledger without a gap (missing, or null) suggests nothing.
        if (!ledger.isObject() || json::isAbsent(ledger.toObject().value(QStringLiteral("gap"))))
            continue;
        const QJsonValue id = o.value(QStringLiteral("cat_id"));
        if (json::isAbsent(id))
            continue;
        // Entries without a gap were skipped before this test, so a bad id on one of them does no
        // harm. On an entry that has a gap, the exception discards the entire answer, and
        // loadLedger then shows no suggestions.
        if (!id.isDouble())
            throw PlainException(QStringLiteral("cat_id is not a number"));
        // Renames the ledger's fields to the keys used for cats here: cat_id becomes id and cover
        // becomes thumb. `_ledger` travels along so that the row can show its badge. Even if the
        // other fields are missing, id and `_ledger` make two keys, so the map is not a stub and
        // can fill one.
        QJsonObject s{{QStringLiteral("id"), truncatedOr0(id)},
                      {QStringLiteral("name"), o.value(QStringLiteral("name"))},
                      {QStringLiteral("variety"), o.value(QStringLiteral("variety"))},
                      {QStringLiteral("thumb"), o.value(QStringLiteral("cover"))},
                      {QStringLiteral("category"), o.value(QStringLiteral("category"))},
                      {QStringLiteral("_ledger"), ledger}};
        out.append(s);
    }
    return out;
}

QCoro::Task<> MultiCatPicker::loadLedger()
{
    // The dialog can be closed while the request runs. The coroutine holds only this guarded
    // pointer and touches no member after the wait until it has been checked.
    QPointer<MultiCatPicker> self = this;
    std::optional<QList<QJsonObject>> built;
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/content/cat-ledger"));
        const QJsonObject answer = co_await std::move(fetching);
        // The parsing stays inside the try because it can throw as well; a malformed answer then
        // ends like a failed request.
        built = suggestionsOf(answer);
    } catch (...) {
        built = std::nullopt;
    }
    if (!self)
        co_return;
    // Has to be stored before feedSettings runs, which reads it to build the leading rows.
    m_suggestions = built;
    m_feed->setSettings(feedSettings());
    if (m_suggestions)
        hydrate(*m_suggestions);
}

CatFeedSettings MultiCatPicker::feedSettings() const
{
    CatFeedSettings s;
    s.sex = m_o.sex;
    s.query = m_query;
    // The callbacks call toggle and hydrate, which are not const, hence the cast. They are handed
    // to the feed, so each checks the guarded pointer before using the picker.
    QPointer<MultiCatPicker> self = const_cast<MultiCatPicker *>(this);
    s.look = [self](const QJsonObject &cat) {
        CatRowLook look;
        if (!self)
            return look;
        look.checked = self->isSelected(CatFeed::idOf(cat));
        const QJsonValue ledger = cat.value(QStringLiteral("_ledger"));
        if (ledger.isObject() && !json::isAbsent(ledger.toObject().value(QStringLiteral("gap"))))
            look.gap = gapText(ledger.toObject());
        return look;
    };
    s.onPage = [self](const QList<QJsonObject> &page) {
        if (self)
            self->hydrate(page);
    };
    // Suggestions lead the list only while nothing is searched: a gold heading, the suggested
    // cats, then a second heading that separates them from the full list.
    if (m_query.isEmpty() && m_suggestions && !m_suggestions->isEmpty()) {
        CatFeedEntry head;
        head.kind = CatFeedEntry::Kind::section;
        head.text = QStringLiteral("猜你想拍 · 被看得多还没内容");
        head.gold = true;
        s.leading.append(head);
        for (const QJsonObject &cat : std::as_const(*m_suggestions))
            s.leading.append(CatFeedEntry::ofCat(cat));
        CatFeedEntry all;
        all.kind = CatFeedEntry::Kind::section;
        all.text = QStringLiteral("全部宠物");
        s.leading.append(all);
    }
    // Headings are entries of the same list, so anything that is not a cat is ignored here.
    s.onActivate = [self](const CatFeedEntry &e) {
        if (self && e.kind == CatFeedEntry::Kind::cat)
            self->toggle(e.cat);
    };
    // The whole list is asked for because the split below can only order the cats it is given;
    // page by page, a breedable cat from a later page would land below earlier ones that are not.
    if (m_o.breeders && m_query.isEmpty()) {
        s.loadAll = true;
        s.arrange = [](const QList<QJsonObject> &items) {
            const QDate today = CalendarDate::beijingToday();
            // Both groups keep the order in which they came. If only B and D of A, B, C, D may be
            // bred, the result is B, D, A, C.
            QList<CatFeedEntry> first, after;
            for (const QJsonObject &cat : items)
                (breeding_age::breedable(cat, today) ? first : after).append(CatFeedEntry::ofCat(cat));
            return first + after;
        };
    }
    return s;
}
