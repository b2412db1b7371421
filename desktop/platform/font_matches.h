#pragma once
// Qt asks fontconfig, on the thread that draws, for a match for every new font engine (its
// rendering settings) and for a sorted list of every font for each family's fallbacks: some
// fourteen asks of a quarter of a millisecond each before the login screen's first paint, three
// of them the same again. While the start lasts (`begin` to `end`), `fontmatches` keeps
// fontconfig's answers: an ask seen before is answered with a copy of the answer kept, and
// `prepare` works out on its caller's thread what the first screen will ask, so that the
// window's thread finds the answers made. The program defines fontconfig's `FcFontMatch` and
// `FcFontSort` itself for this (the loader binds Qt's calls to them); outside the start they
// call fontconfig's own at once.
#include <QFont>
#include <QList>
#include <QString>

namespace fontmatches {

// Keeps answers from now until `end`.
void begin();
// Works out, here and in their order, what engines of `fonts` would ask (each face as Qt's font
// database picks it: the first of the font's families fontconfig has, the face nearest its weight
// and slant) and the fallback lists of the families of `fallbacksOf` (read where a text has a
// character its face lacks), each right after its family's first engine. An ask of another
// thread that comes meanwhile waits for the answer being worked out rather than working it out
// beside it. Nothing while answers are not kept.
void prepare(const QList<QFont> &fonts, const QList<QFont> &fallbacksOf);
// Forgets every answer kept: asks go straight to fontconfig again. An answer still being worked
// out is waited for.
void end();

struct Tally {
    int answeredFromKept = 0; // asks answered with a copy of an answer kept
    int workedOut = 0;        // asks fontconfig worked out while answers were kept
    int workedOutByBeginner = 0; // of them, on the thread that called `begin`
};
Tally tally();

} // namespace fontmatches
