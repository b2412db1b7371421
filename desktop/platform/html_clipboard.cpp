/*
 * Derives the plain text from the HTML by pattern replacement, hands both formats to the clipboard
 * in one object, then reads the clipboard back to decide the result.
 */
#include "desktop/platform/html_clipboard.h"

#include "shared/core/text/text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QString HtmlClipboard::_strip(const QString &html)
{
    static const QRegularExpression style = [] {
        QRegularExpression re = text::jsRegex(QStringLiteral("<style[^>]*>.*?</style>"));
        // Added to the options already set, so that a style block spanning several lines matches
        // too.
        re.setPatternOptions(re.patternOptions() | QRegularExpression::DotMatchesEverythingOption);
        return re;
    }();
    static const QRegularExpression tag = text::jsRegex(QStringLiteral("<[^>]+>"));
    static const QRegularExpression space = text::jsRegex(QStringLiteral("\\s+"));
    QString s = html;
    // Style blocks go first, content included: with their tags already gone, the CSS would stay as
    // text.
    s.replace(style, QString());
    // A space keeps words of adjoining paragraphs apart; the next step folds the runs this leaves.
    s.replace(tag, QStringLiteral(" "));
    s.replace(space, QStringLiteral(" "));
    return text::trim(s);
}

QCoro::Task<bool> HtmlClipboard::copyHtml(QString html)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    QClipboard *clipboard = app ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        co_return false;
    auto *mime = new QMimeData;
    mime->setHtml(html);
    mime->setText(_strip(html));
    // The clipboard takes ownership, and both formats go in with one call.
    clipboard->setMimeData(mime);
    const QMimeData *now = clipboard->mimeData();
    co_return now && now->hasHtml() && now->html() == html;
}
