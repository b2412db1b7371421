// The AI fill of one shot: a photo animated by the web host's image-to-video
// job after the merchant confirms a motion description, attached as the shot's
// clip with the source "i2v".
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/features/content/shoot/scene_dialog.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace {

// Serves as a marker as well as a text: suggestMotion replaces the field's content only while it
// equals this, and askMotionPrompt treats it as nothing typed.
const QString kPlaceholder = QStringLiteral("正在按脚本提炼动作…");
const QString kDefaultMotion = QStringLiteral("轻微自然动作:呼吸起伏,偶尔眨眼或耳朵微动,主体不位移");
const QString kFallbackMotion = QStringLiteral("轻微自然动作:呼吸起伏,偶尔眨眼,主体不位移");

QString fillShotLabel(qint64 no)
{
    return QStringLiteral("镜 ") + QString::number(no);
}

QCoro::Task<> sleepMs(int ms)
{
    auto resting = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await std::move(resting);
}

// Fills the motion field once the host has answered. The field is held weakly because the dialog
// can close during the request.
QCoro::Task<> suggestMotion(QPointer<QPlainTextEdit> field, QString visual, QString say)
{
    QString motion;
    try {
        const ContentHostService service(Backend::client());
        auto asking = service.postMap(QStringLiteral("/api/agent/content/shot-motion"),
                                      QJsonObject{{QStringLiteral("visual"), visual}, {QStringLiteral("say"), say}});
        const QJsonObject answer = co_await std::move(asking);
        motion = text::trim(mapStr(answer, QStringLiteral("motion")));
    } catch (...) {
    }
    // A failed request and an empty answer both end here, so the placeholder gives way to a usable
    // text in either case.
    if (motion.isEmpty())
        motion = kDefaultMotion;
    // Text the user has typed meanwhile is kept.
    if (field && field->toPlainText() == kPlaceholder)
        field->setPlainText(motion);
}

} // namespace

// Shows the motion dialog and gives the text to generate from, or nullopt when it is closed
// without the primary button. A returned text is never empty.
QCoro::Task<std::optional<QString>> ShootBoard::askMotionPrompt(qint64 no)
{
    QString visual, say;
    if (m_editor)
        if (const EdlShot *s = m_editor->doc().shotOf(no)) {
            visual = text::trim(ojson::textForm(s->extra.value(QStringLiteral("visual"))));
            // Drops whatever text form a null value has, so that a shot without a script takes the
            // path without a suggestion.
            if (s->extra.value(QStringLiteral("visual")).isNull())
                visual.clear();
            say = text::trim(s->say);
        }
    // Shared between the dialog's builder, which sets it, and this coroutine, which reads it; the
    // inner QPointer turns null when the widget is deleted.
    auto field = std::make_shared<QPointer<QPlainTextEdit>>();
    auto showing = showDesktopDialog(this, [no, visual, say, field](DialogRoute *route) -> QWidget * {
        auto *body = new QWidget;
        auto *bl = new QVBoxLayout(body);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(10);
        auto *explain = shoot::plainLabel(
            QStringLiteral("用一张真实照片按动作描述生成 5 秒镜头(固定机位)。外观由照片锁死——下面只写「动什么」,别描述长相/毛色,写了反而会让主体变样。"),
            12, QStringLiteral("dim"));
        explain->setWordWrap(true);
        bl->addWidget(explain);
        if (!visual.isEmpty()) {
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("motionScript"));
            box->setAttribute(Qt::WA_StyledBackground);
            box->setStyleSheet(QStringLiteral("#motionScript { border: 1px solid %1; border-radius: 8px; }")
                                   .arg(AT::hairline.name(QColor::HexArgb)));
            auto *xl = new QVBoxLayout(box);
            xl->setContentsMargins(10, 8, 10, 8);
            xl->addWidget(shoot::plainLabel(QStringLiteral("镜位脚本(参考:从中提炼「动作」填到下面)"), 11, QStringLiteral("faint")));
            auto *v = shoot::plainLabel(visual, 12, QStringLiteral("text"));
            v->setWordWrap(true);
            xl->addWidget(v);
            if (!say.isEmpty())
                xl->addWidget(shoot::plainLabel(say, 12, QStringLiteral("dim")));
            bl->addWidget(box);
        }
        bl->addWidget(shoot::plainLabel(visual.isEmpty() ? QStringLiteral("动作描述(只写动作)")
                                                         : QStringLiteral("动作描述(已按脚本自动提炼,可改)"),
                                        11, QStringLiteral("dim")));
        auto *edit = new QPlainTextEdit;
        edit->setObjectName(QStringLiteral("motionField"));
        edit->setPlaceholderText(QStringLiteral("如:打个哈欠 / 尾巴轻摆 / 慢慢眨眼"));
        // The placeholder is shown only when a script exists, since only then is a suggestion
        // requested to replace it. Without one the default motion is there from the start.
        edit->setPlainText(visual.isEmpty() ? kDefaultMotion : kPlaceholder);
        edit->setFixedHeight(58);
        *field = edit;
        bl->addWidget(edit);
        auto *caution = shoot::plainLabel(
            QStringLiteral("⚠️ 只用于氛围/过渡镜;正脸、骨量、毛质等品相展示镜请勿用 AI 生成。产物会标注「AI 生成」。"), 11,
            QStringLiteral("dim"));
        caution->setWordWrap(true);
        bl->addWidget(caution);
        DialogShellSettings s;
        s.title = QStringLiteral("AI 补镜 · 镜 ") + QString::number(no);
        s.children = {body};
        s.primaryLabel = QStringLiteral("选照片生成");
        s.onPrimary = [route] { route->pop(true); };
        s.width = 520;
        auto *shell = new DialogShell(s);
        shell->setObjectName(QStringLiteral("motionDialog"));
        escDismissible(shell);
        return shell;
    });
    // Started before the wait below, so the suggestion arrives while the dialog is open. The
    // pointer is copied here, so the builder must have set it by now, or the suggestion would have
    // no field to fill.
    if (!visual.isEmpty())
        async::detach(suggestMotion(*field, visual, say));
    const QVariant result = co_await std::move(showing);
    if (!result.isValid() || !result.toBool())
        co_return std::nullopt;
    const QString typed = *field ? text::trim((*field)->toPlainText()) : QString();
    // A field that is empty, gone or still waiting for its suggestion gives the fallback, so the
    // placeholder is never sent as a prompt.
    if (typed.isEmpty() || typed == kPlaceholder)
        co_return kFallbackMotion;
    co_return typed;
}

// Asks for the motion, then for a photo unless the caller brought one, and hands both to
// runAiFill. Leaving either dialog ends the run with nothing marked or sent.
QCoro::Task<> ShootBoard::aiFill(qint64 no, std::optional<QString> photo)
{
    if (m_aiBusy.contains(no) || m_uploading.contains(no))
        co_return;
    // The board can be deleted during any co_await, so `self` is checked after each one before a
    // member is used.
    QPointer<ShootBoard> self(this);
    auto asking = askMotionPrompt(no);
    const std::optional<QString> motion = co_await std::move(asking);
    if (!motion || !self)
        co_return;
    QString address = photo.value_or(QString());
    if (!photo) {
        auto picking = shoot::pickMedia(this, MediaKind::image, fillShotLabel(no) + QStringLiteral(" · 选一张照片"));
        const std::optional<MediaPick> pick = co_await std::move(picking);
        if (!pick || !self)
            co_return;
        address = pick->url;
    }
    // Asked again because the shot isn't marked while the dialogs are open: another fill or an
    // upload may have started for it meanwhile.
    if (m_aiBusy.contains(no) || m_uploading.contains(no))
        co_return;
    auto running = runAiFill(no, address, *motion);
    co_await std::move(running);
}

// Starts the job, polls it until it is done and attaches the result as the shot's clip. The busy
// mark covers the whole run; the early returns leave it only where the board, and the mark with
// it, is gone.
QCoro::Task<> ShootBoard::runAiFill(qint64 no, QString photo, QString motion)
{
    QPointer<ShootBoard> self(this);
    markAiBusy(no, true);
    try {
        const ContentHostService service(Backend::client());
        auto starting = service.filePostFB(QStringLiteral("/api/i2v/generate"),
                                           QJsonObject{{QStringLiteral("photo_url"), photo}, {QStringLiteral("prompt"), motion}});
        const ApiResponse started = co_await std::move(starting);
        const QString taskId = started.body.isObject() ? mapStr(started.body.toObject(), QStringLiteral("task_id")) : QString();
        // Without a task id there is nothing to poll; the throw leads to the general handler
        // below, which shows the reason and lets the mark be cleared.
        if (taskId.isEmpty())
            throw PlainException(QStringLiteral("未拿到任务号"));
        const QString statusPath = QStringLiteral("/api/i2v/status/") + net::pathSegment(taskId);
        std::optional<QString> clipUrl;
        const int polls = ShootSeams::instance().i2vPolls;
        // Each round sleeps first, then asks. The wait is bounded by polls times pause plus the
        // requests: 60 polls at 5000 ms would give up after about 300 s. Any status other than
        // "done" or "failed" means another round.
        for (int i = 0; i < polls && !clipUrl; ++i) {
            co_await sleepMs(ShootSeams::instance().i2vPollMs);
            // When the board goes away during the pause, polling stops and no clip is attached.
            if (!self)
                co_return;
            auto asking = service.getMap(statusPath);
            const QJsonObject st = co_await std::move(asking);
            const QString status = mapStr(st, QStringLiteral("status"));
            if (status == u"done") {
                const QString url = mapStr(st, QStringLiteral("url"));
                // A job done without a web address has nothing to attach: an empty one would bind an
                // empty clip, any other (file:, a bare path) would have the players open what the
                // answer names on this machine.
                if (!url.startsWith(QLatin1String("http")))
                    throw PlainException(QStringLiteral("生成失败"));
                clipUrl = url;
            } else if (status == u"failed") {
                // The host's own reason is shown when it gives one.
                throw PlainException(mapStr(st, QStringLiteral("error"), QStringLiteral("生成失败")));
            }
        }
        if (!clipUrl)
            throw PlainException(QStringLiteral("生成超时,稍后重试"));
        if (!self)
            co_return;
        const QJsonObject body{{QStringLiteral("shot_no"), no},
                               {QStringLiteral("raw_url"), *clipUrl},
                               {QStringLiteral("snapshot_url"), photo},
                               {QStringLiteral("source"), QStringLiteral("i2v")}};
        // Path and id are taken from the board before the post, because it may be deleted while
        // the answer is awaited.
        const QString path = pathOf(QStringLiteral("/clips"));
        const QString id = m_id;
        const std::optional<QJsonValue> payload = QJsonValue(body);
        auto attaching = Backend::post(path, payload);
        const QJsonObject answer = co_await std::move(attaching);
        // Outside the check of `self`: the clip is attached on the server even if this board has
        // closed, and others showing the work need to hear of it.
        workchanges::tellWork(id);
        if (self) {
            self->fireClipAnalyze(answer, photo);
            self->bumpReload();
            toast(self, fillShotLabel(no) + QStringLiteral(" · AI 补镜完成"));
            // Detached, so the busy mark is cleared below without waiting for the player.
            async::detach(openVideoPlayer(self, *clipUrl, 0, fillShotLabel(no) + QStringLiteral(" · AI 补镜(不满意可清除重生成)")));
        }
    } catch (const TransportError &e) {
        if (self) {
            QString msg = QStringLiteral("AI 补镜失败");
            // Status 501 gets its own hint about setup and takes precedence over an error text in
            // the answer. Other statuses show that text if there is one, else the general message.
            if (e.status() == 501)
                msg = QStringLiteral("AI 补镜未开通 — 需在火山方舟配置 Seedance(ARK_API_KEY),配好即用");
            else if (e.response() && e.response()->body.isObject() &&
                     !mapStr(e.response()->body.toObject(), QStringLiteral("error")).isEmpty())
                msg = mapStr(e.response()->body.toObject(), QStringLiteral("error"));
            toast(self, msg, {.error = true});
        }
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("AI 补镜失败:") + shoot::failureText(std::current_exception()), {.error = true});
    }
    // Reached after success and after both handlers, so a failed shot can be tried again.
    if (self)
        self->markAiBusy(no, false);
}

// Uploads a local picture, then continues as aiFill with its address, so the photo picker is
// skipped.
QCoro::Task<> ShootBoard::aiFillFromLocalImage(qint64 no, QString path, QString name)
{
    if (m_aiBusy.contains(no) || m_uploading.contains(no))
        co_return;
    QPointer<ShootBoard> self(this);
    // Set for the upload as well, so that no second fill of this shot can start during it.
    markAiBusy(no, true);
    QString address;
    try {
        auto uploading = shoot::upload(name, path);
        address = co_await std::move(uploading);
    } catch (...) {
        if (self) {
            toast(self, QStringLiteral("图片上传失败:") + shoot::failureText(std::current_exception()), {.error = true});
            self->markAiBusy(no, false);
        }
        co_return;
    }
    if (!self)
        co_return;
    // Must be cleared before aiFill is called, which returns at once for a shot marked busy.
    markAiBusy(no, false);
    auto filling = aiFill(no, address);
    co_await std::move(filling);
}

// The scene dialog's image takes the place of the photo; from there the run is the same as for a
// picked one, motion dialog included.
QCoro::Task<> ShootBoard::aiScene(qint64 no, QString visual)
{
    if (m_aiBusy.contains(no) || m_uploading.contains(no))
        co_return;
    QPointer<ShootBoard> self(this);
    auto showing = showSceneDialog(this, no, visual);
    const std::optional<QString> image = co_await std::move(showing);
    if (!image || !self)
        co_return;
    auto filling = aiFill(no, *image);
    co_await std::move(filling);
}

// Asks the host to analyze the attached clip, without making the caller wait. Does nothing when
// the answer has no clip id or the snapshot isn't a web address.
void ShootBoard::fireClipAnalyze(const QJsonObject &answer, const QString &snapshot)
{
    const QJsonValue id = answer.value(QStringLiteral("clip_id"));
    if (json::isAbsent(id) || !snapshot.startsWith(QLatin1String("http")))
        return;
    const qint64 clipId = mapInt(answer, QStringLiteral("clip_id"));
    QPointer<ShootBoard> self(this);
    // Captures nothing and takes its state as parameters: those live in the coroutine's frame,
    // whereas captures would go with `run` when this method returns, while the request is still
    // waiting.
    auto run = [](QPointer<ShootBoard> self, QJsonObject body) -> QCoro::Task<> {
        try {
            const ContentHostService service(Backend::client());
            auto posting = service.filePostFB(QStringLiteral("/api/agent/content/analyze-clip"), body);
            co_await std::move(posting);
        } catch (...) {
            // A failed analysis stays silent, as the clip itself is already attached.
            co_return;
        }
        // A second reload, after the one in runAiFill, to pick up what the analysis may have
        // changed.
        if (self)
            self->bumpReload();
    };
    async::detach(run(self, QJsonObject{{QStringLiteral("clip_id"), clipId}, {QStringLiteral("snapshot_url"), snapshot}}));
}
