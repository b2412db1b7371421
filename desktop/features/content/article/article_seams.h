#pragma once
// What the article and note workbenches wait for and hand work to: the save
// timers, the poll periods, the time-outs of the assistant's requests, the
// clipboard and the dialogs that ask the user. Tests set them; the defaults
// are the program's own.

#include "shared/domain/content/editing/editor_controller.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct ArticleSeams {
    SaveTimers saveTimers = realSaveTimers();
    int syncPollMs = 2000;
    int bindPollMs = 3000;
    int rewriteTimeoutMs = 180'000;
    int faqTimeoutMs = 120'000;
    int coverTimeoutMs = 60'000;
    // The registration page's host (its path and query are fixed).
    QString registrationHost = QStringLiteral("https://mp.weixin.qq.com");

    // The styled copy: true when the clipboard took the HTML (HtmlClipboard::copyHtml unless set).
    std::function<QCoro::Task<bool>(QString html)> copyHtml;
    // Plain text on the clipboard.
    std::function<void(const QString &)> copyText;
    // The dialogs that ask: none when cancelled (the kit's dialogs unless set).
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString question)> askDirection;
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString angle, QStringList alts)> pickAngle;
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context)> askTag;
    // The media picker for images: the picked address, none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString title)> pickImage;

    static ArticleSeams &instance();
    // The program's own (tests put them back with `instance() = defaults()`).
    static ArticleSeams defaults();
};
