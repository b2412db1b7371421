#pragma once
// The machine's preferences: one value per "desktop_pref_" key in the default
// container. They belong to the machine, not to the account, so logging out or
// switching merchant leaves them alone.
//
// Until start-up has opened the default container (`markReady`), every read
// answers the default and every write is dropped. A stored value of another
// JSON type than the preference's reads as the default. Preferences marked
// `Cached` keep their value in memory after the first read; their setters
// update memory and store together, so a lost write still shows for the run.

#include "desktop/theme/list_density.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

// The one table of preferences: value type, getter, setter, key, default, caching.
// Everything below (the accessors and their definitions) is generated from it.
#define MEWSTEAD_PREFERENCES(X)                                                                                  \
    X(QString, themeMode, setThemeMode, "desktop_pref_theme_mode", "dark", Plain)                              \
    X(bool, reduceMotion, setReduceMotion, "desktop_pref_reduce_motion", false, Plain)                         \
    X(QString, startView, setStartView, "desktop_pref_start_view", "overview", Plain)                          \
    X(QString, locale, setLocale, "desktop_pref_locale", "zh", Plain)                                          \
    X(QString, agentProvider, setAgentProvider, "desktop_pref_agent_provider", "deepseek", Plain)              \
    X(bool, agentPanelOn, setAgentPanelOn, "desktop_pref_agent_panel_on", true, Plain)                         \
    X(bool, agentToStage, setAgentToStage, "desktop_pref_agent_to_stage", true, Plain)                         \
    X(bool, quickPrompts, setQuickPrompts, "desktop_pref_quick_prompts", true, Plain)                          \
    X(bool, companion, setCompanion, "desktop_pref_companion", true, Plain)                                    \
    X(QString, companionSide, setCompanionSide, "desktop_pref_companion_side", "right", Cached)                \
    X(bool, companionDocked, setCompanionDocked, "desktop_pref_companion_docked", false, Cached)               \
    X(qint64, companionHiddenUntil, setCompanionHiddenUntil, "desktop_pref_companion_hidden_until", 0, Plain)  \
    X(QString, exportBase, setExportBase, "desktop_pref_export_base", "", Cached)                              \
    X(bool, exportByMonth, setExportByMonth, "desktop_pref_export_by_month", true, Cached)                     \
    X(bool, exportCsv, setExportCsv, "desktop_pref_export_csv", true, Cached)                                  \
    X(QString, saveAsDir, setSaveAsDir, "desktop_pref_save_as_dir", "", Cached)                                \
    X(QString, fileDialogDir, setFileDialogDir, "desktop_pref_file_dialog_dir", "", Cached)                    \
    X(QString, txPrinter, setTxPrinter, "desktop_pref_tx_printer", "", Plain)                                  \
    X(QString, txPaper, setTxPaper, "desktop_pref_tx_paper", "58", Plain)                                      \
    X(bool, txDirect, setTxDirect, "desktop_pref_tx_direct", true, Plain)                                      \
    X(bool, txAsk, setTxAsk, "desktop_pref_tx_ask", false, Plain)                                              \
    X(QString, dietLastKind, setDietLastKind, "desktop_pref_diet_last_kind", "", Cached)                       \
    X(QString, dietRecentCustom, setDietRecentCustom, "desktop_pref_diet_recent_custom", "", Cached)           \
    X(QString, recentPets, setRecentPets, "desktop_pref_recent_pets", "", Plain)                               \
    X(QString, recentCombo, setRecentCombo, "desktop_pref_recent_combo", "", Plain)                            \
    X(QString, homeSlots, setHomeSlots, "desktop_pref_home_slots", "fin,ring,weight,panel", Plain)             \
    X(qint64, updateSkippedBuild, setUpdateSkippedBuild, "desktop_pref_update_skipped_build", 0, Cached)       \
    X(qint64, weightUnitIndex, setWeightUnitIndex, "desktop_pref_weight_unit", 0, Cached)

class Prefs {
public:
    static inline const QString kCompanionPos = QStringLiteral("desktop_pref_companion_pos");
    static inline const QString kCompanionSaid = QStringLiteral("desktop_pref_companion_said");
    static inline const QString kListDensityPrefix = QStringLiteral("desktop_pref_list_density_");

    // Start-up calls this once the default container is open; nothing undoes it.
    static void markReady();
    static bool isReady();

#define MEWSTEAD_PREF_DECLARE(T, get, set, key, fallback, caching) \
    static T get();                                                \
    static void set(T value);
    MEWSTEAD_PREFERENCES(MEWSTEAD_PREF_DECLARE)
#undef MEWSTEAD_PREF_DECLARE

    // Where the companion sits, as fractions (x, y) of the window, each in 0..1.
    static std::optional<std::pair<double, double>> companionPos();
    static void setCompanionPos(double x, double y);

    // Entries "<id>:<yyyy-MM-dd>" of the remarks the companion made today.
    static QSet<QString> companionSaidToday();
    static void markSaid(const QString &id);
    // Today's date in local time as yyyy-MM-dd.
    static QString _todayKey();

    static ListDensity listDensity(const QString &listId);
    static void setListDensity(const QString &listId, ListDensity density);

    // Forgets the ready flag and every cache (tests only).
    static void resetForTests();

private:
    template <typename T>
    static T _read(const QString &key, T fallback);
    static void _write(const QString &key, const QJsonValue &value);
};
