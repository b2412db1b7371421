/*
 * Keeps the state of one artifact and rebuilds the whole view from it in refresh. The constructor
 * fills the variants and the selection from the artifact, starts loadJob when there is a job id
 * and builds a first view without waiting for it. When the job arrives, its data takes precedence
 * over the artifact's and the selection is carried across. The actions go through run, which
 * shares m_running with the busy state of the buttons. Holding the compare pill does not rebuild:
 * it only switches the page of the current image stack. Coroutines and click handlers hold the
 * card by QPointer, since it can be deleted before they run.
 */
#include "desktop/features/retouch/retouch_agent_card.h"

#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_dialog.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/retouch/retouch_copy.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace {
// A case-sensitive prefix test: http and https addresses pass, an empty text or a relative path
// does not.
bool isWeb(const QString &u)
{
    return u.startsWith(QLatin1String("http"));
}

QStringList strs(const QJsonValue &v)
{
    return retouch::readTextList(v);
}

// Keeps order and count: a key that parseTask does not recognise is shown as it came instead of
// being dropped.
QStringList labelled(const QStringList &keys)
{
    QStringList out;
    for (const QString &k : keys) {
        const auto t = retouch::parseTask(QJsonValue(k));
        out.append(t ? RtCopy::appliedLabel(*t) : k);
    }
    return out;
}

// The compare pill: pressed, the large image shows the source.
class ComparePill : public QWidget {
public:
    explicit ComparePill(RetouchAgentCard *card, QWidget *parent) : QWidget(parent), m_card(card)
    {
        setObjectName(QStringLiteral("comparePill"));
        setFixedHeight(24);
        // The sum follows paintEvent: 10 padding, 12 icon, 4 gap, the text, 10 padding, which is
        // why the text there starts at x = 26. The longer of the two labels is measured, so the
        // pill keeps its width while held.
        setFixedWidth(qCeil(QFontMetricsF(kit::uiFont(11, 500)).horizontalAdvance(QStringLiteral("按住对比原图")) + 10 + 12 + 4 + 10));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        const QColor ink(0x1C, 0x1C, 0x1E);
        p.setPen(ink);
        p.setFont(Glyphs::font(12));
        p.drawText(QRectF(10, 0, 12, height()), Qt::AlignCenter, rt_icons::compare());
        p.setFont(kit::uiFont(11, 500));
        p.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_card->showingSource() ? QStringLiteral("原图") : QStringLiteral("按住对比原图"));
    }
    // Qt sends the release to the widget that took the press, even if the pointer has left it by
    // then. The base handler is not called, so the press stays accepted here and does not travel
    // on to the parent widgets, where a click opens the viewer.
    void mousePressEvent(QMouseEvent *) override { m_card->setShowingSource(true); }
    void mouseReleaseEvent(QMouseEvent *) override { m_card->setShowingSource(false); }
    // A press that ends without a release here is over too: the card rebuilt (a job or an
    // action came back while held), or the window lost the pointer to another.
    void hideEvent(QHideEvent *) override { m_card->setShowingSource(false); }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::WindowDeactivate)
            m_card->setShowingSource(false);
        // The base class must still get the event, because it dispatches to the paint, mouse and
        // hide handlers above.
        return QWidget::event(e);
    }

private:
    RetouchAgentCard *m_card;
};
} // namespace

std::optional<qint64> RetouchAgentCard::intOf(const QJsonValue &v)
{
    // A number is settled in this branch and never tried as text. The second test is for
    // fractions: 12.9 gives 12, while 0.5 passes d > 0 but truncates to 0 and gives none.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d > 0)
            if (const auto i = jsonread::truncate(d); i && *i > 0)
                return i;
        return std::nullopt;
    }
    // Other values are read through their text, so "42" gives 42. Zero and negatives count as no
    // id, so callers can take a returned id as positive.
    const auto parsed = retouch::readOptInt(QJsonValue(json::textOrEmpty(v)));
    if (parsed && *parsed > 0)
        return parsed;
    return std::nullopt;
}

// One of three things is enough: a web address, a non-empty variant list or a job id. The entries
// of the list are not examined here, and a job id alone brings no image, so the card must also
// work with no variants and no selection.
bool RetouchAgentCard::canRender(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject m = value.toObject();
    if (isWeb(json::textOrEmpty(m.value(QStringLiteral("url")))))
        return true;
    if (m.value(QStringLiteral("variants")).isArray() && !m.value(QStringLiteral("variants")).toArray().isEmpty())
        return true;
    return intOf(m.value(QStringLiteral("job_id"))).has_value();
}

RetouchAgentCard::RetouchAgentCard(QJsonObject artifact, QWidget *parent) : QWidget(parent), m_artifact(std::move(artifact))
{
    setObjectName(QStringLiteral("retouchAgentCard"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // 0 stands for "no job" in the variants built below.
    const qint64 id = jobId().value_or(0);
    for (const QJsonObject &e : json::mapElements(m_artifact.value(QStringLiteral("variants")))) {
        if (!isWeb(json::textOrEmpty(e.value(QStringLiteral("url")))))
            continue;
        // The card's job id goes in first, so an entry with its own job_id replaces it.
        QJsonObject m{{QStringLiteral("job_id"), id}};
        for (auto it = e.begin(); it != e.end(); ++it)
            m.insert(it.key(), it.value());
        m_variants.append(RetouchVariant::fromJson(m));
    }
    const QString url = json::textOrEmpty(m_artifact.value(QStringLiteral("url")));
    // The top-level address becomes a variant only if the list gave none. When both exist, it
    // serves just to choose the selection.
    if (m_variants.isEmpty() && isWeb(url)) {
        RetouchVariant v;
        v.backdrop = QString();
        v.url = url;
        m_variants.append(v);
    }
    // The first variant with the artifact's address is selected, else the first in the list. With
    // addresses A, B, C and a top-level address B, the second one starts selected.
    for (const RetouchVariant &v : std::as_const(m_variants))
        if (!m_selected && v.url == url)
            m_selected = v;
    if (!m_selected && !m_variants.isEmpty())
        m_selected = m_variants.first();
    // A QCoro task runs at once up to its first suspension, so m_loading is already true when
    // refresh builds the first view, and a cover button in it starts out busy.
    if (jobId())
        async::detach(loadJob());
    refresh();
}

RetouchAgentCard::~RetouchAgentCard()
{
    // Left to the QWidget destructor, the content would go after this class's members were
    // destroyed, and a visible pill's hideEvent would then reach into them.
    delete m_content;
}

// Needs a job id, which the constructor checks before calling. No member may be touched after the
// await until self has been tested.
QCoro::Task<> RetouchAgentCard::loadJob()
{
    QPointer<RetouchAgentCard> self(this);
    m_loading = true;
    auto fetching = RetouchDesk::api()->getJob(*jobId());
    const std::optional<RetouchJob> job = co_await std::move(fetching);
    if (!self)
        co_return;
    m_loading = false;
    // Without a job the artifact's variants and texts stay in use. The refresh at the end still
    // runs, so the cover button stops being busy.
    if (job) {
        m_job = job;
        // A job without variants leaves the list and the selection alone, though its texts and
        // source address are used.
        if (!job->variants.isEmpty()) {
            // Read after the await, so a thumbnail picked during loading is kept.
            const std::optional<RetouchVariant> before = m_selected;
            m_variants = job->variants;
            std::optional<RetouchVariant> next;
            if (before) {
                // Two passes let a matching id anywhere in the list win over an earlier matching
                // address. If id 7 with address A was selected and the job lists id 3 with A, then
                // id 7 with B, the result is id 7. The address pass serves variants whose id is
                // not found in the job.
                for (const RetouchVariant &v : job->variants)
                    if (!next && v.id == before->id)
                        next = v;
                for (const RetouchVariant &v : job->variants)
                    if (!next && v.url == before->url)
                        next = v;
            }
            m_selected = next ? next : job->primaryVariant();
        }
    }
    refresh();
}

QString RetouchAgentCard::mainUrl() const
{
    // The same condition as comparable in refresh, so this address agrees with the page on show.
    // Only the job supplies a source, so before it loads this is the variant's address.
    if (m_showingSource && m_job && isWeb(m_job->sourceUrl))
        return m_job->sourceUrl;
    return m_selected ? m_selected->url : QString();
}

QStringList RetouchAgentCard::doneTexts() const
{
    // Once the job is loaded it alone decides. Until then the artifact's "applied" keys are
    // translated, and notDoneTexts does the same with "failed".
    return m_job ? rtAppliedOf(*m_job) : labelled(strs(m_artifact.value(QStringLiteral("applied"))));
}

QStringList RetouchAgentCard::notDoneTexts() const
{
    return m_job ? rtSkippedOf(*m_job) : labelled(strs(m_artifact.value(QStringLiteral("failed"))));
}

QStringList RetouchAgentCard::notes() const
{
    // These notes come first, ahead of the job's or artifact's own. Either pointer may be null, as
    // the card can lack a job, a selection or both.
    QStringList out = rtAigcNotes(m_job ? &*m_job : nullptr, m_selected ? &*m_selected : nullptr);
    out += m_job ? m_job->notes : strs(m_artifact.value(QStringLiteral("notes")));
    return out;
}

QString RetouchAgentCard::coverLabel() const
{
    // The same id test decides in refresh whether the cover button exists.
    if (!m_selected || m_selected->id <= 0)
        return {};
    const QString name = m_job ? m_job->catName() : QString();
    // size() counts UTF-16 units. A name of one to six goes into the label; an empty or longer one
    // falls through to the fixed labels. A seven-unit name with cat id 5 gives the plain label,
    // and without a cat id the one with the ellipsis.
    if (name.size() >= 1 && name.size() <= 6)
        return RtCopy::setCoverOf(name);
    if (!m_job || !m_job->catId || *m_job->catId < 1)
        return QStringLiteral("设为封面…");
    return QStringLiteral("设为封面");
}

void RetouchAgentCard::select(int index)
{
    // An index outside the current list is ignored, so a click handler may pass one that was valid
    // when its thumbnail was built.
    if (index < 0 || index >= m_variants.size())
        return;
    m_selected = m_variants[index];
    refresh();
}

void RetouchAgentCard::setShowingSource(bool on)
{
    // The pill can report its end more than once, by release, hiding and window deactivation.
    // Repeats stop here.
    if (m_showingSource == on)
        return;
    m_showingSource = on;
    // Page 1 exists only when refresh found a web source address; otherwise page 0 stays.
    if (m_mainStack)
        m_mainStack->setCurrentIndex(on && m_mainStack->count() > 1 ? 1 : 0);
    if (m_pill) {
        m_pill->raise(); // the stack raises the page it shows
        // The pill's text depends on showingSource, so it needs a repaint.
        m_pill->update();
    }
}

// The key must be one of the strings refresh compares with m_running ("save", "cover", "link"), or
// no button would show the action as busy.
QCoro::Task<> RetouchAgentCard::run(QString key, std::function<QCoro::Task<>()> action)
{
    auto running = rtRunOne(this, &m_running, std::move(key), std::move(action), [this] { refresh(); });
    co_await std::move(running);
}

QCoro::Task<> RetouchAgentCard::save()
{
    QPointer<RetouchAgentCard> self(this);
    // The captured pointer lives in the closure, not in the coroutine's frame, so the function
    // object passed to run has to stay alive until the inner task ends.
    auto running = run(QStringLiteral("save"), [self]() -> QCoro::Task<> {
        if (!self || !self->m_selected)
            co_return;
        auto saving = rtSaveVariant(self, *self->m_selected);
        co_await std::move(saving);
    });
    co_await std::move(running);
}

QCoro::Task<> RetouchAgentCard::cover()
{
    QPointer<RetouchAgentCard> self(this);
    auto running = run(QStringLiteral("cover"), [self]() -> QCoro::Task<> {
        if (!self || !self->m_selected)
            co_return;
        // No cat is passed when the job is absent. While a first load is under way the button is
        // busy, so this is the case of an artifact without a job id or a load that gave nothing.
        const std::optional<qint64> cat = self->m_job ? self->m_job->catId : std::nullopt;
        auto adopting = rtAdopt(self, QStringLiteral("cover"), cat, *self->m_selected);
        (void)co_await std::move(adopting);
    });
    co_await std::move(running);
}

QCoro::Task<> RetouchAgentCard::copyLink()
{
    QPointer<RetouchAgentCard> self(this);
    auto running = run(QStringLiteral("link"), [self]() -> QCoro::Task<> {
        if (!self || !self->m_selected)
            co_return;
        auto copying = rtCopyLink(self, *self->m_selected);
        co_await std::move(copying);
    });
    co_await std::move(running);
}

void RetouchAgentCard::openDialog()
{
    // Works before the job has loaded: m_job may be empty, and the id is passed beside it.
    if (const auto id = jobId())
        async::detach(showRetouchJob(this, m_job, *id, QStringLiteral("agent")));
}

void RetouchAgentCard::refresh()
{
    // This comes before the new stack is built. When a held pill is hidden by it, hideEvent clears
    // m_showingSource, which is read further down to choose the page.
    if (m_content) {
        // Out of the tree at once (lookups see only the new view), deleted once its events are done.
        kit::retire(m_content);
    }
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(0);

    auto *top = new QWidget;
    top->setFixedHeight(250);
    auto *th = new QHBoxLayout(top);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(8);
    const bool comparable = m_job && isWeb(m_job->sourceUrl);
    auto *main = new QWidget;
    main->setFixedHeight(250);
    m_mainStack = new QStackedLayout(main);
    m_mainStack->setStackingMode(QStackedLayout::StackOne);
    // The page order is fixed: 0 is the variant, 1 the source. setShowingSource relies on it.
    m_mainStack->addWidget(new NetImg({.url = m_selected ? m_selected->url : QString(), .height = 250, .radius = 8}));
    if (comparable)
        m_mainStack->addWidget(new NetImg({.url = m_job->sourceUrl, .height = 250, .radius = 8}));
    m_mainStack->setCurrentIndex(m_showingSource && comparable ? 1 : 0);
    main->setObjectName(QStringLiteral("mainImage"));
    QPointer<RetouchAgentCard> self(this);
    auto *mainClick = new Clickable(main, [self] {
        if (!self)
            return;
        // The viewer gets the variants in order and the source last. Three variants and a source
        // make four addresses, and with the second variant selected it opens at index 1. An
        // address that is not found gives -1, which is raised to 0.
        QStringList urls;
        for (const RetouchVariant &var : self->m_variants)
            urls.append(var.url);
        if (self->m_job && isWeb(self->m_job->sourceUrl))
            urls.append(self->m_job->sourceUrl);
        const int at = self->m_selected ? std::max<int>(0, int(urls.indexOf(self->m_selected->url))) : 0;
        async::detach(showImageViewer(self, urls, at));
    });
    th->addWidget(mainClick, 1);
    // A retired pill may live on for a moment, so the pointer is cleared by hand and
    // setShowingSource cannot reach the old one.
    m_pill = nullptr;
    if (comparable) {
        m_pill = new ComparePill(this, main);
        // Placed by hand, outside the stack's pages: 8 px from the left and, with its height of
        // 24, 8 px above the bottom, at y = 218.
        m_pill->move(8, 250 - 8 - 24);
        m_pill->raise();
    }
    if (m_variants.size() >= 2) {
        auto *col = new QWidget;
        auto *cv = new QVBoxLayout(col);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(8);
        // A thumbnail whose selection changed since the column was last built eases its ring.
        int shownNow = -1;
        // Only the first three variants get a thumbnail. If the fourth is selected, shownNow stays
        // -1 and no thumbnail is marked.
        for (int i = 0; i < std::min<int>(3, int(m_variants.size())); ++i)
            if (m_selected && m_selected->id == m_variants[i].id && m_selected->url == m_variants[i].url)
                shownNow = i;
        // Stores the new index and returns the old one. Going from 0 to 2, thumbnail 0 eases from
        // selected and thumbnail 2 from unselected. On the first build there is no old value, so
        // nothing eases.
        const std::optional<int> shownBefore = std::exchange(m_thumbShown, shownNow);
        for (int i = 0; i < std::min<int>(3, int(m_variants.size())); ++i) {
            const RetouchVariant &var = m_variants[i];
            const bool on = i == shownNow;
            auto *t = new RtVariantThumb(var.url, on, var.recommended, 48, var.name, [self, i] {
                if (self)
                    self->select(i);
            });
            if (shownBefore)
                t->easeFrom(*shownBefore == i);
            t->setObjectName(QStringLiteral("thumb:%1").arg(i));
            cv->addWidget(t);
        }
        cv->addStretch(1);
        th->addWidget(col);
    } else {
        // Forgets the old index, so a column built later starts without easing.
        m_thumbShown.reset();
    }
    v->addWidget(top);
    if (m_selected && !m_selected->name.isEmpty()) {
        v->addSpacing(8);
        auto *nameRow = new QWidget;
        auto *nh = new QHBoxLayout(nameRow);
        nh->setContentsMargins(0, 0, 0, 0);
        nh->setSpacing(6);
        // The name takes one line, cut with an ellipsis; the tag stays right after it.
        PtTextLine *name = rtOneLine(m_selected->name, 12, 600, AT::text);
        name->setObjectName(QStringLiteral("variantName"));
        nh->addWidget(name);
        if (m_selected->recommended)
            nh->addWidget(tagW(QStringLiteral("推荐"), rtGold()));
        nh->addStretch(1);
        v->addWidget(nameRow);
    }
    v->addSpacing(8);
    v->addWidget(new RtInfoRows(rtInfoOf(doneTexts(), notDoneTexts()), 44));
    for (const QString &n : notes()) {
        v->addSpacing(4);
        QLabel *l = rtLines(n, 11, AT::textFaint, 1.5);
        l->setObjectName(QStringLiteral("note"));
        v->addWidget(l);
    }
    // The actions work on the selected variant, so without one the row is left out.
    if (m_selected) {
        v->addSpacing(10);
        auto *actions = new QWidget;
        actions->setObjectName(QStringLiteral("actions"));
        auto *ah = new QHBoxLayout(actions);
        ah->setContentsMargins(0, 0, 0, 0);
        ah->setSpacing(6);
        // The buttons wrap onto further lines, 6 px apart both ways; the link keeps the right end.
        QList<QWidget *> buttons;
        // An empty m_running equals no key, so no button is busy then.
        const auto busy = [this](const char *k) { return m_running == QLatin1String(k); };
        auto *saveB = new RtButton({.label = QStringLiteral("保存图片"), .icon = rt_icons::save(),
                                    .onTap = [self] { if (self) async::detach(self->save()); },
                                    .primary = true, .busy = busy("save"), .small = true});
        saveB->setObjectName(QStringLiteral("saveButton"));
        buttons.append(saveB);
        // The button waits for the job while loading, because both its label and the cat id come
        // from there.
        if (m_selected->id > 0) {
            auto *coverB = new RtButton({.label = coverLabel(), .onTap = [self] { if (self) async::detach(self->cover()); },
                                         .busy = busy("cover") || (m_loading && !m_job), .small = true});
            coverB->setObjectName(QStringLiteral("coverButton"));
            buttons.append(coverB);
        }
        auto *linkB = new RtButton({.label = QStringLiteral("复制链接"), .icon = rt_icons::link(),
                                    .onTap = [self] { if (self) async::detach(self->copyLink()); },
                                    .busy = busy("link"), .small = true});
        linkB->setObjectName(QStringLiteral("linkButton"));
        buttons.append(linkB);
        QWidget *buttonRows = kit::flowRow(buttons, 6, 6);
        buttonRows->setObjectName(QStringLiteral("actionButtons"));
        ah->addWidget(buttonRows, 1);
        if (jobId()) {
            const QColor gold = AT::isDark() ? QColor(0xD2, 0xB4, 0x6B) : QColor(0x8B, 0x6B, 0x2E);
            auto *linkRow = new QWidget;
            auto *lh = new QHBoxLayout(linkRow);
            lh->setContentsMargins(0, 0, 0, 0);
            lh->setSpacing(2);
            lh->addWidget(kit::text(QStringLiteral("打开修图"), 11, 400, gold));
            lh->addWidget(Glyphs::label(rt_icons::openLink(), 11, gold));
            auto *open = new Clickable(linkRow, [self] { if (self) self->openDialog(); });
            open->setObjectName(QStringLiteral("openRetouch"));
            // Top alignment keeps the link on the first line when the buttons wrap.
            ah->addWidget(open, 0, Qt::AlignTop);
        }
        v->addWidget(actions);
    }
    // Remembered so that the next refresh or the destructor can remove it. Adding it to the layout
    // makes the card its parent.
    m_content = new kit::Box(inner, {AT::whiteA03, AT::hairline, 10, 1});
    layout()->addWidget(m_content);
    m_content->show(); // a child made after its parent is shown stays hidden (and sizeless) until shown
}
