#pragma once
// The assistant's reply text as styled Markdown (GitHub's dialect, tables
// included) in a read-only browser that sizes itself to its content. Links
// show as their text and do nothing; pictures are never fetched (no local
// file, share, resource or web address is read), their alt text shows. The
// styles are applied in one pass over the document after each render. A text that grows at its end
// (a streamed reply) renders only what came after its finished blocks.
//
// `briefInput` is the one line a tool call's arguments make.

#include "shared/core/json/ordered_value.h"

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

    QVariant loadResource(int type, const QUrl &name) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void restyle(QTextDocument *doc);
    void appendRendered(QTextCursor &c, const QString &markdown);
    // The document laid out at `width` (what changed only, the whole when the width changes).
    void layOutAt(int width) const;

    QString m_source;
    // The part of the text whose blocks are finished (it ends before a plain paragraph or heading
    // that follows a blank line), and where the open part after it starts in the document: a
    // streamed reply renders only what came after.
    QString m_finished;
    int m_openAt = 0;
    int m_renders = 0;
    int m_lastWidth = -1;
};

// key=value for the first six entries with a value, in the order given, joined with " · ".
QString briefInput(const ojson::Map &input);
