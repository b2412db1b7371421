/*
 * Loads one content project and draws it as a board: a grid of clip slots in shoot mode, the body
 * of ReviewDesk in review mode. A reload runs from bumpReload through the AsyncBox to load and
 * draw, which stores the clips, matches the editor to the answer and builds new widgets. The
 * editor is shared through EditorRegistry, so two boards of one project edit one document. compose
 * saves that document, asks for the film and starts a poll that keeps reloading until the status
 * settles. Coroutines check a QPointer before using the board after an await, because it may have
 * closed.
 */
#include "desktop/features/content/shoot/shoot_board.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/shoot/batch_dialog.h"
#include "desktop/features/content/shoot/clip_slot.h"
#include "desktop/features/content/shoot/provision_dialog.h"
#include "desktop/features/content/shoot/review_desk.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/features/content/works/work_pick.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/content/editing/creation_err.h"

#include <QGridLayout>
#include <QJsonArray>
#include <cmath>
#include <limits>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kProjects = QStringLiteral("/api/admin/content/projects/");

// The arguments are taken by value because the coroutine's frame must own them while the request
// runs. If the put throws, tellWork is skipped and the exception reaches whoever awaits the store.
QCoro::Task<> putText(QString projectId, QString path, ojson::Map body)
{
    auto putting = Backend::putJsonText(std::move(path), ojson::write(body));
    co_await std::move(putting);
    workchanges::tellWork(projectId);
}

// The stores of one project's editor: they hold the path, never the board.
EditorController::Store storeAt(QString projectId, QString tail)
{
    // The lambda only forwards to putText and is no coroutine itself, so nothing reads its
    // captures after a suspension. For project "12" and tail "/script" the path is
    // "/api/admin/content/projects/12/script".
    return [projectId, tail](ojson::Map body) -> QCoro::Task<> {
        return putText(projectId, kProjects + net::pathSegment(projectId) + tail, std::move(body));
    };
}

// An unknown key gives an empty string, which applyPersonaDefaults takes as "no default caption".
QString captionOfPersona(const QString &key)
{
    if (key == u"meng")
        return QStringLiteral("karaoke");
    if (key == u"premium")
        return QStringLiteral("minimal");
    if (key == u"pro")
        return QStringLiteral("bar");
    if (key == u"warm")
        return QStringLiteral("stroke");
    return {};
}

// An entry that is not a map becomes a "__skip" marker and is not dropped, so that index + 1
// remains the shot's position in the script. In a list of map, number, map, the last shot keeps
// position 3.
QList<QJsonObject> scriptShotMaps(const ContentProjectAnswer &a)
{
    QList<QJsonObject> out;
    const ojson::Value shots = a.script.value(QStringLiteral("shots"));
    for (const ojson::Value &s : shots.toList())
        out.append(s.isMap() ? ojson::toQt(s).toObject() : QJsonObject{{QStringLiteral("__skip"), true}});
    return out;
}

// A rounded box with a faint border.
class Panel : public QWidget {
public:
    explicit Panel(QWidget *parent = nullptr, QColor fill = {}, QColor border = {})
        : QWidget(parent), m_fill(fill), m_border(border) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An invalid colour means the caller gave none, and the theme's colour is looked up at
        // paint time.
        p.setPen(QPen(m_border.isValid() ? m_border : AT::hairline, 1));
        p.setBrush(m_fill.isValid() ? m_fill : AT::cardHi());
        // The half-pixel inset puts the 1 px pen on pixel centres, so the border is neither cut at
        // the edge nor smeared over two rows.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QColor m_fill, m_border;
};

} // namespace

ShootBoard::ShootBoard(QString id, QString title, QString mode, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_title(std::move(title)), m_mode(std::move(mode))
{
    setObjectName(QStringLiteral("shootBoard"));
    // Only review mode has a desk, so later code tests m_desk to tell the modes apart. It is made
    // before the box, whose builder reaches it through frame.
    if (m_mode == u"review")
        m_desk = new ReviewDesk(this);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_box = new AsyncBox<ContentProjectAnswer>(
        {.loader = [this] { return load(); },
         .builder = [this](QWidget *, const ContentProjectAnswer &a) { return draw(a); },
         .skeletonHeight = 400,
         .refreshKey = 0},
        this);
    lay->addWidget(m_box);
    QPointer<ShootBoard> self(this);
    m_uploadDone = connect(&shoot::queue(), &UploadCenter::taskDone, this, [self](UploadTaskPtr task) {
        // Also a board kept behind another view: it shows the clip when it comes back.
        if (!self || !task || task->target.kind != u"clip")
            return;
        // The id in the task is loosely typed, so it is read in two ways and either match is
        // enough.
        if (json::textOrEmpty(task->target.params.value(QStringLiteral("project_id"))) == self->m_id ||
            mapStr(task->target.params, QStringLiteral("project_id")) == self->m_id) {
            workchanges::tellWork(self->m_id);
            // What tellWork sets off may remove this board, hence the second check.
            if (self)
                self->bumpReload();
        }
    });
}

ShootBoard::~ShootBoard()
{
    // Cut here while the members still exist; the base class would drop the connection only after
    // they are destroyed.
    disconnect(m_uploadDone);
}

QString ShootBoard::pathOf(const QString &tail) const
{
    return kProjects + net::pathSegment(m_id) + tail;
}

// A reload replaces the slots, so while a drag hovers over one the request is only noted, and
// setDragOver runs it once the drag has left. Several requests during one drag end as a single
// reload.
void ShootBoard::bumpReload()
{
    if (m_dragOver) {
        m_reloadAfterDrag = true;
        return;
    }
    ++m_reload;
    m_box->setRefreshKey(m_reload);
}

// Serves both the box and pollTick. The service is a local of the coroutine, so it lives until the
// answer is in.
QCoro::Task<ContentProjectAnswer> ShootBoard::load()
{
    const ContentHostService service(Backend::client());
    auto loading = service.project(m_id);
    co_return co_await std::move(loading);
}

std::optional<QJsonObject> ShootBoard::clipOf(qint64 shotNo) const
{
    // A clip without shot_no reads as the smallest qint64, so it cannot pass for shot 0. If two
    // clips name the same shot, the first in the list wins.
    for (const QJsonObject &c : m_clips)
        if (mapInt(c, QStringLiteral("shot_no"), std::numeric_limits<qint64>::min()) == shotNo)
            return c;
    return std::nullopt;
}

// Describes each clip as number, address and duration, in list order. Replacing, retiming, adding
// or reordering clips changes the text; a change to another field of a clip does not.
QString ShootBoard::clipSig() const
{
    QStringList parts;
    for (const QJsonObject &c : m_clips)
        parts << json::textOrEmpty(c.value(QStringLiteral("shot_no"))) + u':' +
                     json::textOrEmpty(c.value(QStringLiteral("raw_url"))) + u':' +
                     json::textOrEmpty(c.value(QStringLiteral("duration")));
    return parts.join(u'|');
}

// Slots belong to the drawn widgets and can be deleted by a redraw, so entries whose pointer has
// gone null are left out.
QList<ClipSlot *> ShootBoard::slots_() const
{
    QList<ClipSlot *> out;
    for (const QPointer<ClipSlot> &s : m_slots)
        if (s)
            out << s.data();
    return out;
}

// ---- drawing ----

QWidget *ShootBoard::draw(const ContentProjectAnswer &answer)
{
    // Stored before anything is built, because clipOf reads m_clips while frame counts the missing
    // shots and shootBody fills the slots.
    m_clips = answer.clips;
    const QJsonObject &project = answer.project;
    if (answer.composeConfig) {
        const ojson::Map &cfg = *answer.composeConfig;
        const ojson::Value v = cfg.value(QStringLiteral("v"));
        // A version 2 config with a "doc" map belongs to the other editor. Returning here, before
        // syncEditor, keeps it from being read as an EdlDoc.
        if (!v.isNull() && ojson::textForm(v) == u"2" && cfg.value(QStringLiteral("doc")).isMap()) {
            m_guarded = true;
            // The signal waits one turn, because the new widget is handed to the box only when
            // draw returns.
            QTimer::singleShot(0, this, [this] { Q_EMIT drawn(); });
            return guardView(project);
        }
    }
    m_guarded = false;
    // This view appears only when there is no editor to fall back on; a later answer that cannot
    // be read leaves an existing editor in use.
    if (!syncEditor(answer)) {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("shootEditorError"));
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(24, 24, 24, 24);
        l->addWidget(shoot::plainLabel(QStringLiteral("这个项目的成片配置读不出来,暂时无法编辑"), 15, QStringLiteral("text"), 600));
        auto *detail = shoot::plainLabel(m_editorError, 12, QStringLiteral("dim"));
        detail->setWordWrap(true);
        l->addWidget(detail);
        l->addStretch();
        QTimer::singleShot(0, this, [this] { Q_EMIT drawn(); });
        return w;
    }
    m_status = mapStr(project, QStringLiteral("status"));
    // Opening the desk on a film already in the making picks up the polling. m_poll is tested
    // again when the timer fires, since compose or another draw may have started a poll in
    // between.
    if (m_mode == u"review" && m_status == u"composing" && !m_poll)
        QTimer::singleShot(0, this, [this] {
            if (!m_poll)
                startPoll();
        });
    QWidget *w = frame(answer);
    QTimer::singleShot(0, this, [this] { Q_EMIT drawn(); });
    return w;
}

// Both adjustments apply only while no compose config is stored, so a saved voice mode or caption
// is never overridden. Exceptions from reading the answer pass through to syncEditor, which
// handles them.
EdlDoc ShootBoard::docOf(const ContentProjectAnswer &answer) const
{
    EdlDoc doc = EdlDoc::fromV0(answer.script, answer.composeConfig.value_or(ojson::Map()));
    if (!answer.composeConfig && answer.script.value(QStringLiteral("on_camera")).toBool())
        doc.voiceMode = QStringLiteral("sync");
    if (!answer.composeConfig && !m_personaCaption.isEmpty())
        doc.captionStyle = m_personaCaption;
    return doc;
}

// Dropping the old connection first means that following again never doubles the handler. The flag
// merges a burst of changes: five signals in one turn lead to one refreshSlots on the next.
void ShootBoard::followEditor()
{
    disconnect(m_editorChanged);
    if (!m_editor)
        return;
    m_editorChanged = connect(m_editor.get(), &EditorController::changed, this, [this] {
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            refreshSlots();
        });
    });
}

// The last handle destroys the controller, and code further up the stack may still be using it.
// The timer's lambda therefore holds the handle for one more turn, while m_editor is already empty
// for syncEditor to fill.
void ShootBoard::releaseEditorLater()
{
    disconnect(m_editorChanged);
    EditorRegistry::Handle old = std::move(m_editor);
    m_editor.reset();
    QTimer::singleShot(0, this, [old]() mutable { old.reset(); });
}

// Makes m_editor fit the answer's project: it drops an editor of another project, joins or creates
// one, and otherwise refreshes its document when nobody has work in it. It returns false only when
// there is no editor and the answer cannot be turned into a document; m_editorError then holds the
// reason.
bool ShootBoard::syncEditor(const ContentProjectAnswer &answer)
{
    const QJsonValue idValue = answer.project.value(QStringLiteral("id"));
    const QString projectId = json::isAbsent(idValue) ? m_id : json::textOrEmpty(idValue);
    if (m_editor && m_editorProject != projectId) {
        // The player follows the editor's document: it goes with it, whatever the clips.
        releaseEditorLater();
        if (m_desk)
            m_desk->dropPlayer();
    }
    if (!m_editor) {
        if (EditorRegistry::Handle shared = EditorRegistry::find(projectId)) {
            // The other board of this project has it open: edit the same document.
            m_editor = shared;
            m_editorProject = projectId;
            m_hadConfig = answer.composeConfig.has_value();
            followEditor();
            // This branch does not return. It goes on to the refresh check below, so a shared
            // document at rest can still take newer content from the answer.
            if (!m_hadConfig)
                async::detach(applyPersonaDefaults(m_editor));
        } else {
            std::optional<EdlDoc> doc;
            try {
                doc = docOf(answer);
            } catch (const std::exception &e) {
                m_editorError = shoot::failureText(std::current_exception());
                return false;
            }
            m_editorError.clear();
            m_editorProject = projectId;
            m_hadConfig = answer.composeConfig.has_value();
            // The registry hands the same controller to another board that asks for this project.
            // Config and script have separate stores, each with its own path.
            m_editor = EditorRegistry::adopt(
                projectId, std::make_unique<EditorController>(std::move(*doc), storeAt(m_id, QStringLiteral("/compose-config")),
                                                              storeAt(m_id, QStringLiteral("/script")), shoot::saveTimers()));
            followEditor();
            if (!m_hadConfig)
                async::detach(applyPersonaDefaults(m_editor));
            return true;
        }
    }
    EditorController *ed = m_editor.get();
    // An editor is at rest when nothing waits to be saved and there is no undo step. A saved
    // document that can still be undone does not qualify, because replacing it would throw away
    // the merchant's history.
    const auto resting = [](EditorController *e) {
        return (e->saveState() == SaveState::clean || e->saveState() == SaveState::saved) && !e->canUndo();
    };
    // Until the persona has answered, a document read without it would take back its caption.
    if (!resting(ed) || (m_personaAsked && m_personaCaption.isEmpty() && !answer.composeConfig))
        return true;
    std::shared_ptr<EdlDoc> fresh;
    try {
        fresh = std::make_shared<EdlDoc>(docOf(answer));
    } catch (const std::exception &) {
        return true; // the editor keeps what it has
    }
    // Equal content is left alone, so a reload that brings nothing new does not reset the editor.
    if (fresh->contentEquals(ed->doc()))
        return true;
    std::weak_ptr<EditorController> weak = m_editor;
    // The reset waits a turn so that the document does not change while the widgets are being
    // built from it. An edit or a change of project can slip in meanwhile, so every condition is
    // tested again, and the weak pointer keeps the timer from prolonging the editor's life.
    QTimer::singleShot(0, this, [this, weak, fresh, resting] {
        EditorRegistry::Handle e = weak.lock();
        if (!e || e != m_editor || !resting(e.get()))
            return;
        e->resetTo(std::move(*fresh));
    });
    return true;
}

// The persona's caption for a project that has no compose config yet. It is what the board
// shows, not an edit: opening a board writes nothing, and the first save the merchant causes
// carries it with the rest of the config.
QCoro::Task<> ShootBoard::applyPersonaDefaults(EditorRegistry::Handle editor)
{
    QPointer<ShootBoard> self(this);
    // Only a weak pointer crosses the request: giving up the parameter's handle lets the editor go
    // as soon as the boards release it.
    std::weak_ptr<EditorController> weak = editor;
    editor.reset();
    // Set before the first suspension, so syncEditor already sees it when the detached call
    // returns to it.
    m_personaAsked = true;
    QString style;
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/content/persona"));
        const QJsonObject answer = co_await std::move(loading);
        style = captionOfPersona(mapStr(answer.value(QStringLiteral("persona")).toObject(), QStringLiteral("persona_key")));
    } catch (...) {
        // A failed request counts as having no persona; the board simply keeps the caption it has.
        style.clear();
    }
    if (!self)
        co_return;
    self->m_personaAsked = false;
    if (style.isEmpty())
        co_return;
    // Remembered even if the checks below reject it for this editor, because docOf uses it for
    // later answers that still have no config.
    self->m_personaCaption = style;
    EditorRegistry::Handle e = weak.lock();
    // The answer may come late. It is dropped if the editor was replaced, the project had a
    // config, the caption was chosen by hand, or there is any undo or redo history.
    if (!e || e != self->m_editor || self->m_hadConfig || self->m_captionByHand || e->canUndo() || e->canRedo() ||
        e->doc().captionStyle == style)
        co_return;
    // The caption is applied to a copy that becomes the editor's new starting document, so it does
    // not show up as a step to undo.
    EdlDoc shown = e->doc().deepCopy();
    SetCaption(style).applyTo(shown);
    e->resetTo(std::move(shown));
}

QWidget *ShootBoard::guardView(const QJsonObject &project)
{
    const QJsonArray cats = project.value(QStringLiteral("cat_ids")).toArray();
    // Zero stands for "no cat": an empty list or a first entry that is not a number leaves it, and
    // the button stays disabled.
    qint64 catId = 0;
    if (!cats.isEmpty() && cats.at(0).isDouble())
        catId = qint64(cats.at(0).toDouble());
    const QJsonValue idValue = project.value(QStringLiteral("id"));
    std::optional<qint64> projectNo;
    // A whole number is taken as it is. Anything else must parse completely as decimal text, so
    // "42" gives 42 and "42a" gives none; if the answer has no id, the board's own is tried.
    if (idValue.isDouble() && idValue.toDouble() == std::floor(idValue.toDouble())) {
        projectNo = qint64(idValue.toDouble());
    } else {
        bool ok = false;
        const qint64 n = (json::isAbsent(idValue) ? m_id : json::textOrEmpty(idValue)).toLongLong(&ok, 10);
        if (ok)
            projectNo = n;
    }
    auto *outer = new QWidget;
    outer->setObjectName(QStringLiteral("shootGuard"));
    auto *ol = new QHBoxLayout(outer);
    auto *col = new QWidget;
    col->setMaximumWidth(440);
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(24, 24, 24, 24);
    l->setSpacing(12);
    l->addWidget(shoot::plainLabel(QStringLiteral("这条成长视频是在剪辑器里做的"), 17, QStringLiteral("text"), 600));
    auto *note = shoot::plainLabel(
        QStringLiteral("画面、字幕、配音、音乐、风格都在剪辑器里改,改完导出就是新版本(还是这一条)。审片台的改动存不进它。"), 13,
        QStringLiteral("dim"));
    note->setWordWrap(true);
    l->addWidget(note);
    // The editor needs both the cat and the project number. If either is missing, open stays empty
    // as well, so the disabled button has nothing to run.
    const bool canOpen = catId >= 1 && projectNo.has_value();
    std::function<void()> open;
    if (canOpen)
        open = [catId, projectNo] {
            GrowthEditorOpen o;
            o.catId = catId;
            o.source = QStringLiteral("review");
            o.projectId = projectNo;
            openGrowthEditor(o);
        };
    auto *row = new QHBoxLayout;
    row->addWidget(shoot::control(QStringLiteral("openInEditor"), primaryButton(QStringLiteral("在剪辑器里打开"), canOpen), open));
    row->addWidget(shoot::control(QStringLiteral("guardBack"), ghostButton(QStringLiteral("返回")), [] { goBack(); }));
    row->addStretch();
    l->addLayout(row);
    // Centred both ways at its own height: given the page's whole height, the column spread its
    // lines over it and stretched its buttons.
    ol->addStretch();
    ol->addWidget(col, 0, Qt::AlignVCenter);
    ol->addStretch();
    return outer;
}

// In review mode the desk supplies both numbers. In shoot mode the total is m_shotCount, which
// frame has to set before it builds this text.
QString ShootBoard::countText() const
{
    if (m_desk) {
        const auto [filled, total] = m_desk->counts();
        return QStringLiteral("已回收 ") + QString::number(filled) + u'/' + QString::number(total);
    }
    return QStringLiteral("已回收 ") + QString::number(m_clips.size()) + u'/' + QString::number(m_shotCount);
}

// The order matters: a film in progress or finished outranks the clip count, so the number of
// missing shots appears only for a project in neither state.
QString ShootBoard::mainLabel() const
{
    if (m_status == u"composing")
        return QStringLiteral("成片中 · 进审片台看进度");
    if (m_status == u"done")
        return QStringLiteral("进审片台 · 看成片/再调整");
    if (complete())
        return QStringLiteral("素材齐了 · 进审片台");
    return QStringLiteral("进审片台 · 还差 ") + QString::number(m_missingShots) + QStringLiteral(" 镜");
}

QWidget *ShootBoard::frame(const ContentProjectAnswer &answer)
{
    // The shots still to fill are the script's shots without a clip: a clip of a shot the script
    // no longer has counts as recovered, never as one of the shots (it made "还差 -1 镜", and
    // "素材齐了" over an empty slot).
    int shots = 0;
    int missing = 0;
    int position = 0;
    // The position advances over entries that are not maps too, matching the numbering in
    // shootBody. With shots 1, 2, 3 and clips for 1, 2 and 9, this gives three shots and one
    // missing.
    for (const ojson::Value &s : answer.script.value(QStringLiteral("shots")).toList()) {
        ++position;
        if (!s.isMap())
            continue;
        ++shots;
        if (!clipOf(ClipSlot::shotNoOf(ojson::toQt(s).toObject(), position)))
            ++missing;
    }
    m_shotCount = shots;
    m_missingShots = missing;

    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("shootFrame"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 20, 20, 20);
    l->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(shoot::control(QStringLiteral("shootBack"), shoot::plainLabel(QStringLiteral("‹ 返回"), 13, QStringLiteral("dim")),
                                  [] { goBack(); }));
    // One line, cut with an ellipsis: a long title never pushes the count and the controls away.
    auto *title = new ElidedText(m_mode == u"review" ? m_title + QStringLiteral(" · 审片台") : m_title, 17, 600, AT::text);
    title->setObjectName(QStringLiteral("shootTitle"));
    top->addWidget(title, 1);
    auto *count = shoot::plainLabel(countText(), 13, QStringLiteral("dim"));
    count->setFont(AT::monoStyle(AT::textDim, 13).font);
    count->setObjectName(QStringLiteral("shootCount"));
    QPointer<ShootBoard> self(this);
    if (m_desk && m_editor) {
        top->addWidget(m_desk->topControls());
        // The label is the connection's context object, so the connection ends when a redraw
        // deletes the label. Otherwise handlers would pile up on an editor that outlives many
        // draws.
        connect(m_editor.get(), &EditorController::changed, count, [self, count] {
            if (self)
                count->setText(self->countText());
        });
    }
    top->addWidget(count);
    top->addWidget(shoot::control(QStringLiteral("shootRefresh"), shoot::plainLabel(QStringLiteral("刷新"), 13, QStringLiteral("dim")),
                                  [self] {
                                      if (self)
                                          self->bumpReload();
                                  }));
    // A read-only account does not get the delete control at all.
    if (!Backend::readOnly())
        top->addWidget(shoot::control(QStringLiteral("shootAbandon"), shoot::plainLabel(QStringLiteral("放弃"), 13, QStringLiteral("error")),
                                      [self] {
                                          if (self)
                                              async::detach(self->abandon());
                                      }));
    l->addLayout(top);
    l->addSpacing(8);
    auto *hint = shoot::plainLabel(
        m_mode == u"review"
            ? QStringLiteral("时间线上过一遍:改台词/时长/换序/构图,配好气质再出片;不想调,直接点出片。")
            : QStringLiteral("每一镜按脚本拍,拍完上传到对应槽位;空槽 = 还没拍的镜。"),
        12, QStringLiteral("dim"));
    hint->setWordWrap(true);
    l->addWidget(hint);
    l->addSpacing(12);
    l->addWidget(m_desk ? m_desk->body(answer) : shootBody(answer), 1);
    return w;
}

QWidget *ShootBoard::shootBody(const ContentProjectAnswer &answer)
{
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    QPointer<ShootBoard> self(this);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *banner = new Panel;
    banner->setObjectName(QStringLiteral("handoffBanner"));
    auto *bl = new QHBoxLayout(banner);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->setSpacing(8);
    bl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe412)), 16, AT::textDim)); // photo_camera
    auto *bt = shoot::plainLabel(QStringLiteral("相机/单反素材桌面直接上传;手机拍摄回收(扫码进小程序)即将上线"), 12, QStringLiteral("dim"));
    bt->setWordWrap(true);
    bl->addWidget(bt, 1);
    auto *chip = shoot::plainLabel(QStringLiteral("小程序码"), 11, QStringLiteral("accent"));
    chip->setObjectName(QStringLiteral("miniCodeChipText"));
    chip->setStyleSheet(QStringLiteral("#miniCodeChipText { border: 1px solid %1; border-radius: 9px; padding: 1px 8px; }")
                            .arg(AT::accentBorder.name(QColor::HexArgb)));
    bl->addWidget(shoot::control(QStringLiteral("miniCodeChip"), chip,
                                 [self] {
                                     if (self)
                                         toast(self, QStringLiteral("小程序拍摄回收即将上线;当前请用桌面上传"));
                                 }));
    row->addWidget(banner, 1);
    if (m_missingShots > 0)
        row->addWidget(shoot::control(QStringLiteral("provisionButton"), primaryButton(QStringLiteral("AI 备料")), [self] {
            if (self)
                async::detach(self->openProvision());
        }));
    row->addWidget(shoot::control(QStringLiteral("batchButton"), ghostButton(QStringLiteral("批量回收 · AI 对位")), [self] {
        if (self)
            async::detach(self->openBatch());
    }));
    l->addLayout(row);
    l->addSpacing(16);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("slotScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(scroll);
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("slotArea"));
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    m_grid = grid;
    m_slotArea = area;
    // The previous draw's slots go away with its widgets, so the list starts again empty.
    m_slots.clear();
    const QList<QJsonObject> shots = scriptShotMaps(answer);
    m_shotMaps.clear();
    // openBatch needs the real shots only, so the markers are left out here, while the loop below
    // keeps them in its index to number the slots correctly.
    for (const QJsonObject &s : shots)
        if (!s.contains(QStringLiteral("__skip")))
            m_shotMaps << s;
    for (int i = 0; i < shots.size(); ++i) {
        if (shots[i].contains(QStringLiteral("__skip")))
            continue;
        const qint64 no = ClipSlot::shotNoOf(shots[i], i + 1);
        auto *slot = new ClipSlot(this, shots[i], i + 1, clipOf(no));
        m_slots.append(slot);
    }
    scroll->setWidget(area);
    m_viewport = scroll->viewport();
    // The filter watches the viewport and not the board, since the viewport's width is what
    // decides how many columns fit.
    scroll->viewport()->installEventFilter(this);
    scroll->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    l->addWidget(scroll, 1);
    // Runs after the viewport is known, because the column count is taken from its width.
    layoutSlots();
    l->addSpacing(16);

    const bool composing = m_status == u"composing";
    const bool done = m_status == u"done";
    // A film in progress or finished can be opened even with shots missing; otherwise every shot
    // needs its clip first.
    const bool enabled = composing || done || complete();
    const ViewSpec *review = findViewSpec(QStringLiteral("creationReview"));
    // The review desk opens only where it is built; until then the button is not shown.
    if (review && review->builder) {
        std::function<void()> open;
        if (enabled)
            open = [self] {
                if (self)
                    goView(QStringLiteral("creationReview"),
                           QJsonObject{{QStringLiteral("id"), self->m_id}, {QStringLiteral("title"), self->m_title}});
            };
        l->addWidget(shoot::control(QStringLiteral("reviewButton"), primaryButton(mainLabel(), enabled, true), open));
    }
    return body;
}

// Used for the first layout and again when the column count changes. Adding a widget the grid
// already holds moves it, so the slots keep their state.
void ShootBoard::layoutSlots()
{
    if (!m_grid || !m_slotArea)
        return;
    auto *viewport = qobject_cast<QWidget *>(m_viewport.data());
    const int areaWidth = viewport ? viewport->width() : this->width();
    const int cols = columnsFor(areaWidth);
    m_columns = cols;
    // Slots run row by row: with three columns, index 4 lands in row 1, column 1.
    for (int i = 0; i < m_slots.size(); ++i)
        if (m_slots[i])
            m_grid->addWidget(m_slots[i], i / cols, i % cols);
    // Unused columns are set back to zero, so going from three columns to two leaves no empty
    // strip on the right.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, c < cols ? 1 : 0);
    // The first row below the slots takes the spare height. Seven slots in three columns fill rows
    // 0 to 2, and (7 + 3 - 1) / 3 = 3.
    m_grid->setRowStretch(int(m_slots.size() + cols - 1) / qMax(1, cols), 1);
}

bool ShootBoard::eventFilter(QObject *watched, QEvent *e)
{
    // The viewport is compared as an object: it may be half gone while its window closes.
    if (e->type() == QEvent::Resize && m_viewport && watched == m_viewport.data()) {
        const int width = static_cast<QResizeEvent *>(e)->size().width();
        // Only a width that changes the column count causes work, and the new layout waits a turn
        // so the grid is not rearranged inside the resize event. The event itself goes on to the
        // base class as usual.
        if (columnsFor(width) != m_columns)
            QTimer::singleShot(0, this, [this] { layoutSlots(); });
    }
    return QWidget::eventFilter(watched, e);
}

void ShootBoard::refreshSlots()
{
    for (const QPointer<ClipSlot> &s : m_slots)
        if (s)
            s->refresh();
}

// The set lives on the board and not in a slot, so the mark outlasts a reload that makes the slots
// anew.
void ShootBoard::markUploading(qint64 no, bool on)
{
    if (on)
        m_uploading.insert(no);
    else
        m_uploading.remove(no);
    refreshSlots();
}

// Kept apart from m_uploading, so a shot can be in both states and leave each one separately.
void ShootBoard::markAiBusy(qint64 no, bool on)
{
    if (on)
        m_aiBusy.insert(no);
    else
        m_aiBusy.remove(no);
    refreshSlots();
}

void ShootBoard::setDragOver(std::optional<qint64> no)
{
    // Drag events repeat while the pointer rests on one slot; an unchanged number costs no
    // refresh.
    if (m_dragOver == no)
        return;
    m_dragOver = no;
    refreshSlots();
    // Once no slot is under the drag, the postponed reload runs. It waits a turn so that the slot
    // reporting the end of the drag is not deleted inside its own handler.
    if (!no && m_reloadAfterDrag) {
        m_reloadAfterDrag = false;
        QTimer::singleShot(0, this, [this] { bumpReload(); });
    }
}

// ---- abandon, compose ----

QCoro::Task<> ShootBoard::abandon()
{
    QPointer<ShootBoard> self(this);
    ConfirmOptions o;
    o.confirmLabel = QStringLiteral("放弃");
    o.message = QStringLiteral("删除项目和所有已回收的镜位素材绑定。此操作不可撤销。");
    auto asking = confirmDialog(this, QStringLiteral("放弃这个拍摄任务?"), o);
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    try {
        // Path and id are copied before the await because the board may be gone when the request
        // ends. The work's change is still announced then; only the toast and the way back need
        // the board.
        const QString path = pathOf();
        const QString id = m_id;
        auto deleting = Backend::del(path);
        co_await std::move(deleting);
        workchanges::tellWork(id);
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("放弃失败:") + shoot::failureText(std::current_exception()), {.error = true});
        co_return;
    }
    if (!self)
        co_return;
    toast(self, QStringLiteral("已放弃该拍摄任务"));
    goBack();
}

QCoro::Task<> ShootBoard::compose()
{
    QPointer<ShootBoard> self(this);
    // This handle keeps the editor alive through both requests, even if a redraw makes the board
    // let go of it.
    EditorRegistry::Handle ed = m_editor;
    if (!ed)
        co_return;
    // Voiceover mode cannot be composed without its recording, so a missing or empty address stops
    // here, before anything is saved or sent.
    if (ed->doc().voiceMode == u"voiceover" && ed->doc().voiceoverUrl.value_or(QString()).isEmpty()) {
        toast(this, QStringLiteral("录旁白模式还没有旁白音频 — 先上传一段"), {.error = true});
        co_return;
    }
    // Pending edits are written first, so the stored project is up to date before the film is
    // requested.
    auto flushing = ed->flushNow();
    co_await std::move(flushing);
    if (!self)
        co_return;
    try {
        const QString path = pathOf(QStringLiteral("/compose"));
        const QString id = m_id;
        // The config is taken after the flush, so edits made while it ran are included.
        const QByteArray body = ojson::write(ed->doc().toComposeConfig());
        auto posting = Backend::postJsonText(path, body);
        co_await std::move(posting);
        workchanges::tellWork(id);
    } catch (...) {
        if (self)
            toast(self, creationErr(std::current_exception(), QStringLiteral("成片失败")), {.error = true});
        co_return;
    }
    if (!self)
        co_return;
    bumpReload();
    toast(this, QStringLiteral("开始成片 · 剪辑师排片中(字幕/声音/画面)"));
    startPoll();
}

void ShootBoard::startPoll()
{
    // Deleting the old timer first keeps it to one poll per board; deleting a null pointer does
    // nothing.
    delete m_poll;
    m_poll = new QTimer(this);
    m_poll->setInterval(ShootSeams::instance().composePollMs);
    QTimer *timer = m_poll;
    connect(m_poll, &QTimer::timeout, this, [this, timer] {
        // A hidden board ends its poll at the next tick. In review mode, draw starts a new one
        // when it finds the project still composing.
        if (!isVisible()) {
            if (m_poll == timer) {
                m_poll->stop();
                m_poll->deleteLater();
                m_poll = nullptr;
            }
            return;
        }
        async::detach(pollTick());
    });
    m_poll->start();
}

QCoro::Task<> ShootBoard::pollTick()
{
    QPointer<ShootBoard> self(this);
    // Remembers which poll this tick belongs to. If compose starts a new one while the answer is
    // on its way, the old answer must not stop it.
    QPointer<QTimer> timer(m_poll);
    QString status;
    try {
        auto loading = load();
        const ContentProjectAnswer a = co_await std::move(loading);
        status = mapStr(a.project, QStringLiteral("status"));
    } catch (...) {
        co_return; // the next tick tries again
    }
    if (!self)
        co_return;
    // The status was fetched only for the decision below; the redraw comes from a load of its own
    // through the box.
    bumpReload();
    // "done" and "shooting" end the poll. With any other status the timer runs on.
    if ((status == u"done" || status == u"shooting") && timer && m_poll == timer) {
        m_poll->stop();
        m_poll->deleteLater();
        m_poll = nullptr;
    }
}

QCoro::Task<> ShootBoard::openBatch()
{
    QPointer<ShootBoard> self(this);
    // Collects the numbers of shots that already have a clip. A shot without its own "no" is
    // passed over, since there is no number to report it by.
    QSet<qint64> filled;
    for (const QJsonObject &s : m_shotMaps) {
        const QJsonValue no = s.value(QStringLiteral("no"));
        if (json::isAbsent(no))
            continue;
        const qint64 n = mapInt(s, QStringLiteral("no"));
        if (clipOf(n))
            filled.insert(n);
    }
    auto showing = showBatchRecycle(this, filled, m_id, m_shotMaps);
    const bool bound = co_await std::move(showing);
    // Only a result that bound something leads to a reload; cancelling leaves the board as it is.
    if (bound && self)
        self->bumpReload();
}

QCoro::Task<> ShootBoard::openProvision()
{
    // Provisioning binds clips: a read-only account is refused before anything opens.
    if (Backend::readOnly()) {
        toast(this, QStringLiteral("只读账号,无编辑权限"), {.error = true});
        co_return;
    }
    QPointer<ShootBoard> self(this);
    auto showing = showProvision(this, m_id);
    const bool done = co_await std::move(showing);
    if (done && self)
        self->bumpReload();
}

// ---- the views ----

QWidget *creationShootView(QWidget *context, const QJsonObject &params)
{
    const QString id = json::textOrEmpty(params.value(QStringLiteral("id")));
    if (id.isEmpty()) // opened by name alone: the work is asked for
        return new WorkPick(QStringLiteral("creationShoot"), context);
    const QString title = mapStr(params, QStringLiteral("title"), QStringLiteral("拍摄任务"));
    // The mode "shoot" leaves m_desk null, which makes frame build the slot grid.
    return new ShootBoard(id, title, QStringLiteral("shoot"), context);
}

QWidget *creationReviewView(QWidget *context, const QJsonObject &params)
{
    const QString id = json::textOrEmpty(params.value(QStringLiteral("id")));
    if (id.isEmpty()) // opened by name alone: the work is asked for
        return new WorkPick(QStringLiteral("creationReview"), context);
    const QString title = mapStr(params, QStringLiteral("title"), QStringLiteral("项目"));
    // The mode "review" makes the constructor create the desk, and it also lets draw resume
    // polling.
    return new ShootBoard(id, title, QStringLiteral("review"), context);
}
