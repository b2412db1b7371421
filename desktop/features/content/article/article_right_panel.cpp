// The right column of the article workbench: kind and related record, the
// official-account card, the two cropped covers saved to disk, the website
// publication and the SEO check list.

#include "desktop/features/content/article/article_workbench.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/media/media_files.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/article/article_requests.h"
#include "desktop/features/content/article/article_seams.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/file_names.h"
#include "shared/domain/outputs/format_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A null value gives an empty string, so callers need only isEmpty() to find that there is nothing
// to show.
QString textIn(const ojson::Map &m, const QString &key)
{
    const ojson::Value v = m.value(key);
    return v.isNull() ? QString() : ojson::textForm(v);
}

QWidget *gapOf(int h)
{
    auto *w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

// The tile keeps its 34 by 34 size and the text column takes the rest of the width through its
// stretch of 1.
QWidget *recordRow(const QString &icon, const QString &title, const QString &subtitle)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("relRow"));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto *tile = articlekit::card(Glyphs::label(icon, 16, AT::accent), 0, 10, AT::accentSoft, AT::accentBorder);
    tile->setFixedSize(34, 34);
    l->addWidget(tile);
    auto *t = new ElideLabel(title, 13, AT::text, 600);
    t->setObjectName(QStringLiteral("relTitle"));
    auto *s = new ElideLabel(subtitle, 11, AT::textDim);
    s->setObjectName(QStringLiteral("relSubtitle"));
    l->addWidget(kit::column({t, s}, 2), 1);
    return w;
}

} // namespace

// Builds the frame of the column: a label, a slot and a gap for each section. The slots are empty
// when this returns and are kept in members, so that a card can be replaced alone later, as
// publishSite() does with m_multi.
QWidget *ArticleWorkbench::rightColumn()
{
    auto *col = new QWidget;
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 6, 0);
    l->setSpacing(0);
    // `slot` is a reference to the member pointer, so the assignment inside sets m_relate, m_sync
    // and the others. The order of the calls below is the order on screen.
    const auto section = [l](const QString &label, ContentSlot *&slot) {
        l->addWidget(sectionLabel(label));
        slot = new ContentSlot;
        l->addWidget(slot);
        l->addWidget(gapOf(20));
    };
    section(QStringLiteral("稿型与关联"), m_relate);
    section(QStringLiteral("同步到公众号"), m_sync);
    section(QStringLiteral("公众号封面"), m_cover);
    section(QStringLiteral("一稿多发"), m_multi);
    section(QStringLiteral("SEO 体检"), m_seo);
    // Takes the spare height, so the sections stay together at the top of a tall window.
    l->addStretch(1);
    return col;
}

// Builds the card from m_s as it is at the time of the call. The texts are copied into the labels,
// so a later change of m_s.data shows only once a new card is built.
QWidget *ArticleWorkbench::relateCard()
{
    QPointer<ArticleWorkbench> self(this);
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto *modes = new Segmented({{QStringLiteral("litter"), QStringLiteral("窝次稿")},
                                 {QStringLiteral("cat"), QStringLiteral("单猫稿")},
                                 {QStringLiteral("guide"), QStringLiteral("干货稿")}},
                                m_s.mode, [self](const QString &mode) {
                                    // The mode is compared when the choice is made, not when the
                                    // card was built, so picking the mode already in force does
                                    // not run chooseMode() again.
                                    if (self && mode != self->m_s.mode)
                                        self->chooseMode(mode);
                                });
    modes->setObjectName(QStringLiteral("modeChoice"));
    l->addWidget(modes);
    // A litter record wins over a cat record: when both values are maps, only `plane` is shown. A
    // value that is not a map counts as no record.
    const ojson::Value plane = m_s.data.value(QStringLiteral("plane"));
    const ojson::Value cat = m_s.data.value(QStringLiteral("cat"));
    // An empty name or parent reads as a missing one: a blank title says nothing, the placeholder does.
    if (plane.isMap()) {
        const ojson::Map p = plane.toMap();
        const QString name = textIn(p, QStringLiteral("name"));
        const QString father = textIn(p, QStringLiteral("father"));
        const QString mother = textIn(p, QStringLiteral("mother"));
        // With no name, a father A and no mother, the row reads "窝次" over "父 A × 母 —".
        l->addWidget(recordRow(Glyphs::text(char32_t(0xe7fb)), name.isEmpty() ? QStringLiteral("窝次") : name, // groups
                               QStringLiteral("父 ") + (father.isEmpty() ? QStringLiteral("—") : father) + QStringLiteral(" × 母 ") +
                                   (mother.isEmpty() ? QStringLiteral("—") : mother)));
    } else if (cat.isMap()) {
        const ojson::Map c = cat.toMap();
        const QString name = textIn(c, QStringLiteral("name"));
        l->addWidget(recordRow(Glyphs::text(Glyph::pets), name.isEmpty() ? QStringLiteral("单猫") : name,
                               textIn(c, QStringLiteral("variety"))));
    } else {
        l->addWidget(articlekit::label(QStringLiteral("未关联档案"), 12, AT::textFaint));
    }
    const ojson::Value injected = m_s.data.value(QStringLiteral("injected_count"));
    // An integer is taken as it is and a finite double is cut toward zero, so 3.9 shows as 3. A
    // missing count, a text, NaN or an infinity shows as 0; the finite test comes before the cast
    // because converting NaN or an infinity to an integer is undefined.
    const qint64 facts = injected.isInt() ? injected.toInt()
                         : injected.isDouble() && std::isfinite(injected.toDouble()) ? qint64(std::trunc(injected.toDouble()))
                                                                                      : 0;
    auto *factsRow = new QWidget;
    auto *fl = new QHBoxLayout(factsRow);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(6);
    fl->addWidget(Glyphs::label(Glyph::sparkle, 11, AT::accent));
    QLabel *factsText = articlekit::label(QStringLiteral("已注入 ") + QString::number(facts) + QStringLiteral(" 项档案事实"), 11, AT::textDim);
    factsText->setObjectName(QStringLiteral("injectedFacts"));
    fl->addWidget(factsText, 1);
    l->addWidget(factsRow);
    return articlekit::card(content, 16, 12);
}

// Each cropped address is made once and used both for the picture shown and for its save button,
// so the file saved comes from the same address as the preview.
QWidget *ArticleWorkbench::coverCard()
{
    const QString source = article::coverSource(m_s.cover, m_s.data);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("coverCard"));
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    // Without a source there is nothing to crop or save, so the card ends with the hint and has no
    // buttons.
    if (source.isEmpty()) {
        l->addWidget(articlekit::label(QStringLiteral("还没有可用图片:生成文章后自动取档案首图;也可在左栏正文里补图。"), 11, AT::textDim, 400, true));
        return articlekit::card(content, 16, 12);
    }
    // 1175 by 500 is the 2.35:1 main cover (1175 / 500 = 2.35), and 900 by 900 is the square one.
    // These are the sizes asked for in the address; the widgets below show them much smaller.
    const QString main = article::cosCrop(source, 1175, 500);
    const QString share = article::cosCrop(source, 900, 900);
    auto *mainImg = new NetImg({.url = main, .height = 92, .radius = 8});
    mainImg->setObjectName(QStringLiteral("mainCover"));
    l->addWidget(mainImg);
    auto *row = new QWidget;
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(10);
    auto *shareImg = new NetImg({.url = share, .width = 54, .height = 54, .radius = 6});
    shareImg->setObjectName(QStringLiteral("shareCover"));
    rl->addWidget(shareImg, 0, Qt::AlignTop);
    rl->addWidget(articlekit::label(QStringLiteral("主封面 2.35:1 与分享封面 1:1 已按公众号规格裁好;后台发文时上传这两张即可。"), 11, AT::textDim, 400, true), 1);
    l->addWidget(row);
    QPointer<ArticleWorkbench> self(this);
    auto *buttons = new QWidget;
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(8);
    // The address is captured by value: the button saves the crop this card was built with, even
    // if m_s.cover changes while the card is still shown. The guard covers a press that outlives
    // the workbench.
    bl->addWidget(articlekit::tap(QStringLiteral("saveMainCover"), ghostButton(QStringLiteral("存主封面")), [self, main] {
                      if (self)
                          async::detach(self->saveCover(main, QStringLiteral("主封面2.35x1")));
                  }),
                  1);
    bl->addWidget(articlekit::tap(QStringLiteral("saveShareCover"), ghostButton(QStringLiteral("存分享封面")), [self, share] {
                      if (self)
                          async::detach(self->saveCover(share, QStringLiteral("分享封面1x1")));
                  }),
                  1);
    l->addWidget(buttons);
    return articlekit::card(content, 16, 12);
}

// Fetches one cover and writes it to the downloads folder. The caller detaches this task, so all
// failures after the name is made end in the catch below with one message. If the workbench is
// destroyed during the download, the file is still written and only the toast is left out.
QCoro::Task<> ArticleWorkbench::saveCover(QString address, QString label)
{
    QPointer<ArticleWorkbench> self(this);
    // Made before the first await, while m_s is certain to exist. After the await the workbench
    // may be gone, so the rest works on locals and checks `self` before it shows anything.
    const QString name = article::coverFileName(m_s.title, label);
    try {
        auto fetching = articlereq::fetchBytes(address, ArticleSeams::instance().coverTimeoutMs);
        const QByteArray bytes = co_await std::move(fetching);
        // An empty download is no cover: nothing is written.
        if (bytes.isEmpty())
            throw PlainException(QStringLiteral("empty download"));
        // The second argument is a fixed file name passed along with the one made from the title.
        // An empty result means there is no folder to write to, and it must not reach
        // writeStream().
        const QString file = filenames::downloadsTarget(name, QStringLiteral("公众号封面.jpg"));
        if (file.isEmpty())
            throw PlainException(QStringLiteral("no downloads folder"));
        // Written whole beside the name and moved over it: a link at the name is replaced, never
        // written through, and a write cut short leaves the file that was there as it was.
        MediaFiles::instance().writeStream(file, [&bytes](const std::function<void(const QByteArray &)> &write) {
            write(bytes);
            return true;
        });
        if (self)
            infoToast(QStringLiteral("已存到下载文件夹:") + name);
    } catch (...) {
        if (self)
            errorToast(QStringLiteral("封面保存失败,请重试"));
    }
}

// Shows either the publish button or the link that opens the page. The subtitle goes by whether
// m_s.site has any entries, while the choice between button and link goes by its `url` alone.
QWidget *ArticleWorkbench::multiCard()
{
    const bool published = !m_s.site.isEmpty();
    const QString url = textIn(m_s.site, QStringLiteral("url"));
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe894)), 18, AT::accent)); // language
    QLabel *sub = articlekit::label(published ? QStringLiteral("已发布 · 可被搜索/AI 引用") : QStringLiteral("发布到品牌官网,可被搜索引擎收录"),
                                    11, published ? AT::emerald : AT::textDim, 400, true);
    // It wraps: one line of it made the card wider than the narrow column.
    sub->setObjectName(QStringLiteral("siteSubtitle"));
    l->addWidget(kit::column({articlekit::label(QStringLiteral("官网文章页"), 13, AT::text, 600), sub}, 2), 1);
    QPointer<ArticleWorkbench> self(this);
    if (url.isEmpty()) {
        // Both conditions are read when the card is built, so a change of m_publishing shows only
        // after a new card is set; publishSite() does that through its `publishing` helper.
        const bool enabled = !accountReadOnly() && !m_publishing;
        // Stays empty when publishing is not allowed, so the greyed button has no action behind
        // it.
        std::function<void()> publish;
        if (enabled)
            publish = [self] {
                if (self)
                    async::detach(self->publishSite());
            };
        l->addWidget(articlekit::tap(QStringLiteral("publishSite"), ghostButton(QStringLiteral("发布"), enabled), publish));
    } else {
        l->addWidget(articlekit::tap(QStringLiteral("openSite"), Glyphs::label(Glyph::openInNew, 16, AT::accent), [self, url] {
            if (self)
                self->openUrl(url);
        }));
    }
    return articlekit::card(w, 14, 12);
}

// Runs in a fixed order: mark as publishing, save the article, post its id, then store the answer
// in m_s.site and save again. Every way out with the workbench still alive after the mark is set
// clears m_publishing; otherwise the button would stay disabled.
QCoro::Task<> ArticleWorkbench::publishSite()
{
    // A second press while the first is on its way would put the article on the website twice.
    if (m_publishing)
        co_return;
    QPointer<ArticleWorkbench> self(this);
    // Sets the flag and rebuilds the card in one step, so the button matches the flag. It checks
    // `self` itself and can therefore be called after an await even when the workbench is gone.
    const auto publishing = [self](bool on) {
        if (!self)
            return;
        self->m_publishing = on;
        if (self->m_multi)
            self->m_multi->setContent(self->multiCard());
    };
    // Set before the first await. Setting it later would let a second press pass the test at the
    // top while the save is still running.
    publishing(true);
    auto saving = savedBefore(QStringLiteral("官网发布失败"));
    const bool saved = co_await std::move(saving);
    // The workbench may have been destroyed during the save, so `self` is tested before m_id is
    // read below.
    if (!saved || !self) {
        publishing(false);
        co_return;
    }
    try {
        // The request carries only the project's id and none of its text, which is why the article
        // has to be saved first.
        const QJsonObject body{{QStringLiteral("project_id"), m_id}};
        auto posting = Backend::post(QStringLiteral("/api/admin/posts/publish"), QJsonValue(body));
        const QJsonObject answer = co_await std::move(posting);
        if (!self)
            co_return;
        // Cleared directly and not through publishing(false), which would rebuild the card while
        // m_s.site still holds the old state and show "发布" again for a moment. refresh() comes
        // after both the flag and the site are set.
        m_publishing = false;
        ojson::Map site;
        site.insert(QStringLiteral("post_id"), ojson::fromQt(answer.value(QStringLiteral("post_id"))));
        site.insert(QStringLiteral("slug"), ojson::fromQt(answer.value(QStringLiteral("slug"))));
        // multiCard() reads this key: once it holds a text, the card offers the link in place of
        // the button.
        site.insert(QStringLiteral("url"), ojson::fromQt(answer.value(QStringLiteral("url"))));
        m_s.site = site;
        refresh();
        // Stored at once, so that a reopened article offers no second "发布".
        saveNow();
        infoToast(QStringLiteral("已发布到官网文章页"));
    } catch (...) {
        // Runs before the `self` test because the helper makes that test itself; the toast needs
        // its own.
        publishing(false);
        if (self)
            errorToast(article::errText(std::current_exception(), QStringLiteral("官网发布失败")));
    }
}

// Makes one row per check, in the order given. An empty list gives an empty card.
QWidget *ArticleWorkbench::seoCard(const QList<article::SeoCheck> &checks)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("seoCard"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<ArticleWorkbench> self(this);
    for (const article::SeoCheck &c : checks) {
        auto *row = new QWidget;
        // The object name carries the result, so passed and failed rows can be told apart without
        // reading their icon or colour.
        row->setObjectName(c.passes ? QStringLiteral("seoPass") : QStringLiteral("seoFail"));
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(8);
        rl->addWidget(Glyphs::label(c.passes ? Glyph::checkCircle : Glyph::warning, 14, c.passes ? AT::emerald : AT::amber));
        QLabel *text = articlekit::label(c.text, 12, AT::textBody, 400, true);
        text->setObjectName(QStringLiteral("seoText"));
        rl->addWidget(text, 1);
        // A read-only account is offered no AI action anywhere in the workbench (the rewrites and
        // the FAQ fill hide their controls for it), so this link is not shown to it either.
        if (!c.passes && c.isFaq && !accountReadOnly()) {
            std::function<void()> fill;
            // While m_busy is set the link is still drawn, but faint and with no action. The flag
            // is read when the card is built, so the card has to be built again after m_busy
            // changes.
            if (!m_busy)
                fill = [self] {
                    if (self)
                        async::detach(self->fixFaq());
                };
            rl->addWidget(articlekit::tap(QStringLiteral("faqFill"),
                                          articlekit::label(QStringLiteral("AI 补"), 11, m_busy ? AT::textFaint : AT::accent, 600), fill));
        }
        l->addWidget(row);
    }
    return articlekit::card(w, 16, 12);
}
