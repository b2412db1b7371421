/*
 * Keeps the preferences behind one process-wide state: the table's accessors come out of a macro,
 * while the companion's position, its remarks and the list densities have caches of their own. A
 * read goes to memory where a cache exists, then to the store, then to the default; a write to a
 * cached value changes memory first and then tries the store. `markReady` has to run before the
 * first read of a cached table entry or of the remarks, since that read keeps what it got, even a
 * default.
 */
#include "desktop/app/prefs/prefs.h"

#include "shared/core/storage/storage_service.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
enum class PrefCaching { Plain, Cached };

struct PrefState {
    bool ready = false;
    // Cached preferences by key, in their JSON form.
    QHash<QString, QJsonValue> values;
    // Set only by a position that parsed or was given; unset means the store is asked again.
    std::optional<std::pair<double, double>> companionPos;
    std::optional<QSet<QString>> said;
    QHash<QString, ListDensity> density;
};

PrefState &st()
{
    static PrefState s;
    return s;
}

QString asFallback(const char *text)
{
    return QString::fromUtf8(text);
}
bool asFallback(bool on)
{
    return on;
}
// The table's plain 0 matches this overload exactly; with only the pointer and bool versions the
// call would be ambiguous.
qint64 asFallback(int number)
{
    return number;
}

template <typename T>
T fromCache(const QJsonValue &v)
{
    if constexpr (std::is_same_v<T, QString>)
        return v.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else
        return v.toInteger();
}

template <typename T>
std::optional<T> stored(const QString &key)
{
    if constexpr (std::is_same_v<T, QString>)
        return StorageService::readString(key);
    else if constexpr (std::is_same_v<T, bool>)
        return StorageService::readBool(key);
    else
        return StorageService::readInt(key);
}

double clampUnit(double v)
{
    // Tested before the clamp, whose comparisons are all false for NaN and would let it through.
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

std::optional<double> parseReal(const QString &part)
{
    bool ok = false;
    // The whole part has to be a number: "0.5" passes, "0.5x" and an empty part do not.
    const double v = text::trim(part).toDouble(&ok);
    // "nan" parses but is no position; infinities clamp like any other number.
    if (!ok || std::isnan(v))
        return std::nullopt;
    return v;
}
} // namespace

void Prefs::markReady()
{
    st().ready = true;
}

bool Prefs::isReady()
{
    return st().ready;
}

template <typename T>
T Prefs::_read(const QString &key, T fallback)
{
    if (!st().ready)
        return fallback;
    try {
        if (const auto v = stored<T>(key))
            return *v;
    } catch (...) {
        // A store that cannot be read answers the default.
    }
    return fallback;
}

void Prefs::_write(const QString &key, const QJsonValue &value)
{
    // A generated cached setter has already changed memory by now, so a value set before
    // `markReady` shows for the run although it is not stored.
    if (!st().ready)
        return;
    try {
        StorageService::write(key, value);
    } catch (...) {
        // Lost for this run; a cached key still shows the new value.
    }
}

// Turns a table row into its getter and setter, with the last column choosing the branch at
// compile time. A `Cached` getter also keeps the default: with nothing stored, the first
// `exportBase()` caches "" and later calls return it without asking the store, until
// `setExportBase` replaces it.
#define MEWSTEAD_PREF_DEFINE(T, get, set, key, fallback, caching)                    \
    T Prefs::get()                                                                   \
    {                                                                                \
        const QString k = QStringLiteral(key);                                       \
        if constexpr (PrefCaching::caching == PrefCaching::Cached) {                 \
            const auto it = st().values.constFind(k);                                \
            if (it != st().values.constEnd())                                        \
                return fromCache<T>(*it);                                            \
            const T v = _read<T>(k, T(asFallback(fallback)));                        \
            st().values.insert(k, QJsonValue(v));                                    \
            return v;                                                                \
        } else {                                                                     \
            return _read<T>(k, T(asFallback(fallback)));                             \
        }                                                                            \
    }                                                                                \
    void Prefs::set(T value)                                                         \
    {                                                                                \
        const QString k = QStringLiteral(key);                                       \
        if constexpr (PrefCaching::caching == PrefCaching::Cached)                   \
            st().values.insert(k, QJsonValue(value));                                \
        _write(k, QJsonValue(value));                                                \
    }
MEWSTEAD_PREFERENCES(MEWSTEAD_PREF_DEFINE)
#undef MEWSTEAD_PREF_DEFINE

std::optional<std::pair<double, double>> Prefs::companionPos()
{
    if (st().companionPos)
        return st().companionPos;
    // A missing value is read as empty text, which splits into one empty part and so fails the
    // count of two.
    const QStringList parts = _read<QString>(kCompanionPos, QString()).split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    const auto x = parseReal(parts.at(0));
    const auto y = parseReal(parts.at(1));
    if (!x || !y)
        return std::nullopt;
    // Clamped again on reading, because the stored text may hold anything: "1.2,0.25" gives (1,
    // 0.25).
    st().companionPos = std::pair(clampUnit(*x), clampUnit(*y));
    return st().companionPos;
}

void Prefs::setCompanionPos(double x, double y)
{
    const double cx = clampUnit(x);
    const double cy = clampUnit(y);
    st().companionPos = std::pair(cx, cy);
    // `QString::number` writes a decimal point in every locale, so the comma can only be the
    // separator. The store gets four decimals (0.123456 becomes "0.1235"), while memory keeps the
    // full value for this run.
    _write(kCompanionPos, QString(QString::number(cx, 'f', 4) + u',' + QString::number(cy, 'f', 4)));
}

QString Prefs::_todayKey()
{
    const QDate today = CalendarDate::beijingToday();
    return today.toString(QStringLiteral("yyyy-MM-dd"));
}

QSet<QString> Prefs::companionSaidToday()
{
    // The stored text is parsed once per run. Empty text yields one empty entry, which the suffix
    // test below drops.
    if (!st().said) {
        const QStringList entries = _read<QString>(kCompanionSaid, QString()).split(u'|');
        st().said = QSet<QString>(entries.begin(), entries.end());
    }
    // The date is worked out on each call, so remarks cached yesterday stop counting when the day
    // changes during a run. Matching only the end lets an id contain ":", but "|" separates
    // entries and must not occur in one.
    const QString suffix = u':' + _todayKey();
    QSet<QString> today;
    for (const QString &entry : std::as_const(*st().said)) {
        if (entry.endsWith(suffix))
            today.insert(entry);
    }
    return today;
}

void Prefs::markSaid(const QString &id)
{
    // Starting from today's entries alone drops older days from memory and store, so the text does
    // not grow from day to day. Marking the same id twice on one day leaves one entry.
    QSet<QString> today = companionSaidToday();
    today.insert(id + u':' + _todayKey());
    st().said = today;
    QStringList entries(today.begin(), today.end());
    entries.sort(); // a stable text, whatever order the set keeps
    _write(kCompanionSaid, entries.join(u'|'));
}

ListDensity Prefs::listDensity(const QString &listId)
{
    const auto it = st().density.constFind(listId);
    if (it != st().density.constEnd())
        return *it;
    // Only a recognised name is cached; a missing or unknown one gives `standard` and is looked up
    // again on the next call.
    if (const auto d = listDensityFromName(_read<QString>(kListDensityPrefix + listId, QString()))) {
        st().density.insert(listId, *d);
        return *d;
    }
    return ListDensity::standard;
}

void Prefs::setListDensity(const QString &listId, ListDensity density)
{
    st().density.insert(listId, density);
    _write(kListDensityPrefix + listId, listDensityName(density));
}

void Prefs::resetForTests()
{
    // The stored values stay; after another `markReady` they are read afresh.
    st() = PrefState{};
}
