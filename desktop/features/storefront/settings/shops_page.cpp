/*
 * Shows the shop's decorated pages as rows to open, add and delete, all drawn from one shared
 * state. The constructor sorts the loaded list, builds the fixed frame and draws the rows; later
 * changes alter the state and ask for a rebuild, which discards the rows and makes them again.
 * Creating and deleting run through one saver, and a success fetches the list again through
 * `reload`. Rows carry their page's index, which holds because the list is neither reordered nor
 * shortened after the constructor. Coroutines check that the page still lives before they touch
 * it.
 */
#include "desktop/features/storefront/settings/shops_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/decor_templates.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/decor/decor_window.h"
#include "desktop/features/storefront/settings/decor_template_cards.h"
#include "desktop/features/storefront/settings/inline_add_row.h"
#include "desktop/features/storefront/settings/nav_state.h"
#include "desktop/features/storefront/settings/queued_rebuild.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/settings_json.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace storefront;

namespace {

// Only the number 1 counts here. A JSON `true`, which shopIsDefault() accepts as well, does not
// move a page up.
bool shopSortsFirst(const QJsonObject &page)
{
    const QJsonValue v = page.value(QStringLiteral("is_default"));
    return v.isDouble() && v.toDouble() == 1;
}

// Decides the row's "默认首页" label and whether remove() refuses. The number 1 and the JSON value
// `true` both count; a string "1" or a missing field does not.
bool shopIsDefault(const QJsonObject &page)
{
    const QJsonValue v = page.value(QStringLiteral("is_default"));
    return (v.isDouble() && v.toDouble() == 1) || v == QJsonValue(true);
}

QString shopTitleOf(const QJsonObject &page)
{
    const QString name = strOf(page.value(QStringLiteral("name")));
    return name.isEmpty() ? QStringLiteral("未命名页面") : name;
}

// The content and the config travel as JSON text inside the JSON body, so "[]" and "{}" are
// strings here. shopPageModuleCount() expects the same form and counts "[]" as 0 modules.
QCoro::Task<> postShopPage(QString name)
{
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("content"), QStringLiteral("[]")},
                           {QStringLiteral("global_config"), QStringLiteral("{}")}};
    QCoro::Task<QJsonObject> posting = Backend::post(QStringLiteral("/api/admin/shops/add"), QJsonValue(body));
    co_await std::move(posting);
}

// The id is taken by value: the coroutine then keeps its own copy while the request is under way,
// whatever becomes of the caller's.
QCoro::Task<> deleteShopPage(QString id)
{
    const QString path = QStringLiteral("/api/admin/shops/delete/") + net::pathSegment(id);
    QCoro::Task<> deleting = Backend::del(path);
    co_await std::move(deleting);
}

// Sets the names side by side without a separator, since the brackets already part them: "首页" and
// "" give 「首页」「未命名」.
QString quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QStringLiteral("「") + (n.isEmpty() ? QStringLiteral("未命名") : n) + QStringLiteral("」");
    return quoted.join(QString());
}

} // namespace

// Three cases: no value means the bar could not be read, so the admin is told to look there; an
// empty list leaves the plain warning; names are listed as going with the page.
QString shopDeleteMessage(const std::optional<QStringList> &linkedTabs)
{
    const QString base = QStringLiteral("这一页和上面的模块都会删掉,删了找不回来。");
    if (!linkedTabs)
        return base + QStringLiteral("底部导航没读到:要是有入口连着这一页,删了以后到「底部导航」里给它换一页。");
    if (linkedTabs->isEmpty())
        return base;
    return base + QStringLiteral("底部导航的") + quotedNames(*linkedTabs) +
           QStringLiteral("入口连着这一页,会一起从导航里去掉。");
}

QString shopUnlinkedText(const QString &page, const PageUnlinked &done)
{
    // The empty string tells remove() to show no toast.
    if (done.taken.isEmpty())
        return {};
    if (done.toHome)
        return QStringLiteral("已删除「") + page + QStringLiteral("」。底部导航的") + quotedNames(done.taken) +
               QStringLiteral("改去首页了");
    return QStringLiteral("已删除「") + page + QStringLiteral("」,底部导航的") + quotedNames(done.taken) +
           QStringLiteral("也去掉了");
}

// The sort has to be stable to keep the service's order within both groups: A(0), B(1), C(0)
// becomes B, A, C.
QList<QJsonObject> sortedShopPages(const QList<QJsonObject> &pages)
{
    QList<QJsonObject> out = pages;
    std::stable_sort(out.begin(), out.end(),
                     [](const QJsonObject &a, const QJsonObject &b) { return shopSortsFirst(a) && !shopSortsFirst(b); });
    return out;
}

// Counts the top-level elements of the list: the text "[{},{}]" gives 2. Content that is missing,
// empty, not a string, broken JSON or a JSON object gives 0, so a bad page still gets its row.
int shopPageModuleCount(const QJsonObject &page)
{
    const QJsonValue content = page.value(QStringLiteral("content"));
    if (!content.isString() || content.toString().isEmpty())
        return 0;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return 0;
    return int(doc.array().size());
}

// Held by shared_ptr so that openPackages() can keep it past the widget's life and still clear its
// flag.
struct ShopsPage::State {
    QList<QJsonObject> pages;
    std::function<void()> reload;
    PtSaver *saver = nullptr;
    // The inline add row's open flag and draft name live here rather than in the row, because a
    // rebuild destroys the row.
    InlineAdding adding;
    DecorPackagesEntry packages;
    // Tells an entry that has not arrived yet from one that arrived and offers no packages.
    bool packagesLoaded = false;
    bool openingPackages = false;
    // Holds nothing but what rebuild() puts there; rebuild() empties it completely each time.
    QVBoxLayout *listBox = nullptr;
    std::unique_ptr<QueuedRebuild> rebuild;
};

ShopsPage::ShopsPage(QList<QJsonObject> pages, std::function<void()> reload, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<State>())
{
    // Made before the rest, since scheduleRebuild() uses it without a null check.
    m_state->rebuild = std::make_unique<QueuedRebuild>(this, [this] { rebuild(); });
    State &s = *m_state;
    s.pages = sortedShopPages(pages);
    s.reload = std::move(reload);
    // A child of the page, so it is deleted with it. Coroutines carry it as a raw pointer and may
    // use it only while their QPointer to the page is still set.
    s.saver = new PtSaver(this);

    auto *list = new QWidget;
    s.listBox = new QVBoxLayout(list);
    s.listBox->setContentsMargins(0, 0, 0, 0);
    QList<QWidget *> groups;
    groups << new PtIntro({.text = QStringLiteral("新建小程序页、装修首页。点一页进装修器。"),
                           .status = new PtSaveStatus(s.saver)});
    groups << list << new DecorTemplateCards;
    PtPageSettings ps;
    ps.groups = groups;
    auto *page = new PtPage(std::move(ps), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
    // Called directly, not scheduled, so the rows are in place when the constructor returns.
    rebuild();

    // A page saved in the designer: its row takes the saved name and modules in place; a change
    // this list cannot place (a new default page, a page it does not hold) reads the list again.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                if (kind == RecordChanges::decorPage)
                    followPageChange(id, record);
            });

    // The packages entry comes later; the page is drawn again with it.
    QPointer<ShopsPage> self(this);
    // The lambda captures nothing and takes the pointer as a parameter: parameters are copied into
    // the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    async::detach([](QPointer<ShopsPage> self) -> QCoro::Task<> {
        QCoro::Task<DecorPackagesEntry> loading = DecorPackages::load();
        const DecorPackagesEntry entry = co_await std::move(loading);
        if (!self)
            co_return;
        self->m_state->packages = entry;
        self->m_state->packagesLoaded = true;
        self->scheduleRebuild();
    }(self));
}

ShopsPage::~ShopsPage() = default;

const QList<QJsonObject> &ShopsPage::pages() const
{
    return m_state->pages;
}

const DecorPackagesEntry &ShopsPage::packages() const
{
    return m_state->packages;
}

bool ShopsPage::packagesLoaded() const
{
    return m_state->packagesLoaded;
}

bool ShopsPage::adding() const
{
    return m_state->adding.open;
}

QString ShopsPage::draft() const
{
    return m_state->adding.draft;
}

PtSaver *ShopsPage::saver() const
{
    return m_state->saver;
}

void ShopsPage::scheduleRebuild()
{
    m_state->rebuild->request();
}

// Draws the rows from the state alone: the pages, then the packages row if available, then the add
// row, all inside one new group. Whatever a row shows must therefore be in the state before this
// runs.
void ShopsPage::rebuild()
{
    State &s = *m_state;
    // A name being typed (the packages entry or a saved page may arrive meanwhile) survives the
    // rebuild, and the typing goes on in the new input.
    QWidget *list = s.listBox->parentWidget();
    const InlineAddTyping typing = inlineAddTyping(list);
    if (typing.typing)
        s.adding.draft = text::trim(typing.text);
    // The typing was read above because its input is destroyed here. A layout item does not own
    // its widget, so both are deleted.
    while (QLayoutItem *item = s.listBox->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Read anew at each rebuild. A read-only account gets no delete buttons at all, while the
    // packages row and the add row stay visible but disabled.
    const bool canEdit = !accountReadOnly();
    QList<QWidget *> rows;
    for (int i = 0; i < s.pages.size(); ++i) {
        const QJsonObject &p = s.pages[i];
        QStringList sub;
        if (shopIsDefault(p))
            sub << QStringLiteral("默认首页");
        // A default page with three modules reads "默认首页 · 3 个模块"; another page shows the count
        // alone.
        sub << QString::number(shopPageModuleCount(p)) + QStringLiteral(" 个模块");
        auto *trailing = new QWidget;
        auto *h = new QHBoxLayout(trailing);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        if (canEdit) {
            auto *del = new PtTextButton({.label = QStringLiteral("删除"), .onTap = [this, i] { remove(i); }, .danger = true});
            del->setObjectName(QStringLiteral("shopDelete"));
            h->addWidget(del);
        }
        h->addWidget(ptGlyph(ptglyph::chevronRight(), 16, PT::t3()));
        auto *row = new PtRow({.icon = Glyphs::text(char32_t(0xE24D)), // article
                               .title = shopTitleOf(p),
                               .subtitle = sub.join(QStringLiteral(" · ")),
                               .trailing = trailing,
                               .onTap = [this, i] { open(i); }});
        row->setObjectName(QStringLiteral("shopRow"));
        rows << row;
    }
    if (s.packages.available) {
        const QString sub = s.packages.sub();
        auto *packages = new PtRow({.leading = new PtPlusBox(32, Glyphs::text(char32_t(0xE41D))), // style: a set of looks
                                    .title = QStringLiteral("用一套装修"),
                                    .subtitle = sub,
                                    .onTap = [this] { openPackages(); },
                                    .enabled = canEdit});
        packages->setObjectName(QStringLiteral("shopPackagesRow"));
        rows << packages;
    }
    // `busy` is a snapshot of the saver's state at this moment. The row does not follow the saver
    // by itself, which is why create() asks for a rebuild around its save.
    rows << inlineAddRow({.title = QStringLiteral("新建页面"),
                          .open = s.adding.open,
                          .enabled = canEdit,
                          .onOpen = [this] { startAdding(); },
                          .draft = s.adding.draft,
                          .hint = QStringLiteral("页面名称,比如:首页"),
                          .maxLength = 20,
                          .label = QStringLiteral("页面名称"),
                          .confirmLabel = QStringLiteral("建好"),
                          .busy = s.saver->state() == PtSaveState::saving,
                          .onCommit = [this](const QString &t) { setDraft(t); },
                          .onCancel = [this] { cancelAdding(); },
                          .onConfirm = [this] { create(); }});
    s.listBox->addWidget(new PtGroup(
        {.title = QStringLiteral("页面 · ") + QString::number(s.pages.size()),
         .rows = rows,
         .note = QStringLiteral("「首页用哪个」选「自动」或「装修首页」时,买家打开小程序先看到默认首页这一页;"
                                "在装修器里可以把别的页设为默认首页。")}));
    // A closed row has no input to return the cursor to, for instance after a cancel in the middle
    // of typing.
    if (s.adding.open)
        resumeInlineAddTyping(list, typing);
}

// Merges the saved fields into the stored page and redraws. An empty record or an unknown id
// leaves nothing to merge, so the whole list is fetched again.
void ShopsPage::followPageChange(const QString &id, const QJsonObject &record)
{
    State &s = *m_state;
    auto at = std::find_if(s.pages.begin(), s.pages.end(),
                           [&id](const QJsonObject &p) { return strOf(p.value(QStringLiteral("id"))) == id; });
    if (record.isEmpty() || at == s.pages.end()) {
        if (s.reload)
            s.reload();
        return;
    }
    // Fields the record lacks keep their old values. The id stays as the list delivered it,
    // because rows are matched, opened and deleted by it.
    for (auto it = record.begin(); it != record.end(); ++it)
        if (it.key() != u"id")
            at->insert(it.key(), it.value());
    scheduleRebuild();
}

void ShopsPage::startAdding()
{
    if (accountReadOnly())
        return;
    m_state->adding.open = true;
    scheduleRebuild();
}

// The draft is left alone, so opening the row again shows the name typed before.
void ShopsPage::cancelAdding()
{
    m_state->adding.open = false;
    scheduleRebuild();
}

// Asks for no rebuild: the text came from the input, which already shows it.
void ShopsPage::setDraft(const QString &name)
{
    m_state->adding.draft = text::trim(name);
}

// Turns away a blank name before any request. On success the reload replaces the list; on failure,
// or without a reload function, the row is redrawn to leave its busy state, with the draft still
// in it.
void ShopsPage::create()
{
    const QString name = text::trim(m_state->adding.draft);
    if (name.isEmpty()) {
        toast(this, QStringLiteral("给这一页起个名字"), {.error = true});
        return;
    }
    QPointer<ShopsPage> self(this);
    scheduleRebuild(); // the button shows the saving state
    async::detach([](QPointer<ShopsPage> self, PtSaver *saver, QString name) -> QCoro::Task<> {
        QCoro::Task<bool> running = saver->run(self.data(), [name] { return postShopPage(name); });
        const bool ok = co_await std::move(running);
        if (!self)
            co_return;
        if (ok && self->m_state->reload)
            self->m_state->reload();
        else
            self->scheduleRebuild();
    }(self, m_state->saver, name));
}

// Runs in a fixed order: read the tabs that lead here, ask, delete the page, tell the other views,
// then change the bar. The bar comes after the delete, so a refused or failed delete leaves the
// navigation untouched.
void ShopsPage::remove(int index)
{
    if (index < 0 || index >= m_state->pages.size() || accountReadOnly())
        return;
    // A copy, since a saved page may change the stored one before the dialog is answered.
    const QJsonObject page = m_state->pages[index];
    const QString name = shopTitleOf(page);
    // The default home page is refused before the bar is read or a question asked; another page
    // has to become the default first.
    if (shopIsDefault(page)) {
        toast(this,
              QStringLiteral("「") + name +
                  QStringLiteral("」正在当默认首页。先在装修器里把别的页设为默认首页,再删这一页。"),
              {.duration = 4000, .error = true});
        return;
    }
    QPointer<ShopsPage> self(this);
    async::detach([](QPointer<ShopsPage> self, PtSaver *saver, QString name, QString id) -> QCoro::Task<> {
        // The tabs of the bottom bar that lead to this page: the question names them, and the
        // delete takes them off the bar, so no tab is left leading nowhere.
        std::optional<QStringList> linked;
        try {
            QCoro::Task<QStringList> reading = tabsLeadingToPage(id);
            linked = co_await std::move(reading);
        } catch (...) {
            // A bar that cannot be read does not stop the delete. With no value, the question says
            // so and the later unlinking is skipped.
            linked.reset();
        }
        if (!self)
            co_return;
        QCoro::Task<bool> asking =
            confirmDialog(self, QStringLiteral("删除「") + name + QStringLiteral("」?"),
                          {.confirmLabel = QStringLiteral("删除"), .message = shopDeleteMessage(linked)});
        const bool yes = co_await std::move(asking);
        // Checked again after the dialog, because the page may have closed while the question
        // stood open. Past this point the delete goes ahead, and a later loss of the page merely
        // silences the toast and the reload.
        if (!yes || !self)
            co_return;
        QCoro::Task<bool> running = saver->run(self.data(), [id] { return deleteShopPage(id); });
        const bool ok = co_await std::move(running);
        // The page is gone: its editor, open in another slot, lets it go.
        if (ok)
            RecordChanges::instance().tellRemoved(RecordChanges::decorPage, id);
        // Relies on the tabs read before the question: without a reading, or with no tab found,
        // the bar is not written at all.
        if (ok && linked && !linked->isEmpty()) {
            QString said;
            bool failed = false;
            // Has its own try because the page is already deleted: a failure here is reported as
            // half done, and the reload below still runs.
            try {
                QCoro::Task<PageUnlinked> unlinking = unlinkPageFromTabbars(id);
                const PageUnlinked done = co_await std::move(unlinking);
                said = shopUnlinkedText(name, done);
            } catch (...) {
                failed = true;
                said = QStringLiteral("「") + name + QStringLiteral("」删了,但底部导航的") + quotedNames(*linked) +
                       QStringLiteral("没改上(") + ptErrorText(std::current_exception()) +
                       QStringLiteral("),到「底部导航」里给它换一页");
            }
            if (self && !said.isEmpty())
                toast(self, said, {.duration = 4000, .error = failed});
        }
        if (ok && self && self->m_state->reload)
            self->m_state->reload();
    }(self, m_state->saver, name, strOf(page.value(QStringLiteral("id")))));
}

// Has no read-only check, unlike remove(): such an account may still look at a page.
void ShopsPage::open(int index)
{
    if (index < 0 || index >= m_state->pages.size())
        return;
    const QJsonObject &page = m_state->pages[index];
    // Passes the stored name as it is, so an unnamed page hands over "" and not the placeholder
    // its row shows.
    goView(QStringLiteral("miniEditor"), ViewParams{{QStringLiteral("id"), strOf(page.value(QStringLiteral("id")))},
                                                   {QStringLiteral("name"), strOf(page.value(QStringLiteral("name")))}});
}

// Each loaded list gets a fresh ShopsPage. An open add row and its draft belong to the old page
// and do not carry over to the new one.
QWidget *miniShopsView(QWidget *context)
{
    return shopEpochBuilder(
        [](qint64) -> QWidget * {
            return new PtLoader<QList<QJsonObject>>(
                [] { return Backend::list(QStringLiteral("/api/admin/shops")); },
                [](QWidget *, const QList<QJsonObject> &pages, std::function<void()> reload) -> QWidget * {
                    return new ShopsPage(pages, std::move(reload));
                },
                QStringLiteral("装修页面"));
        },
        context);
}

// The flag is set before the window is asked for, so a second tap meanwhile does nothing.
void ShopsPage::openPackages()
{
    if (accountReadOnly() || m_state->openingPackages)
        return;
    m_state->openingPackages = true;
    // Takes the state beside the page pointer: the window may outlast the page, and the flag must
    // be cleared either way.
    async::detach([](QPointer<ShopsPage> self, std::shared_ptr<State> state) -> QCoro::Task<> {
        bool changed = false;
        try {
            QCoro::Task<bool> showing = openDecorPackagesWindow(self.data());
            changed = co_await std::move(showing);
        } catch (...) {
            // Cleared before rethrowing; otherwise one failed opening would block the row for the
            // rest of the page's life.
            state->openingPackages = false;
            throw;
        }
        state->openingPackages = false;
        if (!self || !changed)
            co_return;
        if (state->reload)
            state->reload();
        DecorTemplates::bump();
    }(QPointer<ShopsPage>(this), m_state));
}

bool ShopsPage::openingPackages() const
{
    return m_state->openingPackages;
}
