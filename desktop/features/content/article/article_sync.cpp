// The official account: binding by QR authorisation (with its 3 s poll), the
// synchronisation into the drafts box (started here, done by the service,
// followed every 2 s), the card that shows both, and the registration guide.

#include "desktop/features/content/article/article_workbench.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/article/article_seams.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/http_types.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/content/editing/script_saver.h"
#include "shared/domain/outputs/format_error.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Strict on purpose: no answer yet, a missing key, the string "true" or the number 1 all count as
// false. An account is treated as bound or verified on a real JSON true alone.
bool exactlyTrue(const std::optional<QJsonObject> &m, const QString &key)
{
    return m && m->value(key).isBool() && m->value(key).toBool();
}

// Empty when nothing is held, so callers can compare the result with "done" or "failed" without
// testing the optional first.
QString statusOf(const std::optional<QJsonObject> &info)
{
    return info ? json::textOrEmpty(info->value(QStringLiteral("status"))) : QString();
}

struct Stage {
    QString key;
    QString label;
};

// The order is the order of the work: syncSteps() compares positions in this list to tell finished
// steps from coming ones. The keys are matched against the "stage" the service reports, and
// syncSteps() also tests for "images" and "publish" by name, so a key cannot be renamed here
// alone.
const QList<Stage> &stages()
{
    static const QList<Stage> s{
        {QStringLiteral("images"), QStringLiteral("转存图片")}, {QStringLiteral("cover"), QStringLiteral("封面素材")},
        {QStringLiteral("draft"), QStringLiteral("进草稿箱")},  {QStringLiteral("publish"), QStringLiteral("发布")},
        {QStringLiteral("done"), QStringLiteral("完成")},
    };
    return s;
}

// The step dot: an 18-px circle in its colour at 18 %, ringed in it, with its mark.
class StepDot : public QWidget {
public:
    enum class Mark { none, check, cross };
    StepDot(QColor color, Mark mark) : m_color(color), m_mark(mark)
    {
        setFixedSize(18, 18);
        setObjectName(QStringLiteral("syncStepDot"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        fill.setAlphaF(0.18);
        p.setBrush(fill);
        p.setPen(QPen(m_color, 1.2));
        // The inset leaves room for the ring: the circle runs from 1 to 17 in the 18-px widget,
        // and half of the 1.2-px pen lies outside it, reaching 0.4 and 17.6. Without the inset the
        // ring would be cut at the edges.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        if (m_mark != Mark::none) {
            // The icon font's check or close mark, in the dot's colour.
            p.setPen(m_color);
            p.setFont(Glyphs::font(12));
            p.drawText(rect(), Qt::AlignCenter, Glyphs::text(m_mark == Mark::check ? Glyph::check : Glyph::close));
        }
    }

private:
    QColor m_color;
    Mark m_mark;
};

// Lays the parts in a row without margins. Null parts are skipped, which lets a caller pass an
// optional widget such as the "重绑" link straight in. stretchIndex counts positions in the list,
// nulls included, and the part there takes the spare width.
QWidget *hbox(const QList<QWidget *> &parts, int spacing, int stretchIndex)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (int i = 0; i < parts.size(); ++i)
        if (parts.at(i))
            l->addWidget(parts.at(i), i == stretchIndex ? 1 : 0);
    return w;
}

} // namespace

// ---- status ----

QCoro::Task<> ArticleWorkbench::loadBind()
{
    // The workbench can be destroyed while the request is under way, and the coroutine then
    // resumes with a dangling this. The guarded pointer is taken before the wait and tested after
    // it, before any member is touched; the other coroutines here follow the same rule.
    QPointer<ArticleWorkbench> self(this);
    try {
        auto getting = Backend::obj(QStringLiteral("/api/admin/weixin/mp/bind-status"));
        const QJsonObject answer = co_await std::move(getting);
        if (!self)
            co_return;
        m_bindInfo = answer;
        refreshAccount();
    } catch (...) {
        // The card shows "未绑定公众号" until an answer comes.
    }
}

// Picks up a synchronisation that this view did not start, or started before it was rebuilt. A
// running one sets m_syncing, which blocks a second start, and resumes the poll; a finished or
// failed one is just shown, without a toast. With any other status, or a failed request, what the
// card holds stays as it is.
QCoro::Task<> ArticleWorkbench::refreshSyncStatus()
{
    QPointer<ArticleWorkbench> self(this);
    QJsonObject answer;
    try {
        auto getting = Backend::obj(path(QStringLiteral("/sync-mp")));
        answer = co_await std::move(getting);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    const QString status = json::textOrEmpty(answer.value(QStringLiteral("status")));
    if (status == u"running") {
        m_syncInfo = answer;
        m_syncing = true;
        refreshAccount();
        pollSync();
    } else if (status == u"done" || status == u"failed") {
        m_syncInfo = answer;
        refreshAccount();
    }
}

// ---- binding ----

QCoro::Task<> ArticleWorkbench::startBind()
{
    // Runs in two parts: fetch the authorisation address, then show it as a QR code while a timer
    // asks for the binding status. The method ends once the timer runs; the timer's handler
    // finishes the binding.
    QPointer<ArticleWorkbench> self(this);
    QString url;
    QStringList permissions;
    try {
        auto getting = Backend::obj(QStringLiteral("/api/admin/weixin/mp/auth"));
        const QJsonObject answer = co_await std::move(getting);
        // Without an address there is nothing to put in the QR code, so the answer is turned into
        // an error and takes the catch-all path below instead of opening a dialog.
        if (!answer.value(QStringLiteral("url")).isString())
            throw FormatError(QStringLiteral("no url"));
        url = answer.value(QStringLiteral("url")).toString();
        // Entries that are not strings are dropped, and a missing or non-array value gives an
        // empty list; the dialog then leaves its permissions line out.
        for (const QJsonValue &p : answer.value(QStringLiteral("permissions")).toArray())
            if (p.isString())
                permissions << p.toString();
    } catch (const TransportError &e) {
        if (!self)
            co_return;
        QString text = QStringLiteral("获取授权二维码失败");
        // The service's own message is preferred when the error carries a JSON object with a
        // non-empty "message"; a missing response or another kind of body keeps the general text.
        if (e.response() && e.response()->body.isObject()) {
            const QString message = json::textOrEmpty(e.response()->body.toObject().value(QStringLiteral("message")));
            if (!message.isEmpty())
                text = message;
        }
        errorToast(text);
        co_return;
    } catch (...) {
        if (!self)
            co_return;
        QString text = errorTextOf(std::current_exception());
        // Other errors are shown in their own words if they mention 微信, and replaced by the
        // general text if not. The marker "Exception: " is 11 characters long, so "Exception:
        // 微信繁忙" becomes "微信繁忙"; text standing before the marker is kept.
        if (text.contains(QStringLiteral("微信"))) {
            if (const qsizetype at = text.indexOf(QStringLiteral("Exception: ")); at >= 0)
                text.remove(at, 11);
        } else {
            text = QStringLiteral("获取授权二维码失败");
        }
        errorToast(text);
        co_return;
    }
    if (!self)
        co_return;
    // A rebind started while bound closes its dialog only when the status it sees differs from the one held now.
    const bool wasBound = exactlyTrue(m_bindInfo, QStringLiteral("bound"));
    const QJsonObject heldAtStart = m_bindInfo.value_or(QJsonObject());
    // Detached so that the poll below starts at once rather than after the dialog's task has
    // finished.
    async::detach(showBindDialog(url, permissions));
    // One timer serves every binding of this view. A second start stops it and reuses it, so two
    // polls never run side by side.
    if (m_bindPoll)
        m_bindPoll->stop();
    else
        m_bindPoll = new QTimer(this);
    // Each start takes a new number, and its handler keeps a copy. If a request of start 1 is
    // still out when start 2 begins, its answer arrives with 1 while the member holds 2 and is
    // dropped, so it cannot close the newer dialog.
    const quint64 generation = ++m_bindGeneration;
    // Removes the handler of the previous start. Otherwise every tick would also run the old one,
    // sending a further request with an outdated number.
    m_bindPoll->disconnect();
    m_bindPoll->setInterval(ArticleSeams::instance().bindPollMs);
    connect(m_bindPoll, &QTimer::timeout, this, [this, generation, wasBound, heldAtStart] {
        QPointer<ArticleWorkbench> self(this);
        // The inner coroutine captures nothing and takes its state as parameters: parameters are
        // copied into the coroutine's frame, while captures would live in the temporary lambda
        // object, which is gone by the time the request is answered.
        async::detach([](QPointer<ArticleWorkbench> self, quint64 generation, bool wasBound, QJsonObject held) -> QCoro::Task<> {
            QJsonObject answer;
            try {
                auto getting = Backend::obj(QStringLiteral("/api/admin/weixin/mp/bind-status"));
                answer = co_await std::move(getting);
            } catch (...) {
                // A failed request counts as "not bound yet": the empty object fails the test
                // below, and the timer simply asks again at its next tick.
                answer = QJsonObject();
            }
            // Ticks do not wait for one another, so a slow answer can arrive after a later one has
            // already completed the binding. The timer is stopped by then, and the late answer is
            // dropped instead of showing the toast a second time.
            if (!self || generation != self->m_bindGeneration || !self->m_bindPoll || !self->m_bindPoll->isActive())
                co_return;
            const bool bound = answer.value(QStringLiteral("bound")).isBool() && answer.value(QStringLiteral("bound")).toBool();
            if (!bound)
                co_return;
            // While rebinding, an answer equal to the held one means the QR code has not taken
            // effect. If the account held was A, a status still describing A in every field keeps
            // the dialog open, and one with another name closes it. For a first binding wasBound
            // is false, so the first bound answer is enough.
            if (wasBound && answer == held)
                co_return; // the account was bound already and nothing has changed yet
            self->m_bindInfo = answer;
            // Stopping the timer comes before the dialog is closed and the card redrawn: from here
            // on, answers still under way are turned away by the isActive() test above.
            self->m_bindPoll->stop();
            // The pointer is null when the dialog's frame no longer exists, for instance after the
            // user closed it; the binding is then still recorded and announced.
            if (self->m_bindDialog)
                if (DialogRoute *route = DialogRoute::of(self->m_bindDialog))
                    route->pop();
            self->refreshAccount();
            self->infoToast(QStringLiteral("公众号已绑定"));
        }(self, generation, wasBound, heldAtStart));
    });
    m_bindPoll->start();
}

QCoro::Task<> ArticleWorkbench::showBindDialog(QString url, QStringList permissions)
{
    QPointer<ArticleWorkbench> self(this);
    // The builder gets the address of the member, so it may be written through only while the
    // workbench lives; hence the test of self before the assignment. The frame stored there is
    // what the binding poll later uses to find the dialog's route and close it.
    QPointer<QWidget> *slot = &m_bindDialog;
    auto showing = showDesktopDialog(this, [self, url, permissions, slot](DialogRoute *) -> QWidget * {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("bindDialog"));
        content->setFixedWidth(400);
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(24, 22, 24, 22);
        l->setSpacing(10);
        l->addWidget(articlekit::label(QStringLiteral("绑定公众号"), 17, AT::text, 700));
        l->addWidget(articlekit::label(QStringLiteral("用公众号管理员的微信扫码授权 → 自动完成"), 12, AT::textDim, 400, true));
        if (!permissions.isEmpty())
            l->addWidget(articlekit::label(QStringLiteral("授权页会勾上:") + permissions.join(QStringLiteral("、")), 12,
                                           AT::textMut, 400, true));
        l->addWidget(articlekit::qrTile(url, 200), 0, Qt::AlignHCenter);
        l->addWidget(articlekit::tap(QStringLiteral("bindOpenBrowser"), ghostButton(QStringLiteral("在浏览器打开")), [self, url] {
                         if (self)
                             self->openUrl(url);
                     }),
                     0, Qt::AlignHCenter);
        auto *frame = articlekit::card(content, 0, 16, AT::surface, AT::hairline);
        if (self)
            *slot = frame;
        return escDismissible(frame);
    });
    co_await std::move(showing);
}

// ---- synchronisation ----

QCoro::Task<> ArticleWorkbench::startSync()
{
    // m_syncing also covers the time before the service has answered, so a second press during the
    // save or the post does nothing.
    if (accountReadOnly() || m_syncing)
        co_return;
    if (!exactlyTrue(m_bindInfo, QStringLiteral("bound"))) {
        // An unbound account is led into the binding instead, and the method ends there.
        // Completing the binding does not start the synchronisation; the user presses the button
        // again.
        auto binding = startBind();
        co_await std::move(binding);
        co_return;
    }
    if (!exactlyTrue(m_bindInfo, QStringLiteral("verified"))) {
        errorToast(QStringLiteral("该公众号未认证,请用「复制排版稿」"));
        co_return;
    }
    QPointer<ArticleWorkbench> self(this);
    // Set before the first wait, together with a made-up "running" status at the first stage. The
    // card shows its steps immediately, and the guard at the top already holds while the script is
    // being saved.
    m_syncing = true;
    m_syncInfo = QJsonObject{{QStringLiteral("stage"), QStringLiteral("images")}, {QStringLiteral("status"), QStringLiteral("running")}};
    refreshAccount();
    // The service converts the script as last stored: what is unsaved goes first.
    std::exception_ptr failure;
    // Saving and posting share one try: when the save fails the request is not sent, because the
    // service would convert an outdated script. The error is carried out of the block and handled
    // below, after the check that the workbench still exists.
    try {
        auto flushing = m_saver->flush();
        co_await std::move(flushing);
        if (!self)
            co_return;
        const QJsonObject body{{QStringLiteral("auto_publish"), m_autoPublish},
                               {QStringLiteral("theme"), m_s.theme},
                               {QStringLiteral("refresh_data"), true}};
        auto posting = Backend::post(path(QStringLiteral("/sync-mp")), QJsonValue(body));
        co_await std::move(posting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // With m_syncing cleared, the made-up "running" status left in m_syncInfo no longer counts
        // as steps to show: syncCard() wants m_syncing or a status of "done" or "failed". The card
        // therefore goes back to its button and the user can try again.
        m_syncing = false;
        refreshAccount();
        errorToast(article::errText(failure, QStringLiteral("同步启动失败")));
        co_return;
    }
    pollSync();
}

// Called after a start and when a running synchronisation is found on loading. The timer is
// created and connected once, since connecting again would multiply the requests per tick. Each
// call reads the period anew and restarts the count, so the first question comes one full period
// later.
void ArticleWorkbench::pollSync()
{
    if (!m_syncPoll) {
        m_syncPoll = new QTimer(this);
        QPointer<ArticleWorkbench> self(this);
        connect(m_syncPoll, &QTimer::timeout, this, [self] {
            if (self)
                async::detach(self->syncTick());
        });
    }
    m_syncPoll->stop();
    m_syncPoll->setInterval(ArticleSeams::instance().syncPollMs);
    m_syncPoll->start();
}

QCoro::Task<> ArticleWorkbench::syncTick()
{
    QPointer<ArticleWorkbench> self(this);
    QJsonObject answer;
    try {
        auto getting = Backend::obj(path(QStringLiteral("/sync-mp")));
        answer = co_await std::move(getting);
    } catch (...) {
        answer = QJsonObject();
    }
    // A request can outlast the period, so two may be under way together. Once one of them has
    // brought the final status the timer is stopped, and the other's answer is ignored here; it
    // would otherwise repeat the toast or put an older stage back on the card.
    if (!self || !m_syncPoll || !m_syncPoll->isActive())
        co_return;
    m_syncInfo = answer;
    refreshAccount();
    const QString status = json::textOrEmpty(answer.value(QStringLiteral("status")));
    // Three statuses end the poll. Anything else keeps it running, including the empty status left
    // by a failed request, so a short loss of connection does not end the following of a
    // synchronisation that goes on at the service.
    if (status != u"done" && status != u"failed" && status != u"none")
        co_return;
    m_syncPoll->stop();
    m_syncing = false;
    // The second refresh is needed because the first one drew the card with m_syncing still true.
    // After a failure that would leave "重试" disabled, and after "none" it would leave the steps on
    // view.
    refreshAccount();
    if (status == u"done") {
        infoToast(QStringLiteral("已进入公众号草稿箱 · 未推送粉丝"));
    } else if (status == u"failed") {
        const QJsonValue error = answer.value(QStringLiteral("error"));
        errorToast(json::isAbsent(error) ? QStringLiteral("同步失败") : json::textForm(error));
    }
}

// ---- the card ----

QWidget *ArticleWorkbench::syncCard()
{
    const bool bound = exactlyTrue(m_bindInfo, QStringLiteral("bound"));
    const bool verified = exactlyTrue(m_bindInfo, QStringLiteral("verified"));
    QPointer<ArticleWorkbench> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("syncCard"));
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);

    // Header: badge, name, state, "重绑".
    auto *badge = articlekit::card(Glyphs::label(bound ? Glyphs::text(Glyph::check) : Glyphs::text(char32_t(0xe0b7)), 18,
                                                 bound ? AT::emerald : AT::textFaint),
                                   0, 10, bound ? AT::accentSoft : AT::cardHi(), AT::hairline);
    badge->setFixedSize(36, 36);
    const QString nick = m_bindInfo ? json::textOrEmpty(m_bindInfo->value(QStringLiteral("nick_name"))) : QString();
    auto *title = new ElideLabel(bound ? (nick.isEmpty() ? QStringLiteral("已绑定公众号") : nick) : QStringLiteral("未绑定公众号"), 14,
                                 AT::text, 600);
    title->setObjectName(QStringLiteral("syncTitle"));
    const QString sub = bound && verified ? QStringLiteral("已认证 · 可接口发文")
                        : bound           ? QStringLiteral("未认证 · 仅支持复制排版稿")
                                          : QStringLiteral("绑定后可一键进草稿箱");
    const bool verifiedFlag = m_bindInfo && m_bindInfo->value(QStringLiteral("verified")) == QJsonValue(true);
    QLabel *subLabel = articlekit::label(sub, 11, verifiedFlag ? AT::emerald : AT::textDim);
    subLabel->setObjectName(QStringLiteral("syncSubtitle"));
    auto *names = kit::column({title, subLabel}, 2);
    QWidget *rebind = nullptr;
    if (bound)
        rebind = articlekit::tap(QStringLiteral("rebind"), articlekit::label(QStringLiteral("重绑"), 11, AT::accent, 600), [self] {
            if (self)
                async::detach(self->startBind());
        });
    l->addWidget(hbox({badge, names, rebind}, 10, 1));

    const QString status = statusOf(m_syncInfo);
    // A finished or failed run keeps its steps on view after m_syncing has been cleared, so the
    // result or the error with its retry button stays readable. Merely holding an answer, such as
    // status "none", is not enough.
    const bool steps = m_syncInfo && (m_syncing || status == u"done" || status == u"failed");
    const bool readOnly = accountReadOnly();
    if (steps) {
        l->addWidget(syncSteps());
    } else if (!bound) {
        l->addWidget(articlekit::card(articlekit::label(QStringLiteral("个人公众号无需绑定:直接点顶部「复制排版稿」→ 公众号后台粘贴即可发文(样式保留、图片自动转存)"),
                                                        11, AT::textMut, 400, true),
                                      10, 8));
        l->addWidget(articlekit::tap(QStringLiteral("bindButton"), primaryButton(QStringLiteral("绑定认证公众号"), true, true), [self] {
            if (self)
                async::detach(self->startBind());
        }));
        QLabel *guide = articlekit::label(QStringLiteral("还没有公众号?查看注册指引"), 11, AT::textDim);
        QFont f = guide->font();
        f.setUnderline(true);
        guide->setFont(f);
        l->addWidget(articlekit::tap(QStringLiteral("registerGuide"), guide, [self] {
                         if (self)
                             self->showRegisterGuide();
                     }),
                     0, Qt::AlignHCenter);
    } else if (verified) {
        auto *sw = new SwitchMark(m_autoPublish, AT::accent, 0.8, [self](bool on) {
            if (self)
                self->setAutoPublish(on);
        });
        sw->setObjectName(QStringLiteral("autoPublish"));
        l->addWidget(hbox({sw, articlekit::label(QStringLiteral("同时「发布」拿永久链接(不推送粉丝、不占群发)"), 11, AT::textMut, 400, true)}, 8, 1));
        // Left empty for a read-only account or during a run, under the same condition that
        // disables the button's look; the two have to change together.
        std::function<void()> start;
        if (!readOnly && !m_syncing)
            start = [self] {
                if (self)
                    async::detach(self->startSync());
            };
        l->addWidget(articlekit::tap(QStringLiteral("syncButton"),
                                     primaryButton(QStringLiteral("同步到草稿箱"), !readOnly && !m_syncing, true), start));
    } else {
        l->addWidget(articlekit::card(articlekit::label(QStringLiteral("该公众号未认证,微信不开放接口发文。请用「复制排版稿」→ 到公众号编辑器粘贴,样式自动保留。"),
                                                        11, AT::textMut, 400, true),
                                      10, 8));
        l->addWidget(articlekit::tap(QStringLiteral("copyStyledCard"), primaryButton(QStringLiteral("复制排版稿"), true, true), [self] {
            if (self)
                async::detach(self->copyStyled());
        }));
    }
    // The link appears when the finished answer carries the address. Reading m_syncInfo without a
    // test is sound here: statusOf() gives "done" only when an answer is held.
    if (status == u"done" && m_syncInfo->contains(QStringLiteral("article_url"))) {
        const QString address = json::textOrEmpty(m_syncInfo->value(QStringLiteral("article_url")));
        l->addWidget(articlekit::tap(QStringLiteral("viewPublished"), ghostButton(QStringLiteral("查看已发布文章")), [self, address] {
            if (self)
                self->openUrl(address);
        }));
    }
    return articlekit::card(content, 16, 12);
}

QWidget *ArticleWorkbench::syncSteps()
{
    const QJsonObject info = m_syncInfo.value_or(QJsonObject());
    const QString status = json::textOrEmpty(info.value(QStringLiteral("status")));
    const bool done = status == u"done", failed = status == u"failed";
    const QJsonValue stageValue = info.value(QStringLiteral("stage"));
    // An answer without a stage is shown as being at the first step.
    const QString stage = json::isAbsent(stageValue) ? QStringLiteral("images") : json::textForm(stageValue);
    // Position of the reported stage in stages(). "draft" gives 2: images and cover are ticked,
    // draft is amber, or rose with a cross after a failure, and the later steps stay grey. An
    // unknown stage leaves -1, and no step is marked as current or passed unless the status is
    // "done".
    int current = -1;
    for (int i = 0; i < stages().size(); ++i)
        if (stages().at(i).key == stage)
            current = i;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("syncSteps"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    for (int i = 0; i < stages().size(); ++i) {
        const Stage &s = stages().at(i);
        // The publishing step is left out when it was not asked for, but a finished run lists it.
        // Skipping a row does not disturb the marks, because i and current both count positions in
        // stages(), not rows on the card.
        if (s.key == u"publish" && !m_autoPublish && !done)
            continue;
        QColor color = QColor(0x55, 0x55, 0x55);
        StepDot::Mark mark = StepDot::Mark::none;
        // "done" ticks every step, whatever stage the answer names.
        if (done || i < current) {
            color = AT::accent;
            mark = StepDot::Mark::check;
        } else if (failed && i == current) {
            color = AT::rose;
            mark = StepDot::Mark::cross;
        } else if (i == current) {
            color = AT::amber;
        }
        QLabel *label = articlekit::label(s.label, 12, i > current && !done ? AT::textFaint : AT::text);
        label->setObjectName(QStringLiteral("step_") + s.key);
        QWidget *counter = nullptr;
        const QJsonValue progress = info.value(QStringLiteral("progress"));
        // The counter needs a total above zero; a missing or non-numeric total reads as 0 and
        // shows none. With images_done 3 and images_total 12 the row ends in "3/12".
        if (s.key == u"images" && progress.isObject() && progress.toObject().value(QStringLiteral("images_total")).toDouble() > 0) {
            const QJsonObject p = progress.toObject();
            const QString text = QString::number(mapInt(p, QStringLiteral("images_done"), 0)) + u'/' +
                                 json::textForm(p.value(QStringLiteral("images_total")));
            const TextStyle mono = AT::monoStyle(AT::textMut, 11);
            QLabel *c = articlekit::label(text, 11, AT::textMut);
            c->setFont(mono.font);
            c->setObjectName(QStringLiteral("imagesCounter"));
            counter = c;
        }
        auto *rowW = new QWidget;
        auto *rl = new QHBoxLayout(rowW);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(8);
        rl->addWidget(new StepDot(color, mark));
        rl->addWidget(label, 1);
        if (counter)
            rl->addWidget(counter);
        l->addWidget(rowW);
    }
    QPointer<ArticleWorkbench> self(this);
    if (failed) {
        const QJsonValue error = info.value(QStringLiteral("error"));
        QLabel *e = articlekit::label(json::isAbsent(error) ? QStringLiteral("同步失败") : json::textForm(error), 12, AT::rose, 400, true);
        e->setObjectName(QStringLiteral("syncError"));
        l->addWidget(e);
        std::function<void()> retry;
        // A retry is a complete new start through startSync(), with its checks and the saving of
        // the script; nothing is resumed from the failed stage.
        if (!m_syncing)
            retry = [self] {
                if (self)
                    async::detach(self->startSync());
            };
        l->addWidget(articlekit::tap(QStringLiteral("syncRetry"), ghostButton(QStringLiteral("重试"), !m_syncing), retry));
    }
    if (done)
        l->addWidget(articlekit::label(QStringLiteral("已进入公众号草稿箱 · 未推送粉丝。去公众号后台可群发。"), 12, AT::emerald, 400, true));
    return w;
}

// ---- registration guide ----

void ArticleWorkbench::showRegisterGuide()
{
    QPointer<ArticleWorkbench> self(this);
    // The host comes from the seams, so a test can point the page elsewhere; the path and query
    // are appended as they stand, so the host must not end in a slash.
    const QString page = ArticleSeams::instance().registrationHost + QStringLiteral("/cgi-bin/registermidpage?action=index&lang=zh_CN");
    // As in the binding poll, the state is passed as parameters, which the coroutine's frame
    // keeps, rather than captured by a lambda object that is gone after the call.
    async::detach([](QPointer<ArticleWorkbench> self, QString page) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto showing = showDesktopDialog(self, [self, page](DialogRoute *route) -> QWidget * {
            auto *content = new QWidget;
            content->setObjectName(QStringLiteral("registerGuideDialog"));
            content->setFixedWidth(440);
            auto *l = new QVBoxLayout(content);
            l->setContentsMargins(24, 22, 24, 22);
            l->setSpacing(12);
            l->addWidget(articlekit::label(QStringLiteral("注册一个公众号"), 17, AT::text, 700));
            l->addWidget(articlekit::label(QStringLiteral("个人号就能用 · 微信不支持代注册,自助完成"), 12, AT::textDim));
            const QStringList steps{
                QStringLiteral("打开微信公众平台注册页,选「订阅号」;主体选个人即可(免费,当天可用)"),
                QStringLiteral("个人号发文:这里生成 → 点「复制排版稿」→ 公众号后台粘贴,样式自动保留、图片自动转存 —— 不用绑定、不用认证"),
                QStringLiteral("企业/个体户主体可再做微信认证(300 元/年,可选):解锁「一键同步进草稿箱」和可点击小程序卡片,绑定授权后全自动"),
            };
            for (int i = 0; i < steps.size(); ++i) {
                auto *number = articlekit::card(articlekit::label(QString::number(i + 1), 11, AT::accent, 700), 0, 10,
                                                AT::accentSoft, AT::accentBorder);
                number->setFixedSize(20, 20);
                // Reaches through the card to centre the digit. This relies on articlekit::card()
                // keeping the label it was given as the first item of its layout; the cast is
                // unchecked, so a change to that structure must be followed here.
                static_cast<QLabel *>(number->layout()->itemAt(0)->widget())->setAlignment(Qt::AlignCenter);
                auto *rowW = new QWidget;
                auto *rl = new QHBoxLayout(rowW);
                rl->setContentsMargins(0, 0, 0, 0);
                rl->setSpacing(10);
                rl->addWidget(number, 0, Qt::AlignTop);
                rl->addWidget(articlekit::label(steps.at(i), 12, AT::textBody, 400, true), 1);
                l->addWidget(rowW);
            }
            auto *buttons = new QWidget;
            auto *bl = new QHBoxLayout(buttons);
            bl->setContentsMargins(0, 8, 0, 0);
            bl->addStretch(1);
            bl->addWidget(articlekit::tap(QStringLiteral("openRegister"), primaryButton(QStringLiteral("打开注册页")), [self, page] {
                if (self)
                    self->openUrl(page);
            }));
            bl->addWidget(articlekit::tap(QStringLiteral("closeGuide"), ghostButton(QStringLiteral("我知道了")), [route] { route->pop(); }));
            bl->addStretch(1);
            l->addWidget(buttons);
            return escDismissible(articlekit::card(content, 0, 16, AT::surface, AT::hairline));
        });
        co_await std::move(showing);
    }(self, page));
}
