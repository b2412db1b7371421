/*
 * Builds a searchable list from local tables and service answers and runs the chosen entry. Each
 * edit goes through _onChanged to _rebuild, which joins the results of _views, the stored service
 * hits and _actions, and refreshRows turns them into widgets. The same edit may start a timer for
 * _search, whose hits come back through _rebuild if no newer edit or close has happened. Rows in
 * m_rows follow m_results index for index, so the selection, the keys and the clicks mean the same
 * entry.
 */
#include "desktop/shell/command_palette.h"

#include "desktop/platform/shortcut_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/shell/update_dialog.h"
#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/system/updater.h"
#include "desktop/shell/command_palette_parts.h"
#include "desktop/shell/nav_rail.h"
#include "desktop/app/workbench/view_intent.h"
#include "desktop/app/workbench/view_phrases.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <chrono>

namespace {

// The palette's glyphs in the shipped icon font (Material Icons); those the
// kit's glyph table holds come from there.
namespace PaletteGlyph {
constexpr char32_t search = 0xE8B6;     // search
const char32_t cat = Glyphs::codePoint(Glyph::pets);
const char32_t customer = Glyphs::codePoint(Glyph::person);
const char32_t assistant = Glyphs::codePoint(Glyph::assistant);
constexpr char32_t addRecord = 0xE148;  // add_circle_outline: a new cat file, a new plan
constexpr char32_t ledger = 0xEF6E;     // receipt_long
constexpr char32_t todo = 0xF23A;       // add_task
constexpr char32_t breeding = 0xE87E;   // favorite_border
// The look switch draws the rail footer's dark-mode mark in either look.
const char32_t appearance = Glyphs::codePoint(Glyph::sun);
const char32_t update = Glyphs::codePoint(Glyph::update);
constexpr char32_t motion = 0xE71C;     // animation
const char32_t panel = Glyphs::codePoint(Glyph::assistant); // as the rail footer's panel switch
constexpr char32_t prescribe = 0xF033;  // medication
constexpr char32_t print = 0xE8AD;      // print
constexpr char32_t recipe = 0xEA19;     // menu_book
constexpr char32_t view = 0xE5C3;       // apps: a view whose module has no icon
} // namespace PaletteGlyph

// refreshRows compares these names to decide where a header goes, so entries of one group must use
// the same constant and stand next to each other in the list.
const QString kGroupViews = QStringLiteral("视图");
const QString kGroupEntities = QStringLiteral("猫和客户");
const QString kGroupTreatment = QStringLiteral("治疗记录");
const QString kGroupActions = QStringLiteral("动作");
const QString kGroupAgent = QStringLiteral("问小栗");

using palette::kBoxRadius;
using palette::setTextColor;
using palette::uiFont;

// The header of a run of entries of one group.
QLabel *groupHeader(const QString &group)
{
    auto *l = new QLabel(group);
    l->setTextFormat(Qt::PlainText);
    l->setFont(uiFont(10, 500, 1.5));
    setTextColor(l, AT::textFaint);
    l->setContentsMargins(16, 10, 16, 4);
    return l;
}

// Detached from the palette: it works on the window behind it, held in a guarded pointer because
// the check suspends and the window can be destroyed meanwhile.
QCoro::Task<> runUpdateCheck(QPointer<QWidget> context)
{
    Updater &updater = Updater::I();
    const bool manual = true;
    QCoro::Task<std::optional<UpdateInfo>> check = updater.check(manual);
    const std::optional<UpdateInfo> info = co_await std::move(check);
    if (!context)
        co_return;
    // The error is tested before the empty result, so that a failed check without an update is not
    // announced as being up to date.
    if (!updater.error().isEmpty()) {
        ToastOptions o;
        o.error = true;
        toast(context, updater.error(), o);
    } else if (!info) {
        toast(context, QStringLiteral("已是最新版本"));
    } else {
        QCoro::Task<> dialog = showUpdateDialog(context, *info);
        co_await std::move(dialog);
    }
}

} // namespace

// ---- the palette ----

CommandPalette::CommandPalette(WorkbenchController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller ? controller : WorkbenchController::current())
{
    setObjectName(QStringLiteral("CommandPalette"));
    // A replaceable function rather than a direct call in _onChanged, which also treats an empty
    // one as "not ready" and then keeps to local results.
    backendReady = [] { return Backend::ready(); };

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("paletteHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);
    auto *searchGlyph = new QLabel(Glyphs::text(PaletteGlyph::search));
    searchGlyph->setFont(Glyphs::font(16));
    setTextColor(searchGlyph, AT::zinc500);
    row->addWidget(searchGlyph);
    row->addSpacing(10);
    m_query = new QLineEdit;
    m_query->setObjectName(QStringLiteral("paletteQuery"));
    m_query->setFrame(false);
    kit::fieldTextAtEdge(m_query);
    m_query->setFont(uiFont(15));
    m_query->setPlaceholderText(QStringLiteral("搜视图、猫、客户,或输入要做的事…"));
    QPalette fieldPal = m_query->palette();
    fieldPal.setColor(QPalette::Text, AT::text);
    fieldPal.setColor(QPalette::PlaceholderText, AT::textFaint);
    // The field has no fill of its own, so the panel colour drawn in paintEvent shows behind the
    // text.
    fieldPal.setColor(QPalette::Base, Qt::transparent);
    m_query->setPalette(fieldPal);
    // The filter sees the field's keys before the field does, which lets the arrows and Enter
    // drive the list while the text keeps the focus.
    m_query->installEventFilter(this);
    connect(m_query, &QLineEdit::textChanged, this, &CommandPalette::_onChanged);
    // Giving focus to the palette puts the cursor in the field, so the user can type without
    // clicking.
    setFocusProxy(m_query);
    row->addWidget(m_query, 1);
    row->addSpacing(10);
    row->addWidget(_kbd(), 0, Qt::AlignVCenter);
    col->addWidget(header);

    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette divPal = divider->palette();
    divPal.setColor(QPalette::Window, AT::whiteA08);
    divider->setPalette(divPal);
    col->addWidget(divider);

    m_scroll = kit::scrollArea(QStringLiteral("paletteList"));
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_listColumn = new QVBoxLayout(m_listContent);
    m_listColumn->setContentsMargins(0, 6, 0, 6);
    m_listColumn->setSpacing(0);
    m_scroll->setWidget(m_listContent);
    // The scroll area fills its widget with the window colour; the box's fill shows through instead.
    m_listContent->setAutoFillBackground(false);
    col->addWidget(m_scroll, 1);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    // Reads the query and number that _onChanged stored when it last started the timer; _search
    // gets copies, so later edits cannot change a search under way.
    connect(m_debounce, &QTimer::timeout, this,
            [this] { async::detach(_search(m_pendingQuery, m_pendingNumber)); });

    // Fills the list for an empty query. It has to come last, since refreshRows works on the list
    // column created above.
    _rebuild(QString());
}

CommandPalette::~CommandPalette()
{
    m_debounce->stop();
}

QWidget *CommandPalette::_kbd()
{
    auto *cap = new palette::KeyCap(QStringLiteral("Esc"));
    cap->setObjectName(QStringLiteral("paletteEsc"));
    return cap;
}

// The index counts entries and not layout items: group headers are in the column but not in
// m_rows.
QWidget *CommandPalette::rowAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr;
}

bool CommandPalette::debouncing() const
{
    return m_debounce->isActive();
}

qint64 CommandPalette::nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void CommandPalette::closePalette()
{
    // Set before the signal goes out, so a service answer that arrives while the palette is
    // closing finds it closed and leaves the list alone.
    m_closed = true;
    m_debounce->stop();
    Q_EMIT closeRequested();
}

int CommandPalette::boxHeight() const
{
    const auto *header = findChild<QWidget *>(QStringLiteral("paletteHeader"));
    // The 1 is the divider's height. With a header of 50 and a list of 200 the box asks for 251;
    // with a list of 600 the sum is 651 and the limit of 460 applies, leaving the rest to the
    // scroll area.
    const int top = (header ? header->sizeHint().height() : 0) + 1;
    return std::min(kMaxHeight, top + m_listContent->sizeHint().height());
}

PaletteCmd CommandPalette::entry(const QString &group, const QString &title, const QString &hint,
                                 char32_t icon, std::function<void()> run) const
{
    // Takes a code point and stores it as glyph text. Entries whose icon is already text, as in
    // _views, are built directly instead.
    return PaletteCmd{group, title, hint, Glyphs::text(icon), std::move(run)};
}

void CommandPalette::_onChanged(const QString &text)
{
    // Local results are rebuilt at once, without waiting for the service. The old hits are cleared
    // first because they belong to the previous text, and the selection returns to the top entry.
    const QString query = text::trim(text);
    m_selected = 0;
    m_entityHits.clear();
    _rebuild(query);
    // Every change, also one that empties the field, makes the searches before it stale.
    m_debounce->stop();
    // Raised before the early return below, so that emptying the field also outdates a search
    // still under way. If search 3 is waiting for its answer and the user types again, the number
    // becomes 4 and answer 3 is dropped in _search.
    ++m_generation;
    if (query.isEmpty() || !backendReady || !backendReady())
        return;
    m_pendingQuery = query;
    m_pendingNumber = m_generation;
    m_debounce->start();
}

QCoro::Task<> CommandPalette::_search(QString query, qint64 number)
{
    // The palette can be deleted during either await, and `this` is then dangling. The guarded
    // pointer is therefore tested after each resume, before a member is touched.
    QPointer<CommandPalette> self(this);
    QList<PaletteCmd> hits;

    // A failed search leaves its part out, silently.
    try {
        const QString path = QStringLiteral("/api/admin/cats");
        const QJsonObject params{{"name", query}, {"page", 1}, {"page_size", kEntityLimit}};
        QCoro::Task<QList<QJsonObject>> request = Backend::list(path, params);
        const QList<QJsonObject> cats = co_await std::move(request);
        if (!self)
            co_return;
        // The limit is applied here as well as in the request, so a service that returns more than
        // asked still adds at most five cats. Records without an id or a name are skipped, which
        // can leave fewer.
        for (const QJsonObject &cat : cats.mid(0, kEntityLimit)) {
            const QString id = json::textOrEmpty(cat.value(QStringLiteral("id")));
            const QString name = json::textOrEmpty(cat.value(QStringLiteral("name")));
            if (id.isEmpty() || name.isEmpty())
                continue;
            hits.append(entry(kGroupEntities, name, json::textOrEmpty(cat.value(QStringLiteral("cat_no"))),
                              PaletteGlyph::cat, [this, id] {
                                  // Copied to a local before closing, so the steps after
                                  // closePalette do not read a member of a palette that may be on
                                  // its way out. The copy is null if the controller has gone.
                                  QPointer<WorkbenchController> c = m_controller;
                                  closePalette();
                                  if (!c)
                                      return;
                                  c->navOrigin = QStringLiteral("palette");
                                  c->jumpStage(QStringLiteral("cats"), id, {}, ViewSource::rail);
                              }));
        }
    } catch (const std::exception &) {
    }
    // A request that throws jumps past the test inside the try, so the palette's life is tested
    // again here before the second request starts.
    if (!self)
        co_return;

    try {
        const QString path = QStringLiteral("/api/admin/users");
        const QJsonObject params{{"user_name", query}, {"page", 1}, {"page_size", kEntityLimit}};
        QCoro::Task<QList<QJsonObject>> request = Backend::list(path, params);
        const QList<QJsonObject> users = co_await std::move(request);
        if (!self)
            co_return;
        for (const QJsonObject &user : users.mid(0, kEntityLimit)) {
            const QString id = json::textOrEmpty(user.value(QStringLiteral("id")));
            QString name;
            // The first key whose value is not absent decides the name: a nickname wins over
            // user_name, and user_name over name.
            for (const char *key : {"nickname", "user_name", "name"}) {
                const QJsonValue v = user.value(QLatin1String(key));
                if (!json::isAbsent(v)) {
                    name = json::textOrEmpty(v);
                    break;
                }
            }
            if (id.isEmpty() || name.isEmpty())
                continue;
            hits.append(
                entry(kGroupEntities, name, QStringLiteral("客户"), PaletteGlyph::customer, [this, id] {
                    QPointer<WorkbenchController> c = m_controller;
                    closePalette();
                    if (!c)
                        return;
                    c->navOrigin = QStringLiteral("palette");
                    c->jumpStage(QStringLiteral("userList"), id, {}, ViewSource::rail);
                }));
        }
    } catch (const std::exception &) {
    }
    // Both searches have finished or failed by now, and their hits are shown together. The number
    // is compared at this point because the field may have changed during either wait.
    if (!self || m_closed || m_generation != number)
        co_return;
    m_entityHits = hits;
    // The number still matches, so the field's text has not changed since the search was asked
    // for; rebuilding from it only adds the hits.
    _rebuild(text::trim(m_query->text()));
}

void CommandPalette::_rebuild(const QString &query)
{
    // The order here is the order on screen: views, cats and customers, treatment commands and
    // actions, then the assistant. Each part keeps its groups together, as the headers need.
    QList<PaletteCmd> list = _views(query);
    list += m_entityHits;
    list += _actions(query);
    if (!query.isEmpty()) {
        // Added for every query that is not empty, so typed text always has at least this entry to
        // run.
        list.append(entry(kGroupAgent, QStringLiteral("问小栗:") + query, QStringLiteral("⏎"),
                          PaletteGlyph::assistant, [this, query] {
                              QPointer<WorkbenchController> c = m_controller;
                              closePalette();
                              if (!c)
                                  return;
                              // Toggled only when the panel is off, so that a panel already open
                              // stays open for the answer.
                              if (!c->agentPanelOn())
                                  c->toggleAgentPanel(true);
                              async::detach(c->send(query));
                          }));
    }
    m_results = list;
    // Keeps the selection when hits arrive late, but inside the new list: index 7 in a list of 4
    // becomes 3. The empty list is handled apart because std::clamp needs an upper bound not below
    // the lower one, and here it would be -1.
    m_selected = m_results.isEmpty() ? 0 : std::clamp(m_selected, 0, int(m_results.size()) - 1);
    refreshRows();
}

QList<PaletteCmd> CommandPalette::_views(const QString &query)
{
    const QList<RailModule> &modules = railModules();
    // Gives the module and its position counted from 1, the digit of its shortcut; nullptr and 0
    // when no module has the id.
    auto moduleAt = [&](const QString &moduleId) -> std::pair<const RailModule *, int> {
        for (int i = 0; i < modules.size(); ++i)
            if (modules[i].id == moduleId)
                return {&modules[i], i + 1};
        return {nullptr, 0};
    };
    auto headerOf = [&](const QString &viewId) {
        const RailModule *m = moduleAt(moduleOf(viewId)).first;
        return m ? m->headerLabel : QString();
    };

    QList<PaletteCmd> out;
    QSet<QString> added;
    auto add = [&](const QString &viewId, const QString &title) {
        // A view can match by title and again by phrase. The first match is kept, so the title
        // loop, which runs first, settles its place in the list.
        if (added.contains(viewId))
            return;
        added.insert(viewId);
        const QString moduleId = moduleOf(viewId);
        const auto [module, n] = moduleAt(moduleId);
        const QString header = module ? module->headerLabel : QString();
        // Only the view that a module itself opens carries a digit, and only for the first nine
        // modules: the third one shows "Ctrl+3" or "⌘3", while its other views and a tenth module
        // show none.
        const QString hint = module && module->viewId == viewId && n <= 9
                                 ? shortcutText(QString::number(n))
                                 : QString();
        const QString icon = module ? QString(railIcon(moduleId)) : Glyphs::text(PaletteGlyph::view);
        out.append(PaletteCmd{kGroupViews, header + QStringLiteral(" / ") + title, hint, icon,
                              [this, viewId] { _go(viewId); }});
    };

    // Without a query the rail's modules are listed in rail order, one entry per view and without
    // the limit of kViewLimit.
    if (query.isEmpty()) {
        for (const RailModule &m : modules)
            add(m.viewId, viewTitle(m.viewId).value_or(m.railLabel));
        return out;
    }
    // A view is also found by the fixed title its stage shows (the topic radar's stage reads
    // "创作台", the name the dossier's "去创作台拍它" uses).
    auto stageTitleOf = [](const QString &viewId) {
        const ViewSpec *spec = findViewSpec(viewId);
        return spec && spec->title ? *spec->title : QString();
    };
    for (const ViewTitle &t : kViewTitles) {
        const QString viewId = QString::fromLatin1(t.viewId);
        const QString title = QString::fromUtf16(t.title);
        if (title.contains(query) || headerOf(viewId).contains(query) || stageTitleOf(viewId).contains(query))
            add(viewId, title);
    }
    // Phrases come after titles, and the entry shows the view's real title; the phrase stands in
    // when the view has none.
    for (const ViewPhrase &p : kViewKeywords) {
        const QString phrase = QString::fromUtf16(p.phrase);
        if (phrase.contains(query)) {
            const QString viewId = QString::fromLatin1(p.viewId);
            add(viewId, viewTitle(viewId).value_or(phrase));
        }
    }
    // Cut after duplicates are gone, so the eight places go to eight different views, title
    // matches first.
    return out.mid(0, kViewLimit);
}

QList<PaletteCmd> CommandPalette::_actions(const QString &query)
{
    // Labels describe the state at the time of the rebuild. The toggles below read the state again
    // when they run.
    const bool panelOn = m_controller && m_controller->agentPanelOn();
    // Makes the function that opens a view with "add" set, shared by the four entries that create
    // something.
    auto addTo = [this](const QString &viewId) {
        return [this, viewId] { _go(viewId, ViewParams{{"add", true}}); };
    };
    const QList<PaletteCmd> rows = {
        entry(kGroupActions, QStringLiteral("新建档案"), {}, PaletteGlyph::addRecord,
              addTo(QStringLiteral("cats"))),
        entry(kGroupActions, QStringLiteral("记一笔"), {}, PaletteGlyph::ledger,
              addTo(QStringLiteral("transactions"))),
        entry(kGroupActions, QStringLiteral("新建待办"), {}, PaletteGlyph::todo,
              addTo(QStringLiteral("reminder"))),
        entry(kGroupActions, QStringLiteral("新建繁育计划"), {}, PaletteGlyph::breeding,
              addTo(QStringLiteral("breedingPlans"))),
        entry(kGroupActions, AT::dark ? QStringLiteral("切换到浅色外观") : QStringLiteral("切换到深色外观"),
              {}, PaletteGlyph::appearance,
              [this] {
                  closePalette();
                  // Computed once and used twice, so the stored preference and the applied look
                  // agree.
                  const QString mode = AT::dark ? QStringLiteral("light") : QStringLiteral("dark");
                  Prefs::setThemeMode(mode);
                  AT::applyMode(mode);
              }),
        entry(kGroupActions, QStringLiteral("检查更新"), {}, PaletteGlyph::update,
              [this] {
                  // Taken before closing, while the palette is still inside its window; the update
                  // check needs that window for its toast or dialog after the palette has gone.
                  QPointer<QWidget> context = window();
                  closePalette();
                  async::detach(runUpdateCheck(context));
              }),
        entry(kGroupActions, AT::reduceMotion() ? QStringLiteral("恢复动效") : QStringLiteral("减弱动效"), {},
              PaletteGlyph::motion,
              [this] {
                  closePalette();
                  const bool on = !AT::reduceMotion();
                  AT::setReduceMotion(on);
                  Prefs::setReduceMotion(on);
              }),
        entry(kGroupActions, panelOn ? QStringLiteral("收起小栗面板") : QStringLiteral("打开小栗面板"),
              shortcutText(QStringLiteral("/")), PaletteGlyph::panel,
              [this] {
                  QPointer<WorkbenchController> c = m_controller;
                  closePalette();
                  if (c)
                      c->toggleAgentPanel();
              }),
    };
    // With no query just the first four rows are offered, the ones that create something. Their
    // place at the head of the list matters: a row inserted before them would push one out.
    if (query.isEmpty())
        return rows.mid(0, 4);
    // Treatment commands stand before the matching actions and form a group of their own.
    QList<PaletteCmd> out = _treatment(query);
    for (const PaletteCmd &r : rows)
        if (r.title.contains(query))
            out.append(r);
    return out;
}

QList<PaletteCmd> CommandPalette::_treatment(const QString &query)
{
    // `key` is the name of the parameter that carries the argument, `what` the wording for the
    // missing argument, and `page` the page opened while there is no argument yet.
    struct Prefix {
        QString prefix, key, what;
        char32_t icon;
        QString page;
    };
    // Expects a query that is not empty, which _actions ensures by returning earlier: an empty one
    // would match every prefix here and the plan entry below. The entries outlive this array, so
    // their functions capture copies of its strings.
    const Prefix prefixes[] = {
        {QStringLiteral("开药"), QStringLiteral("rx"), QStringLiteral("猫名"), PaletteGlyph::prescribe,
         QStringLiteral("room")},
        {QStringLiteral("打印"), QStringLiteral("printRoom"), QStringLiteral("房间"), PaletteGlyph::print,
         QStringLiteral("room")},
        {QStringLiteral("方子"), QStringLiteral("recipe"), QStringLiteral("病症"), PaletteGlyph::recipe,
         QStringLiteral("recipes")},
    };
    const QString treatment = QStringLiteral("treatment");
    QList<PaletteCmd> out;
    for (const Prefix &p : prefixes) {
        // The entry that asks for the argument opens the page the command works on.
        const PaletteCmd ask = entry(kGroupTreatment, p.prefix + QStringLiteral(" …(后面接") + p.what + u')',
                                     {}, p.icon, [this, treatment, page = p.page] {
                                         _go(treatment, ViewParams{{"page", page}, {"t", nowMicros()}});
                                     });
        // For "开药 云朵" the rest after the prefix is trimmed to "云朵" and sent as "rx"; the space is
        // optional. "开药" alone has no argument and gives the asking entry, as does the partial "开"
        // through the branch below.
        if (query.startsWith(p.prefix)) {
            const QString argument = text::trim(query.mid(p.prefix.size()));
            if (argument.isEmpty()) {
                out.append(ask);
            } else {
                out.append(entry(kGroupTreatment, p.prefix + u' ' + argument, QStringLiteral("⏎"), p.icon,
                                 [this, treatment, key = p.key, argument] {
                                     _go(treatment, ViewParams{{key, argument}, {"t", nowMicros()}});
                                 }));
            }
        } else if (p.prefix.startsWith(query)) {
            out.append(ask);
        }
    }
    const QString plan = QStringLiteral("新建方案");
    // Matches both ways: "方案" is part of the name, and a longer text that contains the whole name
    // also finds it.
    if (plan.contains(query) || query.contains(plan)) {
        out.append(entry(kGroupTreatment, plan, {}, PaletteGlyph::addRecord, [this, treatment] {
            _go(treatment, ViewParams{{"new", true}, {"t", nowMicros()}});
        }));
    }
    return out;
}

void CommandPalette::_go(const QString &viewId, const ViewParams &params)
{
    // Shared end of the view, create and treatment entries. The controller is copied before
    // closing, and navOrigin is set before the dispatch so that it is in place when the intent is
    // handled.
    QPointer<WorkbenchController> c = m_controller;
    closePalette();
    if (!c)
        return;
    c->navOrigin = QStringLiteral("palette");
    c->dispatch(ViewIntent{viewId, params, ViewSource::rail});
}

bool CommandPalette::_onKey(QKeyEvent *event)
{
    // Repeats of a held key are left to the field, so holding Down moves the selection one entry
    // and holding Enter does not run an entry twice.
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    const int n = int(m_results.size());
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (n > 0) {
            const int step = event->key() == Qt::Key_Down ? 1 : -1;
            // Adding n keeps the left side from going negative, since % would keep the sign. With
            // 5 entries, Up from 0 gives (0 + 5 - 1) % 5 = 4 and Down from 4 gives 10 % 5 = 0.
            m_selected = (m_selected + n + step) % n;
            refreshSelection();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (n > 0) {
            // Copied out of the list first: running it closes the palette and may change
            // m_results, and the function must outlast that.
            const std::function<void()> run = m_results[m_selected].run;
            if (run)
                run();
        }
        return true;
    case Qt::Key_Escape:
        closePalette();
        return true;
    default:
        return false;
    }
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_query && event->type() == QEvent::KeyPress)
        return _onKey(static_cast<QKeyEvent *>(event));
    // Enter and Escape would otherwise be taken as shortcuts before the field sees them.
    if (watched == m_query && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An accepted override makes Qt deliver the key as an ordinary press, which comes back
            // through the first branch and reaches _onKey.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CommandPalette::refreshRows()
{
    // Rebuilds the whole column. takeAt hands over the layout item, which must be deleted here;
    // its widget is separate and is hidden at once, so old rows do not show beside new ones until
    // they are deleted.
    while (QLayoutItem *item = m_listColumn->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // Later: the entry being run may be the one whose row goes.
            w->deleteLater();
        }
        delete item;
    }
    // The old rows are waiting to be deleted, so their pointers must go before anything asks rowAt
    // for one.
    m_rows.clear();

    if (m_results.isEmpty()) {
        auto *empty = new QWidget(m_listContent);
        empty->setObjectName(QStringLiteral("paletteEmpty"));
        auto *row = new QHBoxLayout(empty);
        row->setContentsMargins(20, 20, 20, 20);
        row->setSpacing(12);
        auto *pic = new QLabel;
        const QPixmap mascot = Rilo::pixmap(Rilo::search(), 48);
        if (!mascot.isNull())
            pic->setPixmap(mascot.scaledToHeight(48 * pic->devicePixelRatioF(), Qt::SmoothTransformation));
        // Fixed even when the picture could not be loaded, so the empty notice keeps its height.
        pic->setFixedHeight(48);
        row->addWidget(pic);
        auto *text = new QLabel(QStringLiteral("没有匹配的视图或动作"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(uiFont(12));
        setTextColor(text, AT::textDim);
        row->addWidget(text, 1);
        m_listColumn->addWidget(empty);
    }

    for (int i = 0; i < m_results.size(); ++i) {
        const PaletteCmd &cmd = m_results[i];
        // A header is placed where the group differs from the entry before. A group split into two
        // runs would therefore get its header twice.
        if (i == 0 || cmd.group != m_results[i - 1].group) {
            QLabel *h = groupHeader(cmd.group);
            h->setParent(m_listContent);
            m_listColumn->addWidget(h);
        }
        auto *face = new palette::RowFace(cmd, this);
        face->setSelected(i == m_selected);
        InteractiveSettings s;
        // A click runs the same function as Enter does in _onKey, for its own row and regardless
        // of the selection.
        s.onTap = cmd.run;
        s.hoverFill = true;
        s.pressScale = true;
        s.focusable = true;
        s.radius = 0;
        auto *item = new Interactive(face, s, m_listContent);
        item->setObjectName(QStringLiteral("paletteRow"));
        item->setAccessibleName(cmd.title);
        m_listColumn->addWidget(item);
        // Appended once per entry and in order, which keeps m_rows in step with m_results.
        m_rows.append(item);
    }
    m_listColumn->addStretch(1);
    // New children of a shown list stay hidden until the next turn of the event
    // loop, and the layout would leave them out of the height asked for below.
    for (int i = 0; i < m_listColumn->count(); ++i)
        if (QWidget *w = m_listColumn->itemAt(i)->widget())
            w->show();
    // The content takes its new size before the signal, so a listener that calls boxHeight in
    // response measures the new list.
    m_listContent->adjustSize();
    Q_EMIT contentChanged();
}

void CommandPalette::refreshSelection()
{
    // Only repaints the selection on existing rows, without a rebuild. The casts hold because
    // refreshRows puts nothing in m_rows but an Interactive around a RowFace; another kind of row
    // would break them.
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *item = static_cast<Interactive *>(m_rows[i]);
        static_cast<palette::RowFace *>(item->child())->setSelected(i == m_selected);
    }
    // Enter runs the selected entry: keep it in sight.
    if (QWidget *row = rowAt(m_selected))
        m_scroll->ensureWidgetVisible(row, 0, 0);
}

void CommandPalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::whiteA10, 1));
    p.setBrush(AT::panel);
    // Insetting by half a pixel puts the centre of the one-pixel pen on pixel centres: at a width
    // of 640 the outline runs from 0.5 to 639.5 and is neither blurred nor cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
}

QCoro::Task<> showCommandPalette(QWidget *context)
{
    // Without an overlay host nothing is opened and the task simply completes. The palette is made
    // without a controller and so takes the current one.
    OverlayHost *host = OverlayHost::ensure(context);
    if (!host)
        co_return;
    auto *route = new palette::Route(host->dialogLayer(), new CommandPalette());
    route->open();
    // Nothing waits for the route to go: an await on its destroyed() would never
    // resume (QCoro resumes through a queued call to the object itself, which is
    // dropped with it), leaving this frame behind after every palette.
    co_return;
}
