/*
 * Builds the contents of the dialog and runs its service calls. State lives in the members, and a
 * change to it is shown by building the affected section anew into its holder widget, so handlers
 * set the fields first and rebuild after. Four detached coroutines do the waiting work: loadFrames
 * and prepareAsset hand over to each other until media is there or the source is still being
 * fetched, runWriteTitles fills the title options, and runSave stores the choices and closes the
 * route. After an await, each of them first checks that the drawer still exists and its route is
 * still open, and only then touches a member.
 */
#include "desktop/features/content/today/refresh_drawer.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/today/content_api.h"
#include "desktop/features/content/today/content_chips.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/content/content_library_api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

QLabel *drawerWrapped(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setWordWrap(true);
    return l;
}

// Null entries are skipped and take no layout index. Callers that afterwards set a stretch by
// index, such as setStretch(1, 1) for the text label, depend on the parts before it being
// non-null.
QWidget *drawerHbox(const QList<QWidget *> &parts, int spacing, bool stretchLast = false)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *p : parts)
        if (p)
            l->addWidget(p);
    if (stretchLast)
        l->addStretch(1);
    return w;
}

// A box 96 px high holding a spinner or a short text (the media sections' empty states).
QWidget *drawerPlaceholderBox(QWidget *content)
{
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(16, 8, 16, 8);
    l->setSpacing(4);
    l->addStretch(1);
    l->addWidget(content, 0, Qt::AlignCenter);
    l->addStretch(1);
    auto *box = new kit::Box(inner, {.fill = AT::whiteA03, .outline = AT::hairline, .radius = 12});
    // The fixed height keeps the section from jumping when the spinner gives way to a text.
    box->setFixedHeight(96);
    return box;
}

QWidget *drawerRejectedNote(const QString &message)
{
    QLabel *text = drawerWrapped(message, 12, 400, AT::readable(AT::amber));
    text->setObjectName(QStringLiteral("refreshRejected"));
    QWidget *row = drawerHbox({Glyphs::label(Glyph::warning, 14, AT::readable(AT::amber)), text}, 8);
    // The cast holds because drawerHbox installs a QHBoxLayout. Stretch on index 1 gives the
    // wrapped message the spare width, while the icon at index 0 keeps its own.
    static_cast<QHBoxLayout *>(row->layout())->setStretch(1, 1);
    auto *box = new kit::Box(row, {.fill = kit::withAlpha(AT::amber, 0.08), .outline = kit::withAlpha(AT::amber, 0.25), .radius = 8},
                             QMargins(10, 6, 10, 6));
    return box;
}

// Returns its argument so that a Clickable can be named inside the expression that builds it.
Clickable *drawerNamed(Clickable *c, const QString &name)
{
    c->setObjectName(name);
    return c;
}

// Whole seconds, with halves rounded away from zero: 12.4 gives "12" and 2.5 gives "3". Only the
// label is rounded; the stored number stays as it is.
QString drawerSecondsText(double s) { return QString::number(std::llround(s)); }

} // namespace

// m_note is worked out from m_item, not from the parameter, which has been moved from by then.
// This needs m_item to stay declared before m_note in the class, since members are initialised in
// declaration order.
RefreshDrawer::RefreshDrawer(DialogRoute *route, ContentRefresh start, ContentLibraryItem item, qint64 slotId,
                             QWidget *parent)
    : QWidget(parent), m_route(route), m_item(std::move(item)), m_slotId(slotId), m_note(m_item.isNote())
{
    setObjectName(QStringLiteral("refreshDrawer"));
    // The starting title goes in before textChanged is connected, so it does not trigger
    // rebuildTitles while m_titleHolder is still null.
    m_title = new TextController(start.title.value_or(QString()), this);
    m_options = start.titles;
    m_coverTs = start.coverTs;
    // An empty URL is stored as no pick, so that changed() does not count it as a choice.
    m_coverPick = start.coverUrl && !start.coverUrl->isEmpty() ? start.coverUrl : std::nullopt;
    // A missing or zero trim leaves the switch off and keeps the default of 3 s as the suggested
    // length.
    if (start.trimStart && *start.trimStart > 0) {
        m_trimOn = true;
        m_trimSeconds = *start.trimStart;
    }

    m_titleField = new LabeledText(QStringLiteral("这一版的标题"), m_title,
                                   {.hint = QStringLiteral("选一个,或者自己写")});
    // Typed or picked, the highlighted option follows the field.
    connect(m_title, &TextController::textChanged, this, [this] { rebuildTitles(); });
    m_titleField->setObjectName(QStringLiteral("refreshTitleField"));
    // The holders stay in place for the life of the drawer and only their content is swapped, so
    // the order of the sections in the shell is fixed here.
    m_introHolder = kit::holder();
    m_titleHolder = kit::holder();
    m_mediaHolder = kit::holder();
    m_trimHolder = kit::holder();
    QWidget *titles = kit::column({m_titleHolder, m_titleField}, 12);

    m_shell = new DialogShell({.title = QStringLiteral("改一下再发"),
                               .icon = Glyphs::text(Glyph::sparkle),
                               .children = {m_introHolder, titles, m_mediaHolder, m_trimHolder, tagSection()},
                               .primaryLabel = QStringLiteral("用这版"),
                               .onPrimary = [this] { save(); },
                               .width = 840});
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);

    // The first fill has to come after the holders exist. loadFrames comes last because a QCoro
    // task runs at once up to its first suspension, and it may already rebuild the media section
    // before detach returns.
    kit::setContent(m_introHolder, intro());
    rebuildTitles();
    rebuildMedia();
    rebuildTrim();
    async::detach(loadFrames());
}

QString RefreshDrawer::titleText() const { return m_title->text(); }

// m_route is a QPointer, so this is false both while the dialog is closing and after the route has
// been destroyed.
bool RefreshDrawer::open() const { return m_route && !m_route->isClosing(); }

// Decides whether there is anything to save. Any non-blank title counts, including one the drawer
// was opened with, and so does a cover choice carried over from the start values. Trim counts only
// when it is switched on and longer than zero: 3 s with the switch off is no change.
bool RefreshDrawer::changed() const
{
    return !m_title->text().trimmed().isEmpty() || m_coverTs.has_value() || m_coverPick.has_value() ||
           (m_trimOn && m_trimSeconds > 0);
}

QWidget *RefreshDrawer::intro()
{
    // Counts the coming posting as well: an item posted 2 times before reads "同一条第 3 次出场".
    const QString times = QString::number(m_item.timesPosted + 1);
    const QString rest = m_note ? QStringLiteral(" 次出场。换个标题、换一张图打头,")
                                : QStringLiteral(" 次出场。换个标题和封面帧,掐掉开头的静止,平台不会当成原样重发。");
    QLabel *l = drawerWrapped(QStringLiteral("同一条第 ") + times + rest, 13, 400, AT::textBody);
    l->setObjectName(QStringLiteral("refreshIntro"));
    l->setContentsMargins(0, 0, 0, 10);
    return l;
}

// ---- titles

void RefreshDrawer::rebuildTitles() { kit::setContent(m_titleHolder, titleOptions()); }

// Has two forms. Without options it shows the original title and a button to have titles written;
// with options it shows one row for each plus a button to ask again. Both show the last rejection,
// if there is one.
QWidget *RefreshDrawer::titleOptions()
{
    // With 4 options and 2 dropped the note reads "4 条 · 另有 2 条没过闸"; with none dropped it is "4
    // 条,改哪个都行".
    QString note;
    if (m_options.isEmpty())
        note = QStringLiteral("写好的挑一个,也可以自己改");
    else if (m_dropped < 1)
        note = QString::number(m_options.size()) + QStringLiteral(" 条,改哪个都行");
    else
        note = QString::number(m_options.size()) + QStringLiteral(" 条 · 另有 ") + QString::number(m_dropped) +
               QStringLiteral(" 条没过闸");
    QWidget *head = secHead(QStringLiteral("标题"), nullptr, note);
    head->setObjectName(QStringLiteral("refreshTitleHead"));
    QList<QWidget *> parts{head};

    if (m_options.isEmpty()) {
        const QString original = m_item.title.isEmpty() ? QStringLiteral("未命名") : m_item.title;
        QList<QWidget *> left{drawerWrapped(QStringLiteral("原标题：") + original, 13, 500, AT::text),
                              drawerWrapped(QStringLiteral("只用这条片子里已有的事实写:原标题、原描述、出镜猫的名字与日龄、当前在售情况。"
                                                     "编不出来的宁可少写一条,所以回来的可能不止一个也可能只有一个。"),
                                      11, 400, AT::textFaint)};
        if (m_rejected)
            left << drawerRejectedNote(*m_rejected);
        // Writing is tested before rejection, so the progress text wins while a request runs.
        const QString label = m_writing ? QStringLiteral("写标题中…")
                              : m_rejected ? QStringLiteral("再试一次")
                                           : QStringLiteral("写几个新标题");
        // While a request runs the button gets an empty handler as well as the disabled look.
        // writeTitles checks m_writing too, for callers that do not come through the button.
        auto *button = drawerNamed(new Clickable(primaryButton(label, !m_writing), m_writing ? std::function<void()>()
                                                                                          : [this] { writeTitles(); }),
                             QStringLiteral("refreshWriteTitles"));
        auto *row = new QWidget;
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(16);
        rl->addWidget(kit::column(left, 6), 1);
        rl->addWidget(button, 0, Qt::AlignTop);
        parts << new kit::Box(row, {.fill = AT::whiteA03, .outline = AT::hairline, .radius = 12}, QMargins(14, 12, 14, 12));
    } else {
        // The highlight is worked out from the text field and not stored. Both sides are trimmed,
        // so a trailing space in the field keeps the option marked, while any other edit clears
        // the mark.
        const QString typed = m_title->text().trimmed();
        for (int i = 0; i < m_options.size(); ++i) {
            const QString option = m_options[i];
            const bool chosen = option.trimmed() == typed;
            QLabel *mark = Glyphs::label(chosen ? Glyph::checkCircle : Glyph::caretRight, 14,
                                         chosen ? AT::readable(AT::accent) : AT::textFaint);
            QLabel *text = drawerWrapped(option, 13, chosen ? 600 : 400, AT::text);
            // Counts Unicode code points, not UTF-16 units, so an emoji outside the basic plane
            // adds 1 and not 2.
            QLabel *length = kit::monoText(QString::number(option.toUcs4().size()) + QStringLiteral(" 字"), 11, AT::textFaint);
            QWidget *row = drawerHbox({mark, text, length}, 10);
            static_cast<QHBoxLayout *>(row->layout())->setStretch(1, 1);
            auto *box = new kit::Box(row, {.fill = chosen ? AT::selectWash : AT::whiteA03,
                                           .outline = chosen ? AT::accentBorder : AT::hairline, .radius = 10},
                                     QMargins(12, 8, 12, 8));
            // The handler only sets the text; the textChanged connection made in the constructor
            // then redraws the rows with the new highlight. The option is captured by value
            // because m_options may be replaced by a later answer.
            auto *tap = drawerNamed(new Clickable(box, [this, option] { m_title->setText(option); }),
                              QStringLiteral("refreshTitleOption:%1").arg(i));
            tap->setProperty("chosen", chosen);
            parts << tap;
        }
        if (m_rejected)
            parts << drawerRejectedNote(*m_rejected);
        const QString label = m_writing ? QStringLiteral("写标题中…") : QStringLiteral("换个说法");
        parts << drawerHbox({drawerNamed(new Clickable(ghostButton(label, !m_writing), m_writing ? std::function<void()>()
                                                                                    : [this] { writeTitles(); }),
                             QStringLiteral("refreshWriteTitles"))},
                      0, true);
    }
    return kit::column(parts, 8);
}

// The check is enough against a double press: the coroutine starts running inside this call and
// sets m_writing before it first suspends.
void RefreshDrawer::writeTitles()
{
    if (!m_writing)
        async::detach(runWriteTitles());
}

// Asks the service for titles and shows the outcome in the title section. m_writing has to be
// cleared on each path that leaves the drawer open, otherwise the button would stay dead.
QCoro::Task<> RefreshDrawer::runWriteTitles()
{
    m_writing = true;
    m_shell->setError({});
    m_rejected.reset();
    rebuildTitles();
    // The task is detached and can outlive the widget. After the await, self is tested before
    // open(), because open() itself reads a member.
    QPointer<RefreshDrawer> self(this);
    try {
        // A missing service is thrown rather than returned, so that the general handler below
        // resets m_writing and shows the message.
        const auto api = contentLibraryApi();
        if (!api)
            throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
        auto asking = api->refreshOptions(m_item.id, {QStringLiteral("titles")});
        const ContentRefreshOptions answer = co_await std::move(asking);
        if (!self || !open())
            co_return;
        m_writing = false;
        m_options = answer.titles;
        m_dropped = answer.dropped;
        // Frames that come along with the titles are used only when none are held yet, which also
        // ends the preparing state. Frames already on show are not replaced.
        if (m_frames.isEmpty() && !answer.frames.isEmpty()) {
            m_frames = answer.frames;
            m_preparing = false;
            rebuildMedia();
        }
        // A title the user has typed is kept; the first suggestion goes only into a blank field.
        if (m_title->text().trimmed().isEmpty() && !answer.titles.isEmpty())
            m_title->setText(answer.titles.first());
        // Still needed after setText, which is skipped when the field already has text; without it
        // the new options would not appear.
        rebuildTitles();
    } catch (const RefreshTitlesRejectedException &e) {
        // A rejection is an answer about the titles, so its text goes into the title section and
        // the options held so far stay. Other failures go to the shell's error line in the handler
        // below, which has to come second because it catches everything.
        if (!self || !open())
            co_return;
        m_writing = false;
        m_rejected = e.text();
        rebuildTitles();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !open())
            co_return;
        m_writing = false;
        m_shell->setError(contentErrorText(error, QStringLiteral("标题没写成")));
        rebuildTitles();
    }
}

// ---- frames and images

void RefreshDrawer::rebuildMedia()
{
    kit::setContent(m_mediaHolder, m_note ? imageSection() : frameSection());
}

// Clears the guard first, as loadFrames would otherwise return at once.
void RefreshDrawer::checkSourceAgain()
{
    m_framesGuard = false;
    async::detach(loadFrames());
}

// Reads the frames or images of the item. The guard is not a busy flag: it stays set after the
// read ends, so a further read takes place only after checkSourceAgain or a ready answer in
// prepareAsset has cleared it.
QCoro::Task<> RefreshDrawer::loadFrames()
{
    if (m_framesGuard)
        co_return;
    m_framesGuard = true;
    const auto api = contentLibraryApi();
    if (!api)
        co_return;
    m_loading = true;
    rebuildMedia();
    QPointer<RefreshDrawer> self(this);
    try {
        auto asking = api->refreshOptions(m_item.id, {QStringLiteral("frames")});
        const ContentRefreshOptions answer = co_await std::move(asking);
        if (!self || !open())
            co_return;
        const bool wasNote = m_note;
        // The answer can turn an item taken for a video into a note, but not the reverse: an item
        // that already says it is a note stays one.
        m_note = answer.kind == QLatin1String("note") || m_item.isNote();
        m_loading = false;
        m_frames = answer.frames;
        m_images = answer.images;
        m_duration = answer.duration;
        // For a video, an empty frame list is read as the source not being fetched yet. A note
        // without images is left as it is.
        m_preparing = !m_note && m_frames.isEmpty();
        // The intro wording and the trim section depend on the kind, so they are redrawn when it
        // flips; rebuildTrim then empties its holder. The media section is redrawn below in either
        // case.
        if (wasNote != m_note) {
            kit::setContent(m_introHolder, intro());
            rebuildTrim();
        }
        rebuildMedia();
        if (m_preparing)
            async::detach(prepareAsset());
    } catch (...) {
        if (!self || !open())
            co_return;
        m_loading = false;
        rebuildMedia();
        // A failed read is followed by a fetch request too, and its answer decides whether the
        // preparing text appears.
        async::detach(prepareAsset());
    }
}

// Asks the service to fetch the source. When it is ready, the guard is cleared and the frames are
// read again. When it is not, nothing polls: the section keeps the preparing text and its link
// until the user presses it.
QCoro::Task<> RefreshDrawer::prepareAsset()
{
    const auto api = contentLibraryApi();
    if (!api)
        co_return;
    QPointer<RefreshDrawer> self(this);
    try {
        auto fetching = api->fetchAsset(m_item.id);
        const ContentAssetFetch answer = co_await std::move(fetching);
        if (!self || !open())
            co_return;
        m_preparing = !answer.ready();
        rebuildMedia();
        if (answer.ready()) {
            m_framesGuard = false;
            async::detach(loadFrames());
        }
    } catch (...) {
        if (!self || !open())
            co_return;
        // A failed request also ends in the preparing state, because that is the one that offers
        // the link for another try.
        m_preparing = true;
        rebuildMedia();
    }
}

// Frames on hand take precedence over the loading and preparing flags, which matters when a title
// answer brought them while the first read was still running. Without frames the order is loading,
// preparing, then none to be had.
QWidget *RefreshDrawer::frameSection()
{
    QString note;
    if (m_frames.isEmpty())
        note = QStringLiteral("从原片里抽四张");
    else {
        note = QStringLiteral("按原片时间算");
        if (m_duration)
            note += QStringLiteral(" · 原片 ") + drawerSecondsText(*m_duration) + QStringLiteral("s");
    }
    QList<QWidget *> parts{secHead(QStringLiteral("封面帧"), nullptr, note)};
    if (m_frames.isEmpty()) {
        QWidget *content = nullptr;
        if (m_loading) {
            content = new Spinner(20);
            content->setObjectName(QStringLiteral("refreshFramesLoading"));
        } else if (m_preparing) {
            auto *link = drawerNamed(new Clickable(kit::text(QStringLiteral("看看好了没"), 12, 600, AT::readable(AT::accent)),
                                             [this] { checkSourceAgain(); }),
                               QStringLiteral("refreshCheckReady"));
            content = kit::column({kit::text(QStringLiteral("原片准备中"), 13, 600, AT::text),
                                   kit::text(QStringLiteral("正在把原片转存过来,好了就能挑封面。先改标题也行。"), 12, 400, AT::textMut),
                                   link},
                                  4);
            content->setObjectName(QStringLiteral("refreshPreparing"));
        } else {
            content = kit::column({kit::text(QStringLiteral("这条抽不出帧"), 13, 600, AT::text),
                                   kit::text(QStringLiteral("只换标题或掐头也算改过了。"), 12, 400, AT::textMut)},
                                  4);
            content->setObjectName(QStringLiteral("refreshNoFrames"));
        }
        parts << drawerPlaceholderBox(content);
        return kit::column(parts, 10);
    }
    auto *row = new QWidget;
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(10);
    for (int i = 0; i < m_frames.size(); ++i) {
        const ContentRefreshFrame f = m_frames[i];
        // Times are compared with a tolerance because they are floating point: a stored 1.504
        // marks the frame at 1.5, while 1.52 does not.
        const bool picked = m_coverTs && std::abs(*m_coverTs - f.ts) < 0.01;
        NetImg::Settings s;
        s.url = f.url;
        s.height = 118;
        s.radius = 8;
        auto *img = new NetImg(s);
        img->setFixedHeight(118);
        img->setMinimumWidth(40);
        img->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The 2 px margin is there with or without the gold outline, so picking a frame does not
        // move the row.
        auto *frame = new kit::Box(img, {.outline = picked ? contentchips::gold() : QColor(), .radius = 10, .outlineWidth = 2},
                                   QMargins(2, 2, 2, 2));
        QLabel *time = kit::monoText(QString::number(f.ts, 'f', 1) + QStringLiteral("s"), 11,
                                     picked ? contentchips::goldText() : AT::textMut, picked ? 600 : 400);
        time->setAlignment(Qt::AlignHCenter);
        // Pressing the picked frame again clears the choice. The time is captured by value and
        // m_coverTs is read at the press, so the handler does not depend on the list or on the
        // state at building time.
        auto *tile = drawerNamed(new Clickable(kit::column({frame, time}, 4), [this, ts = f.ts] {
                               const bool again = m_coverTs && std::abs(*m_coverTs - ts) < 0.01;
                               m_coverTs = again ? std::nullopt : std::optional<double>(ts);
                               rebuildMedia();
                           }),
                           QStringLiteral("refreshFrame:%1").arg(i));
        tile->setProperty("picked", picked);
        rl->addWidget(tile, 1);
    }
    parts << row;
    return kit::column(parts, 10);
}

QWidget *RefreshDrawer::imageSection()
{
    const QString note = m_images.isEmpty()
                             ? QStringLiteral("这条笔记的图")
                             : QString::number(m_images.size()) + QStringLiteral(" 张 · 点一张换到最前");
    QList<QWidget *> parts{secHead(QStringLiteral("打头那张图"), nullptr, note)};
    if (m_loading) {
        auto *spin = new Spinner(20);
        spin->setObjectName(QStringLiteral("refreshFramesLoading"));
        parts << drawerPlaceholderBox(spin);
    } else if (m_images.isEmpty()) {
        QLabel *l = kit::text(QStringLiteral("取不到这条笔记的图,改个标题也算改过了"), 12, 400, AT::textMut);
        l->setObjectName(QStringLiteral("refreshNoImages"));
        parts << drawerPlaceholderBox(l);
    } else {
        auto *strip = new QWidget;
        auto *sl = new QHBoxLayout(strip);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->setSpacing(10);
        // Images are identified by URL, so a list holding the same URL twice would mark both
        // tiles. As with frames, a second press takes the pick back.
        for (int i = 0; i < m_images.size(); ++i) {
            const QString url = m_images[i];
            const bool picked = m_coverPick && *m_coverPick == url;
            NetImg::Settings s;
            s.url = url;
            s.width = 92;
            s.height = 124;
            s.radius = 8;
            auto *img = new NetImg(s);
            img->setFixedSize(92, 124);
            auto *frame = new kit::Box(img, {.outline = picked ? contentchips::gold() : QColor(), .radius = 10, .outlineWidth = 2},
                                       QMargins(2, 2, 2, 2));
            auto *tile = drawerNamed(new Clickable(frame, [this, url] {
                                   const bool again = m_coverPick && *m_coverPick == url;
                                   m_coverPick = again ? std::nullopt : std::optional<QString>(url);
                                   rebuildMedia();
                               }),
                               QStringLiteral("refreshImage:%1").arg(i));
            tile->setProperty("picked", picked);
            sl->addWidget(tile);
        }
        sl->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(strip);
        scroll->setWidgetResizable(true);
        // 128 is the 124 px image plus the frame's 2 px margin above and below. The scroll bar's
        // height is added so that it does not cover the tiles when it appears.
        scroll->setFixedHeight(128 + scroll->horizontalScrollBar()->sizeHint().height());
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        strip->setAutoFillBackground(false);
        parts << scroll;
    }
    return kit::column(parts, 10);
}

// ---- trim and topics

void RefreshDrawer::rebuildTrim() { kit::setContent(m_trimHolder, m_note ? nullptr : trimSection()); }

QWidget *RefreshDrawer::trimSection()
{
    QWidget *head = secHead(QStringLiteral("掐头"), nullptr, QStringLiteral("开头没动作的那几秒,划走的人多半死在这"));
    QLabel *faint = kit::text(QStringLiteral("掐头只改开头,封面帧的秒数还是按原片算。"), 11, 400, AT::textFaint);
    auto *toggle = new ToggleTile(Glyph::sparkle, QStringLiteral("掐掉前 ") + drawerSecondsText(m_trimSeconds) + QStringLiteral(" 秒"),
                                  m_trimOn, [this](bool on) {
                                      m_trimOn = on;
                                      rebuildTrim();
                                  });
    toggle->setObjectName(QStringLiteral("refreshTrimToggle"));
    // Only an exact 1, 2, 3 or 5 selects a segment. A stored trim of 4 s leaves all four
    // unselected, while the toggle still reads "掐掉前 4 秒" and 4 is what gets saved.
    QString current;
    for (int s : {1, 2, 3, 5})
        if (m_trimSeconds == s)
            current = QString::number(s);
    auto *choice = new Segmented({{QStringLiteral("1"), QStringLiteral("1s")},
                                  {QStringLiteral("2"), QStringLiteral("2s")},
                                  {QStringLiteral("3"), QStringLiteral("3s")},
                                  {QStringLiteral("5"), QStringLiteral("5s")}},
                                 current, [this](const QString &v) {
                                     // Choosing a length also switches the trim on, so one press
                                     // is enough. Switching it off keeps the length for the next
                                     // time.
                                     m_trimSeconds = v.toInt();
                                     m_trimOn = true;
                                     rebuildTrim();
                                 });
    auto *row = new QWidget;
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(12);
    rl->addWidget(toggle, 1);
    rl->addWidget(choice, 0, Qt::AlignVCenter);
    return kit::column({head, faint, row}, 10);
}

// Built once in the constructor and not rebuilt, since it shows only the item's own tags, which
// the drawer does not change.
QWidget *RefreshDrawer::tagSection()
{
    QWidget *head = secHead(QStringLiteral("话题"), nullptr, QStringLiteral("跟着原作品走,发布台里还能改"));
    if (m_item.tags.isEmpty())
        return kit::column({head, kit::text(QStringLiteral("这条原来没带话题。发布台会按平台的规矩补。"), 12, 400, AT::textFaint)}, 10);
    QList<QWidget *> chips;
    for (const QString &tag : m_item.tags)
        chips << tagW(QStringLiteral("#") + tag);
    return kit::column({head, kit::flowRow(chips, 8, 8)}, 10);
}

// ---- save

void RefreshDrawer::save()
{
    if (!m_saving)
        async::detach(runSave());
}

QCoro::Task<> RefreshDrawer::runSave()
{
    // Checked before m_saving is set, so that an empty attempt leaves the button usable for the
    // next press.
    if (!changed()) {
        m_shell->setError(m_note ? QStringLiteral("至少换一项:标题,或者换一张图打头")
                                 : QStringLiteral("至少换一项:标题、封面帧,或者掐掉开头"));
        co_return;
    }
    // Everything sent is read before the first await.
    const QString typed = m_title->text().trimmed();
    // Parts left alone are sent as nullopt and not as an empty or zero value: a blank title gives
    // no title, and a trim of 3 s that is switched off gives no trim.
    const std::optional<QString> title = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    const std::optional<double> coverTs = m_coverTs;
    const std::optional<QString> coverUrl = m_coverPick;
    const std::optional<double> trim = m_trimOn ? std::optional<double>(m_trimSeconds) : std::nullopt;
    const qint64 slot = m_slotId;
    m_saving = true;
    m_shell->setError({});
    m_shell->setBusy(true);
    QPointer<RefreshDrawer> self(this);
    try {
        const auto api = contentLibraryApi();
        if (!api)
            throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
        auto saving = api->saveRefresh(slot, title, coverTs, trim, coverUrl);
        (void)co_await std::move(saving);
        if (!self || !open())
            co_return;
        // The true passed here is the result that showRefreshDrawer reports. m_saving and the busy
        // state stay set, so a press while the dialog closes does not save a second time.
        m_route->pop(true);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !open())
            co_return;
        // After a failure the drawer stays open with the choices intact, and clearing both flags
        // lets the user try again.
        m_saving = false;
        m_shell->setBusy(false);
        m_shell->setError(contentErrorText(error, QStringLiteral("这一版没存上")));
    }
}

// The arguments are taken by value because a coroutine can outlive the caller's objects; the
// builder lambda holds its own copies for the same reason.
QCoro::Task<bool> showRefreshDrawer(QWidget *context, ContentRefresh start, ContentLibraryItem item, qint64 slotId)
{
    auto showing = showDesktopDialog(context, [start, item, slotId](DialogRoute *route) {
        return escDismissible(new RefreshDrawer(route, start, item, slotId));
    });
    const QVariant result = co_await std::move(showing);
    // A dialog closed without a result gives an invalid QVariant, which counts as not saved.
    co_return result.isValid() && result.toBool();
}
