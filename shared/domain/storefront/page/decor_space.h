#pragma once
// The page's spacing (model version 2): one page gap, and per module an intent for the gap
// above, the gap below and the side inset. Values, module kinds and page spacing; the bridge
// to each kind's legacy keys that the phone still reads (both ways) and the one-time page
// conversion; the layout of a page's modules with the reason of each gap; buyer visibility;
// and the editor's spacing edits.
//
// Settings are read as the phone's script runtime reads them (its String(), Number(),
// parseInt and truthiness), which is neither the number reading of the other decor files
// nor Qt's. Readers never change their input; normalizeModuleSpace returns a copy; the
// conversion and the edits write into the module and configuration maps they are given
// (creating a missing "object", never replacing one).

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace storefront {

namespace space {
// String() of the runtime: lists joined by ",", maps "[object Object]".
QString _jsString(const ojson::Value &v);
// Number() of a text, or null.
ojson::Value _jsNumber(const QString &text);
ojson::Value _jsNumberOf(const ojson::Value &v);
// A px setting ("12px", " 12 px ", 12), or null.
ojson::Value _toNum(const ojson::Value &v);
double _numOr0(const ojson::Value &v);
bool _has(const ojson::Map &m, const QString &key);
ojson::Value _parseIntJs(const QString &text);
ojson::Value _jsQuotient(double a, double b);
bool _truthy(const ojson::Value &v);
ojson::Value _normGap(const ojson::Value &v);
ojson::Value _gapIntentOf(const ojson::Value &v);
bool _isExplicitGap(const ojson::Value &v);
ojson::Value _normSide(const QString &kind, const ojson::Value &v);
ojson::Value _normPageGap(const ojson::Value &v);
bool _isPresetGap(const ojson::Value &v);
ojson::Map _objectOf(const ojson::Value &module);
} // namespace space

struct PageSpace {
    qint64 v = 2;
    QString gap = QStringLiteral("standard");
    double gapPx = 24;
    ojson::Map toJson() const;
};

struct ModuleSpace {
    ojson::Value above = QStringLiteral("page");
    ojson::Value below = QStringLiteral("page");
    ojson::Value side = QStringLiteral("page");
    ojson::Map toJson() const;
};

struct LegacyVertical {
    double top = 0, bottom = 0;
    bool topSet = false, bottomSet = false;
    ojson::Map toJson() const;
};

// One band edge: the legacy key, its scale (2 for the phone's double units) and its default.
struct BandKey {
    QString key;
    double scale = 1;
    double fallback = 0;
};

struct BandPad {
    std::optional<double> top, bottom;
};

struct ModuleLayout {
    ojson::Map module;
    double gapTop = 0, gapBottom = 0, abovePx = 0, belowPx = 0;
    QString aboveMode, belowMode, aboveWhy, belowWhy;
    bool isLast = false, outOfFlow = false, selfGap = false, managed = false;
};

// Kinds and page spacing.
const QStringList &kSpaceFlowKeys();
QString spaceKeyOf(const ojson::Value &module);
bool isKnownSpaceKey(const QString &key);
bool usesShell(const QString &key);
QString sideModeOf(const QString &key);
QList<std::pair<QString, QString>> sideOptionsOf(const QString &key);
QString sideModeValueOf(const ojson::Value &side);
std::optional<PageSpace> readPageSpace(const ojson::Value &config);
ojson::Map createPageSpace(const ojson::Value &config = {});
bool hasOwnBand(const ojson::Value &module);
bool isSelfGap(const ojson::Value &module);
std::pair<std::optional<BandKey>, std::optional<BandKey>> _bandPadKeysOf(const ojson::Value &module);
std::optional<BandPad> bandPadOf(const ojson::Value &module);

// Intents and legacy keys.
ModuleSpace readModuleSpace(const ojson::Value &module, const ojson::Value &previous = {}, bool last = false);
std::optional<double> sidePxOf(const ojson::Value &module, const std::optional<ojson::Value> &side = std::nullopt);
LegacyVertical legacyVerticalOf(const ojson::Value &module);
ojson::Value legacySideOf(const ojson::Value &module);
ModuleSpace legacyModuleSpace(const ojson::Value &module, const ojson::Value &previous, bool last);
double overlapPxOf(const ojson::Value &module);
ojson::Map normalizeModuleSpace(const ojson::Value &module, const std::optional<ojson::Value> &side = std::nullopt,
                                const ojson::Value &selfGap = {}, const ojson::Value &selfGapBelow = {});
bool convertPageSpace(ojson::List modules, ojson::Map config);

// Layout.
QList<ModuleLayout> layoutModules(const ojson::List &modules, const ojson::Value &config);
bool isFloatingModule(const ojson::Value &module);
// The nearest in-flow modules above and below (null for none).
std::pair<ojson::Value, ojson::Value> neighborsOf(const ojson::List &modules, const ojson::Value &module);
bool _sameModule(const ojson::Value &a, const ojson::Value &b);
QString _idText(const ojson::Value &module);
bool isHiddenForBuyer(const ojson::Value &module);

// Edits.
void setModuleGap(const ojson::List &modules, ojson::Map module, const QString &edge, const ojson::Value &value,
                  const ojson::Value &config);
void setBandPad(ojson::Map module, const ojson::Map &values);
void setModuleSpace(ojson::Map module, const std::optional<ojson::Value> &side = std::nullopt);
void setOverlap(ojson::Map module, const ojson::Value &px);
void setPageGap(ojson::Map config, const ojson::Value &value);
ModuleSpace newModuleSpace(const ojson::Value &module);
bool canOverlap(const QString &kind);

} // namespace storefront
