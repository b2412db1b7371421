/*
 * Fills the seams with the program's clipboard calls and dialogs, and holds the one changeable
 * instance that callers read.
 */
#include "desktop/features/content/article/article_seams.h"

#include "desktop/features/content/article/article_dialogs.h"
#include "desktop/platform/html_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

ArticleSeams ArticleSeams::defaults()
{
    ArticleSeams s;
        s.copyHtml = [](QString html) { return HtmlClipboard::copyHtml(std::move(html)); };
        s.copyText = [](const QString &text) {
            // QGuiApplication::clipboard() needs a GUI application; under a plain
            // QCoreApplication, or none, the text is dropped without an error.
            if (QClipboard *c = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr)
                c->setText(text);
        };
        s.askDirection = articledialogs::askDirection;
        s.pickAngle = articledialogs::pickAngle;
        s.askTag = articledialogs::askTag;
        s.pickImage = articledialogs::pickImage;
        return s;
}

ArticleSeams &ArticleSeams::instance()
{
    static ArticleSeams seams = defaults();
    return seams;
}
