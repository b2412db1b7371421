#pragma once
// The assistant's reply text as styled Markdown (GitHub's dialect, tables
// included) in a read-only browser that sizes itself to its content. Links
// show as their text and do nothing; pictures are never fetched (no local
// file, share, resource or web address is read), their alt text shows. The
// styles are applied in one pass over the document after each render. A text that grows at its end
// (a streamed reply) renders only what came after its finished blocks. A long text rendered afresh
// (a session opened with a long reply) shows its end at once and the parts before it in later turns
// of the event loop, a few milliseconds each, ending as one render of the whole; the views of a
// session share those turns (one queue), so many long replies hold the thread no longer than one.
//
// `briefInput` is the one line a tool call's arguments make.

#include "shared/core/json/ordered_value.h"

#include <QHash>
#include <QTextBrowser>

class QTextCursor;

class AgentMarkdown : public QTextBrowser {
    Q_OBJECT
public:
    explicit AgentMarkdown(QWidget *parent = nullptr);

    // Renders `text`; the same text again does nothing.
    void setMarkdownText(const QString &text);
    const QString &markdownText() const { return m_source; }
    // Renders done so far (a benchmark and the tests count them).
    int renders() const { return m_renders; }
    // Whether parts of the text are still to come in later turns of the event loop.
    bool rendering() const { return m_deferred || !m_waiting.isEmpty(); }
    // Renders every part still to come now.
    void finishRendering();

    QVariant loadResource(int type, const QUrl &name) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void restyle(QTextDocument *doc);
    void paintBlockMarks(const QRect &area);
    // Forgets the marks from the block holding `position` on (an edit there moved what follows).
    void dropMarksFrom(int position);
    // Reads the marks of the blocks from m_marksFrom to the end from the layout.
    void readMarks();
    void appendRendered(QTextCursor &c, const QString &markdown);
    // The document laid out at `width` (what changed only, the whole when the width changes).
    void layOutAt(int width) const;
    int hintWidth() const;
    int roughHeight(int width) const;
    int hintHeight() const;
    // The next waiting part put in before the end shown first; its length.
    qsizetype insertWaiting(QTextCursor &c);
    // Imports waiting parts for about `budgetNs` (one part at least).
    void importWaiting(qint64 budgetNs);
    void laidOut();
    // Renders a text that waits whole (see setMarkdownText) as rendered afresh now: its end.
    void renderDeferred();
    friend class AgentMarkdownSlices;

    QString m_source;
    // The part of the text whose blocks are finished (it ends before a plain paragraph or heading
    // that follows a blank line), and where the open part after it starts in the document: a
    // streamed reply renders only what came after.
    QString m_finished;
    int m_openAt = 0;
    // Parts of m_finished (start, end) not in the document yet, in the text's order: all of them
    // come before the end shown first, which starts at m_endAt, and go in, in turns of the event loop.
    QList<std::pair<qsizetype, qsizetype>> m_waiting;
    int m_endAt = 0;
    // How much waiting text fits in kSliceMs (the pace of the last turn; at first, one part).
    qsizetype m_sliceChars = 0;
    int m_renders = 0;
    int m_lastWidth = -1;
    // Drawn once: its width is one a layout placed it at (see hintWidth).
    bool m_drawn = false;
    // The text's height at each width asked since it (or the font) last changed.
    mutable QHash<int, int> m_heights;
    // The whole text waits (a long reply made hidden); rendering it now (not waiting).
    bool m_deferred = false;
    bool m_renderNow = false;
    // A height answered at the width it had before any layout placed it (see heightForWidth).
    mutable bool m_answeredUnplaced = false;
    // Shown once: before, a height at a width not measured yet is answered without a layout.
    bool m_shown = false;
    // What paintBlockMarks draws, in the document's order: a run of code blocks' box, a quoted
    // block's line or a list item's bullet, with the document positions its blocks span. Read at the text width
    // m_marksWidth for the blocks before m_marksFrom (-1: all of them).
    struct BlockMark {
        QRectF rect;
        int start = 0;
        int end = 0;
        bool code = false;
        bool bullet = false; // a list item's bullet, drawn in the accent
    };
    QList<BlockMark> m_marks;
    int m_marksFrom = 0;
    qreal m_marksWidth = -1;
};

// key=value for the first six entries with a value, in the order given, joined with " · ".
QString briefInput(const ojson::Map &input);
