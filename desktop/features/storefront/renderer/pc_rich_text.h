#pragma once
// The text module's rich text as the phone draws it: a small subset of HTML read by our own
// tokenizer into blocks of styled runs, and each block laid out as one `QTextLayout` with format
// ranges. The markup is never handed to Qt's HTML reader, so nothing in it loads a resource or
// follows a link; only an "img" block's http address is fetched, as any preview picture.
//
// The reader never fails: unknown tags are dropped (their text stays), unmatched closing tags
// change nothing, a "<" that starts no tag is skipped. It runs in time linear in the text, and the
// preview reads only as far as its budget.

#include "desktop/features/storefront/pc_node.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTextLayout>

namespace pc {

struct RtRun {
    QString text; // "\n" alone: a line break
    bool bold = false, italic = false, link = false, underline = false;
    bool operator==(const RtRun &) const = default;
};

struct RtBlock {
    QString kind; // "p", "h1", "h2", "h3", "quote", "li" or "img"
    QList<RtRun> runs;
    QString image; // "img" only
    bool operator==(const RtBlock &) const = default;
};

QList<RtBlock> parseRich(const QString &text);

// What the phone preview lays out of one text module at the most, in characters (a block and a
// line break count as a line's worth): some fifteen screens of text. Past it the reader stops,
// the last run is cut, and the preview ends with a note; no content makes a frame slower or
// the view larger than that.
inline constexpr qsizetype kRichPreviewBudget = 8000;
inline constexpr qsizetype kRichLineCost = 20;
struct RichRead {
    QList<RtBlock> blocks;
    bool cut = false;
};
RichRead parseRich(const QString &text, qsizetype budget);
// The note that ends a cut preview.
inline const QString kRichCutNote = QStringLiteral("内容较长,预览只显示前面一部分");
// "&nbsp;", "&lt;", "&gt;", "&quot;", "&#39;", decimal references, then "&amp;" (so "&amp;lt;"
// stays "&lt;"). A decimal reference that names no character gives a space.
QString decodeEntities(const QString &text);

// Space above and below a block of a kind.
QPair<qreal, qreal> richMargins(const QString &kind);

// A block's text and its format ranges, as drawn (fonts and colours from the scope); the style
// of the whole block is `base`. Line breaks are U+2028 in the text.
struct RichBlockText {
    QString text;
    TextStyle base;
    QList<QTextLayout::FormatRange> formats;
};
RichBlockText richBlockText(const RtBlock &block, const PcScope &scope);

// The laid-out rich text: a full-width column of blocks with their spacing.
NodeP pcRichBody(const QString &content, Qt::Alignment alignment, const PcScope &scope);

} // namespace pc
