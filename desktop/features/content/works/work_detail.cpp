/*
 * Shows one work as a header over a panel chosen by its kind and state: composing, failed, ready,
 * lacking material, finished or poster. load() reads the work and stores the answer, syncPolling()
 * starts or stops the timers to match its status, and then the view is either refreshed in place
 * or built again by rebuild(). Retry, cancel and the performance chips post to the backend, tell
 * the other views through workchanges, and end in another load(). Loads may overlap, so numbered
 * tickets decide which answer counts. The builders read m_project directly and may run only once
 * it is set.
 */
#include "desktop/features/content/works/work_detail.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/works/preflight_panel.h"
#include "desktop/features/content/works/work_pieces.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/creation_err.h"
#include "shared/domain/content/works/publish_payload.h"
#include "shared/domain/content/works/work_detail_rules.h"
#include "shared/domain/content/works/work_state.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr char32_t kPlayGlyph = 0xe037;  // play_arrow
constexpr char32_t kRetryGlyph = 0xe042; // replay: a compose started again

QString textAt(const QJsonObject &o, const char *key)
{
    return json::textOrEmpty(o.value(QLatin1String(key)));
}

// Says whether a view can be opened from here. The seam's own answer wins when one is set;
// otherwise the view must be registered and have a builder. The panels ask this before making a
// button that leads to another view, so a button without a destination is not drawn.
bool detailRoutable(const QString &viewId)
{
    if (const auto &routable = WorkDetailSeams::instance().routable)
        return routable(viewId);
    const ViewSpec *spec = findViewSpec(viewId);
    return spec && spec->builder;
}

// The object name goes on the Clickable, not on the look inside it, so a lookup by name finds the
// widget that takes the tap.
QWidget *tapW(const QString &name, QWidget *look, std::function<void()> onTap)
{
    auto *c = new Clickable(look, std::move(onTap));
    c->setObjectName(name);
    return c;
}

// Plain text format keeps Qt from reading markup in titles, captions and error messages that come
// from the server. Wrapping is on by default; callers that need one line, such as the stage names
// and the links, switch it off again afterwards.
QLabel *plain(const QString &text, qreal px, const QColor &color, int weight = 400)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// Stacks the children from top to bottom and makes them children of the new widget, which then
// owns them. Null entries are skipped, so a caller can pass an optional piece without testing it
// first.
QWidget *column(QList<QWidget *> children, int spacing = 10)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *c : children)
        if (c)
            l->addWidget(c);
    return w;
}

// A section stretched to the full width: its head, then its content.
QWidget *section(const QString &title, QWidget *content, QWidget *trailing = nullptr)
{
    return workCard(secHead(title, trailing), content);
}

// The thin bar of a compose whose progress nobody reports: a segment sliding
// along a faint track.
class BusyBar : public QWidget {
public:
    BusyBar()
    {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The animation is a child of the bar, so it ends with the bar and its callback cannot
        // outlive the widget it updates. A loop count of -1 repeats it without end.
        m_anim = new QVariantAnimation(this);
        m_anim->setStartValue(0.0);
        m_anim->setEndValue(1.0);
        m_anim->setDuration(1400);
        m_anim->setLoopCount(-1);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_t = v.toReal();
            update();
        });
        m_anim->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::withAlpha(AT::text, 0.08));
        p.drawRoundedRect(rect(), 2, 2);
        const qreal w = width() * 0.3;
        // The segment starts fully outside the left edge and ends fully outside the right one, so
        // the jump back at the end of a loop is not seen. For a width of 200, w is 60 and x runs
        // from -60 to 200; at m_t 0.5 it is -60 + 260 * 0.5 = 70.
        const qreal x = -w + (width() + w) * m_t;
        p.setClipRect(rect());
        p.setBrush(AT::accent);
        p.drawRoundedRect(QRectF(x, 0, w, height()), 2, 2);
    }

private:
    QVariantAnimation *m_anim = nullptr;
    qreal m_t = 0;
};

// The three estimated stages of a compose, joined by thin lines.
QWidget *stageRow(int current)
{
    // Stages before current get a check mark, current gets a ring and a bolder name, later ones
    // stay faint. With current 1 the first stage is checked, the second is ringed and the third is
    // faint.
    static const QStringList names{QStringLiteral("排队与下载素材"), QStringLiteral("剪辑 · 字幕 · 配音"),
                                   QStringLiteral("上传成片")};
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("detailStages"));
    row->setProperty("stage", current);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0) {
            auto *line = new QWidget;
            line->setFixedHeight(1);
            line->setMinimumWidth(24);
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            // Line i leads into stage i, so it is coloured as soon as that stage is reached. With
            // current 1 the line between the first two stages is emerald and the last one still
            // has the hairline colour.
            pal.setColor(QPalette::Window, i <= current ? AT::emerald : AT::hairline);
            line->setPalette(pal);
            l->addWidget(line, 1, Qt::AlignVCenter);
        }
        QWidget *mark = nullptr;
        if (i < current)
            mark = new kit::Box(Glyphs::label(Glyph::check, 12, Qt::white), kit::BoxLook{AT::emerald, {}, 10, 0});
        else if (i == current)
            mark = new kit::Box(new QWidget, kit::BoxLook{kit::withAlpha(AT::primary, 0.35), AT::primary, 10, 1});
        else
            mark = new kit::Box(new QWidget, kit::BoxLook{{}, kit::withAlpha(AT::text, 0.18), 10, 1});
        mark->setFixedSize(20, 20);
        l->addWidget(mark);
        const QColor color = i < current ? AT::emerald : (i == current ? AT::text : AT::textDim);
        QLabel *label = plain(names[i], 12, color, i == current ? 600 : 400);
        label->setWordWrap(false);
        label->setObjectName(QStringLiteral("detailStage:") + QString::number(i));
        l->addWidget(label);
    }
    return row;
}

QWidget *figure(const QString &caption, const QString &value)
{
    auto *box = new kit::Box(column({plain(caption, 11, AT::textDim), kit::monoText(value, 14, AT::text, 500)}, 4),
                             kit::BoxLook{AT::whiteA03, AT::hairline, 10, 1}, QMargins(10, 8, 10, 8));
    box->setObjectName(QStringLiteral("detailFigure:") + caption);
    return box;
}

// The name is set on the label and not on the box around it, so a lookup by name gives the text
// itself. The mouse can select part of the text, apart from the copy button that takes the whole.
QWidget *captionBox(const QString &name, const QString &text)
{
    QLabel *t = plain(text, 12, AT::textBody);
    t->setObjectName(name);
    t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return new kit::Box(t, kit::BoxLook{AT::whiteA03, AT::hairline, 10, 1}, QMargins(12, 10, 12, 10));
}

QWidget *underlinedLink(const QString &name, const QString &label, bool enabled, std::function<void()> onTap)
{
    QLabel *t = plain(label, 11, enabled ? AT::accent : AT::textFaint);
    QFont f = t->font();
    f.setUnderline(true);
    t->setFont(f);
    t->setWordWrap(false);
    // A disabled link is still a Clickable but carries an empty handler. The caller's onTap is
    // dropped in that case, so it may rely on whatever made the link enabled.
    return tapW(name, t, enabled ? std::move(onTap) : std::function<void()>{});
}

void copyText(QWidget *context, const QString &text, const QString &message)
{
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(text);
    toast(context, message);
}

// The parameters are taken by value because the coroutine runs on after the tap that started it
// has returned; references would dangle once it suspends. The caption is put on the clipboard
// before the dialog opens, since the dialog's note tells the user that it has been copied. Without
// a payload the clipboard is left as it was.
QCoro::Task<> showPhoneQr(QPointer<QWidget> context, QString output, std::optional<PublishPayload> payload)
{
    if (payload)
        if (QClipboard *cb = QGuiApplication::clipboard())
            cb->setText(payload->caption());
    auto showing = showDesktopDialog(context, [output](DialogRoute *route) {
        // The button's handler is stored in the dialog's settings and runs later, so it holds the
        // route by a guarded pointer and does nothing if the route is already gone.
        QPointer<DialogRoute> r(route);
        QLabel *note = plain(QStringLiteral("手机扫码打开成片,长按保存到相册。文案和话题已复制。"), 12, AT::textDim);
        note->setAlignment(Qt::AlignCenter);
        auto *holder = new QWidget;
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(10);
        hl->addWidget(articlekit::qrTile(output, 216), 0, Qt::AlignHCenter);
        hl->addWidget(note);
        DialogShellSettings s;
        s.title = QStringLiteral("手机取片");
        s.icon = Glyphs::text(char32_t(0xe32c)); // smartphone
        s.children = {holder};
        s.cancel = false; // "好" is its only button
        s.primaryLabel = QStringLiteral("好");
        s.onPrimary = [r] {
            if (r)
                r->pop();
        };
        s.width = 300;
        return new DialogShell(s);
    });
    co_await std::move(showing);
}

} // namespace

// One shared set of replaceable hooks and intervals for every WorkDetail. The intervals are read
// when a timer is created, so a change made later does not reach a timer that is already running.
WorkDetailSeams &WorkDetailSeams::instance()
{
    static WorkDetailSeams seams;
    return seams;
}

// The first rebuild() gives the view some content before an answer exists. Following the changes
// is set up before the first load() is started, so a change told while that load is still waiting
// is not missed.
WorkDetail::WorkDetail(qint64 id, QWidget *parent) : QWidget(parent), m_id(id)
{
    setObjectName(QStringLiteral("workDetail"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 20, 20, 20);
    rebuild();
    // A change of this work made elsewhere (the review desk, the publish desk…): read it again.
    workchanges::followWorks(this, [this](const QString &id, const QJsonObject &) {
        // The teller is the object that announced the change. This view's own announcements are
        // skipped because retry(), cancel() and setPerformance() each load again themselves after
        // telling.
        const QObject *from = workchanges::teller();
        if (m_id <= 0 || id != QString::number(m_id) || from == this)
            return;
        // The panel's own save is not read again (it would take the field being typed away), but
        // the title it saved is the work's name from now on: the header and the breadcrumb say it.
        if (from && from == m_preflight.data()) {
            takeSavedTitle(m_preflight->savedTitle());
            return;
        }
        // Marks the first load that is sure to have started after the change. If four loads were
        // started so far, m_freshFrom is 5: a late answer to load 4 may still describe the work
        // before the change and does not renew the panel, while load 5, started on the next line,
        // does.
        m_freshFrom = m_loadsStarted + 1;
        async::detach(load());
    });
    async::detach(load());
}

// The stage opened this view with the title the opener knew; the work's own, once read, heads the
// breadcrumb (and the back history's entry of this work).
void WorkDetail::retitleStage()
{
    // Until a project is held, title() gives just a general word, which must not replace the title
    // the opener passed in.
    if (!m_project)
        return;
    if (WorkbenchController *wb = WorkbenchController::current())
        wb->retitleView(QStringLiteral("workDetail"), QString::number(m_id), title());
}

// Patches the project held in memory instead of reading it again, so that the header, the
// breadcrumb and the parameters built later agree with what the panel saved. An empty title, or
// one equal to the current title, changes nothing. The next successful load() replaces the whole
// project and this patch with it.
void WorkDetail::takeSavedTitle(const QString &saved)
{
    const QString title = text::trim(saved);
    if (!m_project || title.isEmpty() || title == this->title())
        return;
    // The script may arrive as an object or as JSON text. Both are read here, and it is put back
    // as an object; a script that is missing or unreadable starts as an empty one.
    QJsonObject script = json::objectOrJsonText(m_project->value(QLatin1String("script"))).value_or(QJsonObject{});
    QJsonArray titles = script.value(QLatin1String("titles")).toArray();
    // Just the first title is replaced and the alternatives keep their places: ["A", "B"] with "C"
    // saved becomes ["C", "B"]. An empty list gets the title as its first entry, since there is no
    // index 0 to write to.
    if (titles.isEmpty())
        titles.append(title);
    else
        titles[0] = title;
    script.insert(QStringLiteral("titles"), titles);
    m_project->insert(QStringLiteral("script"), script);
    // The label is changed directly, so neither the header nor the panel where the user may be
    // typing has to be built again.
    if (auto *label = findChild<QLabel *>(QStringLiteral("detailTitle"))) {
        label->setText(title);
        label->setToolTip(title);
    }
    retitleStage();
}

PreflightPanel *WorkDetail::preflight() const
{
    return m_preflight.data();
}

QString WorkDetail::title() const
{
    return m_project ? workdetail::titleOf(*m_project) : QStringLiteral("作品");
}

// Reads the work and brings the view up to date. It handles its own failures, so callers can
// detach it or await it without catching a load error. The ticket is taken when the load starts
// and compared when its answer arrives, on success and on failure alike.
QCoro::Task<> WorkDetail::load()
{
    // The widget can be destroyed while the request is under way, so after the co_await no member
    // may be touched before self has been checked.
    QPointer<WorkDetail> self(this);
    // Without a valid id there is nothing to ask for: the loading state ends here with a message,
    // and no request or timer is started.
    if (m_id <= 0) {
        m_loading = false;
        m_error = QStringLiteral("没有指定作品");
        rebuild();
        co_return;
    }
    // Tickets grow by one with each load. If loads 6 and 7 overlap and 7 answers first,
    // m_loadShown becomes 7 and the answer to 6 is dropped because 6 <= 7.
    const quint64 ticket = ++m_loadsStarted;
    try {
        // Read raw: the compose config a retry sends back keeps its key order and number forms.
        const ContentHostService service(Backend::client());
        auto asking = service.project(QString::number(m_id));
        ContentProjectAnswer reply = co_await std::move(asking);
        // Loads overlap (the poll does not wait): an answer older than the one shown would bring back
        // a compose that has ended, and restart its timers.
        if (!self || ticket <= m_loadShown)
            co_return;
        m_loadShown = ticket;
        // Zero means that no outside change is waiting. The mark is cleared by the first answer
        // that is recent enough, so one change asks for one renewal of the panel; m_renewPanel
        // carries that request on to refreshReadyInPlace() or readyPanel().
        if (m_freshFrom && ticket >= m_freshFrom) {
            m_freshFrom = 0;
            m_renewPanel = true;
        }
        const QJsonObject project = reply.project;
        // A work without a kind is treated as a video.
        const QString kind = textAt(project, "kind").isEmpty() ? QStringLiteral("video") : textAt(project, "kind");
        // Notes and articles have views of their own, so this one hands over and stops before
        // storing anything. m_project therefore stays as it was, and no timers are started for
        // them.
        if (kind == QLatin1String("note") || kind == QLatin1String("article")) {
            goView(kind == QLatin1String("note") ? QStringLiteral("creationNote") : QStringLiteral("articleNote"),
                   QJsonObject{{QStringLiteral("id"), m_id}, {QStringLiteral("title"), textAt(project, "topic_title")}});
            co_return;
        }
        m_project = project;
        m_clips = reply.clips;
        // A missing config becomes an empty map, so retry() has a body to write in either case.
        m_composeConfig = reply.composeConfig.value_or(ojson::Map());
        m_script = reply.script;
        m_loading = false;
        m_error.reset();
        // Must come before the drawing: the working panel fills its clock at once from
        // m_composeStart, which is set here. The other way round, the first clock would show an
        // elapsed time of zero.
        syncPolling();
        // Both refreshes return false without having handled the view when their panel is not the
        // one shown or the state has moved on. Only then is everything built again, which costs
        // the scroll position and the focus.
        if (!refreshReadyInPlace() && !refreshWorkingInPlace())
            rebuild();
        retitleStage();
    } catch (...) {
        // The message is made inside the catch block, where current_exception() still refers to
        // this failure. It uses no member, so it may run before the check of self.
        const QString text = creationErr(std::current_exception(), QStringLiteral("加载失败"));
        if (!self || ticket <= m_loadShown)
            co_return;
        m_loadShown = ticket;
        m_loading = false;
        m_error = text;
        // A failed reload leaves the work already on screen untouched, so one lost poll does not
        // replace the panel with an error. The timers are not touched here either, so a compose
        // goes on being polled.
        if (!m_project)
            rebuild();
    }
}

// Brings the two timers in line with the project's status. It can be called after every answer
// because it creates a timer only where none exists: m_poll reads the work again, m_tick just
// moves the clock on between the answers.
void WorkDetail::syncPolling()
{
    const bool composing = m_project && textAt(*m_project, "status") == QLatin1String("composing");
    if (!composing) {
        // Stopped as well: a deleteLater waits for the loop it was asked in, and a modal dialog's
        // loop would keep a timer left running polling until it closes.
        for (QTimer *t : {m_poll.data(), m_tick.data()})
            if (t) {
                t->stop();
                t->deleteLater();
            }
        m_poll = nullptr;
        m_tick = nullptr;
        // Forgotten with the end of the compose, so that a retry later counts from its own start
        // and not from the previous one.
        m_composeStart.reset();
        return;
    }
    // Worked out once per compose and then kept. composeStartOf() is also given the current time,
    // so asking it again at each poll could move the start and make the clock jump.
    if (!m_composeStart)
        m_composeStart = workdetail::composeStartOf(*m_project, Clock::instance().now());
    if (!m_poll) {
        m_poll = new QTimer(this);
        m_poll->setInterval(WorkDetailSeams::instance().pollMs);
        // A new load starts at each timeout whether or not the last one has answered; the tickets
        // in load() sort out the answers that overlap.
        connect(m_poll, &QTimer::timeout, this, [this] { async::detach(load()); });
        m_poll->start();
    }
    if (!m_tick) {
        m_tick = new QTimer(this);
        m_tick->setInterval(WorkDetailSeams::instance().tickMs);
        connect(m_tick, &QTimer::timeout, this, &WorkDetail::refreshClock);
        m_tick->start();
    }
}

// Sends the stored compose config again. m_submitting blocks a second submission from the time of
// the tap until the reload has finished, and the rebuild() right after setting it shows the button
// as busy and without a handler.
QCoro::Task<> WorkDetail::retry()
{
    if (m_submitting || !m_project)
        co_return;
    QPointer<WorkDetail> self(this);
    m_submitting = true;
    rebuild();
    const QByteArray body = ojson::write(m_composeConfig);
    try {
        // Copied because tellWork() below runs before self is checked: the view may be gone by
        // then, and m_id with it.
        const qint64 id = m_id;
        auto posting = Backend::postJsonText(QStringLiteral("/api/admin/content/projects/") + QString::number(m_id) +
                                                 QStringLiteral("/compose"),
                                             body);
        co_await std::move(posting);
        // Told before the check of self, since the other views need to hear of the new compose
        // even if this one was closed while waiting. Passing this view as the teller keeps its own
        // follower from loading a second time.
        workchanges::tellWork(id, {}, self.data());
        if (!self)
            co_return;
        toast(this, QStringLiteral("已重新开始出片"));
        // Awaited and not detached, so the button stays busy until the new status has been read.
        // Otherwise the old failed state could offer the retry again for a moment.
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("重试没有开始"));
        if (self)
            toastCreationError(self, text);
    }
    if (!self)
        co_return;
    // Reached after success and after failure, so the button cannot stay busy for good. The
    // rebuild() is needed because the flag is read when the failed panel is built.
    m_submitting = false;
    rebuild();
}

// Asks first, then posts the cancellation. The dialog can stay open for a long time, so self is
// checked once after the answer and again after the request. Nothing is changed locally: the
// reload brings the new status, and syncPolling() then stops the timers.
QCoro::Task<> WorkDetail::cancel()
{
    QPointer<WorkDetail> self(this);
    ConfirmOptions options;
    options.confirmLabel = QStringLiteral("取消出片");
    options.cancelLabel = QStringLiteral("继续出片");
    options.danger = false;
    options.message = QStringLiteral("已经剪到一半的成片不会保留,素材和脚本都还在,随时可以再出。");
    auto asking = confirmDialog(this, QStringLiteral("取消这次出片?"), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    try {
        const qint64 id = m_id;
        auto posting = Backend::post(QStringLiteral("/api/admin/content/projects/") + QString::number(m_id) +
                                     QStringLiteral("/compose/cancel"));
        co_await std::move(posting);
        workchanges::tellWork(id, {}, self.data());
        if (!self)
            co_return;
        toast(this, QStringLiteral("已取消出片"));
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("取消没有成功,当前服务不支持取消出片"));
        if (self)
            toastCreationError(self, text);
    }
}

// Saves how a published work did, as picked with one of the chips. The value is taken as a copy
// because it has to last beyond the tap. The chips are not marked here; the reload builds the
// panel again with the stored value highlighted.
QCoro::Task<> WorkDetail::setPerformance(QString value)
{
    if (!m_project)
        co_return;
    const QJsonObject body = workdetail::performanceBody(*m_project, value);
    // An empty body means there is nothing to save for this value, so no request, announcement or
    // toast follows.
    if (body.isEmpty())
        co_return;
    QPointer<WorkDetail> self(this);
    try {
        const qint64 id = m_id;
        auto putting = Backend::put(QStringLiteral("/api/admin/content/projects/") + QString::number(m_id) +
                                        QStringLiteral("/publish"),
                                    QJsonValue(body));
        co_await std::move(putting);
        workchanges::tellWork(id, {}, self.data());
        if (!self)
            co_return;
        toast(this, QStringLiteral("表现已更新"));
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("更新失败"));
        if (self)
            toastCreationError(self, text);
    }
}

// Decides whether the preflight panel may live on, in refreshReadyInPlace() and in rebuild().
// Posters are excluded because buildPanel() gives them their own panel whatever their state, so
// this test has to agree with the order of the cases there.
bool WorkDetail::isReady() const
{
    if (m_loading || !m_project)
        return false;
    const WorkInfo info = workInfoOf(*m_project, int(m_clips.size()));
    return info.kind != QLatin1String("poster") && info.state == WorkState::ready;
}

// A reload of a work that stays ready, whose preflight panel stays: the panel takes the newest
// clips and the header is drawn again, the panel never leaves the window (taken out of it, a
// title or a line being typed there would lose its focus, its caret and the keys that follow).
bool WorkDetail::refreshReadyInPlace()
{
    // isReady() already looks at the new answer, while m_panel still names what is on screen. Both
    // must say ready; a work that has just become ready, or has just stopped being so, goes
    // through rebuild().
    if (m_panel != QLatin1String("ready") || !m_preflight || !m_header || !isReady())
        return false;
    if (m_renewPanel && !m_preflight->dirty() && !m_preflight->composing())
        return false; // changed elsewhere while the panel held nothing of its own: a fresh panel
    // A panel with unsaved edits or a compose of its own keeps its content, and the request to
    // renew it is dropped here. Left set, it would replace the panel on a later load, once the
    // edits had been saved.
    m_renewPanel = false;
    m_preflight->setClips(m_clips);
    return swapHeader();
}

// A poll of a compose still running: the working panel stays as it is (its texts do not depend
// on the answer), only the header is drawn again. Drawn afresh every 4 s, its sliding bar would
// start over from the left and the view would jump back to its top.
bool WorkDetail::refreshWorkingInPlace()
{
    // m_clock exists only while a working panel is laid out, so it is tested along with the
    // panel's name. The kind and the state are then checked against the new answer in the same
    // order as in buildPanel().
    if (m_panel != QLatin1String("working") || !m_header || !m_clock || m_loading || !m_project)
        return false;
    const WorkInfo info = workInfoOf(*m_project, int(m_clips.size()));
    if (info.kind == QLatin1String("poster") || info.state != WorkState::working)
        return false;
    if (!swapHeader())
        return false;
    // The compose start or the time may have moved since the last tick, so the clock and the stage
    // are brought up to date together with the header.
    refreshClock();
    return true;
}

// The header drawn again in the place of the shown one; false when it is not laid out yet.
bool WorkDetail::swapHeader()
{
    // Callers check m_header first, as it is used here without a test. The new header is built
    // from the current project and clips before the old one is taken out.
    QWidget *old = m_header.data();
    QWidget *header = buildHeader();
    if (QLayout *holder = old->parentWidget() ? old->parentWidget()->layout() : nullptr) {
        // replaceWidget() hands back the layout item of the old widget, which the caller has to
        // delete. The widget itself is not deleted with the item, so it is retired separately.
        delete holder->replaceWidget(old, header);
        kit::retire(old);
    } else {
        delete header;
        return false;
    }
    m_header = header;
    return true;
}

// Builds the whole content again from the members: a skeleton while loading, a message when there
// is no work, otherwise the header with its panel in a scroll area. The new content is finished
// before the old is removed.
void WorkDetail::rebuild()
{
    // The preflight panel is kept out of the old content while the work is still ready.
    const bool ready = isReady();
    if (m_preflight) {
        // Deleting a widget deletes its children, so the panel must leave the old content before
        // that is retired. While the work is ready it waits without a parent until readyPanel()
        // places it again; in any other state it is deleted at once, together with the edits it
        // holds.
        m_preflight->setParent(nullptr);
        if (!ready)
            delete m_preflight.data();
    }
    // The old clock and stage holder go away with the old content, so refreshClock() must not
    // write to them. The stage of -1 matches no real stage, which makes the next refreshClock()
    // draw the row even if the stage has not changed.
    m_clock = nullptr;
    m_stages = nullptr;
    m_stage = -1;
    QWidget *content = nullptr;
    // Loading is tested first, so an empty project counts as a failure only after an answer or an
    // error has arrived.
    if (m_loading) {
        m_panel = QStringLiteral("skeleton");
        content = skeletonRows(320);
    } else if (!m_project) {
        m_panel = QStringLiteral("empty");
        content = emptyBento(m_error.value_or(QStringLiteral("加载失败")));
        content->setObjectName(QStringLiteral("detailEmpty"));
    } else {
        content = new QWidget;
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(14);
        m_header = buildHeader();
        v->addWidget(m_header);
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("detailScroll"));
        // The panel at its own height from the top: the room below a short panel stays empty
        // (given to the panel, its sections spread their heading and content over the view).
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(buildPanel());
        pageLayout->addStretch(1);
        scroll->setWidget(page);
        page->setAutoFillBackground(false);
        v->addWidget(scroll, 1);
    }
    // The old content is handed to kit::retire and not deleted on the spot, because a tap on a
    // button inside it can lead here: the retry button calls retry(), which rebuilds straight
    // away.
    if (m_content) {
        m_layout->removeWidget(m_content);
        kit::retire(m_content);
    }
    m_content = content;
    m_layout->addWidget(content);
    // Sent last, when the new content is in the layout and can be looked up by name.
    Q_EMIT rebuilt();
}

// Needs a project. It makes a new row on each call and leaves m_header alone, so rebuild() and
// swapHeader() can place the row before they store it.
QWidget *WorkDetail::buildHeader()
{
    const WorkInfo info = workInfoOf(*m_project, int(m_clips.size()));
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(tapW(QStringLiteral("detailBack"), Glyphs::label(Glyph::arrowLeft, 20, AT::textDim), [] { goBack(); }));
    // One line, ending in "…" before the tags; the whole title on hover.
    QLabel *t = new ElidedText(title(), 18, 600, AT::text);
    t->setObjectName(QStringLiteral("detailTitle"));
    t->setToolTip(title());
    l->addWidget(t, 1);
    // The tag knows just two cases here: a poster keeps its kind, and the rest are shown as video.
    l->addWidget(kindTag(info.kind == QLatin1String("poster") ? info.kind : QStringLiteral("video")));
    l->addWidget(statePill(info));
    return row;
}

// Picks the panel. The poster case comes first, so a poster gets its own panel even when its state
// matches one of the later cases. The last branch takes the remaining states, published among
// them. Each panel builder also sets m_panel, which the in-place refreshes compare against on the
// next load.
QWidget *WorkDetail::buildPanel()
{
    const WorkInfo info = workInfoOf(*m_project, int(m_clips.size()));
    QWidget *panel = nullptr;
    if (info.kind == QLatin1String("poster"))
        panel = posterPanel();
    else if (info.state == WorkState::working)
        panel = workingPanel();
    else if (info.state == WorkState::failed)
        panel = failedPanel();
    else if (info.state == WorkState::ready)
        panel = readyPanel();
    else if (info.state == WorkState::needMaterial)
        panel = needMaterialPanel();
    else
        panel = resultPanel();
    panel->setObjectName(QStringLiteral("detailPanel"));
    return panel;
}

// Updates the elapsed time at each tick, and also when the working panel is built or refreshed.
// Without a clock on screen it does nothing, so a late tick is harmless.
void WorkDetail::refreshClock()
{
    if (!m_clock)
        return;
    const QDateTime now = Clock::instance().now();
    // Taken from the start each time and not counted up by ticks, so a delayed tick does not make
    // the clock fall behind. A start 65 seconds ago gives 65000.
    const qint64 elapsed = m_composeStart ? m_composeStart->msecsTo(now) : 0;
    m_clock->setText(workdetail::clockText(elapsed));
    const int stage = workdetail::composeStage(elapsed);
    // The row of stages is drawn again only when the estimated stage changes, while the clock text
    // above changes with each call.
    if (stage == m_stage || !m_stages)
        return;
    m_stage = stage;
    auto *holder = m_stages->layout();
    // takeAt() passes the layout item to the caller, who must delete it; the widget in it is not
    // owned by the item and is retired on its own.
    while (QLayoutItem *item = holder->takeAt(0)) {
        if (item->widget())
            kit::retire(item->widget());
        delete item;
    }
    holder->addWidget(stageRow(stage));
}

// Stores the clock label and the empty stage holder in members first, and lets refreshClock() fill
// both. The rest of the panel is fixed text, buttons and the sliding bar, which is why a poll can
// leave it standing.
QWidget *WorkDetail::workingPanel()
{
    m_panel = QStringLiteral("working");
    QLabel *clock = kit::monoText(QString(), 12, AT::textDim);
    clock->setObjectName(QStringLiteral("detailClock"));
    m_clock = clock;
    auto *stages = new QWidget;
    // The layout belongs to the holder and is found again through m_stages->layout();
    // refreshClock() relies on it being there.
    new QVBoxLayout(stages);
    stages->layout()->setContentsMargins(0, 0, 0, 0);
    m_stages = stages;

    auto *actions = new QWidget;
    auto *a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(10);
    a->addWidget(plain(QStringLiteral("出片在云端进行,可以先去做别的,出好的成片会出现在「我的作品」。15 分钟都没有结果时,这次出片会自动中断。"),
                       12, AT::textDim),
                 1);
    if (detailRoutable(QStringLiteral("creationProjects")))
        a->addWidget(tapW(QStringLiteral("detailElsewhere"), ghostButton(QStringLiteral("去做别的")),
                          [] { goView(QStringLiteral("creationProjects")); }));
    a->addWidget(tapW(QStringLiteral("detailCancel"), ghostButton(QStringLiteral("取消出片")),
                      [this] { async::detach(cancel()); }));

    QWidget *body = column({stages, new BusyBar, actions, plain(QStringLiteral("阶段按用时估算,不是引擎回报。"), 11, AT::textFaint)}, 14);
    QWidget *panel = column({section(QStringLiteral("出片中"), body, clock)});
    // Fills in the time and the stages now. Without this call both would stay blank until the
    // first tick.
    refreshClock();
    return panel;
}

QWidget *WorkDetail::failedPanel()
{
    m_panel = QStringLiteral("failed");
    const WorkInfo info = workInfoOf(*m_project, int(m_clips.size()));
    QLabel *error = plain(info.error.value_or(QStringLiteral("出片中断")), 12, AT::rose);
    error->setObjectName(QStringLiteral("detailError"));
    auto *errorBox = new kit::Box(error, kit::BoxLook{kit::withAlpha(AT::rose, 0.1), kit::withAlpha(AT::rose, 0.3), 10, 1},
                                  QMargins(12, 10, 12, 10));
    auto *buttons = new QWidget;
    auto *b = new QHBoxLayout(buttons);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(10);
    // The look and the handler both follow m_submitting, so the button reads as busy and a tap on
    // it does nothing until retry() builds the panel again.
    HoverBuilder *retryLook = primaryButton(m_submitting ? QStringLiteral("正在提交…") : QStringLiteral("重试出片"),
                                            !m_submitting, false, GlyphMark(kRetryGlyph));
    b->addWidget(tapW(QStringLiteral("detailRetry"), retryLook,
                      m_submitting ? std::function<void()>{} : [this] { async::detach(retry()); }));
    if (detailRoutable(QStringLiteral("creationReview"))) {
        // Made when the panel is built and captured by value, so the handler does not depend on
        // this view still having the work.
        const QJsonObject params{{QStringLiteral("id"), m_id}, {QStringLiteral("title"), title()}};
        b->addWidget(tapW(QStringLiteral("detailToReview"), ghostButton(QStringLiteral("去审片台换素材")),
                          [params] { goView(QStringLiteral("creationReview"), params); }));
    }
    b->addStretch(1);
    return column({section(QStringLiteral("出片失败"), column({errorBox, buttons}, 12))});
}

// The preflight panel lives across reloads while the work stays ready: it keeps
// its own script, order, title and choices, and takes the newest clips.
QWidget *WorkDetail::readyPanel()
{
    m_panel = QStringLiteral("ready");
    // exchange() clears the request as it reads it, so one outside change renews the panel once.
    // It is evaluated only when a panel exists, and a panel with edits or a running compose is
    // kept as it is.
    if (m_preflight && std::exchange(m_renewPanel, false) && !m_preflight->dirty() && !m_preflight->composing()) {
        // Changed elsewhere while the panel held nothing of its own: a panel over the work as it is.
        m_preflight->hide();
        m_preflight->deleteLater();
        m_preflight = nullptr;
    }
    if (m_preflight) {
        m_preflight->setClips(m_clips);
    } else {
        QPointer<WorkDetail> self(this);
        // The panel calls this back later, possibly after this view is gone, so it goes through a
        // guarded pointer. Both of the panel's callbacks get the same reload.
        const auto reload = [self] {
            if (self)
                async::detach(self->load());
        };
        // The panel is given the project and the script at this point only. Later loads pass it
        // just the clips, so other changes reach it by way of a new panel.
        m_preflight = new PreflightPanel(m_id, *m_project, m_script, m_clips, reload, reload);
    }
    QWidget *holder = column({m_preflight.data()});
    m_preflight->show(); // taken out of the old content, it was hidden
    return holder;
}

// Offers the ways to go on for a work that has a script and no clips. Either button is left out
// when its view cannot be opened.
QWidget *WorkDetail::needMaterialPanel()
{
    m_panel = QStringLiteral("needMaterial");
    QList<QWidget *> parts{plain(QStringLiteral("脚本已经有了,把视频交给它就能出片。有几段剪几段,不用拍齐。"), 12, AT::textBody)};
    auto *buttons = new QWidget;
    auto *b = new QHBoxLayout(buttons);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(10);
    if (detailRoutable(QStringLiteral("creationShoot"))) {
        const QJsonObject params{{QStringLiteral("id"), m_id}, {QStringLiteral("title"), title()}};
        b->addWidget(tapW(QStringLiteral("detailAddMaterial"), primaryButton(QStringLiteral("添加素材"), true, false, Glyph::plus),
                          [params] { goView(QStringLiteral("creationShoot"), params); }));
    }
    if (detailRoutable(QStringLiteral("creationMake")))
        b->addWidget(tapW(QStringLiteral("detailRestart"), ghostButton(QStringLiteral("从「做一条」重新开始")),
                          [] { goView(QStringLiteral("creationMake")); }));
    b->addStretch(1);
    parts << buttons;
    return column({section(QStringLiteral("还没有素材"), column(parts, 12))});
}

// Expects a project, which holds for the buttons of the result panel. A player set in the seams
// replaces the built-in one entirely.
void WorkDetail::play()
{
    const QString output = textAt(*m_project, "output_url");
    if (const auto &player = WorkDetailSeams::instance().playVideo)
        player(output, title());
    else
        async::detach(openVideoPlayer(this, output, 0, title())); // no cat: the title heads the player
}

// Tries three viewers in order and uses the first that is there: the one in the seams, the one in
// the media hooks, then the viewer of the kit. The image is passed as a list of one, opened at
// index 0.
void WorkDetail::viewImage(const QString &url)
{
    if (const auto &viewer = WorkDetailSeams::instance().viewImage)
        viewer(url);
    else if (const auto &hooked = MediaHooks::instance().imageViewer)
        async::detach(hooked(this, QStringList{url}, 0, std::nullopt));
    else
        async::detach(showImageViewer(this, QStringList{url}, 0));
}

// The publication's platforms and the performance chips, for a published work.
QWidget *WorkDetail::publishedBlock()
{
    const QJsonObject published = m_project->value(QLatin1String("published")).toObject();
    const QString performance = textAt(published, "performance");
    auto *tags = new QWidget;
    auto *t = new QHBoxLayout(tags);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(6);
    // The platforms are the keys of an object, so the tags come in the sorted order of
    // QJsonObject. A key that publishPlatformOf() does not know is shown as it stands, so the
    // publication is still listed.
    for (const QString &key : published.value(QLatin1String("platforms")).toObject().keys()) {
        const std::optional<PublishPlatform> platform = publishPlatformOf(key);
        QWidget *tag = tagW((platform ? platform->label : key) + QStringLiteral(" · 已发布"), AT::emerald);
        tag->setObjectName(QStringLiteral("detailPlatform"));
        t->addWidget(tag);
    }
    t->addStretch(1);
    auto *chips = new QWidget;
    auto *c = new QHBoxLayout(chips);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(6);
    c->addWidget(plain(QStringLiteral("表现(可选)"), 11, AT::textDim));
    // The first of each pair is the value stored and sent, the second its label. The chip whose
    // value equals the stored performance is marked; with nothing stored, none is.
    for (const auto &[value, label] : {std::pair{"hit", "爆了"}, std::pair{"ok", "一般"}, std::pair{"flop", "扑了"}}) {
        const QString v = QString::fromLatin1(value);
        auto *chip = new ChipW(QString::fromUtf8(label), v == performance, [this, v] { async::detach(setPerformance(v)); });
        chip->setObjectName(QStringLiteral("detailPerformance:") + v);
        c->addWidget(chip);
    }
    c->addStretch(1);
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    divider->setPalette(pal);
    return column({divider, tags, chips}, 10);
}

// The panel of a finished video, published or not: a preview with caption and figures on the left,
// the next steps on the right. The platforms and the performance chips are added for a published
// work alone.
QWidget *WorkDetail::resultPanel()
{
    m_panel = QStringLiteral("result");
    const QJsonObject &project = *m_project;
    const WorkInfo info = workInfoOf(project, int(m_clips.size()));
    const QString output = textAt(project, "output_url");
    const QString cover = textAt(project, "cover");
    const QJsonObject result = project.value(QLatin1String("compose_result")).toObject();
    const QJsonValue duration = result.value(QLatin1String("duration"));
    const qsizetype decisions = result.value(QLatin1String("decisions")).toArray().size();
    // Stays empty when the project yields no payload. The caption box then shows a placeholder,
    // the copy link is disabled, and the phone dialog leaves the clipboard alone.
    const std::optional<PublishPayload> payload = PublishPayload::fromProject(project);

    // The portrait preview: the cover (or black), a play mark and the AI badge.
    NetImg::Settings s;
    // A cover that is missing or does not start with "http" is not used as the picture's address.
    s.url = cover.startsWith(QLatin1String("http")) ? cover : QString();
    s.width = 150;
    s.height = 266;
    s.radius = 12;
    s.placeholder = new kit::Box(new QWidget, kit::BoxLook{Qt::black, {}, 12, 0});
    auto *preview = new QWidget;
    preview->setFixedSize(150, 266);
    auto *img = new NetImg(s, preview);
    img->setGeometry(0, 0, 150, 266);
    auto *playMark = new kit::Box(Glyphs::label(Glyphs::text(kPlayGlyph), 28, Qt::white),
                                  kit::BoxLook{QColor(0, 0, 0, 150), {}, 26, 0}, {}, preview);
    // Centres the 52 px mark on the 150 by 266 preview: (150 - 52) / 2 = 49 and (266 - 52) / 2 =
    // 107. A change of the preview's size has to be carried over here by hand.
    playMark->setGeometry(49, 107, 52, 52);
    auto *badge = new kit::Box(kit::text(QStringLiteral("AI 生成"), 10, 500, Qt::white),
                               kit::BoxLook{QColor(0, 0, 0, 140), {}, 6, 0}, QMargins(6, 2, 6, 2), preview);
    badge->move(8, 8);
    // The badge sits on the preview without a layout, so nothing else would size it to its text.
    badge->adjustSize();

    auto *figures = new QWidget;
    auto *f = new QHBoxLayout(figures);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(8);
    // Shown with one decimal, so 12.34 reads "12.3s". A duration that is missing or not a number
    // gives a dash instead of a false zero.
    f->addWidget(figure(QStringLiteral("时长"),
                        duration.isDouble() ? QString(QString::number(duration.toDouble(), 'f', 1) + u's') : QStringLiteral("—")));
    f->addWidget(figure(QStringLiteral("用了"), QString::number(m_clips.size()) + QStringLiteral(" 段")));
    f->addWidget(figure(QStringLiteral("分辨率"), QStringLiteral("1080×1920")));
    QList<QWidget *> beside{figures, plain(QStringLiteral("文案 · 话题"), 11, AT::textDim),
                            captionBox(QStringLiteral("detailCaption"),
                                       payload ? payload->caption() : QStringLiteral("（还没有文案）"))};
    if (decisions > 0) {
        QLabel *d = plain(QStringLiteral("剪辑师 ") + QString::number(decisions) + QStringLiteral(" 条决策,在审片台可以逐条看。"), 11,
                          AT::textDim);
        d->setObjectName(QStringLiteral("detailDecisions"));
        beside << d;
    }
    auto *leftBody = new QWidget;
    auto *lb = new QHBoxLayout(leftBody);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(16);
    lb->addWidget(tapW(QStringLiteral("detailPreview"), preview, [this] { play(); }), 0, Qt::AlignTop);
    QWidget *besideCol = column(beside, 8);
    lb->addWidget(besideCol, 1, Qt::AlignTop);

    const QJsonObject params{{QStringLiteral("id"), m_id}, {QStringLiteral("title"), title()}};
    QList<QWidget *> next;
    if (detailRoutable(QStringLiteral("publishChannels")))
        next << tapW(QStringLiteral("detailToDesk"), primaryButton(QStringLiteral("去发布台"), true, true, Glyph::arrowRight),
                     [this] { goView(QStringLiteral("publishChannels"), QJsonObject{{QStringLiteral("projectId"), m_id}}); });
    next << tapW(QStringLiteral("detailPlay"), ghostButton(QStringLiteral("预览整片"), true, GlyphMark(kPlayGlyph)), [this] { play(); });
    if (detailRoutable(QStringLiteral("creationReview")))
        next << tapW(QStringLiteral("detailRecompose"), ghostButton(QStringLiteral("调整后重出"), true, GlyphMark(kRetryGlyph)), [this, params] {
            QPointer<WorkDetail> self(this);
            // The coroutine lambda takes its values as parameters and captures nothing. The lambda
            // object is a temporary that is gone once the call returns, while the dialog is still
            // open; captures would go with it, but parameters are copied into the coroutine's own
            // frame.
            async::detach([](QPointer<WorkDetail> self, QJsonObject params) -> QCoro::Task<> {
                ConfirmOptions o;
                o.confirmLabel = QStringLiteral("去审片台");
                o.danger = false;
                o.message = QStringLiteral("重出会覆盖当前成片链接,发布台只用最新版。先去审片台调整,再点出片。");
                auto asking = confirmDialog(self, QStringLiteral("调整后重新出片?"), o);
                const bool go = co_await std::move(asking);
                if (go && self)
                    goView(QStringLiteral("creationReview"), params);
            }(self, params));
        });
    auto *links = new QWidget;
    auto *ll = new QHBoxLayout(links);
    ll->setContentsMargins(0, 4, 0, 0);
    ll->setSpacing(14);
    ll->addWidget(underlinedLink(QStringLiteral("detailPhone"), QStringLiteral("手机取片"), true, [this, output, payload] {
        async::detach(showPhoneQr(this, output, payload));
    }));
    // The handler reads payload without a test. That holds because the link is enabled by
    // has_value(), and underlinedLink() drops the handler of a disabled link.
    ll->addWidget(underlinedLink(QStringLiteral("detailCopy"), QStringLiteral("复制文案"), payload.has_value(), [this, payload] {
        copyText(this, payload->caption(), QStringLiteral("文案+话题已复制"));
    }));
    ll->addStretch(1);
    next << links;
    if (info.state == WorkState::published)
        next << publishedBlock();

    auto *panel = new WorkColumns(QStringLiteral("detailColumns"), section(QStringLiteral("作品"), leftBody),
                                  section(QStringLiteral("下一步"), column(next, 10)));
    return column({panel});
}

// Covers both a poster still being made and a finished one; m_panel tells them apart as
// "posterPending" and "poster". The finished one shows the image and its caption on the left and
// the next steps on the right.
QWidget *WorkDetail::posterPanel()
{
    const QJsonObject &project = *m_project;
    const WorkInfo info = workInfoOf(project, int(m_clips.size()));
    const QString image = workdetail::posterImageOf(project);
    // Without an image address starting with "http" the poster counts as not ready, whatever its
    // state says, and just the waiting note is shown.
    if (!image.startsWith(QLatin1String("http"))) {
        m_panel = QStringLiteral("posterPending");
        return column({section(QStringLiteral("海报生成中"),
                               plain(QStringLiteral("海报还在生成,好了会出现在「我的作品」。"), 12, AT::textBody))});
    }
    m_panel = QStringLiteral("poster");
    const std::optional<PublishPayload> payload = PublishPayload::fromProject(project);
    const QJsonObject script = json::objectOrJsonText(project.value(QLatin1String("script"))).value_or(QJsonObject{});
    const QString style = textAt(script, "style");

    NetImg::Settings s;
    s.url = image;
    s.width = 180;
    s.height = 240;
    s.radius = 12;
    auto *poster = tapW(QStringLiteral("detailPoster"), new NetImg(s), [this, image] { viewImage(image); });
    // A missing payload and a payload with an empty caption both show the note in the caption box.
    // The copy button further down depends on the payload alone.
    const QString caption = payload ? payload->caption() : QString();
    auto *leftBody = new QWidget;
    auto *lb = new QHBoxLayout(leftBody);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(16);
    lb->addWidget(poster, 0, Qt::AlignTop);
    lb->addWidget(column({plain(QStringLiteral("文案"), 11, AT::textDim),
                          captionBox(QStringLiteral("detailCaption"),
                                     caption.isEmpty() ? QStringLiteral("（海报自带文案,发布时可再写一句）") : caption),
                          plain(QStringLiteral("点图可看大图。海报按图文发到小红书或抖音;发布台会把图和文案一起填好。"), 11, AT::textDim)},
                         8),
                  1, Qt::AlignTop);

    QList<QWidget *> next;
    if (detailRoutable(QStringLiteral("publishChannels")))
        next << tapW(QStringLiteral("detailToDesk"), primaryButton(QStringLiteral("去发布台"), true, true, Glyph::arrowRight),
                     [this] { goView(QStringLiteral("publishChannels"), QJsonObject{{QStringLiteral("projectId"), m_id}}); });
    next << tapW(QStringLiteral("detailBigImage"), ghostButton(QStringLiteral("看大图")), [this, image] { viewImage(image); });
    // The look and the handler are both chosen by whether a payload exists, so a greyed button has
    // nothing to run.
    next << tapW(QStringLiteral("detailCopy"), ghostButton(QStringLiteral("复制文案"), payload.has_value()),
                 payload ? std::function<void()>([this, caption] { copyText(this, caption, QStringLiteral("文案已复制")); })
                         : std::function<void()>{});
    if (info.state == WorkState::published)
        next << publishedBlock();
    // A null tag is passed on as the section's trailing piece when there is no style, the same as
    // leaving that argument out.
    QWidget *styleTag = style.isEmpty() ? nullptr : tagW(style);
    auto *panel = new WorkColumns(QStringLiteral("detailColumns"), section(QStringLiteral("海报"), leftBody, styleTag),
                                  section(QStringLiteral("下一步"), column(next, 10)));
    return column({panel});
}

QWidget *workDetailView(QWidget *context, const ViewParams &params)
{
    // The id is read as text and then turned into a number. A missing id, or text that is not a
    // number, gives 0, and load() answers that with its message instead of a request.
    const qint64 id = json::textOrEmpty(params.value(QLatin1String("id"))).toLongLong();
    return new WorkDetail(id, context);
}
