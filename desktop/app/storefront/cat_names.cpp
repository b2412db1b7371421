/*
 * Keeps the names of cats that links point to, for showing them as text. ask() loads an unknown id
 * once and stores the outcome, while RecordChanges updates or retires entries as cats are edited
 * or removed. A link line is built at once from whatever is known, so views redraw on changed() to
 * replace the placeholder.
 */
#include "desktop/app/storefront/cat_names.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/async/async.h"
#include "shared/core/net/http_types.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/links/link_kinds.h"

#include <QUrlQuery>

namespace storefront {

CatNames &CatNames::instance()
{
    static CatNames *names = [] {
        auto *made = new CatNames;
        WorkbenchController::addShopCacheReset([] { instance().resetForTests(); });
        return made;
    }();
    return *names;
}

CatNames::CatNames()
{
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                bool ok = false;
                const qint64 cat = id.toLongLong(&ok);
                // Changes to cats not held here are ignored; their names are read when a link
                // first needs them.
                if (kind != RecordChanges::cat || !ok || !m_entries.contains(cat))
                    return;
                const QString name = text::trim(record.value(QStringLiteral("name")).toString());
                if (!name.isEmpty())
                    m_entries[cat] = {Known::named, name};
                else
                    m_entries.remove(cat); // read afresh when next needed
                Q_EMIT changed();
            });
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, [this](const QString &kind, const QString &id) {
        bool ok = false;
        const qint64 cat = id.toLongLong(&ok);
        if (kind != RecordChanges::cat || !ok)
            return;
        // Stored even for an id not held before, so a later ask() sends no request for a removed
        // cat.
        m_entries[cat] = {Known::gone, QString()};
        Q_EMIT changed();
    });
}

CatNames::Known CatNames::stateOf(qint64 id) const
{
    return m_entries.value(id).state;
}

QString CatNames::nameOf(qint64 id) const
{
    return m_entries.value(id).name;
}

void CatNames::ask(qint64 id)
{
    // A failed or gone entry is not asked for again; it stays until the register tells of a change
    // or the cache is reset.
    if (id <= 0 || stateOf(id) != Known::unknown)
        return;
    // Set before the request starts, so repeated calls during the load send nothing more.
    m_entries[id] = {Known::asking, QString()};
    // The id and generation are parameters, not captures: parameters are copied into the
    // coroutine's frame, while captures would vanish with this temporary lambda at the first
    // suspension.
    async::detach([](qint64 id, quint64 generation) -> QCoro::Task<> {
        Entry entry;
        try {
            QCoro::Task<QJsonObject> asking = Backend::obj(QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(id));
            const QJsonObject cat = co_await std::move(asking);
            const QString name = text::trim(cat.value(QStringLiteral("name")).toString());
            entry = {Known::named, name.isEmpty() ? QStringLiteral("未命名") : name};
        } catch (const TransportError &e) {
            entry.state = e.status() == 404 ? Known::gone : Known::failed;
        } catch (...) {
            entry.state = Known::failed;
        }
        CatNames &names = instance();
        // An answer for the shop before, or a name the register told meanwhile, is not kept.
        if (names.m_generation != generation || names.stateOf(id) != Known::asking)
            co_return;
        names.m_entries[id] = entry;
        Q_EMIT names.changed();
    }(id, m_generation));
}

QString CatNames::linkWord(qint64 id) const
{
    switch (stateOf(id)) {
    case Known::named: return nameOf(id);
    case Known::gone: return QStringLiteral("已删除");
    case Known::failed: return QStringLiteral("没读到名字");
    default: return QStringLiteral("…");
    }
}

void CatNames::resetForTests()
{
    m_entries.clear();
    // Requests still running carry the old number, so their answers are dropped instead of
    // refilling the emptied cache.
    ++m_generation;
}

std::optional<qint64> catLinkId(const QString &link)
{
    if (!link.startsWith(u'?'))
        return std::nullopt;
    bool ok = false;
    // The link "?id=42" gives 42, while "?id=0", "?id=x" and a link without an id give nothing.
    const qint64 id = QUrlQuery(link.mid(1)).queryItemValue(QStringLiteral("id")).trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

std::optional<QString> catLinkLine(const QString &link)
{
    const std::optional<qint64> id = catLinkId(link);
    if (!id)
        return std::nullopt;
    CatNames &names = CatNames::instance();
    // Asking comes first, so the line starts the load it needs; until the answer arrives
    // linkWord() gives "…".
    names.ask(*id);
    return linkKindLabel(QStringLiteral("cat")) + QStringLiteral(" · ") + names.linkWord(*id);
}

} // namespace storefront
