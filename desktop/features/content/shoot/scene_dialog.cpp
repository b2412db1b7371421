/*
 * Opens a modal dialog that turns a written scene description into a still picture and gives the
 * caller that picture's address. showSceneDialog opens the route and awaits its result; ScenePanel
 * builds the fields once, and rebuildShell wraps them in a new DialogShell when the busy flag, the
 * error or the picture changes. generate stores the answer as either an address or raw bytes, and
 * useIt closes the route with the address, uploading the bytes first if that is all there is. Both
 * steps share m_busy, so only one request runs at a time.
 */
#include "desktop/features/content/shoot/scene_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

// The dialog's body and the steps that change it.
class ScenePanel : public QWidget {
public:
    ScenePanel(DialogRoute *route, qint64 no, QString visual) : m_route(route), m_no(no)
    {
        auto *body = new QWidget;
        auto *l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        QFont noteFont = font();
        noteFont.setPixelSize(12);
        auto *note = new FittedText(
            QStringLiteral("非宠物镜专用:产房布置、猫窝空镜、道具特写、节日氛围。生成的画面不会出现动物(假猫是红线);同一张图可反复转不同动作,多镜场景保持一致。"),
            noteFont, AT::textDim, nullptr, 1.6, Qt::AlignLeft);
        note->setObjectName(QStringLiteral("sceneNote"));
        l->addWidget(note);
        // The description: the kit's labelled field over a controller that lives with the panel.
        m_promptText = new TextController(visual, this);
        auto *field = new LabeledText(QStringLiteral("场景描述"), m_promptText,
                                      LabeledTextSettings{.hint = QStringLiteral("如:暖光下的猫产房一角,消毒好的保温箱与柔软毯子"), .lines = 3});
        if (QWidget *editor = field->editor())
            editor->setObjectName(QStringLiteral("scenePrompt"));
        l->addWidget(field);
        m_image = new QLabel;
        m_image->setObjectName(QStringLiteral("sceneImage"));
        m_image->setAlignment(Qt::AlignCenter);
        m_image->hide();
        l->addWidget(m_image);
        m_after = shoot::plainLabel(QStringLiteral("确认后进入动作词一步(呼吸感/光影微动等),再由 AI 生成 5 秒动镜。"), 11,
                                    QStringLiteral("faint"));
        m_after->hide();
        l->addWidget(m_after);
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        // m_body must be set before the first rebuildShell, which hands it to the shell. The
        // picture and the note below it stay hidden until showImage has something to show.
        m_body = body;
        rebuildShell();
    }

    DialogShell *shell() const { return m_shell; }

private:
    // Each state change replaces the whole shell, whose labels, callbacks, busy flag and error are
    // read from the members here. Callers therefore set the members first and call this last.
    void rebuildShell()
    {
        const bool hasImage = m_imageUrl || m_imageBytes;
        DialogShellSettings s;
        s.title = QStringLiteral("AI 空镜 · 镜 ") + QString::number(m_no);
        s.width = 560;
        s.children = {m_body};
        s.busy = m_busy;
        s.error = m_error;
        s.primaryLabel = hasImage ? QStringLiteral("用这张 · 转动镜") : QStringLiteral("生成场景图");
        s.onPrimary = [this, hasImage] { async::detach(hasImage ? useIt() : generate()); };
        if (hasImage) {
            s.secondaryLabel = QStringLiteral("换一张");
            s.onSecondary = [this] { async::detach(generate()); };
        }
        // The body is detached first, because deleting the old shell would delete its children and
        // with them the typed text and the picture. deleteLater matters since this can run from a
        // button press inside that same shell.
        if (m_shell) {
            m_body->setParent(nullptr);
            m_shell->hide();
            m_shell->deleteLater();
        }
        m_shell = new DialogShell(s, this);
        m_shell->setObjectName(QStringLiteral("sceneDialog"));
        escDismissible(m_shell);
        layout()->addWidget(m_shell);
        m_shell->show();
        m_route->fit();
    }

    // The image scaled to fit 520 x 300, its corners rounded.
    static QPixmap rounded(const QImage &image)
    {
        // Smaller pictures are enlarged too, and the ratio is kept: 1040 x 520 becomes 520 x 260,
        // and 600 x 600 becomes 300 x 300.
        const QImage scaled = image.scaled(520, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap out(scaled.size());
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(out.rect()), 10, 10);
        p.setClipPath(clip);
        p.drawImage(0, 0, scaled);
        return out;
    }

    // Bytes are decoded on the spot. An address is first shown as text and replaced once the
    // loader delivers the picture, so it stays readable if loading fails.
    void showImage()
    {
        QImage img;
        if (m_imageBytes)
            img.loadFromData(*m_imageBytes);
        if (!img.isNull())
            m_image->setPixmap(rounded(img));
        else
            m_image->setText(m_imageUrl.value_or(QString()));
        m_image->show();
        m_after->show();
        if (m_imageUrl && NetImageLoader::isWebAddress(*m_imageUrl)) {
            // The loader may answer after the dialog has closed, so the callback holds the label
            // weakly.
            QPointer<QLabel> label(m_image);
            NetImageLoader::instance().load(*m_imageUrl, m_image, [label](const QImage &i) {
                if (label && !i.isNull())
                    label->setPixmap(rounded(i));
            }, QSize(520, 300));
        }
    }

    QCoro::Task<> generate()
    {
        if (m_busy)
            co_return;
        const QString prompt = text::trim(m_promptText->text());
        if (prompt.isEmpty()) {
            m_error = QStringLiteral("先写一句场景描述");
            rebuildShell();
            co_return;
        }
        QPointer<ScenePanel> self(this);
        m_busy = true;
        m_error.clear();
        rebuildShell();
        QString error;
        QJsonObject answer;
        try {
            const ContentHostService service(Backend::client());
            auto asking = service.postMap(QStringLiteral("/api/agent/content/scene-image"),
                                          QJsonObject{{QStringLiteral("prompt"), prompt}}, ContentHostService::kLongTimeoutMs);
            answer = co_await std::move(asking);
        } catch (const TransportError &e) {
            // A JSON object in the reply supplies its own error text; without one the message
            // hints that the service may not be ready.
            if (e.response() && e.response()->body.isObject())
                error = mapStr(e.response()->body.toObject(), QStringLiteral("error"), QStringLiteral("生成失败"));
            else
                error = QStringLiteral("生成失败(AI 服务未就绪?)");
        } catch (...) {
            error = QStringLiteral("生成失败:") + shoot::failureText(std::current_exception());
        }
        // The dialog may have closed during the request, so no member is touched before this
        // check.
        if (!self)
            co_return;
        m_busy = false;
        if (error.isEmpty()) {
            const QString url = mapStr(answer, QStringLiteral("url"));
            const QString b64 = mapStr(answer, QStringLiteral("b64"));
            // An address wins when the answer carries both forms. Setting one form clears the
            // other, so useIt cannot pick up an older picture.
            if (!url.isEmpty()) {
                m_imageUrl = url;
                m_imageBytes.reset();
            } else if (!b64.isEmpty()) {
                m_imageBytes = QByteArray::fromBase64(b64.toLatin1());
                m_imageUrl.reset();
            } else {
                error = QStringLiteral("生成失败:未返回图片");
            }
        }
        m_error = error;
        // A failed retry leaves the earlier picture in the members, so it stays on view beside the
        // error and can still be used.
        if (m_imageUrl || m_imageBytes)
            showImage();
        rebuildShell();
    }

    QCoro::Task<> useIt()
    {
        if (m_busy)
            co_return;
        // An address is already what the caller wants, so the dialog closes without an upload.
        if (m_imageUrl) {
            m_route->pop(*m_imageUrl);
            co_return;
        }
        if (!m_imageBytes)
            co_return;
        QPointer<ScenePanel> self(this);
        m_busy = true;
        m_error.clear();
        rebuildShell();
        QString address;
        QString error;
        {
            // The picture lives in a temporary file only for the upload.
            QTemporaryFile file(QDir::tempPath() + QStringLiteral("/scene_XXXXXX.png"));
            // The size comparison catches a short write, and the flush empties Qt's buffer,
            // because the upload is given the file's name and not this object.
            if (!file.open() || file.write(*m_imageBytes) != m_imageBytes->size() || !file.flush()) {
                error = QStringLiteral("上传失败:") + file.errorString();
            } else {
                try {
                    auto uploading = shoot::upload(QStringLiteral("scene_") + QString::number(m_no) + QStringLiteral(".png"),
                                                   file.fileName());
                    // The await has to stay inside this block: leaving the block destroys the
                    // QTemporaryFile and removes the file from disk.
                    address = co_await std::move(uploading);
                } catch (...) {
                    error = QStringLiteral("上传失败:") + shoot::failureText(std::current_exception());
                }
            }
        }
        if (!self)
            co_return;
        // On success m_busy stays set while the route closes, so another press starts nothing;
        // only a failure unlocks the buttons.
        if (error.isEmpty()) {
            m_route->pop(address);
            co_return;
        }
        m_busy = false;
        m_error = error;
        rebuildShell();
    }

    DialogRoute *m_route;
    qint64 m_no;
    QWidget *m_body = nullptr;
    TextController *m_promptText = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_after = nullptr;
    DialogShell *m_shell = nullptr;
    // At most one of these two holds a value; both are empty until the first picture arrives.
    std::optional<QByteArray> m_imageBytes;
    std::optional<QString> m_imageUrl;
    bool m_busy = false;
    QString m_error;
};

} // namespace

QCoro::Task<std::optional<QString>> showSceneDialog(QWidget *context, qint64 no, QString visual)
{
    DialogOptions o;
    // A click beside the dialog must not close it, as that would lose the description and the
    // picture.
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(context, [no, visual](DialogRoute *route) -> QWidget * {
        return new ScenePanel(route, no, visual);
    }, o);
    const QVariant result = co_await std::move(showing);
    // Closing without a result and closing with an empty address both reach the caller as nullopt.
    if (!result.isValid() || result.toString().isEmpty())
        co_return std::nullopt;
    co_return result.toString();
}
