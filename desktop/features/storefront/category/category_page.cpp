/*
 * Runs the category page editor: the widget builds the frame, while a shared CategoryState holds
 * the data, the route and the saves. An edit changes the state and redraws at once, then a write
 * goes through one queue, so saves reach the service in the order they were made; a failed one is
 * rolled back and drawn again. doc is the document as last known, and cats is the category list
 * with edits that may still be waiting. Coroutines hold the state through a shared pointer and can
 * outlive the page, so they check shown() before touching what is displayed.
 */
#include "desktop/features/storefront/category/category_page.h"

#include "desktop/app/storefront/cat_doc_requests.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/category/category_state.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_save.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/links/cat_filter.h"

#include <QApplication>
#include <QJsonArray>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace storefront;

namespace {

const QString kConflict = QStringLiteral("分类刚在别处改过,已换成最新的,请再改一次");

// Builds a full document map around another category list. The nested parts are copied deeply, so
// that edits to the result do not reach base, and a missing style type is left out instead of
// being written as null.
ojson::Map docMap(const CatDoc &base, const ojson::List &category)
{
    ojson::Map m;
    m.insert(QStringLiteral("category"), ojson::deepCopy(category));
    m.insert(QStringLiteral("color"), ojson::deepCopy(base.color()));
    if (base.styleType())
        m.insert(QStringLiteral("style_type"), *base.styleType());
    m.insert(QStringLiteral("is_hidden_total"), base.hiddenTotal());
    m.insert(QStringLiteral("header_config"), ojson::deepCopy(base.header()));
    return m;
}

// Whole part of a finite number, so 2.7 gives 2; other JSON types give no value. The finite check
// comes first because the cast is undefined for infinities and NaN.
std::optional<qint64> intOf(const QJsonValue &v)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return qint64(std::trunc(v.toDouble()));
}

} // namespace

// ---- documents

ojson::List subListOf(const ojson::Map &category)
{
    // Entries that are not maps are left out, so sub-category indices count the maps only. editSub
    // and subs() both go through here and therefore agree on what an index means.
    ojson::List out;
    for (const ojson::Value &v : category.value(QStringLiteral("sub_category")).toList()) {
        if (v.isMap())
            out.append(v);
    }
    return out;
}

QWidget *catScreenColumn(const QList<QWidget *> &parts)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (QWidget *p : parts)
        l->addWidget(p);
    // The stretch takes up the spare height and keeps the parts together at the top.
    l->addStretch(1);
    return w;
}

ojson::List copyCats(const ojson::List &list)
{
    return ojson::deepCopy(list).toList();
}

CatDoc catDocWith(const CatDoc &base, const ojson::List &category)
{
    return CatDoc::parse(docMap(base, category));
}

// Returns a new document with one setting changed, leaving base as it was. A null value means the
// setting is absent: its key is removed, except for the hidden total, which becomes 0.
// catPageRevert relies on this to bring back a setting that was not there before.
CatDoc catDocApply(const CatDoc &base, const CatPageChange &change)
{
    ojson::Map m = docMap(base, base.category());
    if (!base.hasCategory()) {
        // A document never stored keeps reading as the built-in one.
        m.remove(QStringLiteral("category"));
        m.remove(QStringLiteral("color"));
    }
    // This is a handle onto the map inside m, not a separate copy: the sub_nav case changes it
    // without inserting it back. docMap's deep copy keeps those changes away from base.
    ojson::Map header = m.value(QStringLiteral("header_config")).toMap();
    switch (change.kind) {
    case CatPageChange::Kind::styleType:
        if (change.value.isNull())
            m.remove(QStringLiteral("style_type"));
        else
            m.insert(QStringLiteral("style_type"), change.value);
        break;
    case CatPageChange::Kind::hiddenTotal:
        m.insert(QStringLiteral("is_hidden_total"), change.value.isNull() ? ojson::Value(0) : change.value);
        break;
    case CatPageChange::Kind::subNav:
        if (change.value.isNull())
            header.remove(QStringLiteral("sub_nav"));
        else
            header.insert(QStringLiteral("sub_nav"), change.value);
        break;
    case CatPageChange::Kind::band: {
        const ojson::Value old = header.value(QStringLiteral("band"));
        // With no usable band stored, this is a fresh map that is not yet part of the header,
        // hence the insert after the change.
        ojson::Map band = old.isMap() ? old.toMap() : ojson::Map();
        if (change.value.isNull())
            band.remove(change.key);
        else
            band.insert(change.key, change.value);
        header.insert(QStringLiteral("band"), band);
        break;
    }
    }
    return CatDoc::parse(m);
}

// Builds the change that undoes another one, for the same setting and band key but with the value
// prev had. If prev lacked the value it comes out null, and catDocApply then removes the key.
CatPageChange catPageRevert(const CatDoc &prev, const CatPageChange &change)
{
    CatPageChange back = change;
    switch (change.kind) {
    case CatPageChange::Kind::styleType:
        back.value = prev.styleType() ? ojson::Value(*prev.styleType()) : ojson::Value();
        break;
    case CatPageChange::Kind::hiddenTotal:
        back.value = prev.hiddenTotal();
        break;
    case CatPageChange::Kind::subNav:
        back.value = ojson::deepCopy(prev.header().value(QStringLiteral("sub_nav")));
        break;
    case CatPageChange::Kind::band:
        back.value = prev.band().value(change.key);
        break;
    }
    return back;
}

namespace {

// What the write sends for one page setting.
CatDocChange writeOf(const CatPageChange &change)
{
    CatDocChange w;
    switch (change.kind) {
    case CatPageChange::Kind::styleType:
        w.styleType = change.value.toString();
        break;
    case CatPageChange::Kind::hiddenTotal:
        w.hiddenTotal = change.value;
        break;
    case CatPageChange::Kind::subNav:
    case CatPageChange::Kind::band: {
        // The header function runs after writeOf has returned, so it needs its own copy; change is
        // a reference that may be gone by then.
        const CatPageChange c = change;
        // Works on the header it is handed and touches one entry, so the other header settings in
        // it are kept.
        w.header = [c](ojson::Map h) {
            if (c.kind == CatPageChange::Kind::subNav) {
                h.insert(QStringLiteral("sub_nav"), c.value);
            } else {
                const ojson::Value old = h.value(QStringLiteral("band"));
                ojson::Map band = old.isMap() ? old.toMap() : ojson::Map();
                band.insert(c.key, c.value);
                h.insert(QStringLiteral("band"), band);
            }
            return h;
        };
        break;
    }
    }
    return w;
}

// Runs one save under the page's saver; with the page gone the write still goes out, silently.
QCoro::Task<bool> runSaved(PtSaver *saver, QPointer<QWidget> context, PtSaver::SaveTask task)
{
    // Once the page is deleted there is nothing to show progress or errors on, so the task is run
    // directly and an exception becomes a plain false.
    if (context) {
        QCoro::Task<bool> run = saver->run(context.data(), std::move(task));
        const bool ok = co_await std::move(run);
        co_return ok;
    }
    try {
        QCoro::Task<> t = task();
        co_await std::move(t);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> catsWrite(std::shared_ptr<CategoryState> s, ojson::List list)
{
    QCoro::Task<CatDoc> reading = fetchCatDoc();
    const CatDoc fresh = co_await std::move(reading);
    // fresh is what the service holds now and s->doc is what this editor last knew. If their
    // category lists differ, someone else has saved in between, and writing the whole list would
    // wipe out that work.
    if (fresh.categoryKey() != s->doc.categoryKey()) {
        if (s->shown()) {
            // The newer document is taken over before the throw, because catsUnit's rollback
            // copies the list from s->doc and should end up with the latest one.
            s->doc = fresh;
            s->rebuild();
        }
        throw PtConflict(kConflict);
    }
    CatDocChange change;
    change.category = list;
    QCoro::Task<> writing = putCatDoc(fresh, change);
    co_await std::move(writing);
    if (s->shown()) {
        // Built on fresh, so page settings changed elsewhere in the meantime are picked up too. A
        // document without a style type is kept here with "card".
        CatDoc saved = catDocWith(fresh, list);
        if (!fresh.styleType())
            saved = catDocApply(saved, CatPageChange{CatPageChange::Kind::styleType, {}, QStringLiteral("card")});
        s->doc = saved;
    }
}

// One queued category save: dropped when a rollback came first; rolls back itself on failure,
// inside the queued unit, so the next unit already sees the new generation.
QCoro::Task<bool> catsUnit(std::shared_ptr<CategoryState> s, int gen, std::shared_ptr<bool> superseded,
                           ojson::List list)
{
    // Suppose two saves are queued at generation 0 and the first fails: the rollback raises
    // catsGen to 1, so the second finds 0 against 1 and is not sent. Its list was built on top of
    // the edit that has just been taken back.
    if (s->catsGen != gen) {
        *superseded = true;
        co_return false;
    }
    QPointer<QWidget> context(s->page.data());
    // The lambda is not a coroutine itself; it passes its captures to catsWrite as parameters,
    // which live in that coroutine's own frame. Captures of a coroutine lambda would vanish with
    // the lambda object.
    QCoro::Task<bool> run = runSaved(s->saver.get(), context, [s, list]() { return catsWrite(s, list); });
    const bool ok = co_await std::move(run);
    if (!ok && s->shown()) {
        ++s->catsGen;
        s->cats = copyCats(s->doc.category());
        // A new revision changes the body key, so rebuild() replaces the body even if a field in
        // it is being typed in, and the field shows the restored value.
        ++s->rev;
        s->clampRoute();
        s->rebuild();
    }
    co_return ok;
}

// Sends a single setting and compares nothing, unlike catsWrite: the document is read again right
// before the write, and the change is laid over that reading in the state as well.
QCoro::Task<> pageWrite(std::shared_ptr<CategoryState> s, CatPageChange change)
{
    QCoro::Task<CatDoc> reading = fetchCatDoc();
    const CatDoc fresh = co_await std::move(reading);
    QCoro::Task<> writing = putCatDoc(fresh, writeOf(change));
    co_await std::move(writing);
    if (s->shown()) {
        CatDoc saved = catDocApply(catDocWith(fresh, fresh.category()), change);
        if (!saved.styleType())
            saved = catDocApply(saved, CatPageChange{CatPageChange::Kind::styleType, {}, QStringLiteral("card")});
        s->doc = saved;
    }
}

QCoro::Task<bool> pageUnit(std::shared_ptr<CategoryState> s, CatPageChange change)
{
    QPointer<QWidget> context(s->page.data());
    QCoro::Task<bool> run = runSaved(s->saver.get(), context, [s, change]() { return pageWrite(s, change); });
    const bool ok = co_await std::move(run);
    co_return ok;
}

QCoro::Task<> countsFlow(std::shared_ptr<CategoryState> s)
{
    QCoro::Task<QJsonObject> reading = safeObj(QStringLiteral("/api/mini/shop/category/counts"));
    const QJsonObject answer = co_await std::move(reading);
    // An empty answer is what a failed read looks like here, so the counts already shown stay.
    if (s->shown() && !answer.isEmpty()) {
        s->counts = answer;
        s->rebuild();
    }
}

QCoro::Task<> previewFlow(std::weak_ptr<CategoryState> weak, QByteArray key, ojson::Map query)
{
    {
        // The state is locked for this check only and let go before the request, so a slow answer
        // does not keep the state of a closed page alive.
        const std::shared_ptr<CategoryState> s = weak.lock();
        if (!s || !s->shown() || s->previewKey != key)
            co_return;
        ++s->previewRequests;
    }
    QCoro::Task<QList<MiniCat>> fetching = fetchPreviewCats(ojson::toQt(query), 6);
    QList<MiniCat> cats = co_await std::move(fetching);
    const std::shared_ptr<CategoryState> s = weak.lock();
    // The query may have changed while the request was running; an answer for an older key is
    // dropped so that it cannot replace the newer cats.
    if (!s || !s->shown() || s->previewKey != key)
        co_return;
    s->previewCats = std::move(cats);
    s->rebuild();
}

} // namespace

// ---- the state

CategoryState::CategoryState(CatBundle b)
    : bundle(std::move(b)), doc(bundle.doc), cats(copyCats(bundle.doc.category())), counts(bundle.counts),
      saver(std::make_unique<PtSaver>())
{
    confirm = [this](QString title, QString message) {
        ConfirmOptions options;
        options.message = std::move(message);
        options.confirmLabel = QStringLiteral("删除");
        return confirmDialog(page, title, options);
    };
}

CategoryState::~CategoryState() = default;

bool CategoryState::canEdit() const
{
    return !accountReadOnly();
}

// Shows the new list at once and queues its write. The result is true only if the write went
// through; false covers a failure, a conflict and a save dropped after an earlier rollback. The
// counts are read again after a success, since they come from the service.
QCoro::Task<bool> CategoryState::saveCats(ojson::List list)
{
    // Keeps the state alive until the queued write has finished, even if the page is closed first.
    std::shared_ptr<CategoryState> s = shared_from_this();
    // Taken now and not when the unit runs, so the unit can tell whether a rollback happened while
    // it was waiting.
    const int gen = s->catsGen;
    auto superseded = std::make_shared<bool>(false);
    s->cats = list;
    ++s->pending;
    s->rebuild();
    QCoro::Task<bool> queued =
        s->queue.run([s, gen, superseded, list]() { return catsUnit(s, gen, superseded, list); });
    const bool ok = co_await std::move(queued);
    --s->pending;
    if (ok && s->shown())
        s->refreshCounts();
    co_return ok;
}

QCoro::Task<bool> CategoryState::editCat(int ci, std::function<void(ojson::Map)> mutate)
{
    if (ci < 0 || ci >= catCount())
        co_return false;
    ojson::List list = copyCats(cats);
    // The edit is made through the map handle inside the copied list, so cats stays untouched
    // until saveCats takes the list over.
    mutate(list.at(ci).toMap());
    QCoro::Task<bool> saving = saveCats(list);
    const bool ok = co_await std::move(saving);
    co_return ok;
}

QCoro::Task<bool> CategoryState::editSub(int ci, int si, std::function<void(ojson::Map)> mutate)
{
    if (ci < 0 || ci >= catCount())
        co_return false;
    ojson::List list = copyCats(cats);
    ojson::Map category = list.at(ci).toMap();
    ojson::List subList = subListOf(category);
    if (si < 0 || si >= subList.size())
        co_return false;
    mutate(subList.at(si).toMap());
    // subListOf returned a new list, so it has to be put back into the category. Entries that were
    // not maps are dropped from the saved list by this.
    category.insert(QStringLiteral("sub_category"), subList);
    QCoro::Task<bool> saving = saveCats(list);
    const bool ok = co_await std::move(saving);
    co_return ok;
}

QCoro::Task<bool> CategoryState::savePage(CatPageChange change)
{
    std::shared_ptr<CategoryState> s = shared_from_this();
    // Holds the value to return to. doc is changed right below, before the write has even started,
    // so that the page shows the choice at once.
    const CatDoc prev = s->doc;
    s->doc = catDocApply(prev, change);
    ++s->pending;
    s->rebuild();
    QCoro::Task<bool> queued = s->queue.run([s, change]() { return pageUnit(s, change); });
    const bool ok = co_await std::move(queued);
    --s->pending;
    if (!ok && s->shown()) {
        // Only this setting goes back, on the document as it is now: a category save that
        // succeeded meanwhile stays.
        s->doc = catDocApply(s->doc, catPageRevert(prev, change));
        ++s->rev;
        s->rebuild();
    }
    co_return ok;
}

void CategoryState::rejectEmpty(const QString &label)
{
    ToastOptions o;
    o.error = true;
    if (page)
        toast(page, label + QStringLiteral("不能空着"), o);
    // The rejected text was not stored, so remaking the body brings the old value back into the
    // field.
    ++rev;
    rebuild();
}

void CategoryState::refreshCounts()
{
    async::detach(countsFlow(shared_from_this()));
}

// ---- routes

void CategoryState::clampRoute()
{
    // Falls back one level at a time. A category that no longer exists leads to the list, and as
    // the route has then changed the second check is skipped; a missing sub-category leads to its
    // category, with ci kept.
    if ((route == u"cat" || route == u"sub") && (ci < 0 || ci >= catCount())) {
        route = QStringLiteral("list");
        ci = -1;
        si = -1;
    }
    if (route == u"sub" && (si < 0 || si >= subs(ci).size())) {
        route = QStringLiteral("cat");
        si = -1;
    }
}

void CategoryState::go(const QString &r, int c, int s)
{
    route = r;
    ci = c;
    si = s;
    openChoice.clear();
    rebuild();
}

// The category the preview shows: the open one if it is visible, otherwise the first visible one,
// or -1 if there is none. With category 0 hidden and 1 and 2 visible, opening 2 gives 2, while
// opening 0 gives 1.
int CategoryState::activeIdx() const
{
    if ((route == u"cat" || route == u"sub") && ci >= 0 && ci < catCount() && !hidden(catAt(ci)))
        return ci;
    for (int i = 0; i < catCount(); ++i) {
        if (!hidden(catAt(i)))
            return i;
    }
    return -1;
}

void CategoryState::rebuild()
{
    // Comes first because a save or rollback may have shortened the list, and the body builders
    // below read ci and si.
    clampRoute();
    if (holder) {
        // Names the screen and its revision, for example "sub/2/1/3". An unchanged key means the
        // same fields would be built again, and just then a field in use is worth protecting.
        const QString key = route + u'/' + QString::number(ci) + u'/' + QString::number(si) + u'/' + QString::number(rev);
        bool editing = false;
        if (body && key == bodyKey) {
            for (PtInput *input : body->findChildren<PtInput *>())
                editing = editing || input->editing();
        }
        if (editing) {
            // The field being typed in stays; the body follows once it lets go of the focus.
            bodyStale = true;
        } else {
            bodyStale = false;
            if (body) {
                // Out of the page at once (a tap handler of it may still be running): deleted later.
                body->hide();
                body->setParent(nullptr);
                body->deleteLater();
            }
            bodyKey = key;
            body = makeBody();
            holder->layout()->addWidget(body);
            body->show();
        }
    }
    // Outside the body check on purpose: the previews follow the state even while the body is held
    // back by a field.
    schedulePreviewCats();
    for (const QPointer<pc::MiniPageView> &v : previews) {
        if (v)
            v->rebuild();
    }
}

QWidget *CategoryState::makeBody()
{
    if (route == u"list")
        return listView();
    if (route == u"cat")
        return catView();
    if (route == u"sub")
        return subView();
    return pageView();
}

// ---- readers

ojson::Map CategoryState::catAt(int i) const
{
    return i >= 0 && i < catCount() ? cats.at(i).toMap() : ojson::Map();
}

QList<ojson::Map> CategoryState::subs(int i) const
{
    QList<ojson::Map> out;
    if (i < 0 || i >= catCount())
        return out;
    for (const ojson::Value &v : subListOf(catAt(i)))
        out.append(v.toMap());
    return out;
}

// Sub-categories count as on unless the field is the boolean false, so a category without the
// field shows them.
bool CategoryState::subOn(int i) const
{
    const ojson::Value v = catAt(i).value(QStringLiteral("is_sub_category"));
    return !(v.isBool() && !v.toBool());
}

// The flag is read in two forms, true and the number 1; a missing field or another type means
// visible.
bool CategoryState::hidden(const ojson::Map &category)
{
    const ojson::Value v = category.value(QStringLiteral("is_hidden"));
    return (v.isBool() && v.toBool()) || (v.isNumber() && v.toDouble() == 1);
}

// A thumbnail is either a plain string or a list of maps, of which the first one's "url" is used.
// An empty list or another type gives an empty string.
QString CategoryState::thumbOf(const ojson::Map &category)
{
    const ojson::Value v = category.value(QStringLiteral("thumb"));
    if (v.isList()) {
        const ojson::List l = v.toList();
        return l.isEmpty() ? QString() : ojson::textForm(l.at(0).toMap().value(QStringLiteral("url")));
    }
    return v.isString() ? v.toString() : QString();
}

QString CategoryState::summary(const ojson::Value &query) const
{
    return querySummary(ojson::toQt(query), bundle.varietyNames);
}

std::optional<QJsonObject> CategoryState::group(int i) const
{
    for (const QJsonValue &g : counts.value(QStringLiteral("groups")).toArray()) {
        // Groups are matched by their "idx" field and not by their place in the array; a group
        // whose idx is no number does not match.
        if (g.isObject() && intOf(g.toObject().value(QStringLiteral("idx"))) == i)
            return g.toObject();
    }
    return std::nullopt;
}

std::optional<qint64> CategoryState::groupCount(int i) const
{
    const std::optional<QJsonObject> g = group(i);
    return g ? intOf(g->value(QStringLiteral("count"))) : std::nullopt;
}

// No value means unknown, which is not the same as a count of 0: there is no group, its "subs" is
// no array, s is out of range or the entry is no number.
std::optional<qint64> CategoryState::subCount(int i, int s) const
{
    const std::optional<QJsonObject> g = group(i);
    if (!g || !g->value(QStringLiteral("subs")).isArray())
        return std::nullopt;
    const QJsonArray list = g->value(QStringLiteral("subs")).toArray();
    return s >= 0 && s < list.size() ? intOf(list.at(s)) : std::nullopt;
}

// ---- preview cats

ojson::Map CategoryState::activeQuery() const
{
    const int a = activeIdx();
    if (a < 0)
        return ojson::Map();
    const ojson::Value qv = catAt(a).value(QStringLiteral("query"));
    const ojson::Map q = qv.isMap() ? qv.toMap() : ojson::Map();
    const QList<ojson::Map> list = subOn(a) ? subs(a) : QList<ojson::Map>();
    if (list.isEmpty())
        return q;
    // The open sub-category counts only if its category is the one being previewed; in other cases
    // the first one is used. The clamp needs a non-empty list, which the return above ensures.
    int k = route == u"sub" && a == ci ? si : 0;
    k = std::clamp(k, 0, int(list.size()) - 1);
    // Copied before merging, or the sub-category's conditions would end up in the category that
    // gets saved. On equal keys the sub-category wins: {a: 1, b: 2} with {b: 3} gives {a: 1, b:
    // 3}.
    ojson::Map out = ojson::deepCopy(q).toMap();
    const ojson::Value sq = list.at(k).value(QStringLiteral("query"));
    for (const auto &[key, value] : sq.toMap())
        out.insert(key, ojson::deepCopy(value));
    return out;
}

void CategoryState::schedulePreviewCats()
{
    const ojson::Map query = activeQuery();
    const QByteArray key = ojson::write(query);
    if (key == previewKey)
        return;
    // Recorded before the request goes out. previewFlow ends with rebuild(), which comes back
    // here, finds the same key and stops instead of fetching again.
    previewKey = key;
    std::weak_ptr<CategoryState> weak = weak_from_this();
    // After the frame: the screen shows the change before the request goes out.
    QTimer::singleShot(0, [weak, key, query] { async::detach(previewFlow(weak, key, query)); });
}

// ---- the widget

CategoryPage::CategoryPage(CatBundle bundle, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<CategoryState>(std::move(bundle)))
{
    CategoryState &s = *m_state;
    s.page = this;
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("categoryBody"));
    auto *hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    s.holder = holder;

    // The closures below get a weak pointer, so the widgets do not extend the life of the state
    // that refers to them.
    std::weak_ptr<CategoryState> weak = m_state;
    PtPageSettings ps;
    ps.groups = {holder};
    ps.caption = QStringLiteral("预览 · 和买家看到的一样");
    ps.preview = pc::miniPreviewOf(weak, QStringLiteral("categoryPreview"),
                                   [](CategoryState &st) { return st.preview().build(); });
    auto *page = new PtPage(std::move(ps), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);

    // A body held back while a field was being typed in follows once the field lets go.
    connect(qApp, &QApplication::focusChanged, this, [weak] {
        const std::shared_ptr<CategoryState> st = weak.lock();
        // Waits one turn of the event loop so the body is not replaced in the middle of a focus
        // change. bodyStale is checked again then, as another rebuild may have done the work
        // already, and the timer is dropped if the page is deleted first.
        if (st && st->bodyStale)
            QTimer::singleShot(0, st->page.data(), [weak] {
                if (const std::shared_ptr<CategoryState> s2 = weak.lock(); s2 && s2->bodyStale)
                    s2->rebuild();
            });
    });
    // Makes the first body; page and holder have to be set by now, since rebuild() puts the body
    // into the holder's layout.
    s.rebuild();
}

CategoryPage::~CategoryPage() = default;

// Hands the loader the two steps of opening the editor: reading the bundle, then building the page
// from it. The page is created without a parent, and the loader's third argument is not used.
QWidget *miniCategoryView(QWidget *context)
{
    return new PtLoader<CatBundle>(
        [] { return CatBundle::load(); },
        [](QWidget *, const CatBundle &bundle, std::function<void()>) -> QWidget * { return new CategoryPage(bundle); },
        QStringLiteral("种群页设置"), context);
}
