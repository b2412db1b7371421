/*
 * Checks the preferences against the real storage service, from single keys up to the look that
 * start-up applies. The tests write raw JSON beneath the preferences and read it back through the
 * getters, or set a value and look at what was stored, so both directions are held to the same
 * keys. Most of the state is process-wide, which is why each test starts from a temporary home
 * with the services reset. Two phases matter throughout: until the preferences are marked ready,
 * getters give defaults and writes are dropped; afterwards the store counts.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/media/media_export_center.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/theme/at.h"
#include "shared/core/net/api_client.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace mewstead::test;

namespace {
// A fresh default container; the preferences ready (as after start-up) or not.
class PrefsHome {
public:
    // The member `home` is built before this body runs, so the storage opens inside the temporary
    // home. Old services and preferences are dropped first, or values of an earlier test could
    // show through.
    explicit PrefsHome(bool ready = true)
    {
        resetCoreServicesForTests();
        Prefs::resetForTests();
        await(StoragePaths::open());
        if (ready)
            Prefs::markReady();
    }
    // The body runs before the member is destroyed, so the services are let go while their folder
    // still exists.
    ~PrefsHome()
    {
        Prefs::resetForTests();
        resetCoreServicesForTests();
    }
    // Must stay a member of this class: its lifetime encloses the opening and the resetting of the
    // storage.
    TempHome home;
};

// Every preference as the program's users expect it, written out independently
// of the definitions so that a wrong key, type or default shows.
struct PrefRow {
    // The getter's name, made by the macros from their first argument; it names the test row, so a
    // failure points at its preference.
    const char *name;
    QString key;
    QJsonValue fallback;
    QJsonValue other;  // a valid value of the same type
    QJsonValue wrong;  // a value of another JSON type
    // True when the first value read is kept for the run and later changes beneath it in the store
    // go unseen.
    bool cached;
    std::function<QJsonValue()> get;
    // Takes JSON so that all types share one signature; the macros convert it to the setter's own
    // type.
    std::function<void(const QJsonValue &)> set;
};

// Builds a row for a text preference; `#get_` turns the getter into its name. The wrong value is
// the number 1, which must not be read as the text "1".
#define TEXT_PREF(get_, set_, key_, def_, other_, cached_)                                                      \
    PrefRow{#get_,   QStringLiteral(key_), QJsonValue(QStringLiteral(def_)), QJsonValue(QStringLiteral(other_)), \
            QJsonValue(1), cached_, [] { return QJsonValue(Prefs::get_()); },                                    \
            [](const QJsonValue &v) { Prefs::set_(v.toString()); }}
// The other value is the opposite of the default, so it need not be given. The wrong one is the
// text "true", which must not pass for a boolean.
#define BOOL_PREF(get_, set_, key_, def_, cached_)                                                   \
    PrefRow{#get_, QStringLiteral(key_), QJsonValue(def_), QJsonValue(!(def_)), QJsonValue("true"), \
            cached_, [] { return QJsonValue(Prefs::get_()); },                                       \
            [](const QJsonValue &v) { Prefs::set_(v.toBool()); }}
// The default is 0 for each of these and the other value 2. The wrong one needs a fraction: Qt
// holds a whole real such as 2.0 as an integer, so 2.5 is what shows the type check.
#define INT_PREF(get_, set_, key_, cached_)                                                                     \
    PrefRow{#get_, QStringLiteral(key_), QJsonValue(qint64(0)), QJsonValue(qint64(2)), QJsonValue(2.5), cached_, \
            [] { return QJsonValue(Prefs::get_()); }, [](const QJsonValue &v) { Prefs::set_(v.toInteger()); }}

// Built on the first call and kept for the program's life, so references and indices into it stay
// good between the data method and the test.
const std::vector<PrefRow> &prefRows()
{
    static const std::vector<PrefRow> rows{
        TEXT_PREF(themeMode, setThemeMode, "desktop_pref_theme_mode", "dark", "light", false),
        BOOL_PREF(reduceMotion, setReduceMotion, "desktop_pref_reduce_motion", false, false),
        TEXT_PREF(startView, setStartView, "desktop_pref_start_view", "overview", "cats", false),
        TEXT_PREF(locale, setLocale, "desktop_pref_locale", "zh", "en", false),
        TEXT_PREF(agentProvider, setAgentProvider, "desktop_pref_agent_provider", "deepseek", "kimi", false),
        BOOL_PREF(agentPanelOn, setAgentPanelOn, "desktop_pref_agent_panel_on", true, false),
        BOOL_PREF(agentToStage, setAgentToStage, "desktop_pref_agent_to_stage", true, false),
        BOOL_PREF(quickPrompts, setQuickPrompts, "desktop_pref_quick_prompts", true, false),
        BOOL_PREF(companion, setCompanion, "desktop_pref_companion", true, false),
        TEXT_PREF(companionSide, setCompanionSide, "desktop_pref_companion_side", "right", "left", true),
        BOOL_PREF(companionDocked, setCompanionDocked, "desktop_pref_companion_docked", false, true),
        INT_PREF(companionHiddenUntil, setCompanionHiddenUntil, "desktop_pref_companion_hidden_until", false),
        TEXT_PREF(exportBase, setExportBase, "desktop_pref_export_base", "", "/data/exports", true),
        BOOL_PREF(exportByMonth, setExportByMonth, "desktop_pref_export_by_month", true, true),
        BOOL_PREF(exportCsv, setExportCsv, "desktop_pref_export_csv", true, true),
        TEXT_PREF(saveAsDir, setSaveAsDir, "desktop_pref_save_as_dir", "", "/data/save", true),
        TEXT_PREF(fileDialogDir, setFileDialogDir, "desktop_pref_file_dialog_dir", "", "/data/open", true),
        TEXT_PREF(txPrinter, setTxPrinter, "desktop_pref_tx_printer", "", "{\"name\":\"P1\"}", false),
        TEXT_PREF(txPaper, setTxPaper, "desktop_pref_tx_paper", "58", "a4", false),
        BOOL_PREF(txDirect, setTxDirect, "desktop_pref_tx_direct", true, false),
        BOOL_PREF(txAsk, setTxAsk, "desktop_pref_tx_ask", false, false),
        TEXT_PREF(dietLastKind, setDietLastKind, "desktop_pref_diet_last_kind", "", "dry", true),
        TEXT_PREF(dietRecentCustom, setDietRecentCustom, "desktop_pref_diet_recent_custom", "", "鸡胸\n鱼", true),
        TEXT_PREF(recentPets, setRecentPets, "desktop_pref_recent_pets", "", "[1]", false),
        TEXT_PREF(recentCombo, setRecentCombo, "desktop_pref_recent_combo", "", "1,2", false),
        TEXT_PREF(homeSlots, setHomeSlots, "desktop_pref_home_slots", "fin,ring,weight,panel", "a,b,c,d", false),
        INT_PREF(updateSkippedBuild, setUpdateSkippedBuild, "desktop_pref_update_skipped_build", true),
        INT_PREF(weightUnitIndex, setWeightUnitIndex, "desktop_pref_weight_unit", true),
    };
    return rows;
}

// Asks the store directly, past any value a getter has kept; nullopt means the key is not there.
std::optional<QJsonValue> stored(const QString &key)
{
    return StorageService::read(key);
}

// Stands for a new start of the program: kept values are forgotten and the preferences are ready,
// while the storage service itself is not touched here.
void freshRun()
{
    Prefs::resetForTests();
    Prefs::markReady();
}
} // namespace

class TestPrefs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The column carries an index because an int is a type QTest already knows, while a row with
    // its functions is not.
    void everyKey_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(prefRows().size()); ++i)
            QTest::newRow(prefRows()[size_t(i)].name) << i;
    }
    // Takes one preference through the phases of a run. The order matters, as each read may leave
    // a kept value behind; hence the new start between the parts.
    void everyKey()
    {
        QFETCH(int, row);
        const PrefRow &p = prefRows()[size_t(row)];
        PrefsHome home(false);

        // Before start-up: defaults, and writes are dropped.
        QCOMPARE(p.get(), p.fallback);
        // The value is dropped, not held back for later: nothing is in the store afterwards.
        p.set(p.other);
        QCOMPARE(stored(p.key), std::nullopt);

        // A value of another type reads as the default.
        freshRun();
        // Written past the setter, which could not pass on a value of a foreign type.
        StorageService::write(p.key, p.wrong);
        QCOMPARE(p.get(), p.fallback);

        // A stored value is read; the setter stores.
        freshRun();
        StorageService::write(p.key, p.other);
        QCOMPARE(p.get(), p.other);
        // Setting must also replace a kept value. The getter has just returned the other value,
        // and it has to give the new one right after.
        p.set(p.fallback);
        QCOMPARE(stored(p.key), p.fallback);
        QCOMPARE(p.get(), p.fallback);

        // A cached key read before start-up keeps its default for the run.
        Prefs::resetForTests();
        StorageService::write(p.key, p.other);
        QCOMPARE(p.get(), p.fallback);
        Prefs::markReady();
        // With "light" stored, `themeMode` now gives "light", as it is not cached. `companionSide`
        // was read too early and stays at "right", although "left" is stored.
        QCOMPARE(p.get(), p.cached ? p.fallback : p.other);
        // Once read, a cached key no longer looks at the store; the others always do.
        freshRun();
        StorageService::write(p.key, p.fallback);
        QCOMPARE(p.get(), p.fallback);
        StorageService::write(p.key, p.other);
        // The same split after a normal start: the first read gave the default, and the later
        // write beneath it reaches just the keys that are not cached.
        QCOMPARE(p.get(), p.cached ? p.fallback : p.other);
    }

    void companionPos_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // A null stands for a key that is not stored at all; the test then writes nothing.
        QTest::newRow("absent") << QJsonValue() << false << 0.0 << 0.0;
        QTest::newRow("empty") << QJsonValue("") << false << 0.0 << 0.0;
        QTest::newRow("one part") << QJsonValue("0.5") << false << 0.0 << 0.0;
        QTest::newRow("three parts") << QJsonValue("0.1,0.2,0.3") << false << 0.0 << 0.0;
        QTest::newRow("not a number") << QJsonValue("a,0.5") << false << 0.0 << 0.0;
        QTest::newRow("empty part") << QJsonValue("0.5,") << false << 0.0 << 0.0;
        // Qt's own text conversion accepts "nan" as a number, so it takes a check of its own to
        // refuse it.
        QTest::newRow("nan") << QJsonValue("nan,0.5") << false << 0.0 << 0.0;
        QTest::newRow("not text") << QJsonValue(0.5) << false << 0.0 << 0.0;
        // Parts out of range do not spoil the position. They are brought into 0 to 1: 1.7 becomes
        // 1 and -2 becomes 0.
        QTest::newRow("clamped") << QJsonValue("1.7,-2") << true << 1.0 << 0.0;
        QTest::newRow("blanks") << QJsonValue(" 0.25 , 0.75 ") << true << 0.25 << 0.75;
    }
    void companionPos()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, found);
        PrefsHome home;
        if (!stored.isNull())
            StorageService::write(Prefs::kCompanionPos, stored);
        const auto pos = Prefs::companionPos();
        QCOMPARE(pos.has_value(), found);
        // The zeros in the rows without a position are fillers and are not compared; there is no
        // pair to look into.
        if (found) {
            QTEST(pos->first, "x");
            QTEST(pos->second, "y");
        }
    }

    void setCompanionPosStoresFourDecimals()
    {
        PrefsHome home;
        Prefs::setCompanionPos(0.25, 1);
        QCOMPARE(StorageService::readString(Prefs::kCompanionPos), QStringLiteral("0.2500,1.0000"));
        // Values are clamped before they are written: 1.5 gives "1.0000", and -0.123456 gives
        // "0.0000" with no minus sign.
        Prefs::setCompanionPos(1.5, -0.123456);
        QCOMPARE(StorageService::readString(Prefs::kCompanionPos), QStringLiteral("1.0000,0.0000"));
        QCOMPARE(Prefs::companionPos(), std::pair(1.0, 0.0));
    }

    void saidToday()
    {
        // Beijing's day: half an hour into 7 March there is still the 6th in UTC and west of it.
        FakeClock clock(QDateTime(QDate(2024, 3, 6), QTime(16, 30), Qt::UTC));
        PrefsHome home;
        QCOMPARE(Prefs::_todayKey(), QStringLiteral("2024-03-07"));
        // Three entries parted by "|": one of yesterday, one of today, and a bare date without a
        // name. The day's set holds just the second, as the whole entry and not as "water" alone.
        StorageService::write(Prefs::kCompanionSaid, "greet:2024-03-06|water:2024-03-07|2024-03-07");
        QCOMPARE(Prefs::companionSaidToday(), (QSet<QString>{"water:2024-03-07"}));

        // Marking also tidies the stored text: yesterday's greeting and the bare date are gone,
        // and today's other entry stays.
        Prefs::markSaid("walk");
        QCOMPARE(StorageService::readString(Prefs::kCompanionSaid),
                 QStringLiteral("walk:2024-03-07|water:2024-03-07"));

        // A day in milliseconds, so Beijing's clock now stands at half past midnight on 8 March
        // and both stored entries are out of date.
        clock.advance(24 * 3600 * 1000);
        QCOMPARE(Prefs::companionSaidToday(), QSet<QString>{});
        Prefs::markSaid("greet");
        QCOMPARE(StorageService::readString(Prefs::kCompanionSaid), QStringLiteral("greet:2024-03-08"));
    }

    void listDensity()
    {
        PrefsHome home;
        StorageService::write(Prefs::kListDensityPrefix + "cats", "gallery");
        // Names are matched with their case, so "Compact" is unknown and reads as the standard
        // density.
        StorageService::write(Prefs::kListDensityPrefix + "rooms", "Compact");
        QCOMPARE(Prefs::listDensity("cats"), ListDensity::gallery);
        QCOMPARE(Prefs::listDensity("rooms"), ListDensity::standard);
        QCOMPARE(Prefs::listDensity("drugs"), ListDensity::standard);

        // A name read is kept; a default is not, so the store is asked again.
        StorageService::write(Prefs::kListDensityPrefix + "cats", "compact");
        StorageService::write(Prefs::kListDensityPrefix + "rooms", "compact");
        // "gallery" was read from the store before and stays, although "compact" now lies beneath
        // it. "rooms" had fallen back to the default, so the new name is found.
        QCOMPARE(Prefs::listDensity("cats"), ListDensity::gallery);
        QCOMPARE(Prefs::listDensity("rooms"), ListDensity::compact);

        // "drugs" has been read once as the default; setting it stores the name and shows at the
        // next read. The value kept for "cats" is not disturbed.
        Prefs::setListDensity("drugs", ListDensity::gallery);
        QCOMPARE(StorageService::readString(Prefs::kListDensityPrefix + "drugs"), QStringLiteral("gallery"));
        QCOMPARE(Prefs::listDensity("drugs"), ListDensity::gallery);
        QCOMPARE(Prefs::listDensity("cats"), ListDensity::gallery);
    }

    void specialKeysBeforeStartUp()
    {
        // These keys have accessors of their own and are not in the table above, so the rule for
        // the time before start-up is checked for them here.
        PrefsHome home(false);
        StorageService::write(Prefs::kCompanionPos, "0.5,0.5");
        QCOMPARE(Prefs::companionPos(), std::nullopt);
        Prefs::setCompanionPos(0.1, 0.2);
        Prefs::markSaid("x");
        Prefs::setListDensity("cats", ListDensity::compact);
        // The old text is still there, so the early write was dropped and did not clear the key
        // either.
        QCOMPARE(StorageService::readString(Prefs::kCompanionPos), QStringLiteral("0.5,0.5"));
        QCOMPARE(StorageService::read(Prefs::kCompanionSaid), std::nullopt);
        QCOMPARE(StorageService::read(Prefs::kListDensityPrefix + "cats"), std::nullopt);
    }
};
MEWSTEAD_TEST(TestPrefs)

class TestWeightUnit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QJsonValue>("storedUnit");
        QTest::addColumn<double>("grams");
        QTest::addColumn<QString>("text");
        const QJsonValue g(0), jin(1), kg(2);
        QTest::newRow("grams round") << g << 1234.5 << "1235 g";
        // A jin is 500 g: 1234.5 / 500 is 2.469, shown as 2.47.
        QTest::newRow("jin") << jin << 1234.5 << "2.47 斤";
        QTest::newRow("kg") << kg << 1234.5 << "1.23 kg";
        // Halves round away from zero: 0.5 gives 1, 2.5 gives 3 where rounding to even would give
        // 2, and -0.5 gives -1.
        QTest::newRow("half gram") << g << 0.5 << "1 g";
        QTest::newRow("two and a half") << g << 2.5 << "3 g";
        QTest::newRow("negative half") << g << -0.5 << "-1 g";
        QTest::newRow("zero kg") << kg << 0.0 << "0.00 kg";
        // The known indices are 0 to 2. One outside them on either side, like a stored value of
        // another type, falls back to grams.
        QTest::newRow("index 3") << QJsonValue(3) << 1234.5 << "1235 g";
        QTest::newRow("index -1") << QJsonValue(-1) << 1234.5 << "1235 g";
        // Qt holds a whole real such as 1.0 as an integer, so only a fraction tells them apart.
        QTest::newRow("real 1.5") << QJsonValue(1.5) << 1234.5 << "1235 g";
        QTest::newRow("text 1") << QJsonValue("1") << 1234.5 << "1235 g";
        // Something that is not a number is shown as zero and does not reach the text as "nan".
        QTest::newRow("not a number") << g << std::numeric_limits<double>::quiet_NaN() << "0 g";
        // A weight no figure holds: the "too large" text alone, never a wrapped or 309-digit one.
        QTest::newRow("1e308 g") << g << 1e308 << "数值过大,无法显示";
        // Dividing by 1000 still leaves 1e305, so the limit has to hold for the larger units too.
        QTest::newRow("1e308 kg") << kg << 1e308 << "数值过大,无法显示";
        // The first whole number past the range of a signed 64-bit integer, whose largest value is
        // one less; converting it would overflow.
        QTest::newRow("2^63 g") << g << 9223372036854775808.0 << "数值过大,无法显示";
    }
    void text()
    {
        QFETCH(QJsonValue, storedUnit);
        QFETCH(double, grams);
        PrefsHome home;
        // Stored directly, since the rows include a fraction and a text that the integer setter
        // cannot take.
        StorageService::write(QStringLiteral("desktop_pref_weight_unit"), storedUnit);
        QTEST(WeightUnitPref::text(grams), "text");
    }

    void unitSwitch()
    {
        PrefsHome home;
        QCOMPARE(WeightUnitPref::unit(), WeightUnit::grams);
        WeightUnitPref::setUnit(WeightUnit::kilogram);
        QCOMPARE(StorageService::readInt(QStringLiteral("desktop_pref_weight_unit")), 2);
        QCOMPARE(WeightUnitPref::unit(), WeightUnit::kilogram);
        // An explicit unit wins over the preferred one.
        QCOMPARE(WeightUnitPref::value(1500, WeightUnit::jin), QStringLiteral("3.00"));
        // The same weight without a unit follows the preference, now kilograms: 1500 / 1000 gives
        // "1.50". `value` leaves the unit's name off, unlike `text`.
        QCOMPARE(WeightUnitPref::value(1500), QStringLiteral("1.50"));
        QCOMPARE(weightUnitTextForm(WeightUnit::kilogram), QStringLiteral("WeightUnit.kilogram"));
    }

    void delta_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("text"); // empty: none
        // A change that rounds to zero in the shown unit gives no text at all, so "+0 g" does not
        // appear.
        QTest::newRow("0.4 g") << 0 << 0.4 << "";
        // The sign is the typographic minus U+2212, not the hyphen of the keyboard; a comparison
        // with "-1 g" would fail.
        QTest::newRow("-0.5 g") << 0 << -0.5 << "\u22121 g";
        QTest::newRow("zero") << 0 << 0.0 << "";
        QTest::newRow("+12.4 g") << 0 << 12.4 << "+12 g";
        // Whether a change shows depends on the unit: 2 / 500 is 0.004 and rounds to 0.00, so
        // there is none, while 3 / 500 is 0.006 and gives 0.01.
        QTest::newRow("2 g in jin") << 1 << 2.0 << "";
        QTest::newRow("3 g in jin") << 1 << 3.0 << "+0.01 斤";
        QTest::newRow("-2500 g in kg") << 2 << -2500.0 << "\u22122.50 kg";
        // 4 / 1000 is 0.004, which rounds to 0.00 as well.
        QTest::newRow("4 g in kg") << 2 << 4.0 << "";
        QTest::newRow("not a number") << 0 << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void delta()
    {
        QFETCH(int, unit);
        QFETCH(double, change);
        QFETCH(QString, text);
        PrefsHome home;
        Prefs::setWeightUnitIndex(unit);
        // An empty text in the row means that nullopt is expected, not an empty string.
        QCOMPARE(WeightUnitPref::delta(change), text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    }

    void gramsOf_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<double>("grams");
        QTest::newRow("number") << QJsonObject{{"weight", 3200}} << 3200.0;
        QTest::newRow("real") << QJsonObject{{"weight", 3200.5}} << 3200.5;
        // Weights may come as text; blanks around the number are ignored.
        QTest::newRow("text with blanks") << QJsonObject{{"weight", " 3200 "}} << 3200.0;
        QTest::newRow("text 3200.0") << QJsonObject{{"weight", "3200.0"}} << 3200.0;
        QTest::newRow("absent") << QJsonObject{{"w", 1}} << 0.0;
        QTest::newRow("empty text") << QJsonObject{{"weight", ""}} << 0.0;
        QTest::newRow("letters") << QJsonObject{{"weight", "abc"}} << 0.0;
        // Refused although Qt would convert it, so that no sum or text further on has to deal with
        // it.
        QTest::newRow("nan text") << QJsonObject{{"weight", "nan"}} << 0.0;
        QTest::newRow("null") << QJsonObject{{"weight", QJsonValue()}} << 0.0;
        // A boolean is no weight: true gives 0, not 1.
        QTest::newRow("boolean") << QJsonObject{{"weight", true}} << 0.0;
    }
    void gramsOf()
    {
        QFETCH(QJsonObject, record);
        QTEST(WeightUnitPref::gramsOf(record), "grams");
    }
};
MEWSTEAD_TEST(TestWeightUnit)

class TestStartUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initAppliesStoredLook_data()
    {
        QTest::addColumn<QJsonValue>("theme");  // null: not stored
        QTest::addColumn<QJsonValue>("reduce"); // null: not stored
        QTest::addColumn<QByteArray>("systemAnimations");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("defaults") << QJsonValue() << QJsonValue() << QByteArray("1") << true << false;
        QTest::newRow("light, reduced") << QJsonValue("light") << QJsonValue(true) << QByteArray("1") << false << true;
        // The system's setting wins over the stored one: with animations off there, motion is
        // reduced although false is stored.
        QTest::newRow("system turns off") << QJsonValue("dark") << QJsonValue(false) << QByteArray("0") << true << true;
        // Both values are unusable in their own way: "sepia" is no known mode and gives dark, and
        // the text "true" is no boolean and leaves motion on.
        QTest::newRow("unknown mode is dark") << QJsonValue("sepia") << QJsonValue("true") << QByteArray("1") << true
                                              << false;
    }
    void initAppliesStoredLook()
    {
        QFETCH(QJsonValue, theme);
        QFETCH(QJsonValue, reduce);
        QFETCH(QByteArray, systemAnimations);
        TempHome home;
        resetCoreServicesForTests();
        Prefs::resetForTests();
        // Starts from the opposite of the default look, so a dark result must have been applied by
        // `init` and cannot be a remnant.
        AT::applyMode(QStringLiteral("light"));
        AT::setReduceMotion(false);
        const QByteArray previousGtk = qgetenv("GTK_ENABLE_ANIMATIONS");
        qputenv("GTK_ENABLE_ANIMATIONS", systemAnimations);
        // A loopback address, so a request made during start-up stays on this machine.
        qputenv("MEWSTEAD_API_BASE", "http://127.0.0.1:9");

        // The stored values must be in place before `init`, which reads them once to set the look.
        await(StoragePaths::open());
        if (!theme.isNull())
            StorageService::write(QStringLiteral("desktop_pref_theme_mode"), theme);
        if (!reduce.isNull())
            StorageService::write(QStringLiteral("desktop_pref_reduce_motion"), reduce);
        StorageService::write(QStringLiteral("desktop_pref_weight_unit"), 2);

        await(Backend::init());
        // The test takes over the client and deletes it when the method returns, after the resets
        // below.
        const std::unique_ptr<ApiClient> client(Backend::client());
        qSetMessagePattern(QString());
        // The environment is put back before the first check, because a failing check leaves the
        // method at once.
        qputenv("GTK_ENABLE_ANIMATIONS", previousGtk);
        qunsetenv("MEWSTEAD_API_BASE");

        QVERIFY(Backend::ready());
        QVERIFY(Prefs::isReady());
        QTEST(AT::isDark(), "dark");
        QTEST(AT::reduceMotion(), "reduceMotion");
        // Start-up also ties the export center's weights to the preferred unit: index 2 is stored
        // above, so 1234.5 g comes out in kilograms.
        QCOMPARE(MediaExportCenter::instance().weightFormatter(1234.5), QStringLiteral("1.23 kg"));

        Backend::resetForTests();
        Prefs::resetForTests();
        resetCoreServicesForTests();
        // The look is shared by the whole process, so it goes back to the defaults, dark with
        // motion, whichever row has just run.
        AT::setReduceMotion(false);
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestStartUp)

#include "test_prefs.moc"
