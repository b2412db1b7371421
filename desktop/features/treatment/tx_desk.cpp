/*
 * Holds the state that the treatment pages share: the current page, the rooms, recipes and
 * members, and one pending command. Navigation parameters pass through paramsOf and apply into
 * either a command or a plain page change, and the target page collects its command with
 * takeCommand. Data changes made elsewhere mark pages stale, and a stale page reloads when it
 * comes to the front. Changes are announced through notifyListeners, which holds the signal back
 * while a FrameScope is open. The txError functions turn failures into text for the user.
 */
#include "desktop/features/treatment/tx_desk.h"

#include "desktop/app/backend/backend.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/data/services/treatment/treatment_api_service.h"
#include "shared/domain/outputs/format_error.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

// A number gives its integer part; anything else its text form parsed as an integer.
std::optional<qint64> integerOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
        return qint64(std::trunc(d));
    }
    return treatment::parseIntText(json::textForm(v));
}

// Missing, null and blank values all come out empty, which paramsOf reads as not given.
QString trimmedText(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return {};
    return text::trim(json::textForm(v));
}

} // namespace

const QStringList &TxDesk::pageKeys()
{
    static const QStringList keys{QStringLiteral("room"), QStringLiteral("overview"), QStringLiteral("plans"),
                                  QStringLiteral("drugs"), QStringLiteral("recipes")};
    return keys;
}

// The first match wins, in the order rx, new, printRoom, recipe, plan, draft, page. {"plan": 12,
// "page": "drugs"} therefore gives a plan command for 12, and the page is ignored.
TxDesk::Applied TxDesk::paramsOf(const QJsonObject &p)
{
    Applied out;
    const QString rx = trimmedText(p.value(QStringLiteral("rx")));
    if (!rx.isEmpty()) {
        out.command = TxCommand{QStringLiteral("rx"), rx, integerOf(p.value(QStringLiteral("catId"))), {}, {}};
        return out;
    }
    if (p.value(QStringLiteral("new")) == QJsonValue(true)) {
        out.command = TxCommand{QStringLiteral("rx"), {}, {}, {}, {}};
        return out;
    }
    const QString room = trimmedText(p.value(QStringLiteral("printRoom")));
    if (!room.isEmpty()) {
        out.command = TxCommand{QStringLiteral("printRoom"), room, {}, {}, {}};
        return out;
    }
    const QString recipe = trimmedText(p.value(QStringLiteral("recipe")));
    if (!recipe.isEmpty()) {
        out.command = TxCommand{QStringLiteral("recipe"), recipe, {}, {}, {}};
        return out;
    }
    if (const std::optional<qint64> plan = integerOf(p.value(QStringLiteral("plan")))) {
        out.command = TxCommand{QStringLiteral("plan"), {}, plan, {}, {}};
        return out;
    }
    const QJsonValue draft = p.value(QStringLiteral("draft"));
    if (draft.isObject()) {
        QStringList warnings;
        const QJsonValue w = p.value(QStringLiteral("warnings"));
        if (w.isArray()) {
            for (const QJsonValue &e : w.toArray())
                warnings.append(e.isString() ? e.toString() : json::textForm(e));
        }
        // TxPhotoDraft::fromJson is given the draft under a "draft" key, so the object is wrapped
        // before parsing.
        QJsonObject wrapped;
        wrapped.insert(QStringLiteral("draft"), draft);
        out.command = TxCommand{QStringLiteral("newRecipe"), {}, {}, TxPhotoDraft::fromJson(wrapped).draft, warnings};
        return out;
    }
    const QString page = trimmedText(p.value(QStringLiteral("page")));
    if (!page.isEmpty())
        out.page = page;
    return out;
}

// Parameters are worth applying again only when "t" or "page" differs; a change in another key
// alone doesn't count.
bool TxDesk::reapplies(const QJsonObject &before, const QJsonObject &after)
{
    return before.value(QStringLiteral("t")) != after.value(QStringLiteral("t")) ||
           before.value(QStringLiteral("page")) != after.value(QStringLiteral("page"));
}

TxDesk::TxDesk(ApiTxRepo &repo, QObject *parent) : QObject(parent), m_repo(repo) {}

TxDesk::~TxDesk() = default;

void TxDesk::apply(const QJsonObject &params)
{
    const Applied a = paramsOf(params);
    if (a.command)
        command(*a.command);
    else if (a.page)
        go(*a.page);
}

void TxDesk::bringForward(const QString &page)
{
    // Removing the mark also tests it, so one stale mark causes at most one reload. The mark is
    // used up even when the page has no reload registered.
    if (m_stale.remove(page)) {
        const Action reload = m_reloads.value(page);
        if (reload)
            reload();
    }
}

void TxDesk::go(const QString &page)
{
    // Unknown page names are ignored, so m_page can't become a page outside pageKeys through this
    // path.
    if (!pageKeys().contains(page) || page == m_page)
        return;
    m_page = page;
    notifyListeners();
    bringForward(page);
}

void TxDesk::command(TxCommand c)
{
    const QString kind = c.kind;
    // Stored before the notification, so a listener can take the command at once. A newer command
    // replaces one that nobody has taken.
    m_pending = std::move(c);
    ++m_commandSerial;
    // "rx" and "printRoom" both stay with this default, the room page.
    QString target = QStringLiteral("room");
    if (kind == u"recipe" || kind == u"newRecipe")
        target = QStringLiteral("recipes");
    else if (kind == u"plan")
        target = QStringLiteral("plans");
    if (target != m_page) {
        m_page = target;
        bringForward(target);
    }
    // Notifies even when the page stays the same, since the new command itself has to reach that
    // page.
    notifyListeners();
}

// The visible page is skipped along with the exception, so it must refresh by itself. With "room"
// showing, touched("plans") marks overview, drugs and recipes. A skipped page keeps a mark it
// already had.
void TxDesk::touched(const std::optional<QString> &except)
{
    for (const QString &key : pageKeys()) {
        if ((except && key == *except) || key == m_page)
            continue;
        m_stale.insert(key);
    }
}

void TxDesk::setTodayPlans(int count)
{
    if (count == m_todayPlans)
        return;
    m_todayPlans = count;
    notifyListeners();
}

QCoro::Task<> TxDesk::loadRooms()
{
    QPointer<TxDesk> self(this);
    try {
        auto pending = m_repo.rooms();
        TreatmentRoomList list = co_await std::move(pending);
        // The desk may be gone after the await, and then neither its members nor the signal may be
        // used.
        if (!self)
            co_return;
        m_rooms = std::move(list);
        m_roomsError = nullptr;
    } catch (...) {
        if (!self)
            co_return;
        // The earlier list stays in m_rooms, so an error can stand beside older rooms. A later
        // successful load clears the error.
        m_roomsError = std::current_exception();
    }
    notifyListeners();
}

void TxDesk::setRooms(TreatmentRoomList rooms)
{
    m_rooms = std::move(rooms);
    m_roomsError = nullptr;
    notifyListeners();
}

void TxDesk::setSettings(const TreatmentSettings &settings)
{
    TreatmentRoomList next = m_rooms.value_or(TreatmentRoomList{});
    if (!m_rooms) {
        next.rooms.clear();
        next.unassignedCount = 0;
        next.unassignedMedCount = 0;
        next.tagGroups.clear();
    }
    // The group is kept both in the list and in its settings; the two must be updated together.
    next.group = settings.roomGroup;
    next.settings = settings;
    m_rooms = std::move(next);
    notifyListeners();
}

QCoro::Task<> TxDesk::loadRecipes()
{
    QPointer<TxDesk> self(this);
    try {
        auto pending = m_repo.recipes();
        QList<TreatmentRecipe> list = co_await std::move(pending);
        if (!self)
            co_return;
        m_recipes = std::move(list);
        m_recipesError = nullptr;
    } catch (...) {
        if (!self)
            co_return;
        m_recipesError = std::current_exception();
    }
    notifyListeners();
}

std::optional<TreatmentRecipe> TxDesk::recipeById(qint64 id) const
{
    if (!m_recipes)
        return std::nullopt;
    for (const TreatmentRecipe &r : *m_recipes) {
        if (r.id == id)
            return r;
    }
    return std::nullopt;
}

// Two passes, so an exact full or short name wins over a partial match earlier in the list. The
// second pass works both ways: a short name "猫癣" is found by the query "猫癣外用". Among several
// partial matches the first in list order is returned.
std::optional<TreatmentRecipe> TxDesk::recipeByName(const QString &raw) const
{
    const QString name = text::trim(raw);
    if (name.isEmpty() || !m_recipes)
        return std::nullopt;
    for (const TreatmentRecipe &r : *m_recipes) {
        if (r.name == name || r.shortName() == name)
            return r;
    }
    for (const TreatmentRecipe &r : *m_recipes) {
        if (r.name.contains(name) || name.contains(r.shortName()))
            return r;
    }
    return std::nullopt;
}

QCoro::Task<> TxDesk::loadMembers()
{
    // Loads once per desk. A failure is stored as an empty list below, so it also counts as loaded
    // and isn't reported as an error.
    if (m_members)
        co_return;
    QPointer<TxDesk> self(this);
    QList<TxMember> list;
    try {
        auto pending = m_repo.members();
        list = co_await std::move(pending);
    } catch (...) {
        list.clear();
    }
    if (!self)
        co_return;
    m_members = std::move(list);
    notifyListeners();
}

void TxDesk::registerPage(const QString &page, Action reload, Action primaryPrint, Action roomPrint)
{
    m_reloads.insert(page, std::move(reload));
    // An empty print action isn't stored, so an action registered earlier for the page remains
    // until unregisterPage.
    if (primaryPrint)
        m_primaryPrints.insert(page, std::move(primaryPrint));
    if (roomPrint)
        m_roomPrints.insert(page, std::move(roomPrint));
}

void TxDesk::unregisterPage(const QString &page)
{
    m_reloads.remove(page);
    m_primaryPrints.remove(page);
    m_roomPrints.remove(page);
}

bool TxDesk::primaryPrint()
{
    // The action is copied out before the call, so it stays valid even if it changes the page's
    // registration. False tells the caller that the current page has nothing to print.
    const Action a = m_primaryPrints.value(m_page);
    if (!a)
        return false;
    a();
    return true;
}

bool TxDesk::roomPrint()
{
    const Action a = m_roomPrints.value(m_page);
    if (!a)
        return false;
    a();
    return true;
}

std::optional<TxCommand> TxDesk::takeCommand(const QString &kind)
{
    // A command of another kind is left in place for the page it belongs to.
    if (!m_pending || m_pending->kind != kind)
        return std::nullopt;
    std::optional<TxCommand> out = std::move(m_pending);
    // A moved-from optional still counts as holding a value; without the reset the same command
    // could be taken again, with its content gone.
    m_pending.reset();
    return out;
}

void TxDesk::notifyListeners()
{
    if (m_disposed)
        return;
    // Inside a frame the signal is only noted, however often it is asked for. Three notifications
    // within two nested scopes end in a single changed signal after the outer one closes.
    if (m_frames > 0) {
        m_notifyAfterFrame = true;
        return;
    }
    Q_EMIT changed();
}

void TxDesk::dispose()
{
    m_disposed = true;
    // Drops every receiver of changed, while the flag above stops later emissions, such as one
    // from a load still under way.
    disconnect(this, &TxDesk::changed, nullptr, nullptr);
}

TxDesk::FrameScope::FrameScope(TxDesk &desk) : m_desk(&desk)
{
    ++desk.m_frames;
}

TxDesk::FrameScope::~FrameScope()
{
    if (!m_desk)
        return;
    // Only the outermost scope brings the count to zero, so inner scopes never release the signal.
    if (--m_desk->m_frames == 0 && m_desk->m_notifyAfterFrame) {
        m_desk->m_notifyAfterFrame = false;
        // After the rebuild, in a turn of its own: never re-entering it.
        QPointer<TxDesk> desk = m_desk;
        // With the desk as context the timer is dropped if the desk dies first. notifyListeners
        // checks again, so a frame opened meanwhile delays the signal once more.
        QTimer::singleShot(0, desk, [desk] {
            if (desk)
                desk->notifyListeners();
        });
    }
}

QString txError(const std::exception &error)
{
    // The order goes from specific to general. These two types carry their own message, then the
    // treatment reader may supply one, and only the transport errors left over reach the 404 and
    // Backend texts.
    if (dynamic_cast<const TxSpecConflict *>(&error) || dynamic_cast<const TxNameTaken *>(&error))
        return static_cast<const AppError &>(error).message();
    if (const std::optional<QString> m = treatmentErrorMessage(error))
        return *m;
    const auto *t = dynamic_cast<const TransportError *>(&error);
    if (!t)
        return plainFailureText(error);
    // A service without this treatment endpoint yet, said in the merchant's words.
    if (t->status() == 404)
        return QStringLiteral("服务还没有开通这个功能,请等待更新");
    return Backend::humanError(error);
}

QString txError(const std::exception_ptr &error)
{
    // Rethrowing a null pointer isn't allowed, so it gets the general text here, the same one used
    // for a thrown object that isn't a std::exception.
    if (!error)
        return QStringLiteral("操作失败,请稍后再试");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return txError(e);
    } catch (...) {
        return QStringLiteral("操作失败,请稍后再试");
    }
}
