#include "desktop/platform/font_matches.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using MatchFn = FcPattern *(*)(FcConfig *, FcPattern *, FcResult *);
using SortFn = FcFontSet *(*)(FcConfig *, FcPattern *, FcBool, FcCharSet **, FcResult *);

// fontconfig's own functions, behind the program's below.
MatchFn fontconfigMatch()
{
    static const auto fn = reinterpret_cast<MatchFn>(dlsym(RTLD_NEXT, "FcFontMatch"));
    return fn;
}
SortFn fontconfigSort()
{
    static const auto fn = reinterpret_cast<SortFn>(dlsym(RTLD_NEXT, "FcFontSort"));
    return fn;
}

enum class Kind { Match, Sort };

struct Kept {
    Kind kind;
    FcConfig *config;
    int appFonts; // how many fonts the program had added when it was asked
    FcBool trim;
    FcPattern *ask;
    bool ready = false;
    int waiting = 0; // threads waiting for it, or reading it
    FcResult result = FcResultNoMatch;
    FcPattern *match = nullptr;
    FcFontSet *sorted = nullptr;
};

std::atomic<bool> g_on{false};
std::thread::id g_beginner;
std::mutex g_lock;
std::condition_variable g_changed;
std::vector<Kept *> g_kept;
fontmatches::Tally g_tally;

// The fonts the program added itself (the icon face): a sorted list holds them too.
int appFontCount(FcConfig *config)
{
    const FcFontSet *set = FcConfigGetFonts(config, FcSetApplication);
    return set ? set->nfont : 0;
}

Kept *find(Kind kind, FcConfig *config, int appFonts, FcBool trim, FcPattern *ask)
{
    for (Kept *k : g_kept)
        if (k->kind == kind && k->config == config && k->appFonts == appFonts && k->trim == trim
            && FcPatternEqual(k->ask, ask))
            return k;
    return nullptr;
}

// fontconfig's sorted list holds references to its fonts' own patterns; so does the copy.
FcFontSet *copyOf(const FcFontSet *set)
{
    if (!set)
        return nullptr;
    FcFontSet *out = FcFontSetCreate();
    if (!out)
        return nullptr;
    for (int i = 0; i < set->nfont; ++i) {
        FcPatternReference(set->fonts[i]);
        if (!FcFontSetAdd(out, set->fonts[i])) {
            FcPatternDestroy(set->fonts[i]);
            FcFontSetDestroy(out);
            return nullptr;
        }
    }
    return out;
}

FcPattern *copyOf(const FcPattern *match)
{
    return match ? FcPatternDuplicate(match) : nullptr;
}

// Where a kept answer of this kind is.
template <typename Answer>
Answer *&keptAnswer(Kept *k)
{
    if constexpr (std::is_same_v<Answer, FcPattern>)
        return k->match;
    else
        return k->sorted;
}

void forget(Kept *k)
{
    FcPatternDestroy(k->ask);
    if (k->match)
        FcPatternDestroy(k->match);
    if (k->sorted)
        FcFontSetDestroy(k->sorted);
    delete k;
}

// The answer to `ask`: a copy of one kept (waited for while another thread works it out), or
// worked out here and kept. The caller owns what it is handed, as with fontconfig's own.
template <typename Answer, typename Work>
Answer *answer(FcConfig *config, FcBool trim, FcPattern *ask, FcResult *result, Work work)
{
    constexpr Kind kind = std::is_same_v<Answer, FcPattern> ? Kind::Match : Kind::Sort;
    const int appFonts = appFontCount(config);
    std::unique_lock guard(g_lock);
    if (!g_on.load(std::memory_order_relaxed)) { // ended meanwhile
        guard.unlock();
        FcResult r = FcResultNoMatch;
        Answer *made = work(&r);
        if (result)
            *result = r;
        return made;
    }
    if (Kept *k = find(kind, config, appFonts, trim, ask)) {
        ++k->waiting;
        g_changed.wait(guard, [k] { return k->ready; });
        ++g_tally.answeredFromKept;
        if (result)
            *result = k->result;
        Answer *handed = copyOf(keptAnswer<Answer>(k));
        --k->waiting;
        g_changed.notify_all();
        return handed;
    }
    auto *k = new Kept{kind, config, appFonts, trim, FcPatternDuplicate(ask)};
    g_kept.push_back(k);
    ++g_tally.workedOut;
    if (std::this_thread::get_id() == g_beginner)
        ++g_tally.workedOutByBeginner;
    guard.unlock();
    FcResult r = FcResultNoMatch;
    Answer *made = work(&r);
    guard.lock();
    k->result = r;
    keptAnswer<Answer>(k) = copyOf(made);
    k->ready = true;
    g_changed.notify_all();
    if (result)
        *result = r;
    return made;
}

} // namespace

extern "C" {

FcPattern *FcFontMatch(FcConfig *config, FcPattern *p, FcResult *result)
{
    const MatchFn own = fontconfigMatch();
    if (!g_on.load(std::memory_order_acquire) || !p)
        return own(config, p, result);
    return answer<FcPattern>(config, FcFalse, p, result, [&](FcResult *r) { return own(config, p, r); });
}

FcFontSet *FcFontSort(FcConfig *config, FcPattern *p, FcBool trim, FcCharSet **csp, FcResult *result)
{
    const SortFn own = fontconfigSort();
    // An ask for the fonts' joined character set as well is fontconfig's alone.
    if (!g_on.load(std::memory_order_acquire) || !p || csp)
        return own(config, p, trim, csp, result);
    return answer<FcFontSet>(config, trim, p, result, [&](FcResult *r) { return own(config, p, trim, nullptr, r); });
}

} // extern "C"

namespace {

// The face of `family` Qt's font database picks for `weight` (OpenType's scale, as QFont's) and
// slant: the one of the nearest weight, upright or not as asked.
bool faceOf(const QString &family, int weight, bool italic, QByteArray *file, int *index)
{
    const QByteArray name = family.toUtf8();
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet *faces = FcFontList(nullptr, p, os);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    if (!faces)
        return false;
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < faces->nfont; ++i) {
        int fcWeight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(faces->fonts[i], FC_WEIGHT, 0, &fcWeight);
        FcPatternGetInteger(faces->fonts[i], FC_SLANT, 0, &slant);
        const int distance =
            std::abs(FcWeightToOpenType(fcWeight) - weight) + ((slant != FC_SLANT_ROMAN) != italic ? 10000 : 0);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    FcChar8 *path = nullptr;
    const bool found = best >= 0 && FcPatternGetString(faces->fonts[best], FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        *file = QByteArray(reinterpret_cast<const char *>(path));
        *index = 0;
        FcPatternGetInteger(faces->fonts[best], FC_INDEX, 0, index);
    }
    FcFontSetDestroy(faces);
    return found;
}

} // namespace

namespace fontmatches {

void begin()
{
    // Looked up before any thread asks, so that no ask waits for the loader.
    fontconfigMatch();
    fontconfigSort();
    std::lock_guard guard(g_lock);
    g_beginner = std::this_thread::get_id();
    g_on.store(true, std::memory_order_release);
}

namespace {

// The asks are made as Qt's fontconfig database makes them: an engine's for its face's file and
// size, a fallback list's for the family upright in the system's language; then substituted as
// Qt substitutes them, so that they equal Qt's, value for value.

// What an engine of `family`'s face in `file` (face `index` of it) at `pixelSize` asks.
void matchAhead(const QString &family, const QByteArray &file, int index, double pixelSize)
{
    FcPattern *p = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8 *>(file.constData()));
    FcPatternAddInteger(p, FC_INDEX, index);
    FcPatternAddDouble(p, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    if (FcPattern *m = FcFontMatch(nullptr, p, &r))
        FcPatternDestroy(m);
    FcPatternDestroy(p);
}

// What the fallback list of `family` asks.
void sortAhead(const QString &family)
{
    FcPattern *p = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPattern *defaults = FcPatternCreate();
    FcDefaultSubstitute(defaults);
    FcChar8 *lang = nullptr;
    if (FcPatternGetString(defaults, FC_LANG, 0, &lang) == FcResultMatch)
        FcPatternAddString(p, FC_LANG, lang);
    FcPatternDestroy(defaults);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    if (FcFontSet *s = FcFontSort(nullptr, p, FcFalse, nullptr, &r))
        FcFontSetDestroy(s);
    FcPatternDestroy(p);
}

} // namespace

void prepare(const QList<QFont> &fonts, const QList<QFont> &fallbacksOf)
{
    if (!g_on.load(std::memory_order_acquire))
        return;
    QStringList wanted;
    for (const QFont &font : fallbacksOf)
        wanted += font.families();
    QStringList listed;
    for (const QFont &font : fonts) {
        if (!g_on.load(std::memory_order_acquire))
            return;
        const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        for (const QString &family : font.families()) {
            QByteArray file;
            int index = 0;
            if (!faceOf(family, font.weight(), font.style() != QFont::StyleNormal, &file, &index))
                continue;
            matchAhead(family, file, index, px);
            if (wanted.contains(family) && !listed.contains(family)) {
                listed.append(family);
                sortAhead(family);
            }
            break;
        }
    }
}

void end()
{
    std::unique_lock guard(g_lock);
    g_on.store(false, std::memory_order_release);
    g_changed.wait(guard, [] {
        return std::all_of(g_kept.begin(), g_kept.end(), [](const Kept *k) { return k->ready && k->waiting == 0; });
    });
    for (Kept *k : g_kept)
        forget(k);
    g_kept.clear();
}

Tally tally()
{
    std::lock_guard guard(g_lock);
    return g_tally;
}

} // namespace fontmatches
#else
namespace fontmatches {
void begin() {}
void prepare(const QList<QFont> &, const QList<QFont> &) {}
void end() {}
Tally tally() { return {}; }
} // namespace fontmatches
#endif
