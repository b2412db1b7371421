/*
 * Turns the kind name in a spec into the object that paints and measures it. The kind objects are
 * built once, on first use, and shared from then on, which works because they carry no state of
 * their own. Painting and measuring both go through the same lookup, so a spec is measured by the
 * object that draws it. Painter state is saved and restored around each element, which lets an
 * element hand its work to another kind by calling back into this entry point.
 */
#include "shared/core/gv4/overlay/elements/gv_elements.h"

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include <QPainter>

namespace {

// `empty` is the fallback and stays out of the table, so it does not show up among the listed
// kinds.
struct Registry {
    QList<std::pair<QString, const GvElement *>> table;
    GvEmptyElement empty;
};

const Registry &registry()
{
    // Initialising a function-local static is thread-safe in C++, so the first lookup may come
    // from any thread.
    static const Registry r = [] {
        Registry out;
        // These are static because the table holds their addresses and outlives this lambda. As
        // plain locals they would leave it full of dangling pointers.
        static const GvScrimElement scrim;
        static const GvFilmLeakElement filmLeak;
        static const GvSealScrimElement sealScrim;
        static const GvEndCardElement endCard;
        static const GvAigcBadgeElement badge;
        static const GvPosterElement poster;
        static const GvHudCounterElement counter;
        static const GvCurveCardElement curve;
        static const GvProgressBaseElement pbase;
        static const GvProgressFillElement pfill;
        static const GvProgressDotElement pdot;
        static const GvNarrationElement narration;
        static const GvChapterChipElement chip;
        static const GvMagHeaderElement magHeader;
        static const GvMagTitleElement magTitle;
        static const GvMinimalElement minimal;
        static const GvJournalTagElement jtag;
        static const GvJournalBadgeElement jbadge;
        static const GvJournalStripElement jstrip;
        static const GvFilmCaptionElement filmCaption;
        static const GvFilmStampElement filmStamp;
        static const GvBubbleChipElement bubbleChip;
        static const GvBubbleElement bubble;
        static const GvSealColumnElement sealColumn;
        static const GvSealStampElement sealStamp;
        static const GvSealFootElement sealFoot;
        static const GvFreeTextElement freeText;
        // A new kind needs both an object above and a row here. One object may serve several
        // names, as `poster` does for "hook" and "poster".
        out.table = {
            {QStringLiteral("scrim"), &scrim},
            {QStringLiteral("film_leak"), &filmLeak},
            {QStringLiteral("seal_scrim"), &sealScrim},
            {QStringLiteral("end_card"), &endCard},
            {QStringLiteral("aigc_badge"), &badge},
            {QStringLiteral("hook"), &poster},
            {QStringLiteral("poster"), &poster},
            {QStringLiteral("hud_counter"), &counter},
            {QStringLiteral("curve_card"), &curve},
            {QStringLiteral("progress_base"), &pbase},
            {QStringLiteral("progress_fill"), &pfill},
            {QStringLiteral("progress_dot"), &pdot},
            {QStringLiteral("narration"), &narration},
            {QStringLiteral("chapter_chip"), &chip},
            {QStringLiteral("mag_header"), &magHeader},
            {QStringLiteral("mag_title"), &magTitle},
            {QStringLiteral("minimal"), &minimal},
            {QStringLiteral("journal_tag"), &jtag},
            {QStringLiteral("journal_badge"), &jbadge},
            {QStringLiteral("journal_strip"), &jstrip},
            {QStringLiteral("film_caption"), &filmCaption},
            {QStringLiteral("film_stamp"), &filmStamp},
            {QStringLiteral("bubble_chip"), &bubbleChip},
            {QStringLiteral("bubble"), &bubble},
            {QStringLiteral("seal_column"), &sealColumn},
            {QStringLiteral("seal_stamp"), &sealStamp},
            {QStringLiteral("seal_foot"), &sealFoot},
            {QStringLiteral("free_text"), &freeText},
        };
        return out;
    }();
    return r;
}

} // namespace

void GvEmptyElement::paint(QPainter &, QSizeF, const GvElementSpec &) const {}

QSizeF GvEmptyElement::measure(const GvElementSpec &) const
{
    return {1, 1};
}

const GvElement &GvElements::of(const QString &kind)
{
    const Registry &r = registry();
    // A linear, case-sensitive search where the first match wins, so a second row with the same
    // name would never be reached.
    for (const auto &[k, e] : r.table) {
        if (k == kind)
            return *e;
    }
    return r.empty;
}

void GvElements::paint(QPainter &p, QSizeF size, const GvElementSpec &spec)
{
    p.save();
    // These hints are switched on in addition to those already set, and the restore below puts the
    // caller's hints back together with any pen, brush or transform the element leaves behind.
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    of(spec.kind).paint(p, size, spec);
    p.restore();
}

QSizeF GvElements::measure(const GvElementSpec &spec)
{
    return of(spec.kind).measure(spec);
}

QStringList GvElements::kinds()
{
    QStringList out;
    for (const auto &[k, e] : registry().table)
        out.append(k);
    return out;
}
