/*
 * Loads one article work over the network, shows it in three columns around a phone-like preview,
 * and saves edits back. The constructor puts up a spinner and starts load, which fills the shared
 * record m_s, arms the saver, builds the screen hidden and has reveal swap it in on a later turn.
 * An edit of the script writes to m_s first, then refreshes what shows it, then saves through the
 * saver, debounced or at once. The builders make empty slots once, and refresh fills them from
 * m_s, so build must have finished before a refresh can draw. Code that resumes after a wait
 * checks a QPointer to the view before it touches a member.
 */
#include "desktop/features/content/article/article_workbench.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/article/article_preview.h"
#include "desktop/features/content/article/article_requests.h"
#include "desktop/features/content/article/article_seams.h"
#include "desktop/features/content/works/work_pick.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/web/web_host.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/script_saver.h"

#include <utility>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Ends with a slash because path appends the work's number directly.
const QString kProjects = QStringLiteral("/api/admin/content/projects/");

// The phone: a white body with a thick faint border, large rounded corners and a
// soft shadow; its content is clipped to the corners.
class PhoneFrame : public QWidget {
public:
    // The layout makes inner a child of the frame, so Qt deletes it with the frame and m_inner
    // needs no cleanup.
    explicit PhoneFrame(QWidget *inner) : m_inner(inner)
    {
        auto *l = new QVBoxLayout(this);
        // The margins keep the content off the border and the shadow: 6 + 8 = 14 px on three
        // sides, and 18 px at the bottom because the shadow is drawn 4 px lower. They must match
        // the insets used in paintEvent.
        l->setContentsMargins(kBorder + kShadow, kBorder + kShadow, kBorder + kShadow, kBorder + kShadow + 4);
        l->addWidget(inner);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF body = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow - 4);
        // Four faint layers overlap, widest first, so the shadow is darkest next to the body. The
        // widest grows 8 px and moves down 4, so it ends 12 px below the body, exactly the space
        // left there by kShadow + 4; a larger spread would be cut off at the widget's edge.
        for (int i = 4; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 6));
            p.drawRoundedRect(body.translated(0, 4).adjusted(-i * 2, -i * 2, i * 2, i * 2), kRadius + i * 2, kRadius + i * 2);
        }
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(0, 0, 0, 20), kBorder));
        // A pen is centred on its outline, so the rectangle moves in by half the border, 3 px, to
        // keep the whole 6 px stroke inside the body.
        p.drawRoundedRect(body.adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0), kRadius, kRadius);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        QPainterPath clip;
        // The mask is in the child's own coordinates, hence the origin at (0, 0), and it fits one
        // size only, so each resize makes it again. Its radius is 34 - 6 = 28, which follows the
        // inner edge of the border.
        clip.addRoundedRect(QRectF(QPointF(0, 0), m_inner->size()), kRadius - kBorder, kRadius - kBorder);
        m_inner->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    }

private:
    static constexpr int kBorder = 6;
    static constexpr int kShadow = 8;
    static constexpr int kRadius = 34;
    QWidget *m_inner;
};

QScrollArea *verticalScroll(const QString &name, QWidget *content)
{
    QScrollArea *s = kit::scrollArea(name);
    s->setWidget(content);
    // This has to come after setWidget, which turns the background filling of its widget on.
    content->setAutoFillBackground(false);
    return s;
}

} // namespace

ArticleWorkbench::ArticleWorkbench(qint64 id, QString title, QWidget *parent)
    : QWidget(parent), m_id(id), m_title(std::move(title))
{
    setObjectName(QStringLiteral("articleWorkbench"));
    // A save the service did not take is told once, until a save goes through again: the edit
    // stays on screen, and the next change saves the whole script again.
    QPointer<ArticleWorkbench> self(this);
    // The body is built when the saver asks for it, so it holds the state of that moment and not
    // of the edit that scheduled it. That callback uses the bare this and relies on the destructor
    // dropping the saver first; the other two hold only the id or a guarded pointer, so they can
    // run after the view is gone.
    m_saver = articlereq::scriptSaver(
        path(QStringLiteral("/script")), [this] { return ojson::write(buildScript()); },
        [id] { workchanges::tellArticle(QString::number(id)); },
        [self](const QString &why) {
            if (!self)
                return;
            toast(self, QStringLiteral("文章没存上:") + why + QStringLiteral(" · 改动还在,再改一下会重新保存"),
                  {.error = true});
        });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 20, 20, 20);
    // The spinner sits between two stretches to stay centred; reveal later empties this layout
    // completely.
    m_spinner = new Spinner(16, 2, AT::accent);
    lay->addStretch(1);
    lay->addWidget(m_spinner, 0, Qt::AlignCenter);
    lay->addStretch(1);
    // The two loads run independently and may end in either order, so neither may count on the
    // other's result; showAccount tests m_bindInfo before it reads it. The saver has to exist by
    // now, because load arms it.
    async::detach(load());
    async::detach(loadBind());
}

ArticleWorkbench::~ArticleWorkbench()
{
    // A pending save goes out now; its body is built while the state still exists.
    m_saver.reset();
}

QString ArticleWorkbench::path(const QString &tail) const
{
    // For work 7 the tail "/script" gives "/api/admin/content/projects/7/script"; without a tail
    // it is the address of the work itself, which load reads.
    return kProjects + QString::number(m_id) + tail;
}

bool ArticleWorkbench::polling() const
{
    // A timer that has not been made yet counts as not polling.
    return m_syncPoll && m_syncPoll->isActive();
}

bool ArticleWorkbench::bindPolling() const
{
    return m_bindPoll && m_bindPoll->isActive();
}

ojson::Map ArticleWorkbench::buildScript() const
{
    return m_s.build();
}

void ArticleWorkbench::scheduleSave()
{
    m_saver->schedule();
}

void ArticleWorkbench::saveNow()
{
    m_saver->saveNow();
}

QCoro::Task<bool> ArticleWorkbench::savedBefore(QString fallback)
{
    // The caller goes on only when this returns true; false covers both a failed save and a view
    // that closed during the wait, and only the first shows a toast. The fallback text is taken by
    // value because a reference could dangle while the coroutine is suspended.
    QPointer<ArticleWorkbench> self(this);
    std::exception_ptr failure;
    try {
        auto flushing = m_saver->flush();
        co_await std::move(flushing);
    } catch (...) {
        // The exception is kept rather than reported here, so that the check for a living view
        // comes before the toast on both ways out.
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        errorToast(article::errText(failure, fallback));
        co_return false;
    }
    co_return true;
}

void ArticleWorkbench::errorToast(const QString &text)
{
    toast(this, text, ToastOptions{.error = true});
}

void ArticleWorkbench::infoToast(const QString &text)
{
    toast(this, text);
}

// ---- load ----

QCoro::Task<> ArticleWorkbench::load()
{
    // Taken before the first wait, because the view can be closed while the request is on its way
    // and this must not be used until the pointer has been checked.
    QPointer<ArticleWorkbench> self(this);
    try {
        const ContentHostService service(Backend::client());
        auto getting = service.get(path());
        const ApiResponse resp = co_await std::move(getting);
        if (!self)
            co_return;
        // Reading the answer stays inside the try, so an exception from an answer that cannot be
        // read ends in the same failure screen as a failed request.
        const ArticleWork work = ArticleWork::fromRaw(resp.raw);
        ArticleScript::read(work.script, work.topicTitle, m_s);
    } catch (...) {
        if (!self)
            co_return;
        m_loading = false;
        // Nothing is saved before a load succeeded: the failure and its retry stand in the
        // editor's place, not fields whose typing would be lost.
        articlekit::showLoadFailure(this, std::current_exception(), [self](Spinner *spinner) {
            if (!self)
                return;
            // A retry starts again from the top with the new spinner, which has to be stored in
            // m_spinner: reveal does nothing while that is null.
            self->m_loading = true;
            self->m_spinner = spinner;
            async::detach(self->load());
        });
        errorToast(QStringLiteral("文章加载失败"));
        Q_EMIT refreshed();
        co_return;
    }
    m_loaded = true;
    // Only after m_s holds the stored script may the saver send; armed earlier, it could write an
    // empty script over the stored one.
    m_saver->arm();
    // The answer's turn builds the screen (hidden: the spinner still shows); the next turn of the
    // event loop shows it, lays it out and paints it, so that neither turn holds the window for all
    // of it. A timer of 0 ms waits for that turn (a queued call would run in this same pass of
    // posted events, the layout and the paint with it). The view counts as loading until then.
    build();
    auto *next = new QTimer(this);
    next->setSingleShot(true);
    next->setInterval(0);
    // The timer is a child of the view, so closing the view before the next turn cancels the
    // reveal. It deletes itself with deleteLater because its own signal is still running.
    connect(next, &QTimer::timeout, this, [this, next] {
        next->deleteLater();
        reveal();
        // Cleared before the signal, so that a listener finds loading() false. The refresh inside
        // build has already emitted the signal once with loading() still true.
        m_loading = false;
        Q_EMIT refreshed();
    });
    next->start();
    // Does not wait for the reveal; the sync state is fetched while the screen is still hidden.
    async::detach(refreshSyncStatus());
}

// ---- edits ----

void ArticleWorkbench::setTitleText(const QString &text)
{
    m_s.title = text;
    // When the text comes from the field itself the two are equal and the field is left alone;
    // setPlainText would throw away the cursor position and the undo history. A candidate title
    // differs and is written in, with m_syncingFields up during the call so that the change can be
    // told from typing.
    if (m_titleEdit && m_titleEdit->toPlainText() != text) {
        m_syncingFields = true;
        m_titleEdit->setPlainText(text);
        m_syncingFields = false;
    }
    refreshTyped();
    scheduleSave();
}

void ArticleWorkbench::setDigestText(const QString &text)
{
    m_s.digest = text;
    if (m_digestEdit && m_digestEdit->toPlainText() != text) {
        m_syncingFields = true;
        m_digestEdit->setPlainText(text);
        m_syncingFields = false;
    }
    refreshTyped(false);
    scheduleSave();
}

void ArticleWorkbench::chooseTitle(const QString &candidate)
{
    setTitleText(candidate);
}

void ArticleWorkbench::chooseTheme(const QString &theme)
{
    m_s.theme = theme;
    // A new theme starts without slot overrides. With the map empty, themeChips also leaves out
    // the reset chip and shows the shuffle chip as not chosen.
    m_s.style = ojson::Map();
    refresh();
    scheduleSave();
}

void ArticleWorkbench::shuffleStyle()
{
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    m_s.style = article::shuffledStyle(m_s.style, random);
    refresh();
    scheduleSave();
}

void ArticleWorkbench::resetStyle()
{
    m_s.style = ojson::Map();
    refresh();
    scheduleSave();
}

void ArticleWorkbench::chooseMode(const QString &mode)
{
    m_s.mode = mode;
    refresh();
    scheduleSave();
}

void ArticleWorkbench::setAutoPublish(bool on)
{
    // The choice belongs to this view and not to m_s, so no save is scheduled and only the account
    // parts are drawn again.
    m_autoPublish = on;
    refreshAccount();
}

void ArticleWorkbench::saveSection(qint64 index, const QString &heading, const QString &body)
{
    // An index outside the list is ignored without a save: with 3 sections only 0 to 2 pass.
    if (index < 0 || index >= m_s.sections.size())
        return;
    ojson::Map section = m_s.sections.at(index).toMap();
    section.insert(QStringLiteral("heading"), text::trim(heading));
    ojson::List paragraphs;
    for (const QString &p : article::splitParagraphs(body))
        paragraphs.append(p);
    // Replaces the whole paragraph list; apart from this and the heading, the section's keys are
    // left as they are.
    section.insert(QStringLiteral("paragraphs"), paragraphs);
    // The refresh also drops the cached character count, so the SEO card is worked out from the
    // new paragraphs. The save then goes out without the typing delay.
    refresh();
    saveNow();
}

void ArticleWorkbench::setBusy(bool on)
{
    // The parts read m_busy while they are made, so the flag shows only after they are made again.
    m_busy = on;
    refresh();
}

// ---- opening addresses ----

void ArticleWorkbench::openUrl(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    bool opened = false;
    // Only web addresses go to the browser; anything else is handed over as text.
    if (url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https"))
        opened = DesktopWebData::openOutside(url);
    if (opened)
        return;
    ArticleSeams::instance().copyText(address);
    infoToast(QStringLiteral("已复制链接,请手动打开"));
}

// ---- the screen ----

void ArticleWorkbench::build()
{
    // Runs once. From here until the last slot exists nothing may call refresh, because it tests
    // only m_body, which is set first, and would then use null slots. That is why refresh is the
    // last step.
    if (m_body)
        return;
    m_body = new QWidget(this);
    m_body->hide();
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    body->addWidget(topBar());

    m_row = new QWidget;
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(20);
    m_left = verticalScroll(QStringLiteral("articleLeft"), leftColumn());
    m_middle = middleColumn();
    m_right = verticalScroll(QStringLiteral("articleRight"), rightColumn());
    m_rowLayout->addWidget(m_left);
    m_rowLayout->addWidget(m_middle);
    m_rowLayout->addWidget(m_right);
    // This outer area scrolls sideways only; the left and right columns have scroll areas of their
    // own for the height. The row fills the viewport until that is narrower than the minimum width
    // set in placeColumns, and then it scrolls.
    m_columnsScroll = new QScrollArea;
    m_columnsScroll->setFrameShape(QFrame::NoFrame);
    m_columnsScroll->setWidgetResizable(true);
    m_columnsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnsScroll->setWidget(m_row);
    m_columnsScroll->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    kit::scrollLook(m_columnsScroll);
    body->addWidget(m_columnsScroll, 1);
    placeColumns();
    refresh();
}

void ArticleWorkbench::reveal()
{
    if (!m_body || !m_spinner)
        return;
    // The constructor installed a QVBoxLayout, so the cast holds. takeAt hands over each item,
    // stretches included, so each is deleted here, while the widgets go through deleteLater.
    // m_body is not in the layout yet and survives the loop.
    auto *lay = static_cast<QVBoxLayout *>(layout());
    while (QLayoutItem *item = lay->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The spinner is about to be deleted; the null also makes a second call do nothing.
    m_spinner = nullptr;
    lay->addWidget(m_body);
    m_body->show();
}

void ArticleWorkbench::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeColumns();
}

void ArticleWorkbench::placeColumns()
{
    if (!m_row)
        return;
    // The 40 are the view's own side margins of 20 each. A view 1072 px wide leaves 1032 and is
    // wide: 380 for the middle and 40 for the gaps leave 612, split 340 to 272. One pixel less
    // makes it narrow.
    const int available = width() - 40;
    m_wide = available >= kWideFrom;
    if (m_wide) {
        // The split never gives a column less than its narrow width (the rounding of the stretch).
        m_left->setMinimumWidth(kLeftNarrow);
        // setFixedWidth in the narrow branch sets the minimum and the maximum, so both have to be
        // set again here or the columns would stay at their narrow widths.
        m_left->setMaximumWidth(QWIDGETSIZE_MAX);
        m_right->setMinimumWidth(kRightNarrow);
        m_right->setMaximumWidth(QWIDGETSIZE_MAX);
        m_middle->setFixedWidth(kMiddleWide);
        m_rowLayout->setStretchFactor(m_left, 10);
        m_rowLayout->setStretchFactor(m_right, 8);
        m_row->setMinimumWidth(0);
    } else {
        m_left->setFixedWidth(kLeftNarrow);
        m_middle->setFixedWidth(kMiddleNarrow);
        m_right->setFixedWidth(kRightNarrow);
        m_rowLayout->setStretchFactor(m_left, 0);
        m_rowLayout->setStretchFactor(m_right, 0);
        // 340 + 360 + 260 plus two gaps of 20 make 1000 px, so with 1000 to 1031 px available the
        // fixed columns still fit, and below that the row scrolls sideways.
        m_row->setMinimumWidth(kLeftNarrow + kMiddleNarrow + kRightNarrow + 40);
    }
    m_columnsScroll->setHorizontalScrollBarPolicy(m_wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

QList<int> ArticleWorkbench::columnWidths() const
{
    if (!m_left)
        return {};
    return {m_left->width(), m_middle->width(), m_right->width()};
}

void ArticleWorkbench::refresh()
{
    // Before the screen exists a change stays in m_s alone, and build draws it with its own
    // refresh. Unlike refreshTyped and refreshAccount, this returns without emitting refreshed.
    if (!m_body)
        return;
    // Has to come before refreshTyped, which counts the characters again only when the value is
    // missing; otherwise the SEO checks would use the count of the old sections.
    m_bodyChars.reset();
    m_modeTag->setContent(tagW(article::modeLabel(m_s.mode)));
    m_actions->setContent(actionButtons());
    m_chips->setContent(themeChips());
    m_angle->setContent(angleCard());
    m_sectionsLabel->setContent(
        sectionLabel(QStringLiteral("正文分节"), m_busy ? articlekit::label(QStringLiteral("AI 处理中…"), 11, AT::amber) : nullptr));
    m_sections->setContent(sectionCards());
    m_keywords->setContent(keywordsRow());
    m_relate->setContent(relateCard());
    m_cover->setContent(coverCard());
    m_multi->setContent(multiCard());
    // showAccount rather than refreshAccount, which would emit refreshed a second time in one
    // refresh.
    showAccount();
    refreshTyped();
}

void ArticleWorkbench::refreshAccount()
{
    if (m_body)
        showAccount();
    Q_EMIT refreshed();
}

void ArticleWorkbench::showAccount()
{
    m_sync->setContent(syncCard());
    // Without binding data, or with an empty nick_name, the phone's bar shows the general preview
    // name.
    m_phoneName->setText(m_bindInfo && !mapStr(*m_bindInfo, QStringLiteral("nick_name")).isEmpty()
                             ? mapStr(*m_bindInfo, QStringLiteral("nick_name"))
                             : QStringLiteral("公众号预览"));
}

void ArticleWorkbench::refreshTyped(bool page)
{
    if (!m_body) {
        Q_EMIT refreshed();
        return;
    }
    // A script without a title falls back to the title the view was opened with.
    m_topTitle->setText(m_s.title.isEmpty() ? m_title : m_s.title);
    // The chips and the SEO card are made again only when what they show changed: a keystroke
    // that changes neither keeps the widgets it has (no new widgets shown and laid out per key).
    const QStringList chipsShown = m_s.titles.size() <= 1
                                       ? QStringList()
                                       : QStringList(m_s.titles) << QString::number(m_s.titles.indexOf(m_s.title));
    // With candidates A and B and B chosen the key is A, B, "1". A typed title that matches
    // neither gives "-1", so the chips are made again once and then kept while typing goes on.
    // With one candidate or none the key is empty, the same as its starting value, so the flag is
    // needed for the first build.
    if (!m_titleChipsBuilt || chipsShown != m_titleChipsShown) {
        m_titleChips->setContent(titleChips());
        m_titleChipsShown = chipsShown;
        m_titleChipsBuilt = true;
    }
    // 54 is still within the limit; the counter turns to the warning colour from 55.
    const int n = article::graphemes(m_s.digest);
    m_counter->setText(QString::number(n) + QStringLiteral("/54"));
    QPalette pal = m_counter->palette();
    pal.setColor(QPalette::WindowText, n > 54 ? AT::rose : AT::textDim);
    m_counter->setPalette(pal);
    if (!m_bodyChars)
        m_bodyChars = article::bodyCharacters(m_s.sections);
    const QList<article::SeoCheck> checks = article::seoChecks(m_s.title, m_s.digest, m_s, *m_bodyChars);
    // The key has two entries even when both are empty, so it differs from the initial empty list
    // and the first card is made without a flag. A passing check that is not the FAQ one adds its
    // text followed by "|10".
    QStringList seoShown{m_busy ? QStringLiteral("busy") : QString(), accountReadOnly() ? QStringLiteral("read") : QString()};
    for (const article::SeoCheck &c : checks)
        seoShown << c.text + u'|' + QLatin1Char(c.passes ? '1' : '0') + QLatin1Char(c.isFaq ? '1' : '0');
    if (seoShown != m_seoShown) {
        m_seo->setContent(seoCard(checks));
        m_seoShown = seoShown;
    }
    if (page)
        refreshPreview();
    Q_EMIT refreshed();
}

void ArticleWorkbench::refreshPreview()
{
    if (!m_preview)
        return;
    // A new look (theme, style, sections, title) cross-fades; other edits change it in place.
    // The style counts by its map: a theme, a shuffle and a reset each install a new one.
    const QString identity = m_s.theme + u'|' + QString::number(m_s.style.identity()) + u'|' +
                             QString::number(m_s.sections.size()) + u'|' + text::trim(m_s.title);
    // Only the number of sections counts towards the identity, so a saved section changes the page
    // in place, while going from 5 to 6 fades. The title is trimmed, so a trailing space does not
    // fade either.
    m_preview->showScript(buildScript(), m_s.theme, identity);
}

QWidget *ArticleWorkbench::topBar()
{
    auto *bar = new QWidget;
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    const ViewSpec *works = findViewSpec(QStringLiteral("creationProjects"));
    // The works list is where the arrow leads; until it is built the arrow is not shown.
    if (works && works->builder)
        l->addWidget(articlekit::tap(QStringLiteral("articleBack"), Glyphs::label(Glyph::arrowLeft, 16, AT::textBody),
                                     [] { goView(QStringLiteral("creationProjects")); }));
    m_topTitle = new ElideLabel(m_title, 15, AT::text, 600);
    m_topTitle->setObjectName(QStringLiteral("articleTopTitle"));
    l->addWidget(m_topTitle, 1);
    l->addWidget(tagW(QStringLiteral("公众号文章")));
    m_modeTag = new ContentSlot;
    l->addWidget(m_modeTag);
    m_actions = new ContentSlot;
    l->addWidget(m_actions);
    return bar;
}

QWidget *ArticleWorkbench::actionButtons()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // A read-only account gets an empty row, without the copy and browser buttons as well as the
    // rewrite.
    if (accountReadOnly())
        return w;
    QPointer<ArticleWorkbench> self(this);
    // Stays empty while busy, so this button cannot start a second rewrite; setBusy makes the row
    // again, which brings the action back. Copying and the browser preview stay available
    // meanwhile.
    std::function<void()> rewrite;
    if (!m_busy)
        rewrite = [self] {
            if (self)
                async::detach(self->rewriteFull());
        };
    l->addWidget(articlekit::tap(QStringLiteral("articleRewriteAll"),
                                 m_busy ? ghostButton(QStringLiteral("AI 处理中…"))
                                        : ghostButton(QStringLiteral("AI 重写整稿"), true, Glyph::sparkle),
                                 rewrite));
    l->addWidget(articlekit::tap(QStringLiteral("articleCopyStyled"), ghostButton(QStringLiteral("复制排版稿")), [self] {
        if (self)
            async::detach(self->copyStyled());
    }));
    l->addWidget(articlekit::tap(QStringLiteral("articleTakeaway"), ghostButton(QStringLiteral("浏览器预览")), [self] {
        if (self)
            async::detach(self->openTakeaway());
    }));
    return w;
}

QWidget *ArticleWorkbench::themeChips()
{
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, 8, 8);
    articlekit::followWidth(w);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setCentred(true);
    QPointer<ArticleWorkbench> self(this);
    for (const auto &[key, label] : article::themeChips()) {
        // The capture copies the key into the handler, because the loop's binding is gone by the
        // time the chip is pressed.
        auto *chip = new ChipW(label, m_s.theme == key, [self, key = key] {
            if (self)
                self->chooseTheme(key);
        });
        chip->setObjectName(QStringLiteral("theme_") + key);
        flow->addWidget(chip);
    }
    // Shown as chosen while overrides are in force, the same condition under which the reset chip
    // exists.
    auto *shuffle = new ChipW(QStringLiteral("换个版式"), !m_s.style.isEmpty(), [self] {
        if (self)
            self->shuffleStyle();
    });
    shuffle->setObjectName(QStringLiteral("styleShuffle"));
    flow->addWidget(shuffle);
    if (!m_s.style.isEmpty()) {
        auto *reset = new ChipW(QStringLiteral("还原"), false, [self] {
            if (self)
                self->resetStyle();
        });
        reset->setObjectName(QStringLiteral("styleReset"));
        flow->addWidget(reset);
    }
    return w;
}

QWidget *ArticleWorkbench::middleColumn()
{
    auto *col = new QWidget;
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    m_chips = new ContentSlot;
    l->addWidget(m_chips);
    // Holds the 44 px title bar and, below it, the preview with the remaining height. PhoneFrame
    // masks this one widget, so the bar's upper corners and the page's lower ones are rounded
    // together.
    auto *inner = new QWidget;
    inner->setAutoFillBackground(true);
    QPalette pal = inner->palette();
    pal.setColor(QPalette::Window, Qt::white);
    inner->setPalette(pal);
    auto *il = new QVBoxLayout(inner);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(0);
    // The official account's title bar.
    auto *bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette barPal = bar->palette();
    barPal.setColor(QPalette::Window, QColor(0xED, 0xED, 0xED));
    bar->setPalette(barPal);
    bar->setFixedHeight(44);
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(14, 0, 14, 0);
    bl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe5cb)), 20, QColor(0x33, 0x33, 0x33))); // chevron_left
    m_phoneName = articlekit::label(QStringLiteral("公众号预览"), 14, QColor(0x22, 0x22, 0x22), 600);
    m_phoneName->setObjectName(QStringLiteral("phoneName"));
    bl->addWidget(m_phoneName, 1);
    bl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe5d3)), 20, QColor(0x33, 0x33, 0x33))); // more_horiz
    il->addWidget(bar);
    m_preview = new ArticlePreview;
    il->addWidget(m_preview, 1);
    l->addWidget(new PhoneFrame(inner), 1);
    return col;
}

// ---- the view's builder ----

QWidget *creationArticleView(QWidget *context, const QJsonObject &params)
{
    // A missing id reads as 0, and since ids below 1 are refused, it leads to the picker.
    const qint64 id = mapInt(params, QStringLiteral("id"), 0);
    if (id < 1) // opened by name alone: the article is asked for
        return new WorkPick(QStringLiteral("articleNote"), context);
    // This title shows until the script brings its own. The workbench is returned without a
    // parent, so the caller has to place it; context goes only to the picker.
    const QString title = params.contains(QStringLiteral("title")) ? json::textForm(params.value(QStringLiteral("title")))
                                                                    : QStringLiteral("公众号文章");
    return new ArticleWorkbench(id, title);
}
