/*
 * Shows one editing session as a desk of hand-placed regions and keeps the two in step. create()
 * makes the controller and connects its signals, rebuild() picks the screen that fits its state,
 * and buildBody(), rebuildLeft() and rebuildRail() make the parts that placeRegions() positions
 * from GeDeskLayout. Keys arrive first as ShortcutOverride and then as KeyPress, and both go
 * through onKey(). When the session is left, retire() lets go of the controller at once and
 * deletes it later; the destructor starts a last save before the deletion.
 */
#include "desktop/features/growth_video/editor/growth_editor_desk.h"

#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"
#include "desktop/features/growth_video/editor/canvas/ge_drafting.h"
#include "desktop/features/growth_video/editor/canvas/ge_fullscreen.h"
#include "desktop/features/growth_video/editor/cover/ge_cover_dialog.h"
#include "desktop/features/growth_video/editor/ge_bars.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_desk_services.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
#include "desktop/features/growth_video/editor/ge_export.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"
#include "desktop/features/growth_video/editor/inspector/ge_text_editor.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_bar.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/json/json_value.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// followActivity() compares this with the view id of the current intent to tell whether the desk
// is on stage.
const QString kGeViewId = QStringLiteral("growthEditor");

// Reads a whole number from a JSON number or a numeric string: 42 and " 42 " both give 42, while
// 12.5, "abc" and a missing value give nullopt. The callers choose what that means: geCatIdOf()
// turns it into 0, and geSessionArgsOf() leaves the project or draft id out.
std::optional<qint64> geIntOf(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d))
            return qint64(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// A value that is not an array gives an empty list, as toArray() does. Elements that are not
// strings are kept in text form, so the list keeps its length and order.
QStringList geTextsOf(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out.append(e.isString() ? e.toString() : json::textForm(e));
    return out;
}

// The desk without a controller: an icon, a title, a message and an optional action, centred.
QWidget *geEmpty(const QString &title, const QString &message, const QString &actionLabel = {},
                 std::function<void()> onAction = {})
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("geEmpty"));
    auto *v = new QVBoxLayout(w);
    v->addStretch(1);
    auto *inner = new QWidget;
    inner->setMaximumWidth(360);
    auto *iv = new QVBoxLayout(inner);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(0);
    iv->addWidget(Glyphs::label(Glyphs::text(geglyph::kFilm), 32, AT::textFaint), 0, Qt::AlignHCenter);
    iv->addSpacing(12);
    QLabel *t = geDeskText(title, AT::title(AT::text));
    t->setObjectName(QStringLiteral("geEmptyTitle"));
    t->setAlignment(Qt::AlignHCenter);
    iv->addWidget(t);
    iv->addSpacing(6);
    const TextStyle body = AT::body(AT::textMut);
    auto *m = new FittedText(message, body.font, body.color, nullptr, 1.5, Qt::AlignHCenter);
    m->setObjectName(QStringLiteral("geEmptyMessage"));
    // Its hint asks for the lines at the column's width: unbounded, it asked for one line as wide
    // as the text and the column cut the second line off.
    m->setMaximumWidth(inner->maximumWidth());
    iv->addWidget(m);
    if (!actionLabel.isEmpty()) {
        iv->addSpacing(16);
        auto *act = new KitButton(KitButton::Kind::Primary, actionLabel, QString(), std::move(onAction));
        act->setObjectName(QStringLiteral("geEmptyAction"));
        iv->addWidget(act, 0, Qt::AlignHCenter);
    }
    v->addWidget(inner, 0, Qt::AlignHCenter);
    v->addStretch(1);
    return w;
}

// Loading failed: gone (a 404 of a project or draft) or a network failure.
QWidget *geFailed(DeskGrowthEditorController *c)
{
    // Gone needs both an error text containing 404 and a project or draft id. The same error in a
    // session started from a cat alone counts as a failed read and offers a retry.
    const bool gone = c->loadError() && c->loadError()->contains(QStringLiteral("404"))
                      && (c->projectId() || c->draftId());
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("geFailed"));
    auto *v = new QVBoxLayout(w);
    v->addStretch(1);
    QLabel *m = geDeskText(gone ? QStringLiteral("这条成长视频找不到了,可能已经删掉") : QStringLiteral("没读到素材,检查网络后重试"),
                           AT::body(AT::textMut));
    m->setObjectName(QStringLiteral("geFailedMessage"));
    m->setAlignment(Qt::AlignHCenter);
    v->addWidget(m);
    v->addSpacing(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    // The buttons hold the controller weakly, so a click after it has been deleted does nothing.
    QPointer<DeskGrowthEditorController> guard = c;
    auto *back = new GvButton(QStringLiteral("返回"), [guard] {
        if (guard)
            guard->leave();
    }, {.height = 34});
    back->setObjectName(QStringLiteral("geFailedBack"));
    row->addWidget(back);
    GvButton *primary = nullptr;
    if (gone) {
        // The id and name are copied out now, so this button needs no controller when it is
        // clicked.
        const qint64 cat = c->catId();
        const QString name = c->catName();
        primary = new GvButton(QStringLiteral("重新做一条"), [cat, name] {
            openGrowthEditor({.catId = cat, .catName = name, .source = QStringLiteral("desk")});
        }, {.height = 34, .primary = true});
        primary->setObjectName(QStringLiteral("geFailedNew"));
    } else {
        primary = new GvButton(QStringLiteral("重试"), [guard] {
            if (guard)
                guard->reload();
        }, {.height = 34, .primary = true});
        primary->setObjectName(QStringLiteral("geFailedRetry"));
    }
    row->addWidget(primary);
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(1);
    return w;
}

// The handle between the main row and the timeline: a vertical drag resizes the timeline.
class GeResizeHandle : public QWidget {
public:
    explicit GeResizeHandle(std::function<void(int)> onDrag) : m_onDrag(std::move(onDrag))
    {
        setObjectName(QStringLiteral("geResizeHandle"));
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::bg);
        p.fillRect(QRect(0, 0, width(), 1), AT::hairline);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::whiteA15);
        p.drawRoundedRect(QRectF((width() - 36) / 2.0, (height() - 3) / 2.0, 36, 3), 2, 2);
    }
    // Global coordinates are used because the drag moves the handle itself; a position local to
    // the widget would shift with each relayout.
    void mousePressEvent(QMouseEvent *e) override { m_last = e->globalPosition().y(); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_last)
            return;
        const qreal y = e->globalPosition().y();
        const int dy = int(std::lround(y - *m_last));
        // Only whole pixels are passed on, and m_last moves only then, so slow drags add up: after
        // a move of 0.4 px nothing happens, and at 0.8 px the difference rounds to 1.
        if (dy != 0) {
            m_last = y;
            m_onDrag(dy);
        }
    }
    // Clearing the start point ends the drag; a move without a new press returns early.
    void mouseReleaseEvent(QMouseEvent *) override { m_last.reset(); }

private:
    std::function<void(int)> m_onDrag;
    std::optional<qreal> m_last;
};

// A panel of the editor: the panel colour and a hairline at one edge.
class GePanelBox : public QWidget {
public:
    // `lineRight` puts the hairline at the right edge, for the panel left of the centre; false
    // puts it at the left edge, for the inspector on the right.
    GePanelBox(bool lineRight) : m_right(lineRight) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::panel);
        p.fillRect(m_right ? QRect(width() - 1, 0, 1, height()) : QRect(0, 0, 1, height()), AT::hairline);
    }

private:
    bool m_right;
};

// The inspector of the desk: the text editor opens for an account that may edit.
QWidget *deskInspector(GrowthEditorDesk *desk)
{
    // The callbacks hold the desk weakly, and the editing one asks it for the controller again at
    // call time, since retire() may have cleared it after the inspector was built.
    QPointer<GrowthEditorDesk> d = desk;
    auto *inspector = new GeInspector(
        desk->controller(),
        [d](std::optional<QString> textId, std::optional<QString> clipId) {
            if (d && d->controller() && !d->controller()->readOnly())
                async::detach(showGeTextEditor(d, d->controller(), clipId, textId));
        },
        [d](GeDeskTab tab) {
            if (d)
                d->goTab(tab);
        });
    inspector->setObjectName(QStringLiteral("geInspector"));
    return inspector;
}

} // namespace

// --- tabs and scope --------------------------------------------------------------

const QList<GeDeskTab> &geDeskTabs()
{
    static const QList<GeDeskTab> tabs{GeDeskTab::text,  GeDeskTab::audio,   GeDeskTab::voice, GeDeskTab::style,
                                       GeDeskTab::data, GeDeskTab::hookEnd, GeDeskTab::cover};
    return tabs;
}

// The text shown to the user; geDeskTabName() gives a fixed ASCII name for the same tab. Neither
// switch has a default, so a compiler that warns about unhandled enum values points out a new tab
// here. Without a case it would get an empty string.
QString geDeskTabLabel(GeDeskTab tab)
{
    switch (tab) {
    case GeDeskTab::text:
        return QStringLiteral("文字");
    case GeDeskTab::audio:
        return QStringLiteral("音频");
    case GeDeskTab::voice:
        return QStringLiteral("配音");
    case GeDeskTab::style:
        return QStringLiteral("风格");
    case GeDeskTab::data:
        return QStringLiteral("数据");
    case GeDeskTab::hookEnd:
        return QStringLiteral("开头片尾");
    case GeDeskTab::cover:
        return QStringLiteral("封面");
    }
    return {};
}

QString geDeskTabName(GeDeskTab tab)
{
    switch (tab) {
    case GeDeskTab::text:
        return QStringLiteral("text");
    case GeDeskTab::audio:
        return QStringLiteral("audio");
    case GeDeskTab::voice:
        return QStringLiteral("voice");
    case GeDeskTab::style:
        return QStringLiteral("style");
    case GeDeskTab::data:
        return QStringLiteral("data");
    case GeDeskTab::hookEnd:
        return QStringLiteral("hookEnd");
    case GeDeskTab::cover:
        return QStringLiteral("cover");
    }
    return {};
}

GeTabScope::GeTabScope(std::function<void(GeDeskTab)> goTab, QWidget *parent) : QWidget(parent), m_goTab(std::move(goTab))
{
}

// Walks up from `inside`, which may itself be the scope, and returns the nearest one. A widget
// outside a scope gets null, so callers have to test the result.
GeTabScope *GeTabScope::maybeOf(const QWidget *inside)
{
    for (const QWidget *w = inside; w; w = w->parentWidget())
        if (auto *s = qobject_cast<GeTabScope *>(const_cast<QWidget *>(w)))
            return s;
    return nullptr;
}

void GeTabScope::goTab(GeDeskTab tab) const
{
    if (m_goTab)
        m_goTab(tab);
}

// The returned function holds a copy of the callback and not the scope, so it can be kept after
// the scope is gone. What the callback captured must still exist: the one set in buildBody()
// captures the desk.
std::function<void()> GeTabScope::goText() const
{
    const std::function<void(GeDeskTab)> go = m_goTab;
    return [go] {
        if (go)
            go(GeDeskTab::text);
    };
}

// --- parameters ----------------------------------------------------------------

qint64 geCatIdOf(const QJsonObject &params)
{
    // 0 stands for no cat: the constructor and setParams() start a session only for an id above 0.
    return geIntOf(params.value(QStringLiteral("catId"))).value_or(0);
}

// Translates the view's parameters into session arguments. cat_id and cat_name are set in each
// case, as 0 and an empty string when missing. Project and draft ids that do not parse, and lists
// that are empty or not arrays, are left out of the map. template and focusKey are passed on
// whenever the key is there, whatever its value.
QVariantMap geSessionArgsOf(const QJsonObject &p)
{
    QVariantMap a;
    a.insert(QStringLiteral("cat_id"), geCatIdOf(p));
    const QJsonValue name = p.value(QStringLiteral("name"));
    a.insert(QStringLiteral("cat_name"), name.isUndefined() || name.isNull() ? QString() : json::textForm(name));
    const QJsonValue keys = p.value(QStringLiteral("keys"));
    if (keys.isArray() && !keys.toArray().isEmpty())
        a.insert(QStringLiteral("keys"), geTextsOf(keys));
    if (const auto id = geIntOf(p.value(QStringLiteral("projectId"))))
        a.insert(QStringLiteral("project_id"), *id);
    if (const auto id = geIntOf(p.value(QStringLiteral("draftId"))))
        a.insert(QStringLiteral("draft_id"), *id);
    if (p.contains(QStringLiteral("template")))
        a.insert(QStringLiteral("template"), json::textForm(p.value(QStringLiteral("template"))));
    if (p.contains(QStringLiteral("focusKey")))
        a.insert(QStringLiteral("focus_key"), json::textForm(p.value(QStringLiteral("focusKey"))));
    const QJsonValue drop = p.value(QStringLiteral("dropKeys"));
    if (drop.isArray() && !drop.toArray().isEmpty())
        a.insert(QStringLiteral("drop_keys"), geTextsOf(drop));
    return a;
}

// At 1280 by 800 with nothing chosen and no banner, maxTimeline is 800 - 52 - 230 = 518, the
// timeline is min(320, 300) = 300 and the left panel is 300 wide. At 1000 by 440 the same sum
// gives 158, which is raised to 170, so the default of 176 is cut to 170; the left panel is then
// 280 wide.
GeDeskLayout GeDeskLayout::of(int w, int h, bool readOnly, std::optional<int> chosen)
{
    GeDeskLayout l;
    l.wide = w >= 1120;
    l.banner = readOnly ? 28 : 0;
    // 52 is the height placeRegions() gives the top bar, and 230 is kept for the main row and the
    // handle. The outer max also keeps this bound at 170 or more, because std::clamp below needs a
    // low bound that does not exceed the high one.
    l.maxTimeline = std::max(170, h - 52 - l.banner - 230);
    l.timeline = std::clamp(chosen.value_or(std::min(int(0.4 * h), 300)), 170, l.maxTimeline);
    l.leftWidth = l.wide ? 300 : std::min(int(0.36 * w), 280);
    return l;
}

// --- the view ------------------------------------------------------------------

GrowthEditorDesk::GrowthEditorDesk(const QJsonObject &params, QWidget *parent) : QWidget(parent), m_params(params)
{
    setObjectName(QStringLiteral("growthEditorDesk"));
    setFocusPolicy(Qt::StrongFocus);
    // The holder has to exist before create(): signals emitted while the session starts already
    // run rebuild(), which fills it.
    m_base = kit::holder();
    m_base->setParent(this);
    if (WorkbenchController *w = WorkbenchController::current())
        connect(w, &WorkbenchController::intentChanged, this, &GrowthEditorDesk::followActivity);
    if (geCatIdOf(m_params) > 0)
        create();
    // Needed with and without a session: it shows the page for a missing cat, or the state the
    // session has reached even if starting it emitted nothing.
    rebuild();
}

DeskGrowthEditorController *GrowthEditorDesk::controller() const
{
    return m_controller;
}

GrowthEditorDesk::~GrowthEditorDesk()
{
    // The session's connections are cut first, because a signal during the teardown would
    // otherwise run rebuild() and make new widgets in a desk that is going away.
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    // The regions follow the controller and its player: they go before the closing save makes
    // them emit (a paused player), while this view is half destroyed.
    delete m_drafting.data();
    delete m_body.data();
    // Retired controllers still waiting here depend on this desk's paint event or timer for their
    // deletion, so the desk has to hand them to the event loop before it goes.
    for (const QPointer<DeskGrowthEditorController> &c : std::as_const(m_toDelete))
        if (c)
            c->deleteLater();
    if (!m_controller || !m_owns)
        return;
    DeskGrowthEditorController *c = m_controller;
    // The controller outlives the desk while it saves, so it must stop asking for this widget as
    // its context.
    c->contextProvider = {};
    // In the background: save now, for at most closeWaitMs, then delete the controller.
    auto done = std::make_shared<bool>(false);
    // The timer and the save race to delete the controller. The shared flag lets whichever
    // finishes first do it, and the weak pointer covers a controller deleted elsewhere in the
    // meantime.
    QPointer<DeskGrowthEditorController> guard = c;
    QTimer::singleShot(closeWaitMs, c, [guard, done] {
        if (*done || !guard)
            return;
        *done = true;
        guard->deleteLater();
    });
    // The pointer and the flag are parameters and not captures: a coroutine keeps copies of its
    // parameters in its own frame, while captures belong to this temporary lambda and would be
    // gone after the first suspension.
    async::detach([](QPointer<DeskGrowthEditorController> guard, std::shared_ptr<bool> done) -> QCoro::Task<> {
        // An error from the save is swallowed, so the deletion below still happens.
        try {
            auto flushing = guard->flushNow();
            co_await std::move(flushing);
        } catch (...) {
        }
        // During the wait the timer may have acted first or the controller may have gone, so both
        // are tested again before it is touched.
        if (*done || !guard)
            co_return;
        *done = true;
        guard->deleteLater();
    }(guard, done));
}

// m_controller is set and the signals are connected before start(), so a change emitted while
// starting finds the desk ready. The connections are kept in m_watch so that retire() and the
// destructor can cut exactly these; the one to the workbench stays for the desk's whole life.
void GrowthEditorDesk::create()
{
    DeskGrowthEditorController *c = DeskGrowthEditorController::make(geSessionArgsOf(m_params));
    m_controller = c;
    m_owns = true;
    QPointer<GrowthEditorDesk> self = this;
    c->contextProvider = [self]() -> QWidget * { return self.data(); };
    m_watch.append(connect(c, &DeskGrowthEditorController::left, this, &GrowthEditorDesk::retire));
    m_watch.append(connect(c, &GvEditSession::selChanged, this, [this] {
        if (!m_controller)
            return;
        const bool has = m_controller->sel().has_value();
        // Only going from no selection to one, or back, rebuilds the panels. Picking another item
        // while one is selected leaves them standing.
        if (has != m_inspectorLeft) {
            m_inspectorLeft = has;
            rebuildLeft();
        }
    }));
    // These signals have the same type, so one loop connects them; each can change which screen
    // rebuild() picks.
    for (auto signal : {&GvEditSession::loadingChanged, &GvEditSession::loadErrorChanged, &GvEditSession::draftStepChanged})
        m_watch.append(connect(c, signal, this, &GrowthEditorDesk::rebuild));
    m_watch.append(connect(c, &GvEditSession::revChanged, this, [this] {
        // The rail marks the text tab while AI captions wait to be written; only a change of the mark rebuilds it.
        if (m_screen == u"editor" && m_controller && m_controller->aiPending() != m_railMarked)
            rebuildRail();
    }));
    c->start();
}

// Lets go of the session while the desk stays. The members are cleared before rebuild(), so it
// takes the branch without a controller, and a second call returns at once. This runs as a slot of
// the controller's own left signal, so the controller must not be deleted in here.
void GrowthEditorDesk::retire()
{
    if (!m_controller)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    DeskGrowthEditorController *c = m_controller;
    const bool owned = m_owns;
    m_controller = nullptr;
    m_owns = false;
    c->contextProvider = {};
    rebuild();
    if (owned) {
        // Deleted after the next repaint, so the frame being drawn never meets a closed session.
        m_toDelete.append(c);
        update();
        // A hidden widget gets no paint event, so a timer calls deleteRetired() in its place.
        if (!isVisible())
            QTimer::singleShot(0, this, &GrowthEditorDesk::deleteRetired);
    }
}

void GrowthEditorDesk::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::bg);
    deleteRetired();
}

void GrowthEditorDesk::deleteRetired()
{
    if (!m_toDelete.isEmpty()) {
        // Emptying the list first means that another paint before the timer fires finds nothing to
        // do. The timer runs after the current paint event has returned and works on its own copy
        // of the list, so it does not need the desk.
        const QList<QPointer<DeskGrowthEditorController>> gone = std::exchange(m_toDelete, {});
        QTimer::singleShot(0, [gone] {
            for (const QPointer<DeskGrowthEditorController> &c : gone)
                delete c.data();
        });
    }
}

// An open session carries on under new parameters. Only a focusKey that comes with a changed `at`
// is passed on: going from at 1 to at 2 focuses again even for the same key, while repeating the
// same parameters does nothing. Without an open session, a cat id above 0 starts a new one.
void GrowthEditorDesk::setParams(const QJsonObject &params)
{
    const QJsonObject old = std::exchange(m_params, params);
    if (m_controller && !m_controller->isClosed()) {
        if (params.contains(QStringLiteral("focusKey")) && params.value(QStringLiteral("at")) != old.value(QStringLiteral("at")))
            m_controller->focusAsset(json::textForm(params.value(QStringLiteral("focusKey"))));
        return;
    }
    if (geCatIdOf(params) > 0) {
        create();
        rebuild();
    }
}

// The desk counts as active when the intent names this view and the same `id` parameter. Intent
// changes that leave this as it was are ignored, so the session hears onBackground() once per
// departure; coming back only updates m_active.
void GrowthEditorDesk::followActivity()
{
    WorkbenchController *w = WorkbenchController::current();
    if (!w)
        return;
    const ViewIntent &now = w->intent();
    const bool active = now.viewId == kGeViewId
                        && json::textForm(now.params.value(QStringLiteral("id"))) == json::textForm(m_params.value(QStringLiteral("id")));
    if (active == m_active)
        return;
    m_active = active;
    if (!active && m_controller && !m_controller->isClosed())
        m_controller->onBackground();
}

// Tests the states in a fixed order: no controller, loading, load error, editor with its facts,
// nothing yet. Loading comes before the error, so an error does not show while a load is under
// way. The content is made anew on each call, so this is for changes of state and not for single
// edits; the overlays stay until their own conditions end.
void GrowthEditorDesk::rebuild()
{
    QWidget *content = nullptr;
    DeskGrowthEditorController *c = m_controller;
    if (!c) {
        // With a valid cat id, a missing controller means the session was closed. Without one
        // there is nothing to open, so that page offers a picker.
        m_screen = geCatIdOf(m_params) > 0 ? QStringLiteral("closed") : QStringLiteral("noCat");
        if (m_screen == u"closed") {
            content = geEmpty(QStringLiteral("剪辑器已经关了"), QStringLiteral("从作品页或草稿里再打开。"));
        } else {
            // Opened without a cat (the command palette opens it by name alone): it asks for one.
            QPointer<GrowthEditorDesk> self(this);
            content = geEmpty(QStringLiteral("没有指定是哪只猫"),
                              QStringLiteral("从「做一条」选成长视频,或在猫的照片视频里多选几段点「做成成长视频」进来。"),
                              QStringLiteral("选一只猫"), [self] {
                                  if (self)
                                      async::detach(pickCatThen(self, QStringLiteral("给哪只猫剪成长视频"),
                                                                [](qint64 id, QString name) {
                                                                    openGrowthEditor({.catId = id,
                                                                                      .catName = name,
                                                                                      .source = QStringLiteral("desk")});
                                                                }));
                              });
        }
    } else if (c->loading() && !c->drafting()) {
        m_screen = QStringLiteral("loading");
        auto *box = new QWidget;
        auto *v = new QVBoxLayout(box);
        v->addStretch(1);
        v->addWidget(new Spinner(22, 2), 0, Qt::AlignHCenter);
        v->addStretch(1);
        content = box;
    } else if (c->loading()) {
        // An automatic first draft shows its steps instead of the spinner (the overlay below).
        m_screen = QStringLiteral("drafting");
    } else if (!c->loading() && c->loadError()) {
        m_screen = QStringLiteral("failed");
        content = geFailed(c);
    } else if (c->editor() && c->facts()) {
        m_screen = QStringLiteral("editor");
        content = buildBody();
    } else {
        m_screen = QStringLiteral("none");
    }
    // placeRegions(), rebuildLeft() and rebuildRail() take a null m_body to mean that no editor is
    // shown, so it is cleared for the other screens before the content is swapped.
    if (!c || m_screen != u"editor")
        m_body = nullptr;
    // The content may be null, while drafting or when nothing is ready. The overlays are children
    // of the desk and not of m_base, so they are not part of this swap.
    kit::setContent(m_base, content);
    if (content)
        m_base->show();
    // The export overlay belongs to the controller it follows.
    if (m_overlay && (!c || m_screen == u"noCat" || m_screen == u"closed")) {
        kit::retire(m_overlay);
        m_overlay = nullptr;
    }
    // The overlay's constructor needs the feed, so the feed starts without a parent and is given
    // to the overlay afterwards; it is then deleted with it.
    if (c && !m_overlay) {
        GeExportFeed *feed = GeExportFeed::of(c, nullptr);
        m_overlay = new GeExportOverlay(feed, this);
        feed->setParent(m_overlay);
    }
    // The drafting overlay covers the desk while the session drafts (a failed load ends it).
    const bool drafting = c && c->drafting() && (m_screen == u"drafting" || m_screen == u"editor");
    // The overlay is made and retired only when drafting starts or ends, so rebuilds in between
    // keep the same one.
    if (!drafting && m_drafting) {
        kit::retire(m_drafting);
        m_drafting = nullptr;
    } else if (drafting && !m_drafting) {
        m_drafting = new GeDraftingOverlay(c, this);
    }
    // The order of the two raises sets the stacking: drafting above the content, export above
    // both.
    if (m_drafting)
        m_drafting->raise();
    if (m_overlay)
        m_overlay->raise();
    placeRegions();
    // Emitted last, so a listener finds the new widgets made and placed.
    Q_EMIT rebuilt();
}

// Makes a full new set of regions under one GeTabScope, so widgets inside can reach goTab()
// through GeTabScope::maybeOf(). The regions sit in no layout; placeRegions() sets their geometry.
// It needs a controller with an editor and facts, which rebuild() tests before calling.
QWidget *GrowthEditorDesk::buildBody()
{
    DeskGrowthEditorController *c = m_controller;
    auto *scope = new GeTabScope([this](GeDeskTab t) { goTab(t); });
    scope->setObjectName(QStringLiteral("geBody"));
    m_body = scope;
    m_topBar = new GeTopBar(c, [this] { openDrafts(); }, scope);
    if (c->readOnly()) {
        auto *banner = new kit::Box(geDeskText(QStringLiteral("只读账号:能看、能试着改,不保存、不导出"), AT::caption(AT::textMut)),
                                    {AT::sunken, QColor(), 0}, {});
        // The cast relies on geDeskText() making a QLabel and on the box holding it as its child.
        static_cast<QLabel *>(banner->child())->setAlignment(Qt::AlignCenter);
        banner->setObjectName(QStringLiteral("geReadOnlyBanner"));
        banner->setParent(scope);
        m_banner = banner;
    } else {
        m_banner = nullptr;
    }
    // The centre holds the preview canvas, and over it the hint bar of clips without captions.
    m_centre = new QWidget(scope);
    m_centre->setObjectName(QStringLiteral("geCentre"));
    auto *centre = new QVBoxLayout(m_centre);
    centre->setContentsMargins(12, 10, 12, 0);
    centre->setSpacing(0);
    m_canvas = new GeDeskCanvas(c, [this](const QString &textId) { editText(textId); });
    centre->addWidget(m_canvas, 1);
    (new GeCaptionHint(c, [this] { goTab(GeDeskTab::text); }, m_centre))->raise();
    // Called once the canvas and the hint are in place, so the walk over existing children reaches
    // them; eventFilter() picks up later ones.
    watchPresses(m_centre);
    m_handle = new GeResizeHandle([this](int dy) { dragTimeline(dy); });
    m_handle->setParent(scope);
    // The timeline bar over the timeline; a double tap on a text opens the text editor, the cover
    // tile the cover editor.
    QPointer<DeskGrowthEditorController> guard(c);
    m_timeline = new GeTimelineArea(c,
                                    {.onEditText = [this](const QString &textId) { editText(textId); },
                                     .onCover =
                                         [guard] {
                                             if (guard)
                                                 geEditCover(guard);
                                         },
                                     .onJunction =
                                         [this, guard](int clipIndex) {
                                             if (!guard)
                                                 return;
                                             guard->openTransition(clipIndex);
                                             // A wide desk already has the inspector at the right.
                                             // On a narrow one it has to take over the left panel,
                                             // which rebuildLeft() allows only while something is
                                             // selected.
                                             if (!layoutNow().wide) {
                                                 m_inspectorLeft = true;
                                                 rebuildLeft();
                                             }
                                         },
                                     .onPress = [this] { grabFocus(); }},
                                    scope);
    watchPresses(m_timeline);
    // These may still point at parts of an earlier body; clearing them keeps rebuildLeft() from
    // treating those as parts of this one.
    m_inspector = nullptr;
    m_rail = nullptr;
    m_left = nullptr;
    rebuildLeft();
    return scope;
}

// Renews the rail, the left panel and the right inspector together, since what one shows depends
// on the others. A wide desk keeps tabs at the left and the inspector at the right. A narrow one
// has only the left panel, where the inspector takes precedence over an open tab while
// m_inspectorLeft is set and something is selected. With neither to show, the panel is left out
// and the centre gets its width.
void GrowthEditorDesk::rebuildLeft()
{
    if (!m_body || !m_controller)
        return;
    DeskGrowthEditorController *c = m_controller;
    const GeDeskLayout l = layoutNow();
    const bool inspectorLeft = !l.wide && m_inspectorLeft;
    rebuildRail();
    kit::retire(m_left);
    m_left = nullptr;
    const bool leftShown = m_tabOpen || (inspectorLeft && c->sel());
    if (leftShown) {
        auto *box = new GePanelBox(true);
        box->setObjectName(QStringLiteral("geLeftPanel"));
        auto *v = new QVBoxLayout(box);
        // The 1 px margin keeps the child off the hairline painted at the box's right edge; the
        // inspector box below does the same at its left edge.
        v->setContentsMargins(0, 0, 1, 0);
        if (inspectorLeft && c->sel()) {
            v->addWidget(deskInspector(this));
        } else {
            // Closing also clears m_inspectorLeft, so on a narrow desk the inspector does not
            // appear in the place of the closed tab.
            v->addWidget(geTabPanel(c, m_tab, [this] {
                m_tabOpen = false;
                m_inspectorLeft = false;
                rebuildLeft();
            }));
        }
        box->setParent(m_body);
        m_left = box;
    }
    kit::retire(m_inspector);
    m_inspector = nullptr;
    // Whether m_inspector exists also records which layout was built last; resizeEvent() compares
    // the new width with it.
    if (l.wide) {
        auto *box = new GePanelBox(false);
        box->setObjectName(QStringLiteral("geRightInspector"));
        auto *iv = new QVBoxLayout(box);
        iv->setContentsMargins(1, 0, 0, 0);
        iv->addWidget(deskInspector(this));
        box->setParent(m_body);
        m_inspector = box;
    }
    placeRegions();
}

void GrowthEditorDesk::rebuildRail()
{
    if (!m_body || !m_controller)
        return;
    // While the inspector has the left panel, the rail is told that no tab is open, even if
    // m_tabOpen is still set.
    const bool inspectorLeft = !layoutNow().wide && m_inspectorLeft;
    m_railMarked = m_controller->aiPending();
    QSet<GeDeskTab> marked;
    if (m_railMarked)
        marked.insert(GeDeskTab::text);
    kit::retire(m_rail);
    m_rail = new GeTabRail(m_tab, m_tabOpen && !inspectorLeft, [this](GeDeskTab t) { goTab(t); }, marked, m_body);
    placeRegions();
}

GeDeskLayout GrowthEditorDesk::layoutNow() const
{
    // Computed afresh from the current size on each call. m_chosenTimeline is only a wish: after
    // the window shrinks it is clamped again here, and it applies in full once there is room.
    return GeDeskLayout::of(width(), height(), m_controller && m_controller->readOnly(), m_chosenTimeline);
}

GeDeskCanvas *GrowthEditorDesk::canvas() const
{
    return m_canvas;
}

GeDraftingOverlay *GrowthEditorDesk::draftingOverlay() const
{
    return m_drafting;
}

void GrowthEditorDesk::editText(const QString &textId)
{
    // The canvas's double click on a text: the text editor, for an account that may edit.
    if (!m_controller || m_controller->readOnly())
        return;
    async::detach(showGeTextEditor(this, m_controller, std::nullopt, textId));
}

void GrowthEditorDesk::openFullscreen()
{
    DeskGrowthEditorController *c = m_controller;
    if (!c || !c->player())
        return;
    c->select(std::nullopt);
    GeFullscreenPreview::open(this, c);
}

// Stacks top bar, banner, main row, handle and timeline from the top. At 1280 by 800 with no
// banner, a timeline of 300 and the left panel open, mainH is 800 - 52 - 7 - 300 = 441, the handle
// sits at 493 and the timeline at 500. The centre gets 1280 - 64 - 300 - 300 = 616 px.
void GrowthEditorDesk::placeRegions()
{
    m_base->setGeometry(rect());
    if (m_overlay)
        m_overlay->setGeometry(rect());
    if (m_drafting)
        m_drafting->setGeometry(rect());
    if (!m_body)
        return;
    const GeDeskLayout l = layoutNow();
    const int w = width(), h = height();
    int y = 0;
    if (m_topBar)
        m_topBar->setGeometry(0, y, w, 52);
    y += 52;
    if (m_banner)
        m_banner->setGeometry(0, y, w, l.banner);
    y += l.banner;
    const int handle = 7;
    // In a very low window the sum goes below zero and is cut to 0: a height of 200 gives 200 - 52
    // - 7 - 170 = -29.
    const int mainH = std::max(0, h - y - handle - l.timeline);
    int x = 0;
    if (m_rail) {
        m_rail->setGeometry(0, y, 64, mainH);
        x = 64;
    }
    if (m_left) {
        m_left->setGeometry(x, y, l.leftWidth, mainH);
        x += l.leftWidth;
    }
    const int right = m_inspector ? 300 : 0;
    if (m_inspector)
        m_inspector->setGeometry(w - right, y, right, mainH);
    if (m_centre)
        m_centre->setGeometry(x, y, std::max(0, w - right - x), mainH);
    if (m_handle)
        m_handle->setGeometry(0, y + mainH, w, handle);
    if (m_timeline)
        m_timeline->setGeometry(0, y + mainH + handle, w, l.timeline);
    // Qt keeps a widget hidden when it is added under a parent that is already visible, and panels
    // are replaced while the editor is on screen, so each part is shown here.
    for (QWidget *part : {m_topBar.data(), m_banner.data(), m_rail.data(), m_left.data(), m_inspector.data(),
                          m_centre.data(), m_handle.data(), m_timeline.data()})
        if (part)
            part->show();
}

void GrowthEditorDesk::resizeEvent(QResizeEvent *)
{
    // Only crossing the width limit of 1120 changes which panels exist, so only then are they
    // rebuilt; other resizes just move them.
    const bool wideBefore = m_inspector != nullptr;
    if (m_body && layoutNow().wide != wideBefore)
        rebuildLeft();
    placeRegions();
}

// Choosing the open tab again closes it. On a narrow desk where the inspector covers the panel,
// the same choice brings the tab back instead. In both cases the inspector gives up the left
// panel.
void GrowthEditorDesk::goTab(GeDeskTab tab)
{
    const bool inspectorLeft = !layoutNow().wide && m_inspectorLeft;
    if (tab == m_tab && m_tabOpen && !inspectorLeft) {
        m_tabOpen = false;
    } else {
        m_tab = tab;
        m_tabOpen = true;
    }
    m_inspectorLeft = false;
    rebuildLeft();
}

void GrowthEditorDesk::dragTimeline(int dy)
{
    const GeDeskLayout l = layoutNow();
    // The handle is above the timeline, so dragging down makes the timeline lower: from 300, a dy
    // of 20 gives 280. Storing the clamped value means a drag past the limit builds up no hidden
    // distance to drag back.
    m_chosenTimeline = std::clamp(l.timeline - dy, 170, l.maxTimeline);
    placeRegions();
}

void GrowthEditorDesk::openDrafts()
{
    DeskGrowthEditorController *c = m_controller;
    if (!c)
        return;
    GeDraftsOptions o;
    o.api = c->frameApi();
    o.catId = c->catId();
    o.catName = c->catName();
    o.current = c->draftId();
    // A picked draft opens through openGrowthEditor() with its own cat and draft id; this desk's
    // session is not changed here.
    async::detach(showGeDrafts(this, [](const GvDraftSummary &d) {
        openGrowthEditor({.catId = d.catId, .catName = d.catName, .source = QStringLiteral("drafts"), .draftId = d.draftId});
    }, o));
}

void GrowthEditorDesk::grabFocus()
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

// Covers the widgets that exist now. Calling it twice for one widget adds no second filter, since
// Qt moves an installed filter instead of repeating it.
void GrowthEditorDesk::watchPresses(QWidget *root)
{
    root->installEventFilter(this);
    for (QWidget *w : root->findChildren<QWidget *>())
        w->installEventFilter(this);
}

// Presses on child widgets may never reach the desk's own mousePressEvent(), so they are observed
// here. Nothing is consumed: the base class returns false and the watched widget still gets its
// event.
bool GrowthEditorDesk::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A widget that takes the focus on a click (a field) keeps it.
        if (auto *w = qobject_cast<QWidget *>(watched); w && !(w->focusPolicy() & Qt::ClickFocus))
            grabFocus();
        break;
    // The new child is watched together with its own children, so whole panels added later are
    // covered.
    case QEvent::ChildPolished:
        // Sent for a new child when it is first polished, and for a polished one put in here.
        if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(e)->child()))
            watchPresses(w);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void GrowthEditorDesk::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // On stage the editor takes the keys, unless one of its own fields already has them.
    QWidget *f = QApplication::focusWidget();
    if (f != this && !isAncestorOf(f))
        setFocus(Qt::OtherFocusReason);
}

void GrowthEditorDesk::mousePressEvent(QMouseEvent *e)
{
    // Reached by presses on the desk's bare surface and by those a child ignored and Qt passed up.
    grabFocus();
    QWidget::mousePressEvent(e);
}

bool GrowthEditorDesk::typing() const
{
    // Climbs from the focus widget because the focus may sit in a part inside a spin box or combo
    // box. Read-only fields do not count, so the editor's keys still work there. The desk itself
    // is the last widget tested.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *t = qobject_cast<QLineEdit *>(w); t && !t->isReadOnly())
            return true;
        if (qobject_cast<QAbstractSpinBox *>(w))
            return true;
        if (auto *t = qobject_cast<QTextEdit *>(w); t && !t->isReadOnly())
            return true;
        if (auto *t = qobject_cast<QPlainTextEdit *>(w); t && !t->isReadOnly())
            return true;
        if (auto *box = qobject_cast<QComboBox *>(w); box && box->isEditable())
            return true;
        if (w == this)
            break;
    }
    return false;
}

void GrowthEditorDesk::deleteSelected()
{
    geDeleteSelection(m_controller);
}

// Decides what a key does, does it when `perform` is set, and returns the action's name. An empty
// name means the key is not taken and may go on to others; "none" means it is taken but has
// nothing to do, as for a split on a read-only account. event() asks without performing and
// keyPressEvent() performs, so both must go through the same tests.
QString GrowthEditorDesk::onKey(QKeyEvent *e, bool perform)
{
    DeskGrowthEditorController *c = m_controller;
    if (!c || !c->editor() || !c->facts())
        return {};
    if (c->exporting())
        return {};
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return {};
    // Leaves Space, Backspace and the arrows to the field being typed in.
    if (typing())
        return {};
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool modifier = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = mods & Qt::ShiftModifier;
    const int key = e->key();
    const bool repeat = e->isAutoRepeat();
    const bool ro = c->readOnly();
    // `f` runs before this returns, so the lambdas below can hold the bare controller pointer.
    const auto act = [perform](const QString &name, const std::function<void()> &f) {
        if (perform && f)
            f();
        return name;
    };
    // Undo and redo come before the repeat test, so holding the keys keeps stepping through the
    // history.
    if (modifier && key == Qt::Key_Z)
        return shift ? act(QStringLiteral("redo"), [c] { c->redo(); }) : act(QStringLiteral("undo"), [c] { c->undo(); });
    if (modifier && key == Qt::Key_Y)
        return act(QStringLiteral("redo"), [c] { c->redo(); });
    // Of the remaining keys only the arrows act while held. The others are still taken, so a held
    // S splits once and its repeats do not go on to another handler.
    if (repeat && key != Qt::Key_Left && key != Qt::Key_Right)
        return QStringLiteral("repeat");
    if (modifier && key == Qt::Key_E)
        return act(QStringLiteral("export"), [c] { async::detach(c->openExport()); });
    if (modifier && key == Qt::Key_D) {
        if (ro || !c->sel() || c->sel()->kind != GeSelKind::clip)
            return QStringLiteral("none");
        // With a limit of 20 clips, 19 allow one more; at 20 the key explains the limit instead.
        if (c->doc().clips.size() < c->maxClips())
            return act(QStringLiteral("duplicate"), [c] { c->duplicate(); });
        return act(QStringLiteral("clipLimit"), [c] { c->explainClipLimit(); });
    }
    // Zooming the timeline; the keys are taken while no timeline is built.
    GeDeskTimeline *timeline = qobject_cast<GeTimelineArea *>(m_timeline.data())
                                   ? static_cast<GeTimelineArea *>(m_timeline.data())->timeline()
                                   : nullptr;
    // Equal counts as plus because they share a key on many keyboards, so Shift is not needed. The
    // two factors cancel out: 1.25 times 0.8 is 1.
    if (modifier && (key == Qt::Key_Equal || key == Qt::Key_Plus))
        return act(QStringLiteral("zoomIn"), [timeline] {
            if (timeline)
                timeline->zoomBy(1.25);
        });
    if (modifier && key == Qt::Key_Minus)
        return act(QStringLiteral("zoomOut"), [timeline] {
            if (timeline)
                timeline->zoomBy(0.8);
        });
    // Other Ctrl and Meta combinations are not taken. Without this line Ctrl+S would go on to the
    // plain keys and split the clip.
    if (modifier)
        return {};
    // The last position is one before the total, so 3000 gives 2999. An empty timeline gives 0,
    // which keeps the upper bound of the clamp below from falling under its lower one.
    const qint64 last = std::max<qint64>(c->timeline().total - 1, 0);
    switch (key) {
    case Qt::Key_Space:
        return act(QStringLiteral("play"), [c] { c->togglePlay(); });
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!c->player())
            return QStringLiteral("none");
        // Moves by 100, or by 1000 with Shift. From a playhead at 50, Left gives -50, which is
        // clamped to 0. The player is paused before the seek.
        const qint64 step = (shift ? 1000 : 100) * (key == Qt::Key_Left ? -1 : 1);
        return act(key == Qt::Key_Left ? QStringLiteral("back") : QStringLiteral("forward"), [c, step, last] {
            c->player()->pause();
            c->player()->seek(std::clamp<qint64>(c->playhead() + step, 0, last));
        });
    }
    case Qt::Key_Home:
        return act(QStringLiteral("home"), [c] {
            if (c->player())
                c->player()->seek(0);
        });
    case Qt::Key_End:
        return act(QStringLiteral("end"), [c, last] {
            if (c->player())
                c->player()->seek(last);
        });
    case Qt::Key_F:
        if (!c->player())
            return QStringLiteral("none");
        return act(QStringLiteral("fullscreen"), [this] { openFullscreen(); });
    case Qt::Key_S:
        if (ro)
            return QStringLiteral("none");
        // The steps depend on their order: a clip is selected if none is, then the limit is tested
        // because a split adds a clip, and split() runs only when splitAt() allows it.
        return act(QStringLiteral("split"), [c] {
            if (!c->sel() || c->sel()->kind != GeSelKind::clip)
                c->selectClipAtPlayhead();
            if (c->atClipLimit())
                c->explainClipLimit();
            else if (c->splitAt())
                c->split();
        });
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A selected text opens in the text editor; a read-only account gets nothing.
        if (ro || !c->sel() || c->sel()->kind != GeSelKind::text)
            return QStringLiteral("none");
        // The id is copied, so the text editor does not depend on the selection staying as it is.
        return act(QStringLiteral("editText"), [this, id = c->sel()->id] {
            async::detach(showGeTextEditor(this, m_controller, std::nullopt, id));
        });
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (ro)
            return QStringLiteral("none");
        return act(QStringLiteral("delete"), [this] { deleteSelected(); });
    // Each press takes back one thing, an open panel before the selection. With neither, the key
    // is not taken and can serve whatever surrounds the desk.
    case Qt::Key_Escape:
        if (c->panel())
            return act(QStringLiteral("closePanel"), [c] { c->closePanel(); });
        if (c->sel())
            return act(QStringLiteral("deselect"), [c] { c->select(std::nullopt); });
        return {};
    default:
        return {};
    }
}

bool GrowthEditorDesk::event(QEvent *e)
{
    // Qt sends this event before it looks for a matching shortcut. Accepting it makes the key
    // arrive as an ordinary KeyPress, so the desk's keys come before shortcuts of the surrounding
    // window.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (!onKey(k, false).isEmpty()) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void GrowthEditorDesk::keyPressEvent(QKeyEvent *e)
{
    if (!onKey(e, true).isEmpty()) {
        e->accept();
        return;
    }
    // The base class ignores keys it has no use for, which lets them travel on to the parent
    // widget.
    QWidget::keyPressEvent(e);
}

QWidget *growthEditorView(QWidget *context, const QJsonObject &params)
{
    // The desk becomes a child of `context`, which then owns it.
    return new GrowthEditorDesk(params, context);
}
