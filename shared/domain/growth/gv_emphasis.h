#pragma once
// The desk's caption tokens and emphasis marks: a caption splits into tokens
// (numbers with their unit, English words, a Chinese numeral with its measure
// word, single Chinese characters, single marks); at most two emphasised
// places, each a run of adjacent tokens.
// Offsets count UTF-16 units of the caption. Kept apart from the overlay's own
// emphasis class by its namespace.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct GvToken {
    qsizetype start = 0; // first UTF-16 unit
    qsizetype end = 0;   // just past the last unit
    QString text;

    bool operator==(const GvToken &) const = default;
};

namespace gvdesk {

class GvEmphasis {
public:
    static QList<GvToken> tokenize(const QString &text);
    // The numbers with their units in the text (each once), then the chapter
    // word when the text holds it; at most two.
    static QStringList defaults(const QString &text, const std::optional<QString> &chapter);
    // The tokens that lie wholly inside the first occurrence of each word.
    static QSet<int> pickedOf(const QString &text, const QList<GvToken> &tokens, const QStringList &words);
    // The texts of the runs of adjacent picked tokens, white space between them included.
    static QStringList runs(const QString &text, const QList<GvToken> &tokens, const QSet<int> &picked);
    // Marks or unmarks one token; a mark that would make a third run is refused (false).
    static bool toggle(const QString &text, const QList<GvToken> &tokens, QSet<int> &picked, int index);

    static constexpr int kMaxRuns = 2;
};

} // namespace gvdesk
