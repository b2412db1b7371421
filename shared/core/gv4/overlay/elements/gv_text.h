#pragma once
// Text measurement without a paragraph engine: widths as sums of cached
// per-character advances, breaking into units (a Latin word with its trailing
// space, or one CJK character), greedy filling that never starts a line with
// closing punctuation, balancing, cutting with an ellipsis, the two-line caption
// wrap with its smaller translation line, and emphasised words as coloured spans.

#include "shared/core/gv4/overlay/elements/gv_kit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class GvFace;

struct GvLine {
    QString text;
    double size = 0;
    bool small = false;

    QString debugText() const;
    friend bool operator==(const GvLine &, const GvLine &) = default;
};

class GvMeasure {
public:
    // Width at `size` without letter spacing; kerning between characters is not counted.
    static double advance(const QString &text, const GvFace &face, double size, double weight = 400);
    static double width(const QString &text, const GvFace &face, double size, double spacing = 0,
                        double weight = 400);
    // The code points of `text`, each as a text (a surrogate pair stays whole).
    static QStringList chars(const QString &text);
};

class GvWrap {
public:
    using Measure = std::function<double(const QString &)>;

    static QStringList breakUnits(const QString &text);
    static QStringList greedyLines(const QStringList &pieces, const Measure &m, double maxWidth);
    static QStringList wrap(const QString &text, const Measure &m, int maxLines, double maxWidth);
    static QList<GvLine> narration(const QString &text, double weight, double size, double maxWidth,
                                   const QString &face = QStringLiteral("sans"),
                                   std::optional<double> hardMax = std::nullopt, double smallWeight = 500,
                                   double spacing = 0);

    static bool isCjk(char32_t c);

private:
    // `narration` without its memo.
    static QList<GvLine> narrationOf(const QString &text, double weight, double size, double maxWidth,
                                     const QString &face, std::optional<double> hardMax, double smallWeight,
                                     double spacing);

public:
    static bool noLineStart(char32_t c);
    static bool isLatinParagraph(const QString &s);
    static bool startsNoLineStart(const QString &s);
};

class GvEmphasis {
public:
    static QList<std::pair<qsizetype, qsizetype>> hits(const QString &text, const QStringList &words);
    static QList<GvSpan> spans(const QString &text, const QStringList &words, const QColor &color);
};

// Code point helpers shared by the text layouts.
char32_t gvFirstChar(const QString &s);
char32_t gvLastChar(const QString &s);
// Trims the layouts' white space: JavaScript's set and U+0085.
QString gvTrim(const QString &s);
QString gvTrimEnd(const QString &s);
QString gvTrimStart(const QString &s);
bool gvHasNonSpace(const QString &s);
