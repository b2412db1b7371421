/*
 * Loads the active tab bar and its page lists, and writes edits back to the service one after
 * another through a queue. Reads go through shared helpers that choose between the tab bar
 * document and a set's own fields, so loading, the conflict check and the removal of a page from
 * the bars agree on which list counts. An edit is shown at once, then written; when the write
 * fails, the state returns to the last known server copy and saves queued behind it are dropped.
 * `set` is filled when exactly one set is active, and `save` refuses to run without it. Coroutine
 * members hold a shared pointer to the state across their waits, so it must be owned by a
 * `std::shared_ptr`.
 */
#include "desktop/features/storefront/settings/nav_state.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/storefront/tabbar_requests.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_save.h"
#include "shared/core/config/hosts.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/path_segment.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "shared/domain/storefront/settings/tabbar.h"

using namespace storefront;

namespace {

const QString kNavDefaultName = QStringLiteral("底部导航");

// Ids and names may arrive as text or as a number: " 12 " and 12 both give "12". Other kinds of
// value give an empty string.
QString navText(const ojson::Value &v)
{
    if (v.isString())
        return v.toString().trimmed();
    return v.isNumber() ? QString::fromUtf8(ojson::write(v)) : QString();
}

// A "tabbars" that is a non-empty list, else the set's own list.
ojson::Value navRawTabs(const ojson::Map &doc, const std::optional<ojson::Map> &set)
{
    const ojson::Value fromDoc = doc.value(QStringLiteral("tabbars"));
    if (fromDoc.isList() && !fromDoc.toList().isEmpty())
        return fromDoc;
    return set ? set->value(QStringLiteral("tabbar")) : ojson::Value();
}

ojson::Map navMapCopy(const ojson::Value &v)
{
    return ojson::deepCopy(v).toMap();
}

ojson::List navListCopy(const ojson::List &l)
{
    return ojson::deepCopy(l).toList();
}

QString navSetName(const ojson::Map &set)
{
    const QString name = navText(set.value(QStringLiteral("name")));
    return name.isEmpty() ? kNavDefaultName : name;
}

// The colours a bar is shown and written with: the document's (a single active set's) or the
// set's own, else the defaults.
ojson::Map navColorOf(const ojson::Map &doc, const ojson::Map &set, bool fromDoc)
{
    // A "color" key in the document wins by being present, even if its value is empty or not a
    // map; the result is then the defaults, not the set's colours.
    const ojson::Value source = fromDoc && doc.contains(QStringLiteral("color")) ? doc.value(QStringLiteral("color"))
                                                                                 : set.value(QStringLiteral("color"));
    return source.isMap() && !source.toMap().isEmpty() ? navMapCopy(source) : navMapCopy(defaultTabbarColor());
}

// The whole bar of a set written through its update.
QCoro::Task<> putTabbar(ojson::Map set, ojson::List tabs, ojson::Map color)
{
    // Tabs and colours go as JSON text inside string fields, not as nested JSON. Name, tabs and
    // colours are sent together, so a caller changing the tabs must still pass the colours to
    // keep.
    ojson::Map body;
    body.insert(QStringLiteral("name"), navSetName(set));
    body.insert(QStringLiteral("tabbars"), QString::fromUtf8(ojson::write(tabs)));
    body.insert(QStringLiteral("color"), QString::fromUtf8(ojson::write(color)));
    const QString path =
        QStringLiteral("/api/admin/tabbar/update/") + net::pathSegment(navText(set.value(QStringLiteral("id"))));
    const QByteArray text = ojson::write(body);
    QCoro::Task<QJsonObject> putting = Backend::putJsonText(path, text);
    co_await std::move(putting);
}

// Each active set with the tab list buyers get from it: a single set's is the document's (as the
// editor reads it), each of several its own.
struct ActiveBar {
    ojson::Map set;
    ojson::Value raw;
    ojson::Map color;
};

QCoro::Task<QList<ActiveBar>> activeBars()
{
    QCoro::Task<QList<ojson::Map>> listing = fetchActiveTabbarSets();
    const QList<ojson::Map> sets = co_await std::move(listing);
    QList<ActiveBar> out;
    if (sets.isEmpty())
        co_return out;
    ojson::Map doc;
    // The document is fetched for a single active set alone; with two or more, each bar is built
    // from its own set and `doc` stays empty.
    if (sets.size() == 1) {
        QCoro::Task<ojson::Map> reading = fetchTabbarDoc();
        doc = co_await std::move(reading);
    }
    for (const ojson::Map &set : sets) {
        ActiveBar bar{set, {}, navColorOf(doc, set, sets.size() == 1)};
        bar.raw = sets.size() == 1 ? navRawTabs(doc, set) : set.value(QStringLiteral("tabbar"));
        // The list may itself be stored as JSON text. Text that can't be parsed becomes an empty
        // value instead of failing the whole read.
        if (bar.raw.isString())
            bar.raw = ojson::read(bar.raw.toString().toUtf8()).value_or(ojson::Value());
        out.append(bar);
    }
    co_return out;
}

QString navCdnOrigin()
{
    // Leaves the scheme, host and any port, with no trailing slash, as the base handed to the
    // default tab items.
    const QUrl host = Hosts::cdnHost();
    return host.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
}

} // namespace

QCoro::Task<QStringList> tabsLeadingToPage(QString pageId)
{
    QCoro::Task<QList<ActiveBar>> reading = activeBars();
    const QList<ActiveBar> bars = co_await std::move(reading);
    QStringList names;
    for (const ActiveBar &bar : bars)
        names << tabsWithoutPage(bar.raw, pageId).taken;
    co_return names;
}

// Reads the bars afresh and writes one set at a time, leaving alone those with no tab for the
// page. A failed write ends the loop with its exception, and sets written before it stay changed.
// Other views are told about a set after its write has succeeded.
QCoro::Task<PageUnlinked> unlinkPageFromTabbars(QString pageId)
{
    QCoro::Task<QList<ActiveBar>> reading = activeBars();
    const QList<ActiveBar> bars = co_await std::move(reading);
    PageUnlinked out;
    for (const ActiveBar &bar : bars) {
        const TabsWithoutPage without = tabsWithoutPage(bar.raw, pageId);
        if (without.taken.isEmpty())
            continue;
        QCoro::Task<> writing = putTabbar(bar.set, without.tabs, bar.color);
        co_await std::move(writing);
        out.taken << without.taken;
        out.toHome = out.toHome || without.toHome;
        RecordChanges::instance().tell(RecordChanges::tabbar, navText(bar.set.value(QStringLiteral("id"))));
    }
    co_return out;
}

QCoro::Task<NavBundle> loadNavBundle()
{
    // QCoro tasks start when created, so the four requests run side by side and the later awaits
    // just collect the answers.
    QCoro::Task<QList<ojson::Map>> sets = fetchActiveTabbarSets();
    // A failed document read becomes an empty map, so the page still opens with the set's own tabs
    // and colours. A failure to list the active sets is not caught here and reaches the caller.
    QCoro::Task<ojson::Map> doc = [](QCoro::Task<ojson::Map> t) -> QCoro::Task<ojson::Map> {
        try {
            co_return co_await std::move(t);
        } catch (...) {
            co_return ojson::Map();
        }
    }(fetchTabbarDoc());
    QCoro::Task<QList<QJsonObject>> pages = safeList(QStringLiteral("/api/admin/weixin/mini/pages"));
    QCoro::Task<QList<QJsonObject>> decorated = safeList(QStringLiteral("/api/admin/shops"));
    NavBundle b;
    b.doc = co_await std::move(doc);
    const QList<QJsonObject> pageRows = co_await std::move(pages);
    b.decorated = co_await std::move(decorated);
    b.activeSets = co_await std::move(sets);
    for (const QJsonObject &p : pageRows) {
        const QString page = strOf(p.value(QStringLiteral("page")));
        if (page.isEmpty())
            continue;
        const QString name = strOf(p.value(QStringLiteral("name")));
        // Paths get one leading slash whether or not the service sent it: "pages/a/index" and
        // "/pages/a/index" both become "/pages/a/index". A page without a name is labelled with
        // its path as received.
        b.pages << qMakePair(QStringLiteral("/") + (page.startsWith(u'/') ? page.mid(1) : page), name.isEmpty() ? page : name);
    }
    co_return b;
}

NavState::NavState(const NavBundle &bundle, QWidget *ctx) : context(ctx)
{
    saver = new PtSaver(ctx);
    // With none or several active sets there is no single bar to edit, so `set` stays empty.
    if (bundle.activeSets.size() == 1)
        set = bundle.activeSets.first();
    const ojson::Value raw = navRawTabs(bundle.doc, set);
    // The key is taken from the raw list, before normalising, because `write` compares it with the
    // key of the raw list it reads back.
    baseKey = tabsKey(raw);
    tabs = normalisedTabs(raw);
    color = navColorOf(bundle.doc, set.value_or(ojson::Map()), true);
    // Deep copies keep the server side apart from the working side; an edit to `tabs` or `color`
    // must not alter what a failed save restores.
    serverTabs = navListCopy(tabs);
    serverColor = navMapCopy(color);
}

QString NavState::setName() const
{
    return set ? navSetName(*set) : kNavDefaultName;
}

void NavState::notify()
{
    if (context && changed)
        changed();
}

// Needs `set` to be present, which `save` checks first. The bar is read again just before writing,
// so a change made elsewhere is noticed instead of overwritten.
QCoro::Task<> NavState::write(ojson::List newTabs, ojson::Map newColor)
{
    std::shared_ptr<NavState> self = shared_from_this();
    QCoro::Task<ojson::Map> reading = fetchTabbarDoc();
    const ojson::Map doc = co_await std::move(reading);
    // An empty list on the service reads as the load read it: the set's own list.
    const ojson::Value now = navRawTabs(doc, set);
    // On a mismatch the fresh list becomes the new base before the throw. Loaded with key A and
    // finding B, this attempt fails, the revert shows B's tabs, and the next attempt compares B
    // with B and goes through. A value that isn't a list skips the check.
    if (now.isList() && tabsKey(now) != baseKey) {
        baseKey = tabsKey(now);
        serverTabs = normalisedTabs(now);
        const ojson::Value c = doc.value(QStringLiteral("color"));
        if (c.isMap() && !c.toMap().isEmpty())
            serverColor = navMapCopy(c);
        throw PtConflict(QStringLiteral("导航刚在别处改过,已换成最新的,请再改一次"));
    }
    QCoro::Task<> putting = putTabbar(*set, newTabs, newColor);
    co_await std::move(putting);
    baseKey = ojson::write(newTabs);
    serverTabs = navListCopy(newTabs);
    serverColor = navMapCopy(newColor);
}

QCoro::Task<bool> NavState::save(std::optional<ojson::List> argTabs, std::optional<ojson::Map> argColor, bool keepForm)
{
    std::shared_ptr<NavState> self = shared_from_this();
    if (!set)
        co_return false;
    // A missing argument means the current value, so a colour change carries along tab edits still
    // waiting in the queue.
    const ojson::List t = argTabs ? *argTabs : tabs;
    const ojson::Map c = argColor ? *argColor : color;
    if (const std::optional<QString> problem = tabbarProblem(t)) {
        if (context) {
            ToastOptions o;
            o.error = true;
            toast(context, *problem, o);
        }
        // The rejected list never reaches `tabs`; the raised revision and the notification let the
        // view return to the values still held.
        ++formRev;
        notify();
        co_return false;
    }
    // The generation is remembered at queueing time. If two saves are queued at generation 3 and
    // the first fails, the counter becomes 4, and the second finds 3 and ends without writing.
    const int g = generation;
    tabs = t;
    color = c;
    ++queued;
    notify();
    QCoro::Task<bool> run = queue.run([self, g, t, c, keepForm]() { return self->queuedWrite(g, t, c, keepForm); });
    const bool ok = co_await std::move(run);
    --queued;
    co_return ok;
}

QCoro::Task<bool> NavState::queuedWrite(int g, ojson::List t, ojson::Map c, bool keepForm)
{
    std::shared_ptr<NavState> self = shared_from_this();
    // Queued before a revert: it would write a bar the page no longer shows.
    if (generation != g)
        co_return false;
    // The saver can be destroyed while this save waits its turn, hence the guard.
    QPointer<PtSaver> saverGuard(saver);
    if (!saverGuard)
        co_return false;
    QCoro::Task<bool> run = saverGuard->run(context.data(), [self, t, c]() { return self->write(t, c); });
    const bool ok = co_await std::move(run);
    // The revert happens before the queue moves on, so the saves behind it see the new generation.
    if (!ok && context) {
        ++generation;
        tabs = navListCopy(serverTabs);
        color = navMapCopy(serverColor);
        // An `openRow` of -2 survives the revert if the caller asked to keep the form; otherwise
        // it falls back to -1.
        if (!(keepForm && openRow == -2))
            openRow = -1;
        ++formRev;
        notify();
    }
    co_return ok;
}

// Changes a copy, so `tabs` is untouched until `save` accepts the result. An index outside the
// list skips `change`, but the unchanged list still goes through `save`.
QCoro::Task<bool> NavState::editTab(int index, std::function<void(ojson::Map &)> change)
{
    ojson::List copy = navListCopy(tabs);
    if (index >= 0 && index < copy.size()) {
        ojson::Map entry = copy.at(index).toMap();
        change(entry);
        copy[index] = entry;
    }
    return save(copy);
}

QCoro::Task<bool> NavState::setColor(QString key, QColor c)
{
    ojson::Map copy = navMapCopy(color);
    // The existing entry is passed to `colorObj` along with the new colour, and the other keys of
    // the map are kept.
    copy.insert(key, colorObj(copy.value(key), c));
    return save(std::nullopt, copy);
}

QCoro::Task<bool> NavState::keepOnly(ojson::Map one)
{
    std::shared_ptr<NavState> self = shared_from_this();
    QPointer<PtSaver> saverGuard(saver);
    if (!saverGuard)
        co_return false;
    const QString path = QStringLiteral("/api/admin/tabbar/set-active/") + net::pathSegment(navText(one.value(QStringLiteral("id"))));
    QCoro::Task<bool> run = saverGuard->run(context.data(), [path]() -> QCoro::Task<> {
        QCoro::Task<QJsonObject> putting = Backend::put(path, QJsonValue(QJsonObject{{QStringLiteral("is_active"), true}}));
        co_await std::move(putting);
    });
    const bool ok = co_await std::move(run);
    // Reloading replaces editing the state in place, since a different set is now active; it is
    // skipped if the page went away during the request.
    if (ok && context && reload)
        reload();
    co_return ok;
}

QCoro::Task<bool> NavState::startWithDefaults()
{
    std::shared_ptr<NavState> self = shared_from_this();
    QPointer<PtSaver> saverGuard(saver);
    if (!saverGuard)
        co_return false;
    const QString cdn = navCdnOrigin();
    QCoro::Task<bool> run = saverGuard->run(context.data(), [cdn]() -> QCoro::Task<> {
        ojson::Map body;
        body.insert(QStringLiteral("name"), kNavDefaultName);
        // The set is created inactive and switched on by a second request, which needs the id from
        // the first answer.
        body.insert(QStringLiteral("is_active"), false);
        body.insert(QStringLiteral("color"), QString::fromUtf8(ojson::write(defaultTabbarColor())));
        body.insert(QStringLiteral("tabbars"), QString::fromUtf8(ojson::write(defaultTabbarItems(cdn))));
        QCoro::Task<QJsonObject> adding = Backend::postJsonText(QStringLiteral("/api/admin/tabbar/add"), ojson::write(body));
        const QJsonObject answer = co_await std::move(adding);
        QString id = strOf(answer.value(QStringLiteral("id")));
        // The id is looked for at the top of the answer, then under "data". With neither, the
        // throw stops the run before a request is built with an empty id.
        if (id.isEmpty())
            id = strOf(answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")));
        if (id.isEmpty())
            throw QStringLiteral("没建上,稍后再试");
        QCoro::Task<QJsonObject> activating = Backend::put(QStringLiteral("/api/admin/tabbar/set-active/") + net::pathSegment(id),
                                                           QJsonValue(QJsonObject{{QStringLiteral("is_active"), true}}));
        co_await std::move(activating);
    });
    const bool ok = co_await std::move(run);
    if (ok && context && reload)
        reload();
    co_return ok;
}
