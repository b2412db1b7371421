/*
 * Builds the cat register as a MasterDetail driven by one settings object, whose callbacks fetch
 * pages, filter, group, paint rows, open records and take dropped files. Rows travel as JSON maps;
 * the row builder also keeps each map it paints by id, and the batch action reads the maps back
 * from there. Changes told through RecordChanges keep the list current: one that carries a record
 * replaces a single row, one without it reloads the pages, and a removal drops the row. The set of
 * cats with a content gap is shared by the views, and rows look it up while they are built.
 */
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/kit/lists/entity_row.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/retouch/retouch.h"
#include "shared/domain/retouch/retouch_copy.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/theme/cat_tones.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/cat_money.h"

#include <QJsonArray>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString nameOr(const QJsonObject &row, const QString &fallback)
{
    return mapStr(row, QStringLiteral("name"), fallback);
}

// Gives 0 for text that is not a whole base-10 number or does not fit a qint64: "12" gives 12,
// "12a" gives 0. `batchCats` relies on this, as it drops ids below 1.
qint64 idOfText(const QString &id)
{
    bool ok = false;
    const qint64 n = id.toLongLong(&ok, 10);
    return ok ? n : 0;
}

// The file name of a dropped path: the part after the last separator.
QString fileNameOf(const QString &path)
{
    // Both kinds of separator may occur in one path, so the later one counts: in "C:\a/b.png" they
    // stand at 2 and 4, and the name is "b.png". Without a separator both searches give -1 and the
    // whole path is the name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

// Category has no value for "any", because 0 is a real category here, the one of "kitten"; each
// rule therefore sends its category, while a sex of 0 is left out of the query.
struct FilterRule {
    const char *key;
    int sex; // 0: any
    int category;
};
// What each chip asks the service for; its test of a loaded row is the row's group
// (`cat_display::catGroupKey`), so that a chip counts what its group heading counts.
constexpr FilterRule kFilters[] = {{"stud", 1, 2},  {"dam", 2, 2},    {"reserve", 0, 3}, {"sale", 0, 1},
                                   {"sold", 0, 5},  {"kitten", 0, 0}, {"retired", 0, 4}};

// Gives null for the empty key of the "全部" tab and for unknown keys, which the callers take as no
// filter. The pointer leads into a static table and stays valid.
const FilterRule *ruleOf(const QString &key)
{
    for (const FilterRule &r : kFilters)
        if (key == QLatin1String(r.key))
            return &r;
    return nullptr;
}
} // namespace

CatListServices &CatListServices::instance()
{
    // One shared object whose members can be replaced in place. An empty function means the
    // default, so each caller tests it before the call.
    static CatListServices s;
    return s;
}

// ---- content-gap set ----

CatGapSet &CatGapSet::instance()
{
    static CatGapSet set;
    return set;
}

// The flag is set before the request starts, so a second list opened while the answer is still on
// its way does not ask again. It stays set after a failed load too; `resetForTests` is what clears
// it.
void CatGapSet::ensure()
{
    if (m_started)
        return;
    m_started = true;
    async::detach(load(m_generation));
}

// Gathers the ids in a local set and publishes them in one step after the answer, so `contains`
// does not see a half-filled set. `ready` is emitted after a failed load as well, then with no
// ids.
QCoro::Task<> CatGapSet::load(int generation)
{
    QSet<qint64> ids;
    try {
        auto asking = Backend::obj(QStringLiteral("/api/admin/content/cat-ledger"));
        const QJsonObject answer = co_await std::move(asking);
        for (const QJsonValue &e : answer.value(QStringLiteral("list")).toArray()) {
            const QJsonObject m = e.toObject();
            const QJsonValue id = m.value(QStringLiteral("cat_id"));
            const QJsonValue ledger = m.value(QStringLiteral("ledger"));
            // An entry without a numeric id or without a ledger map says nothing about a cat and
            // is passed over; the rest of the list still counts.
            if (!id.isDouble() || !ledger.isObject())
                continue;
            // The presence of a gap value is what counts, not its content: a missing or null one
            // means no gap, and whatever else stands there puts the cat in the set.
            const QJsonValue gap = ledger.toObject().value(QStringLiteral("gap"));
            if (gap.isUndefined() || gap.isNull())
                continue;
            ids.insert(json::isInteger(id) ? id.toInteger() : qint64(id.toDouble()));
        }
    } catch (...) {
        ids.clear();
    }
    // A reset during the request has raised the generation. The late answer belongs to the old one
    // and must not refill the set that was just cleared.
    if (generation != m_generation)
        co_return;
    m_ids = ids;
    m_loaded = true;
    Q_EMIT ready();
}

// Raising the generation disowns a load that is still running, and clearing `m_started` lets the
// next `ensure` ask again.
void CatGapSet::resetForTests()
{
    ++m_generation;
    m_ids.clear();
    m_started = m_loaded = false;
}

// ---- rows ----

QJsonObject catRowUpdated(const QJsonObject &row, const QJsonObject &detail)
{
    // The keys the row shows, also when the list's answer left one out.
    static const QStringList shown{QStringLiteral("name"),  QStringLiteral("thumb"),   QStringLiteral("sex"),
                                   QStringLiteral("price"), QStringLiteral("variety"), QStringLiteral("birthday"),
                                   QStringLiteral("category")};
    // Starts from the row, so keys that the detail lacks keep their value. With a row {id, name:
    // "A"} and a detail {name: "B", price: "100", notes: "x", photos: [...]}, the result is {id,
    // name: "B", price: "100"}: `notes` is neither held nor shown, and `photos` is a list. A null
    // in the detail does overwrite the old value.
    QJsonObject out = row;
    for (auto it = detail.begin(); it != detail.end(); ++it) {
        if (it.value().isObject() || it.value().isArray())
            continue;
        if (out.contains(it.key()) || shown.contains(it.key()))
            out.insert(it.key(), it.value());
    }
    return out;
}

EntityRow catListRow(const QJsonObject &row, bool selected, bool dragOver, bool inGap)
{
    EntityRow d;
    d.thumb = mapStr(row, QStringLiteral("thumb"));
    d.title = nameOr(row, QStringLiteral("未命名"));
    d.seal = d.title;
    d.selected = selected;
    const qint64 sex = mapInt(row, QStringLiteral("sex"));
    // The sex mark follows the name; the upload glyph or the "待拍" tag comes after it.
    if (sex == 1)
        d.badge = InlineMark{QStringLiteral("♂"), AT::textDim, {}, false};
    else if (sex == 2)
        d.badge = InlineMark{QStringLiteral("♀"), AT::rose, {}, false};
    // There is one flag slot, and the drop mark takes it before the gap tag; the tag is back when
    // the row is built again without a drag over it.
    if (dragOver)
        d.flag = InlineMark{list_glyphs::of(0xE2C6), AT::primary, {}, true}; // file_upload
    else if (inGap)
        d.flag = InlineMark{QStringLiteral("待拍"), AT::amber, AT::whiteA08, false};
    if (dragOver) {
        d.subtitle = QStringLiteral("松手上传:图→相册 · 视频→视频集");
    } else {
        // Only the parts that are known are joined, so no stray separator appears when the breed
        // or the age is missing; with neither, the row says that the record is incomplete.
        QStringList parts;
        if (const QString v = mapStr(row, QStringLiteral("variety")); !v.isEmpty())
            parts << v;
        if (const QString age = cat_display::ageOf(cat_display::birthdayMs(row)); !age.isEmpty())
            parts << age;
        d.subtitle = parts.isEmpty() ? QStringLiteral("资料待补全") : parts.join(QStringLiteral(" · "));
    }
    const CatStatusLabel status = cat_display::catStatus(row);
    d.statusColor = catToneColor(status.tone);
    d.status = status.text;
    const QString price = mapStr(row, QStringLiteral("price"));
    // A price is shown for category 1 alone, the one the "sale" filter asks for. An empty text and
    // "0" both count as no price set.
    if (mapInt(row, QStringLiteral("category")) == 1 && !price.isEmpty() && price != u"0")
        d.value = cat_money::yuan(price);
    return d;
}

// ---- the view ----

CatListView::CatListView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CatListView"));
    // `m_md` is still null while the settings are built and the MasterDetail is constructed, so a
    // callback that can run that early has to test it, as the row builder does.
    m_md = new MasterDetail(settings(), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_md);
    // If an earlier list has already loaded the set, this does nothing and no `ready` follows; the
    // rows find the ids when they are built. Otherwise `ready` asks for a repaint, without
    // fetching the pages again.
    CatGapSet::instance().ensure();
    connect(&CatGapSet::instance(), &CatGapSet::ready, m_md, [this] { m_md->update(); if (auto *v = m_md->listView()) v->viewport()->update(); });
    // A cat changed in the dossier (beside the list or in the peek): its row takes the new values.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                if (kind != RecordChanges::cat)
                    return;
                // Told without the record (a cat created, written by the assistant, its album
                // or cover changed): the pages are read again, once for the tells of one moment
                // (a batch of retouched covers, cats moved to a room together).
                if (record.isEmpty()) {
                    if (m_reloadQueued)
                        return;
                    // The timer of 0 ms fires once control is back in the event loop, so five
                    // tells in a row lead to one reload. The flag is cleared before the reload, so
                    // that a tell arriving during it queues another. With `this` as context the
                    // timer does nothing once the view is destroyed.
                    m_reloadQueued = true;
                    QTimer::singleShot(0, this, [this] {
                        m_reloadQueued = false;
                        m_md->reload();
                    });
                    return;
                }
                // The record is merged into the row as loaded, not put in its place, since the two
                // answers hold different keys. A record of a cat that is not among the loaded rows
                // changes nothing here.
                for (const QJsonObject &row : m_md->items())
                    if (QString::number(mapInt(row, QStringLiteral("id"))) == id) {
                        m_md->replaceRow(id, catRowUpdated(row, record));
                        return;
                    }
            });
    // A cat deleted (in the dossier beside the list or in the peek): its row goes.
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, [this](const QString &kind, const QString &id) {
        if (kind == RecordChanges::cat)
            m_md->removeRow(id);
    });
}

MasterDetailSettings CatListView::settings()
{
    // The callbacks are stored outside the view and some run from menus or after waits; through
    // this pointer they find null instead of a destroyed view.
    QPointer<CatListView> self(this);
    MasterDetailSettings s;
    // The lambda captures nothing and takes its parameters by value, so all it needs after a
    // suspension lives in the coroutine's own frame. Captures would belong to the lambda object,
    // which may be gone by then.
    s.fetch = [](int page, int pageSize, QJsonObject query) -> QCoro::Task<QList<QJsonObject>> {
        query.insert(QStringLiteral("page_num"), page);
        query.insert(QStringLiteral("page_size"), pageSize);
        auto listing = Backend::list(QStringLiteral("/api/admin/cats"), query);
        co_return co_await std::move(listing);
    };
    s.pageSize = 30;
    s.idOf = [](const QJsonObject &r) { return QString::number(mapInt(r, QStringLiteral("id"))); };
    s.titleOf = [](const QJsonObject &r) { return mapStr(r, QStringLiteral("name")); };
    s.filters = {{QString(), QStringLiteral("全部")},   {QStringLiteral("stud"), QStringLiteral("种公")},
                 {QStringLiteral("dam"), QStringLiteral("种母")},   {QStringLiteral("reserve"), QStringLiteral("预备役")},
                 {QStringLiteral("sale"), QStringLiteral("待售")},
                 {QStringLiteral("sold"), QStringLiteral("已售")},  {QStringLiteral("kitten"), QStringLiteral("幼宠")},
                 {QStringLiteral("retired"), QStringLiteral("退役")}};
    // "stud" gives {sex: 1, category: 2}, "sale" gives {category: 1}, and the empty key gives an
    // empty query, which asks for every cat.
    s.serverFilter = [](const QString &key) {
        QJsonObject q;
        if (const FilterRule *r = ruleOf(key)) {
            if (r->sex)
                q.insert(QStringLiteral("sex"), r->sex);
            q.insert(QStringLiteral("category"), r->category);
        }
        return q;
    };
    s.filterMatches = [](const QJsonObject &row, const QString &key) {
        if (!ruleOf(key))
            return true;
        return cat_display::catGroupKey(row) == key;
    };
    s.searchOnServer = true;
    s.searchParam = QStringLiteral("name");
    s.searchHint = QStringLiteral("搜名字、编号、芯片号…");
    // Each comparison tells whether `a` comes before `b`. Age sorts by rising birth moment, so a
    // cat born in 2019 stands before one born in 2022; price uses the reverse sign, so 5000 stands
    // before 3000.
    s.sortOptions = {
        {QStringLiteral("name"), QStringLiteral("名字"),
         [](const QJsonObject &a, const QJsonObject &b) {
             return mapStr(a, QStringLiteral("name")) < mapStr(b, QStringLiteral("name"));
         }},
        {QStringLiteral("age"), QStringLiteral("年龄(大到小)"),
         [](const QJsonObject &a, const QJsonObject &b) { return cat_money::birthMs(a) < cat_money::birthMs(b); }},
        {QStringLiteral("price"), QStringLiteral("售价(高到低)"),
         [](const QJsonObject &a, const QJsonObject &b) { return cat_money::priceNum(a) > cat_money::priceNum(b); }},
    };
    s.groupKeyOf = [](const QJsonObject &r) { return cat_display::catGroupKey(r); };
    // "other" has no tab of its own: `filterMatches` refuses its rows under each named tab, so
    // they are seen under "全部".
    s.groupOrder = {QStringLiteral("sale"), QStringLiteral("kitten"), QStringLiteral("dam"), QStringLiteral("stud"),
                    QStringLiteral("reserve"), QStringLiteral("sold"), QStringLiteral("retired"), QStringLiteral("other")};
    s.groupLabelOf = [](const QString &key) { return cat_display::catGroupLabel(key); };
    s.densityKey = QStringLiteral("cats");
    s.listWidth = 340;
    s.rowBuilder = [self](const QJsonObject &row, bool selected) {
        const QString id = QString::number(mapInt(row, QStringLiteral("id")));
        bool dragOver = false;
        if (self) {
            // Building a row also records its map, which `batchCats` needs later, when it has
            // nothing but ids. A repeated id replaces the older map, so the values painted last
            // are the ones handed on.
            self->m_seen.insert(id, row);
            dragOver = self->m_md && self->m_md->dragOverId() == id;
        }
        EntityRow d = catListRow(row, selected, dragOver, CatGapSet::instance().contains(mapInt(row, "id")));
        const qint64 catId = idOfText(id);
        const QString name = nameOr(row, QStringLiteral("这只宠物"));
        const QString thumb = mapStr(row, QStringLiteral("thumb"));
        // The poster dialog belongs to another area: no action until it is installed.
        if (PosterDialogHook::opener())
            d.actions.append(RowAction{QStringLiteral("介绍图"),
                                       [self, catId, name, thumb] {
                                           if (!self)
                                               return;
                                           QStringList photos;
                                           // Only a thumb with a web address is passed on as a
                                           // photo. An empty or relative one leaves the list
                                           // empty, and the dialog opens without a given photo.
                                           if (thumb.startsWith(QLatin1String("http")))
                                               photos << thumb;
                                           async::detach(showPosterDialog(self, catId, name, photos));
                                       },
                                       list_glyphs::of(0xE65F)}); // auto_awesome
        return d;
    };
    s.detailBuilder = [](const QString &id) -> QWidget * { return catDetailPanel(id, true); };
    // The dossier loads the cat by its id: a cat opened from a link shows even
    // when the pages loaded so far do not hold it.
    s.detailById = true;
    s.emptyDetailText = QStringLiteral("从左侧选择一只猫查看档案");
    s.addLabel = QStringLiteral("新增猫咪");
    s.onAdd = [](QWidget *context) -> QCoro::Task<bool> {
        const auto &open = CatListServices::instance().newCatForm;
        auto opening = open ? open(context) : CatFormDialog::show(context);
        co_return co_await std::move(opening);
    };
    s.onOpen = [self](const QJsonObject &row) {
        // The peek belongs to the workbench, so without a controller opening a row does nothing.
        if (!self || !self->m_md || !self->m_md->controller())
            return;
        self->m_md->controller()->openPeek(QStringLiteral("cats"), QString::number(mapInt(row, "id")),
                                           nameOr(row, QStringLiteral("这只宠物")));
    };
    if (!Backend::readOnly()) {
        s.batchActions = [self](const QSet<QString> &selected) {
            return QList<RowAction>{RowAction{RtCopy::batchAction(int(selected.size())),
                                              [self, selected] {
                                                  if (!self)
                                                      return;
                                                  // The cats in the order they were picked.
                                                  QList<QString> ids;
                                                  // `selected` is a set and has no order, so the order
                                                  // comes from the list's own record of the picks. The
                                                  // second loop adds selected ids which that record
                                                  // lacks, so none is lost: with {3, 7, 9} selected
                                                  // and an order of [9, 3], the result is [9, 3, 7].
                                                  for (const QString &id : self->m_md->selectionOrder())
                                                      if (selected.contains(id))
                                                          ids << id;
                                                  for (const QString &id : selected)
                                                      if (!ids.contains(id))
                                                          ids << id;
                                                  const QList<QJsonObject> cats = self->batchCats(ids);
                                                  // Asked again at the click, because the answer from
                                                  // when the settings were built may no longer hold.
                                                  if (Backend::readOnly()) {
                                                      toast(self, QStringLiteral("只读账号,无编辑权限"), {.error = true});
                                                      return;
                                                  }
                                                  if (const auto &open = RetouchDesk::instance().openBatch)
                                                      open(self, cats, QStringLiteral("list"));
                                              },
                                              {}}};
        };
    }
    s.onFilesDropped = [self](const QJsonObject &row, const QList<QUrl> &urls, const QPoint &globalPos) {
        if (self)
            async::detach(self->dropFiles(row, urls, globalPos));
    };
    return s;
}

// Turns row ids into the maps handed to the batch action, in the given order.
QList<QJsonObject> CatListView::batchCats(const QList<QString> &ids) const
{
    QList<QJsonObject> out;
    QSet<qint64> seen;
    for (const QString &id : ids) {
        // A cat whose row was not built yet still takes part, as a map that holds nothing but its
        // id. Text that is no number becomes id 0 there and falls out at the next test.
        QJsonObject cat = m_seen.value(id, QJsonObject{{QStringLiteral("id"), idOfText(id)}});
        const qint64 n = mapInt(cat, QStringLiteral("id"));
        // Duplicates are compared by number and not by text, so "7" and "07" give one cat.
        if (n < 1 || seen.contains(n))
            continue;
        seen.insert(n);
        out.append(cat);
    }
    return out;
}

// True when no open dialog lies over the list. A dialog that is already closing does not count, so
// a drop during its closing is accepted; without an overlay host there is no dialog layer to look
// at.
bool CatListView::topmost() const
{
    OverlayHost *host = OverlayHost::of(const_cast<CatListView *>(this));
    if (!host)
        return true;
    for (DialogRoute *route : host->dialogLayer()->findChildren<DialogRoute *>(Qt::FindDirectChildrenOnly))
        if (!route->isClosing())
            return false;
    return true;
}

// The tests of dialog, guard and id all come before the first wait, so a refused drop queues
// nothing and shows no toast. The parameters are taken by value, because the caller's row and list
// may be gone when the coroutine resumes.
QCoro::Task<> CatListView::dropFiles(QJsonObject row, QList<QUrl> urls, QPoint globalPos)
{
    if (!topmost())
        co_return;
    // The guard is asked in window coordinates, while the drop position arrives in screen
    // coordinates.
    if (QWidget *w = window(); w && QuickDropGuard::swallows(QPointF(w->mapFromGlobal(globalPos))))
        co_return;
    const qint64 id = mapInt(row, QStringLiteral("id"));
    if (id <= 0)
        co_return;
    PathNamePairs pairs;
    for (const QUrl &u : urls) {
        // A dropped item that is no local file is passed on as its full address text, so that the
        // queue decides what becomes of it.
        const QString path = u.isLocalFile() ? u.toLocalFile() : u.toString();
        if (!path.isEmpty())
            pairs.append({path, fileNameOf(path)});
    }
    const QString name = nameOr(row, QStringLiteral("这只猫"));
    QPointer<CatListView> self(this);
    const auto &enqueue = CatListServices::instance().enqueueForCat;
    auto queueing = enqueue ? enqueue(id, name, pairs) : UploadCenter::instance().enqueueForCat(id, name, pairs);
    const QPair<int, int> result = co_await std::move(queueing);
    // The upload goes on without the view; only the toast needs it.
    if (!self)
        co_return;
    // The first count is the queued files, the second the skipped ones. (3, 1) reports the 3 that
    // started, (0, 2) says that all were skipped, and (0, 0) that there was nothing to upload.
    if (result.first > 0)
        toast(this, QString::number(result.first) + QStringLiteral(" 个文件开始上传 → ") + name
                        + QStringLiteral("(进度见右下角传输坞)"));
    else if (result.second > 0)
        toast(this, QStringLiteral("类型不支持或图片超 30MB,已全部跳过"), {.error = true});
    else
        toast(this, QStringLiteral("没有可上传的文件"), {.error = true});
}

// The context becomes the parent and so owns the view. The register takes no parameters, so the
// second argument is ignored.
QWidget *catsMasterDetail(QWidget *context, const QJsonObject &)
{
    return new CatListView(context);
}
