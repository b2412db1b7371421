// What travels with a message besides its text: the assistant session, the
// attached files, and the stage context.

#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/workbench/view_phrases.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/data/services/assistant/agent_api_service.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QStringDecoder>
#include <vector>

namespace {
const QStringList kImageExts{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                             QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("heic"),
                             QStringLiteral("bmp")};
const QStringList kVideoExts{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
const QStringList kSheetExts{QStringLiteral("xlsx"), QStringLiteral("xls")};
const QStringList kTextExts{QStringLiteral("txt"),  QStringLiteral("md"),  QStringLiteral("csv"),
                            QStringLiteral("json"), QStringLiteral("log"), QStringLiteral("yaml"),
                            QStringLiteral("yml")};

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString noteHead(const QString &name)
{
    return QStringLiteral("【附件 ") + name + QStringLiteral("】");
}

// The file as UTF-8 text, when it is at most `limit` bytes: (size, text or none).
// A size of -1: the file could not be read.
std::pair<qint64, std::optional<QString>> readTextFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {-1, std::nullopt};
    const qint64 size = file.size();
    if (size > limit)
        return {size, std::nullopt};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {-1, std::nullopt};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {-1, std::nullopt};
    return {size, std::move(text)};
}
} // namespace

QStringList agentAttachExts()
{
    return kImageExts + kVideoExts + kSheetExts + kTextExts;
}

std::optional<AttachmentKind> attachmentKindOf(const QString &fileName)
{
    const QString ext = extensionOf(fileName);
    if (kImageExts.contains(ext))
        return AttachmentKind::image;
    if (kVideoExts.contains(ext))
        return AttachmentKind::video;
    if (kSheetExts.contains(ext))
        return AttachmentKind::sheet;
    if (kTextExts.contains(ext))
        return AttachmentKind::text;
    return std::nullopt;
}

// --- sessions ---

QCoro::Task<std::optional<qint64>> AgentChat::_ensureSession(QString message)
{
    AgentApiService *api = service ? service() : nullptr;
    if (!api)
        co_return std::nullopt;
    const QString title = text::codePoints(message) > 20 ? text::leftCodePoints(message, 20) : message;
    try {
        auto creating = api->createSession(title);
        const QJsonObject answer = co_await std::move(creating);
        QJsonValue id;
        for (const char *key : {"id", "sessionId", "session_id"}) {
            id = answer.value(QLatin1String(key));
            if (!json::isAbsent(id))
                break;
        }
        if (json::isInteger(id))
            co_return id.toInteger();
        if (id.isString())
            co_return integer_text::decimal(id.toString());
    } catch (...) {
        // The conversation goes on without a session until the service names one.
    }
    co_return std::nullopt;
}

void AgentChat::newChat()
{
    if (m_replying)
        stop();
    ++m_conversation;
    resetThread({});
    setSessionId(std::nullopt);
    setPendingTool(nullptr);
    m_owner->closePeek();
}

QCoro::Task<> AgentChat::openSession(qint64 id)
{
    QPointer<AgentChat> self(this);
    if (m_replying)
        stop();
    const quint64 conversation = ++m_conversation;
    try {
        AgentApiService *api = service ? service() : nullptr;
        if (!api)
            throw AgentError(QStringLiteral("agent 服务未就绪"));
        auto loading = api->getSessionMessages(QString::number(id));
        const QJsonArray answer = co_await std::move(loading);
        if (!self || conversation != m_conversation)
            co_return;
        QList<QJsonObject> messages;
        for (const QJsonValue &v : answer)
            if (v.isObject())
                messages.append(v.toObject());
        resetThread(threadFromMessages(messages));
        setSessionId(id);
        setPendingTool(nullptr);
    } catch (...) {
        if (self && conversation == m_conversation)
            append(std::make_shared<ErrorTurn>(QStringLiteral("会话加载失败,请重试"), QString()));
    }
}

QList<ThreadItemPtr> AgentChat::threadFromMessages(const QList<QJsonObject> &messages)
{
    QList<ThreadItemPtr> out;
    for (const QJsonObject &m : messages) {
        const QString role = json::textOrEmpty(m.value(QStringLiteral("role")));
        const QString content = json::textOrEmpty(m.value(QStringLiteral("content")));
        if (content.isEmpty())
            continue;
        if (role == QLatin1String("user")) {
            out.append(std::make_shared<UserTurn>(content));
        } else if (role == QLatin1String("ai") || role == QLatin1String("assistant")) {
            auto reply = std::make_shared<AgentTextTurn>();
            reply->setText(content);
            reply->setStreaming(false);
            out.append(reply);
        }
    }
    return out;
}

QCoro::Task<QList<QJsonObject>> AgentChat::loadSessions()
{
    AgentApiService *api = service ? service() : nullptr;
    if (!api)
        throw AgentError(QStringLiteral("agent 服务未就绪"));
    auto loading = api->getSessions();
    const QJsonArray answer = co_await std::move(loading);
    QList<QJsonObject> out;
    for (const QJsonValue &v : answer)
        if (v.isObject())
            out.append(v.toObject());
    co_return out;
}

// --- attachments ---

qint64 AgentChat::_localSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

void AgentChat::addAttachment(const AgentAttachmentPtr &attachment)
{
    m_attachments.append(attachment);
    Q_EMIT attachmentsChanged();
}

void AgentChat::removeAttachment(const AgentAttachmentPtr &attachment)
{
    if (m_attachments.removeOne(attachment))
        Q_EMIT attachmentsChanged();
}

QCoro::Task<std::optional<QString>> AgentChat::addDroppedPaths(PathPairs pairs)
{
    QPointer<AgentChat> self(this);
    auto expanding = expandPaths(std::move(pairs));
    const PathPairs files = co_await std::move(expanding);
    if (!self)
        co_return std::nullopt;

    QStringList notes;
    int unsupported = 0;
    for (const auto &[path, name] : files) {
        const std::optional<AttachmentKind> kind = attachmentKindOf(name);
        if (!kind) {
            ++unsupported;
            continue;
        }
        if (*kind == AttachmentKind::sheet && _localSize(path) > kSheetLimit) {
            notes.append(QStringLiteral("「") + name +
                         QStringLiteral("」表格太大,请先在 Excel 里筛选后再传"));
            continue;
        }
        if (*kind == AttachmentKind::video && _localSize(path) > kVideoLimit) {
            notes.append(QStringLiteral("「") + name +
                         QStringLiteral("」视频太大(超过 800MB),请先压一下再传"));
            continue;
        }
        addAttachment(std::make_shared<AgentAttachment>(path, name, *kind));
    }
    if (m_attachments.size() > kMaxAttachments) {
        const qsizetype removed = m_attachments.size() - kMaxAttachments;
        m_attachments.resize(kMaxAttachments);
        Q_EMIT attachmentsChanged();
        notes.append(QStringLiteral("最多 30 个附件,已忽略后 ") + QString::number(removed) +
                     QStringLiteral(" 个"));
    }
    if (unsupported > 0)
        notes.append(QString::number(unsupported) + QStringLiteral(" 个文件类型不支持,已忽略"));
    if (notes.isEmpty())
        co_return std::nullopt;
    co_return notes.join(QStringLiteral(" · "));
}

QCoro::Task<> AgentChat::_takeAttachments(TurnMedia &media, QString &message,
                                          std::shared_ptr<CancelToken> cancel)
{
    QPointer<AgentChat> self(this);
    const QList<AgentAttachmentPtr> taken = m_attachments;
    QStringList notes;
    TurnMedia fresh;
    auto stopped = [&] { return !self || cancel->isCancelled(); };

    for (const AgentAttachmentPtr &a : taken) {
        if (a->kind != AttachmentKind::text)
            continue;
        const auto [size, text] = readTextFile(a->path, kTextInlineLimit);
        if (text)
            notes.append(noteHead(a->name) + u'\n' + *text);
        else if (size > kTextInlineLimit)
            notes.append(noteHead(a->name) + QStringLiteral("(超过200KB,已跳过)"));
        else
            notes.append(noteHead(a->name) + QStringLiteral("(读取失败)"));
    }

    // Sheets and videos go one at a time; a failure names the file and keeps
    // every attachment for a retry (what went up stays up: see uploadedUrl).
    auto uploadOne = [this](AgentAttachmentPtr a) -> QCoro::Task<QString> {
        if (a->uploadedUrl())
            co_return *a->uploadedUrl();
        auto sending = upload(a->name, a->path, [a](double p) { a->setProgress(p); });
        QString url = co_await std::move(sending);
        a->setUploadedUrl(url);
        co_return url;
    };
    auto uploadNamed = [&](AgentAttachmentPtr a, const QString &what) -> QCoro::Task<QString> {
        a->setError(QString());
        std::exception_ptr error;
        QString url;
        try {
            auto sending = uploadOne(a);
            url = co_await std::move(sending);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            const QString brief = agentBriefError(error);
            a->setProgress(0);
            a->setError(QStringLiteral("上传失败:") + brief);
            throw AgentError(what + a->name + QStringLiteral("」上传失败:") + brief +
                             QStringLiteral(";附件已保留,可重试"));
        }
        co_return url;
    };

    for (const AgentAttachmentPtr &a : taken) {
        if (a->kind != AttachmentKind::sheet)
            continue;
        auto sending = uploadNamed(a, QStringLiteral("表格「"));
        const QString url = co_await std::move(sending);
        if (stopped())
            throw AgentError(QString()); // not shown: the turn was stopped or the chat is gone
        notes.append(noteHead(a->name) + QStringLiteral("已上传(file_key=") + url +
                     QStringLiteral("),需要时用 read_spreadsheet 查看"));
    }

    // Images all at once; the turn waits until every one has settled. A failed one says so on
    // its chip; the turn then fails with the general failure text.
    QList<AgentAttachmentPtr> images;
    std::vector<QCoro::Task<QString>> running;
    for (const AgentAttachmentPtr &a : taken) {
        if (a->kind == AttachmentKind::image) {
            a->setError(QString());
            images.append(a);
            running.push_back(uploadOne(a));
        }
    }
    std::exception_ptr imageError;
    for (std::size_t i = 0; i < running.size(); ++i) {
        std::exception_ptr error;
        try {
            auto sending = std::move(running[i]);
            const QString url = co_await std::move(sending);
            Q_UNUSED(url);
        } catch (...) {
            error = std::current_exception();
        }
        if (!error)
            continue;
        const AgentAttachmentPtr &a = images.at(qsizetype(i));
        a->setProgress(0);
        a->setError(QStringLiteral("上传失败:") + agentBriefError(error));
        if (!imageError)
            imageError = error;
    }
    if (stopped())
        throw AgentError(QString());
    if (imageError)
        std::rethrow_exception(imageError);
    for (const AgentAttachmentPtr &a : images)
        fresh.imageUrls.append(*a->uploadedUrl());

    for (const AgentAttachmentPtr &a : taken) {
        if (a->kind != AttachmentKind::video)
            continue;
        auto sending = uploadNamed(a, QStringLiteral("视频「"));
        const QString url = co_await std::move(sending);
        if (stopped())
            throw AgentError(QString());
        fresh.videoUrls.append(url);
        fresh.videoThumbs.insert(url, coverOf ? coverOf(url) : url);
    }

    if (!notes.isEmpty())
        message += QStringLiteral("\n\n") + notes.join(QStringLiteral("\n\n"));
    // Only the files this turn took: others dropped meanwhile wait for the next message.
    bool changed = false;
    for (const AgentAttachmentPtr &a : taken)
        changed |= m_attachments.removeOne(a);
    if (changed)
        Q_EMIT attachmentsChanged();
    media.imageUrls += fresh.imageUrls;
    media.videoUrls += fresh.videoUrls;
    for (auto it = fresh.videoThumbs.begin(); it != fresh.videoThumbs.end(); ++it)
        media.videoThumbs.insert(it.key(), it.value());
}

// --- stage context ---

std::optional<QString> AgentChat::buildStageContext() const
{
    if (!m_shareStage)
        return std::nullopt;
    const QString viewId = m_owner->intent().viewId;
    QString text = QStringLiteral("「") + viewTitle(viewId).value_or(viewId) + QStringLiteral("」视图");
    const std::optional<QString> &label = m_owner->stageSelectionLabel();
    const std::optional<QString> &selection = m_owner->stageSelection();
    if (label && !label->isEmpty()) {
        text += QStringLiteral(",选中「") + *label + QStringLiteral("」");
        if (selection)
            text += QStringLiteral("(id=") + *selection + QStringLiteral(")");
    } else if (selection) {
        text += QStringLiteral(",选中项 id=") + *selection;
    }
    return text;
}

std::optional<QString> AgentChat::stageContextLabel() const
{
    if (!m_shareStage)
        return std::nullopt;
    const ViewIntent &intent = m_owner->intent();
    std::optional<QString> title = viewTitle(intent.viewId);
    if (!title)
        if (const ViewSpec *spec = findViewSpec(intent.viewId))
            title = spec->titleOf(intent.params);
    if (!title || title->isEmpty())
        title = QStringLiteral("当前页面");
    QString text = QStringLiteral("「") + *title + QStringLiteral("」视图");
    const std::optional<QString> &label = m_owner->stageSelectionLabel();
    if (label && !label->isEmpty())
        text += QStringLiteral(",选中「") + *label + QStringLiteral("」");
    return text;
}
