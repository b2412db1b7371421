// Taking the article out: the styled copy (HTML the service renders, on the
// clipboard with its plain text) and the takeaway page (packed by the service,
// shown as a QR code with a button that opens it). Both send the script as
// edited now, not as last saved.

#include "desktop/features/content/article/article_workbench.h"

#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/article/article_requests.h"
#include "desktop/features/content/article/article_seams.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/domain/outputs/format_error.h"

#include <QLabel>
#include <QVBoxLayout>

QCoro::Task<> ArticleWorkbench::copyStyled()
{
    if (m_s.sections.isEmpty()) {
        errorToast(QStringLiteral("还没有正文可复制"));
        co_return;
    }
    QPointer<ArticleWorkbench> self(this);
    bool accepted = false;
    try {
        ojson::Map body;
        body.insert(QStringLiteral("script"), buildScript());
        body.insert(QStringLiteral("theme"), m_s.theme);
        body.insert(QStringLiteral("target"), QStringLiteral("mp"));
        auto posting = articlereq::postWeb(QStringLiteral("/api/article/render"), body);
        const ojson::Map answer = co_await std::move(posting);
        const ojson::Value html = answer.value(QStringLiteral("html"));
        if (!html.isString() || html.toString().isEmpty())
            throw FormatError(QStringLiteral("no html"));
        // The clipboard takes it even when the view has closed meanwhile.
        auto copying = ArticleSeams::instance().copyHtml(html.toString());
        accepted = co_await std::move(copying);
    } catch (...) {
        if (self)
            errorToast(QStringLiteral("复制失败,请重试"));
        co_return;
    }
    if (!self)
        co_return;
    if (accepted) {
        infoToast(QStringLiteral("已复制带样式全文 — 到公众号编辑器粘贴即可,图片会自动转存"));
        co_return;
    }
    // A clipboard that refused the HTML: the page in the browser lets the user copy from there.
    auto opening = openTakeaway();
    co_await std::move(opening);
}

QCoro::Task<> ArticleWorkbench::openTakeaway()
{
    QPointer<ArticleWorkbench> self(this);
    QString url;
    try {
        ojson::Map body;
        body.insert(QStringLiteral("script"), buildScript());
        body.insert(QStringLiteral("theme"), m_s.theme);
        auto posting = articlereq::postWeb(QStringLiteral("/api/article/pack"), body);
        const ojson::Map answer = co_await std::move(posting);
        const ojson::Value u = answer.value(QStringLiteral("url"));
        if (!u.isString())
            throw FormatError(QStringLiteral("no url"));
        url = u.toString();
    } catch (...) {
        if (self)
            errorToast(QStringLiteral("生成取件页失败,请重试"));
        co_return;
    }
    if (!self)
        co_return;
    auto showing = showTakeaway(url);
    co_await std::move(showing);
}

QCoro::Task<> ArticleWorkbench::showTakeaway(QString url)
{
    QPointer<ArticleWorkbench> self(this);
    auto showing = showDesktopDialog(this, [self, url](DialogRoute *) -> QWidget * {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("takeawayDialog"));
        content->setFixedWidth(380);
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(24, 22, 24, 22);
        l->setSpacing(10);
        l->addWidget(articlekit::label(QStringLiteral("浏览器取件"), 17, AT::text, 700));
        l->addWidget(articlekit::label(QStringLiteral("浏览器打开可整页预览;手机扫码可把排版稿传给同事复制"), 12, AT::textDim, 400, true));
        l->addWidget(articlekit::qrTile(url, 176), 0, Qt::AlignHCenter);
        l->addWidget(articlekit::tap(QStringLiteral("takeawayOpen"), primaryButton(QStringLiteral("在浏览器打开"), true, true), [self, url] {
            if (self)
                self->openUrl(url);
        }));
        return escDismissible(articlekit::card(content, 0, 16, AT::surface, AT::hairline));
    });
    co_await std::move(showing);
}
