#pragma once
// The HTTP client every API call goes through: a base address, time-outs
// emulated with timers (Qt reports a time-out and a cancel alike), JSON
// answers, and the ordered chain of interceptors.

#include "shared/core/net/http_types.h"

#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class Interceptor;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

class ApiClient : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QUrl baseUrl;
        int connectTimeoutMs = 10'000;
        int sendTimeoutMs = 10'000;
        int receiveTimeoutMs = 10'000;
    };

    explicit ApiClient(Settings settings, QObject *parent = nullptr);
    ~ApiClient() override;

    const Settings &settings() const { return m_settings; }
    QNetworkAccessManager *manager() const { return m_manager; }

    void addInterceptor(std::shared_ptr<Interceptor> stage);
    void insertInterceptor(int position, std::shared_ptr<Interceptor> stage);
    const std::vector<std::shared_ptr<Interceptor>> &interceptors() const { return m_chain; }

    // Origins that may receive credentials besides the base address's.
    void addTrustedOrigin(const QUrl &origin);
    bool isTrusted(const QUrl &url) const;

    // Sends the request through the chain; throws TransportError on failure.
    QCoro::Task<ApiResponse> send(ApiRequest request);

    QCoro::Task<ApiResponse> get(QString path, QueryList query = {});
    QCoro::Task<ApiResponse> post(QString path, std::optional<QJsonValue> body = std::nullopt);
    QCoro::Task<ApiResponse> put(QString path, std::optional<QJsonValue> body = std::nullopt);
    // Sent with QNetworkAccessManager::sendCustomRequest, through the same chain.
    QCoro::Task<ApiResponse> patch(QString path, std::optional<QJsonValue> body = std::nullopt);
    QCoro::Task<ApiResponse> del(QString path, std::optional<QJsonValue> body = std::nullopt);

    // GET of `pathOrUrl` (a path on the base address or a whole address) into the file
    // `filePath`, through the request stages, so credentials go to trusted origins
    // only. The bytes go to "<filePath>.part" as they arrive, which becomes the file
    // in one rename once the whole answer is there; every failure (an HTTP error, a
    // cut or short body, a write that fails) removes the partial file and throws
    // TransportError. Gives the bytes written.
    QCoro::Task<qint64> downloadToFile(QString pathOrUrl, QString filePath);

    // For streamed answers: resolves the address and runs the request stages
    // (throwing like send), then builds the network request.
    QNetworkRequest prepare(ApiRequest &request);
    // Runs the error stages over a failure and throws what comes out.
    [[noreturn]] void fail(TransportError error);
    // Runs the answer stages.
    void accept(ApiResponse &response, const ApiRequest &request);
    QNetworkReply *start(const ApiRequest &request, const QNetworkRequest &networkRequest);
    // Replies started through `start` that still exist: 0 once every request sent has had its
    // answer (or its failure) taken in.
    int openReplies() const { return m_openReplies; }

    QUrl resolve(const QString &path, const QueryList &query) const;
    // The transport kind of a QNetworkReply::NetworkError without an answer.
    static TransportKind kindOfReplyError(int networkError);
    // Qt's error text of a reply with the address cut to scheme, host and path:
    // queries carry codes and secrets that must not reach an error text or a log.
    static QString replyErrorText(const QNetworkReply *reply);
    static QJsonValue decodeBody(const QByteArray &raw);

private:
    QCoro::Task<ApiResponse> sendWithBody(QByteArray method, QString path, std::optional<QJsonValue> body);

    Settings m_settings;
    QNetworkAccessManager *m_manager;
    std::vector<std::shared_ptr<Interceptor>> m_chain;
    QList<QUrl> m_trusted;
    int m_openReplies = 0;
};
