#pragma once
// Styled HTML on the system clipboard, with its plain text alongside, so that
// an article pastes with its formatting into a web editor and as clean text
// everywhere else.

#include <QString>
#include <qcoro/qcorotask.h>

class HtmlClipboard {
public:
    // True when the clipboard now holds the HTML and its plain text; false on
    // every failure (no clipboard in this process, the platform refused).
    static QCoro::Task<bool> copyHtml(QString html);
    static QString _strip(const QString &html);
};
