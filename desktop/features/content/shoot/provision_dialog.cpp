/*
 * Drives a modal dialog as a small state machine held in m_phase: 0 picks pets, 1 waits for the
 * plan, 2 shows it, 3 generates shots, 4 reports. The primary button starts plan() from phase 0
 * and execute() from phase 2, and closes the dialog with true once nothing is left to do. Each
 * step changes the members first and then calls rebuild(), which draws a new shell from them, so
 * the widgets hold no state of their own. The coroutines outlive their awaits, not necessarily the
 * dialog, so they check a QPointer before touching members again.
 */
#include "desktop/features/content/shoot/provision_dialog.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/cats/multi_cat_picker.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/creation_err.h"

#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <limits>
#include <qcoro/qcorotimer.h>

namespace {

// Icons of the font the glyph table has no role for.
constexpr char32_t kWaitingGlyph = 0xe8b5; // schedule: a row not started yet

// A cat named 咪咪 with variety 英短 reads "咪咪(英短)"; without a variety the brackets are left out too.
QString catLabel(const QJsonObject &cat)
{
    const QString variety = mapStr(cat, QStringLiteral("variety"));
    return mapStr(cat, QStringLiteral("name")) + (variety.isEmpty() ? QString() : u'(' + variety + u')');
}

// The test on "plan" is the same one stillFor() makes, so the text shown matches the way the still
// is obtained: "scene" means a prompt, and every other value is treated as a pet photo with a
// motion.
QString todoText(const QJsonObject &row)
{
    if (mapStr(row, QStringLiteral("plan")) == u"scene")
        return QStringLiteral("空镜生成:") + json::textOrEmpty(row.value(QStringLiteral("scene_prompt")));
    return QStringLiteral("照片补镜[") + json::textOrEmpty(row.value(QStringLiteral("cat_name"))) + QStringLiteral("] 动作:") +
           json::textOrEmpty(row.value(QStringLiteral("motion")));
}

// Maps the dialog's own "_st" key to a mark. Any state but ok, fail and run, "pending" included,
// falls to the empty circle, just as body() falls to the waiting icon.
QString markOf(const QString &st)
{
    if (st == u"ok")
        return QStringLiteral("✓");
    if (st == u"fail")
        return QStringLiteral("⚠");
    if (st == u"run")
        return QStringLiteral("…");
    return QStringLiteral("○");
}

} // namespace

// The layout must exist before rebuild(), which adds the first shell to it.
ProvisionDialog::ProvisionDialog(DialogRoute *route, QString projectId) : m_route(route), m_projectId(std::move(projectId))
{
    setObjectName(QStringLiteral("provisionDialog"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Phases 1 and 3 get an empty label here; rebuild() puts "…" in its place while the dialog is
// busy. In phase 2 the label follows the same emptiness test as primary(): with 3 to-do shots it
// reads "生成 3 镜", with none it reads "完成" because the click will close the dialog.
QString ProvisionDialog::primaryLabel() const
{
    switch (m_phase) {
    case 0:
        return QStringLiteral("开始备料(先翻真素材)");
    case 2:
        return m_todo.isEmpty() ? QStringLiteral("完成")
                                : QStringLiteral("生成 ") + QString::number(m_todo.size()) + QStringLiteral(" 镜");
    case 4:
        return QStringLiteral("完成");
    default:
        return {};
    }
}

// A click in phase 1 or 3 matches no branch, which keeps a second request from starting while one
// is running. Phase 2 with an empty to-do list has nothing to generate, so it ends the dialog like
// phase 4 does.
void ProvisionDialog::primary()
{
    if (m_phase == 0)
        async::detach(plan());
    else if (m_phase == 2 && !m_todo.isEmpty())
        async::detach(execute());
    else if (m_phase == 2 || m_phase == 4)
        m_route->pop(true);
}

// Phases 0 and 1 return an empty list because no plan has been received yet. The order is fixed:
// bound count, to-do rows, rows to film, then the summary, which has to stay last because body()
// picks it up with last().
QStringList ProvisionDialog::bodyLines() const
{
    QStringList out;
    if (m_phase < 2)
        return out;
    if (m_bound > 0)
        out << QStringLiteral("已用真素材填好 ") + QString::number(m_bound) + QStringLiteral(" 镜");
    for (const QJsonObject &row : m_todo) {
        const QString st = mapStr(row, QStringLiteral("_st"));
        // A failed row shows its reason in place of the task, and "失败" when no "_err" was stored.
        const QString desc = st == u"fail" ? mapStr(row, QStringLiteral("_err"), QStringLiteral("失败")) : todoText(row);
        out << markOf(st) + QStringLiteral(" 镜 ") + json::textOrEmpty(row.value(QStringLiteral("shot_no"))) + u' ' + desc;
    }
    for (const QJsonObject &row : m_shoot)
        out << QStringLiteral("镜 ") + json::textOrEmpty(row.value(QStringLiteral("shot_no"))) + QStringLiteral(" · 需实拍 ") +
                   json::textOrEmpty(row.value(QStringLiteral("reason")));
    if (m_phase == 4) {
        // Failed rows count in the total but not in the successes: five rows with one failure give
        // "完成:4/5".
        int ok = 0;
        for (const QJsonObject &row : m_todo)
            ok += mapStr(row, QStringLiteral("_st")) == u"ok" ? 1 : 0;
        out << QStringLiteral("完成:") + QString::number(ok) + u'/' + QString::number(m_todo.size()) +
                   QStringLiteral(" 镜生成成功;AI 镜带「AI 生成」角标,点槽位可预览,不满意点 X 重来。");
    }
    return out;
}

// Returns a new widget for the current phase, which the caller hands to the shell. Phase 1 matches
// neither branch and gives an empty body, so only the shell's busy look shows during planning.
QWidget *ProvisionDialog::body()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    if (m_phase == 0) {
        l->addWidget(shoot::plainLabel(QStringLiteral("出镜宠物"), 12, QStringLiteral("text"), 600));
        l->addWidget(shoot::plainLabel(QStringLiteral("备料只翻这些宠物的素材与照片;不选=全库"), 11, QStringLiteral("dim")));
        auto *chips = new QWidget;
        auto *fl = new FlowLayout(chips, 8, 8);
        fl->setContentsMargins(0, 0, 0, 0);
        if (m_cats.isEmpty())
            fl->addWidget(shoot::plainLabel(QStringLiteral("未选 · 用全库素材"), 12, QStringLiteral("dim")));
        for (const QJsonObject &c : m_cats) {
            // A pill per picked pet.
            auto *pill = shoot::plainLabel(catLabel(c), 12, QStringLiteral("accent"));
            pill->setObjectName(QStringLiteral("provisionCat"));
            // The fill is the accent colour at 10% opacity, written as #AARRGGBB so that the alpha
            // survives in the style sheet. The object name in the selector keeps the border to the
            // pill itself.
            QColor tint = AT::accent;
            tint.setAlphaF(0.1);
            pill->setStyleSheet(QStringLiteral("#provisionCat { border: 1px solid %1; border-radius: 11px; padding: 2px 10px; background: %2; }")
                                    .arg(AT::accentBorder.name(QColor::HexArgb), tint.name(QColor::HexArgb)));
            fl->addWidget(pill);
        }
        // The click may start a coroutine that replaces this very button, so the handler holds a
        // guarded pointer to the dialog and nothing of the button.
        QPointer<ProvisionDialog> self(this);
        QWidget *add = addButton(m_cats.isEmpty() ? QStringLiteral("选宠物") : QStringLiteral("修改(") + QString::number(m_cats.size()) + u')',
                                 [self] {
                                     if (self)
                                         async::detach(self->pickCats());
                                 });
        add->setObjectName(QStringLiteral("provisionPickCats"));
        fl->addWidget(add);
        l->addWidget(chips);
        auto *order = shoot::plainLabel(
            QStringLiteral("备料顺序:① 先用已拍过的真素材匹配镜位") +
                QStringLiteral("② 没素材的宠物镜用它的真实照片生成动态镜 ③ 无宠物空镜走场景生成 ④ 品相/特写展示镜强制留实拍(证据类镜头,AI 不碰)。"),
            12, QStringLiteral("dim"));
        order->setWordWrap(true);
        l->addWidget(order);
    } else if (m_phase >= 2) {
        // One line each: a mark, the shot in bold monospace, its description cut at the width.
        const auto line = [l](QWidget *mark, const QString &lead, const QString &rest, const QColor &restColor) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("provisionLine"));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->setSpacing(6);
            // A fixed width for every mark, spinner or icon, keeps the shot numbers in one column
            // and stops a row from shifting when its state changes.
            mark->setFixedWidth(16);
            rl->addWidget(mark);
            if (!lead.isEmpty()) {
                auto *shot = shoot::plainLabel(lead, 12, QStringLiteral("text"), 700);
                // setFont() replaces the whole font, the weight of 700 given above included, so
                // bold has to be put back on the monospace font afterwards.
                shot->setFont(AT::monoStyle(AT::text, 12).font);
                QFont f = shot->font();
                f.setWeight(QFont::Bold);
                shot->setFont(f);
                rl->addWidget(shot);
            }
            rl->addWidget(new ElidedText(rest, 12, 400, restColor), 1);
            l->addWidget(row);
        };
        if (m_bound > 0)
            line(Glyphs::label(Glyph::checkCircle, 14, AT::accent), {},
                 QStringLiteral("已用真素材填好 ") + QString::number(m_bound) + QStringLiteral(" 镜"), AT::text);
        for (const QJsonObject &row : m_todo) {
            const QString st = mapStr(row, QStringLiteral("_st"));
            // Each branch creates exactly one mark, which line() then places in the row. The
            // states are those execute() writes; a row it has not reached is still "pending" and
            // gets the waiting icon.
            QWidget *mark = nullptr;
            if (st == u"ok")
                mark = Glyphs::label(Glyph::checkCircle, 14, AT::accent);
            else if (st == u"fail")
                mark = Glyphs::label(Glyph::warning, 14, AT::rose);
            else if (st == u"run")
                mark = new Spinner(12, 1.6, AT::accent);
            else
                mark = Glyphs::label(Glyphs::text(kWaitingGlyph), 14, AT::textFaint);
            const bool failed = st == u"fail";
            line(mark, QStringLiteral("镜 ") + json::textOrEmpty(row.value(QStringLiteral("shot_no"))),
                 failed ? mapStr(row, QStringLiteral("_err"), QStringLiteral("失败")) : todoText(row), failed ? AT::rose : AT::textBody);
        }
        for (const QJsonObject &row : m_shoot) {
            auto *film = Glyphs::label(Glyphs::text(shoot::kFilmGlyph), 14, AT::textDim);
            line(film, QStringLiteral("镜 ") + json::textOrEmpty(row.value(QStringLiteral("shot_no"))) + QStringLiteral(" · 需实拍"),
                 json::textOrEmpty(row.value(QStringLiteral("reason"))), AT::textFaint);
        }
        if (m_phase == 4) {
            // In phase 4 bodyLines() always appends the summary last, so last() neither meets an
            // empty list nor picks up a shot row.
            const QString summary = bodyLines().last();
            auto *done = shoot::plainLabel(summary, 12, QStringLiteral("text"));
            done->setObjectName(QStringLiteral("provisionSummary"));
            done->setWordWrap(true);
            l->addWidget(done);
        }
    }
    return w;
}

// Must be called after every change to the phase, the lists or the error, since nothing else
// refreshes the view. The old shell goes completely, and with it the widgets inside it.
void ProvisionDialog::rebuild()
{
    if (m_shell) {
        // This often runs inside a click on a button of the old shell: plan() and execute() run up
        // to their first await within that click. Deleting the shell at once would destroy the
        // sender during its own signal, so it is hidden, taken out of the dialog and its layout,
        // and deleted from the event loop.
        m_shell->hide();
        m_shell->setParent(nullptr);
        m_shell->deleteLater();
    }
    DialogShellSettings s;
    s.title = QStringLiteral("AI 备料");
    s.icon = Glyphs::text(Glyph::sparkle);
    s.width = 640;
    s.error = m_error;
    // The two phases with a request under way. The same flag replaces the button's label, so
    // primaryLabel() is not asked in them.
    s.busy = m_phase == 1 || m_phase == 3;
    s.children = {body()};
    s.primaryLabel = s.busy ? QStringLiteral("…") : primaryLabel();
    s.onPrimary = [this] { primary(); };
    m_shell = new DialogShell(s, this);
    m_shell->setObjectName(QStringLiteral("provisionShell"));
    // Has to be applied again for each shell, because the one that had it before is gone.
    escDismissible(m_shell);
    m_layout->addWidget(m_shell);
    m_shell->show();
    // The new body can be taller or shorter than the last, for instance when the plan's rows
    // appear, so the route is fitted again after the shell is in place.
    if (m_route)
        m_route->fit();
}

// Lets the user replace the pet filter. A picker set in ShootSeams takes the place of the normal
// one; both start from the present choice and give an optional list.
QCoro::Task<> ProvisionDialog::pickCats()
{
    QPointer<ProvisionDialog> self(this);
    const QString title = QStringLiteral("选出镜宠物(备料只翻它们的素材)");
    std::optional<QList<QJsonObject>> picked;
    if (const auto &seam = ShootSeams::instance().pickCats) {
        auto picking = seam(this, title, m_cats);
        picked = co_await std::move(picking);
    } else {
        MultiCatPickerOptions o;
        o.preselected = m_cats;
        auto picking = pickCatsMulti(this, title, o);
        picked = co_await std::move(picking);
    }
    // No value means the picker was left without an answer, and the earlier choice stands. An
    // empty list is an answer: it clears the filter, and planning then covers the whole library.
    if (!self || !picked)
        co_return;
    m_cats = *picked;
    rebuild();
}

// Asks the service for a plan and turns the reply into the rows of phase 2. Any failure goes back
// to phase 0 with a message, the chosen pets kept, so the user can start again from the same
// button.
QCoro::Task<> ProvisionDialog::plan()
{
    QPointer<ProvisionDialog> self(this);
    // Set before the first await, so a second click already finds the dialog busy. The old error
    // is cleared with it, or it would stay on screen during the new attempt.
    m_phase = 1;
    m_error.clear();
    rebuild();
    QJsonArray catIds;
    // A pet without an id that reads as a whole number (none, null, or a word) names none:
    // it is left out rather than sent as pet 0.
    constexpr qint64 kNoId = std::numeric_limits<qint64>::min();
    for (const QJsonObject &c : m_cats)
        if (const qint64 id = mapInt(c, QStringLiteral("id"), kNoId); id != kNoId)
            catIds.append(id);
    // An id that parses as a whole number is sent as a JSON number and anything else as text: "42"
    // goes out as 42, "a42" as "a42".
    bool isNumber = false;
    const qint64 number = m_projectId.toLongLong(&isNumber, 10);
    const QJsonObject body{{QStringLiteral("project_id"), isNumber ? QJsonValue(number) : QJsonValue(m_projectId)},
                           {QStringLiteral("cat_ids"), catIds}};
    // The handlers only fill in this text. The phase and the view are changed below, once the
    // dialog is known to exist still.
    QString error;
    QJsonObject reply;
    try {
        // The plan binds footage to the project: a read-only account sends nothing.
        if (Backend::readOnly())
            throw ReadOnlyException();
        const ContentHostService service(Backend::client());
        auto asking = service.postMap(QStringLiteral("/api/agent/content/provision"), body);
        reply = co_await std::move(asking);
    } catch (const TransportError &e) {
        // When the service answered with a JSON object, its own "error" text is shown. Without a
        // response, or with another kind of body, a general request to try again takes its place.
        if (e.response() && e.response()->body.isObject())
            error = mapStr(e.response()->body.toObject(), QStringLiteral("error"), QStringLiteral("备料失败"));
        else
            error = QStringLiteral("备料失败,请重试");
    } catch (...) {
        error = QStringLiteral("备料失败:") + shoot::failureText(std::current_exception());
    }
    // The dialog may have been destroyed during the request. This check stands before the first
    // use of a member on both the failure and the success path.
    if (!self)
        co_return;
    if (!error.isEmpty()) {
        m_phase = 0;
        m_error = error;
        rebuild();
        co_return;
    }
    m_bound = int(mapInt(reply, QStringLiteral("bound")));
    // Both lists are emptied before they are filled, so the rows of an earlier plan cannot mix
    // with the new ones.
    m_todo.clear();
    m_shoot.clear();
    for (const QJsonValue &v : reply.value(QStringLiteral("todo")).toArray())
        if (v.isObject()) {
            QJsonObject row = v.toObject();
            // "_st", and later "_err", are the dialog's own keys kept inside the service's row.
            // They are never sent back, because execute() builds its request bodies field by
            // field.
            row.insert(QStringLiteral("_st"), QStringLiteral("pending"));
            m_todo << row;
        }
    for (const QJsonValue &v : reply.value(QStringLiteral("shoot")).toArray())
        if (v.isObject())
            m_shoot << v.toObject();
    m_phase = 2;
    rebuild();
}

// Gives the address of the picture to animate and throws when a scene cannot be made. The row
// comes by reference, so the caller has to keep it alive until the task ends; execute() does so
// with a local copy. No member is used after an await, so the dialog may close meanwhile.
QCoro::Task<QString> ProvisionDialog::stillFor(const QJsonObject &row)
{
    if (mapStr(row, QStringLiteral("plan")) != u"scene")
        co_return json::textOrEmpty(row.value(QStringLiteral("photo_url")));
    const ContentHostService service(Backend::client());
    auto asking = service.postMap(QStringLiteral("/api/agent/content/scene-image"),
                                  QJsonObject{{QStringLiteral("prompt"), json::textOrEmpty(row.value(QStringLiteral("scene_prompt")))}},
                                  ContentHostService::kLongTimeoutMs);
    const QJsonObject reply = co_await std::move(asking);
    // The scene reply may carry the picture as an address or as base64 data. An address wins and
    // needs no upload.
    const QString url = json::textOrEmpty(reply.value(QStringLiteral("url")));
    if (!url.isEmpty())
        co_return url;
    const QString b64 = json::textOrEmpty(reply.value(QStringLiteral("b64")));
    if (b64.isEmpty())
        throw PlainException(QStringLiteral("场景图生成失败"));
    // The picture lives in a temporary file only for the upload.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/prov_XXXXXX.png"));
    const QByteArray bytes = QByteArray::fromBase64(b64.toLatin1());
    // The upload is given the file's name, not this object, so the bytes must be flushed to disk
    // first. A short write counts as a failure too, or a cut picture would be uploaded.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw PlainException(file.errorString());
    auto uploading = shoot::upload(QStringLiteral("scene_") + json::textOrEmpty(row.value(QStringLiteral("shot_no"))) +
                                       QStringLiteral(".png"),
                                   file.fileName());
    // The upload is awaited while the temporary file is still in scope, because QTemporaryFile
    // removes the file when it is destroyed.
    const QString address = co_await std::move(uploading);
    co_return address;
}

// Works through the to-do rows strictly one after another: still, video job, polling, binding. A
// shot that fails is marked and the loop goes on, so one error does not cost the shots after it.
QCoro::Task<> ProvisionDialog::execute()
{
    QPointer<ProvisionDialog> self(this);
    m_phase = 3;
    rebuild();
    const ContentHostService service(Backend::client());
    // A closed dialog stops the run at its next step.
    const auto closed = [&self] { return !self || self->m_route->isClosing(); };
    for (int i = 0; i < m_todo.size(); ++i) {
        if (closed())
            co_return;
        m_todo[i].insert(QStringLiteral("_st"), QStringLiteral("run"));
        rebuild();
        // A copy, since the row is read across many awaits, during which the dialog and its list
        // may disappear. Results are written back through m_todo[i], and only after closed() has
        // been asked.
        const QJsonObject row = m_todo[i];
        try {
            auto stilling = stillFor(row);
            const QString image = co_await std::move(stilling);
            if (closed())
                co_return;
            const QJsonValue motion = row.value(QStringLiteral("motion"));
            const QJsonObject job{{QStringLiteral("photo_url"), image},
                                  {QStringLiteral("prompt"), json::isAbsent(motion) ? QStringLiteral("轻微自然动作")
                                                                                    : json::textOrEmpty(motion)}};
            auto starting = service.filePostFB(QStringLiteral("/api/i2v/generate"), job);
            const ApiResponse started = co_await std::move(starting);
            // A body that is not an object counts as having no task id. Without an id there is
            // nothing to poll, so the shot fails at once.
            const QString taskId = started.body.isObject() ? mapStr(started.body.toObject(), QStringLiteral("task_id")) : QString();
            if (taskId.isEmpty())
                throw PlainException(QStringLiteral("未拿到任务号"));
            std::optional<QString> video;
            // Bounds the wait: the rests add up to i2vPolls times i2vPollMs, plus the time of the
            // requests. With 10 polls of 3000 ms, for example, a shot would time out after about
            // 30 seconds.
            const int polls = ShootSeams::instance().i2vPolls;
            for (int k = 0; k < polls && !video; ++k) {
                // The rest comes before the question, so the first status request is made one
                // interval after the start, and the dialog may have closed in between.
                auto resting = QCoro::sleepFor(std::chrono::milliseconds(ShootSeams::instance().i2vPollMs));
                co_await std::move(resting);
                if (closed())
                    co_return;
                auto asking = service.getMap(QStringLiteral("/api/i2v/status/") + net::pathSegment(taskId));
                const QJsonObject st = co_await std::move(asking);
                const QString status = mapStr(st, QStringLiteral("status"));
                // Only "done" and "failed" end the polling; any other status, known or not, means
                // another round until the polls run out. A "done" without an http address is
                // treated as a failure, since there is no video to bind.
                if (status == u"done") {
                    const QString url = mapStr(st, QStringLiteral("url"));
                    if (!url.startsWith(QLatin1String("http")))
                        throw PlainException(QStringLiteral("生成失败"));
                    video = url;
                } else if (status == u"failed") {
                    throw PlainException(mapStr(st, QStringLiteral("error"), QStringLiteral("生成失败")));
                }
            }
            if (!video)
                throw PlainException(QStringLiteral("生成超时"));
            // Needed because m_projectId is read next. Only existence is asked here, so a video
            // that finished while the dialog was closing is still bound to its shot.
            if (!self)
                co_return;
            const QJsonObject clip{{QStringLiteral("shot_no"), row.value(QStringLiteral("shot_no"))},
                                   {QStringLiteral("raw_url"), *video},
                                   {QStringLiteral("snapshot_url"), image},
                                   {QStringLiteral("source"), QStringLiteral("i2v")}};
            const QString path = QStringLiteral("/api/admin/content/projects/") + net::pathSegment(m_projectId) +
                                 QStringLiteral("/clips");
            // Copied before the await because it is needed after it. The announcement below comes
            // before the closed() check, so the rest of the app hears of the new clip even when
            // the dialog is already gone.
            const QString project = m_projectId;
            const std::optional<QJsonValue> payload = QJsonValue(clip);
            auto binding = Backend::post(path, payload);
            co_await std::move(binding);
            workchanges::tellWork(project);
            if (closed())
                co_return;
            m_todo[i].insert(QStringLiteral("_st"), QStringLiteral("ok"));
        } catch (...) {
            // The exception may arrive long after the dialog closed, and the handler writes into
            // m_todo, so the check comes first here as well.
            if (closed())
                co_return;
            QString text = creationErr(std::current_exception(), QStringLiteral("生成失败"));
            // Cuts the first "Exception: " marker, 11 characters, out of the message: "Exception:
            // 生成失败" becomes "生成失败". Text without the marker stays as it is.
            if (const qsizetype at = text.indexOf(QStringLiteral("Exception: ")); at >= 0)
                text.remove(at, 11);
            m_todo[i].insert(QStringLiteral("_st"), QStringLiteral("fail"));
            m_todo[i].insert(QStringLiteral("_err"), text);
        }
        rebuild();
    }
    if (closed())
        co_return;
    // Reached also when some or all shots failed; the summary tells how many succeeded.
    m_phase = 4;
    rebuild();
}

QCoro::Task<bool> showProvision(QWidget *context, QString projectId)
{
    DialogOptions o;
    // A click beside the dialog does not close it, which would otherwise end a running generation
    // by accident.
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(context, [projectId](DialogRoute *route) -> QWidget * {
        return new ProvisionDialog(route, projectId);
    }, o);
    const QVariant result = co_await std::move(showing);
    // Closing without a result leaves an invalid QVariant, which counts as false; primary() is
    // what pops true.
    co_return result.isValid() && result.toBool();
}
