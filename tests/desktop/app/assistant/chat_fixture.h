#pragma once
// The workbench controller's assistant chat against a loopback service:
//
//   ChatFixture s;
//   s.answer(sse({{"content_delta", {{"text", "喵"}}}}));
//   await(s.c.send("你好"));
//
// The chat talks to the facade's AgentApiService on the loopback client; the
// upload queue is replaced by a recorder that answers at once with an address
// made from the file name (or fails for the names in `failing`), and dropped
// folders are not expanded. A session route answers {"id": 1}.

#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace mewstead::test {

// An event-stream body: one "event:" and one "data:" line per event.
inline QByteArray sse(std::initializer_list<std::pair<const char *, QJsonObject>> events)
{
    QByteArray out;
    for (const auto &[name, data] : events)
        out += QByteArray("event: ") + name +
               "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
    return out;
}

struct ChatFixture {
    BackendFixture f;
    WorkbenchController c;
    QStringList uploaded; // file names, in the order the uploads started
    QSet<QString> failing;

    ChatFixture()
    {
        AgentChat *chat = c.chat();
        chat->service = [] { return Backend::agent(); };
        chat->upload = [this](QString name, QString, std::function<void(double)> onProgress) {
            return fakeUpload(std::move(name), std::move(onProgress));
        };
        chat->expandPaths = [](AgentChat::PathPairs pairs) -> QCoro::Task<AgentChat::PathPairs> {
            co_return pairs;
        };
        chat->coverOf = [](const QString &url) -> QString { return url + QStringLiteral("?cover"); };
        f.server.on("POST", "/api/agent/session", Answer::json(QJsonObject{{"id", 1}}));
    }

    QCoro::Task<QString> fakeUpload(QString name, std::function<void(double)> onProgress)
    {
        uploaded.append(name);
        if (failing.contains(name))
            throw PlainException(QStringLiteral("网络断了"));
        if (onProgress)
            onProgress(1.0);
        co_return QStringLiteral("https://cos.test/") + name;
    }

    void answer(const QByteArray &body)
    {
        f.server.on("POST", "/api/agent/chat", Answer::bytes(body, "text/event-stream"));
    }

    QList<RecordedRequest> chats() const { return f.server.requestsTo(QStringLiteral("/api/agent/chat")); }

    // A file of `size` bytes in the test's home folder.
    QString file(const QString &name, qint64 size, char fill = 'a')
    {
        const QString path = QDir(QDir::homePath()).filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray(size, fill));
        return path;
    }

    void attach(const QStringList &names)
    {
        AgentChat::PathPairs pairs;
        for (const QString &n : names)
            pairs.append({file(n, 4), n});
        (void)await(c.addDroppedPaths(pairs));
    }

    template <typename T> std::shared_ptr<T> item(int row) const
    {
        if (row < 0 || row >= c.thread().size())
            return nullptr;
        return std::dynamic_pointer_cast<T>(c.thread().at(row));
    }
    int count(ThreadItem::Kind kind) const
    {
        int n = 0;
        for (const auto &i : c.thread())
            n += i->kind() == kind;
        return n;
    }
};

} // namespace mewstead::test
