#pragma once
// The bridge to a publishing platform's own web page (a third-party site): the
// controller that injects the adapter script, asks the page what it shows, starts
// and cancels fills and takes the page's events; the file server that hands the
// page its media in base64 chunks; the widget that shows the page.
//
// Such a page never gets our login, merchant header or the web host's bridge. It
// is injected, evaluated and answered only while its top-level address is on the
// platform's hosts (its creator site and its login hosts), and it may read only
// the media of the fill in progress.
//
// The page contract: the adapter script defines `window.__mewstead` with `__v`
// 5 and its functions detect, afterLoad, fill and cancelPending, and calls the host
// handlers "mewstead" (events) and "mewsteadFile" (chunks) through
// `window.__mewsteadHost.call(name, argument)`.

#include "shared/domain/content/works/publish_payload.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

enum class FillPhase { idle, running, filled, published, failed };
QString fillPhaseName(FillPhase phase);

// What the controller needs of a page: the engine module's page in the program, a
// scripted fake in tests. `evaluate` throws on a failure or when the page does
// not answer in time.
class PlatformPageDriver {
public:
    virtual ~PlatformPageDriver() = default;
    virtual QCoro::Task<QJsonValue> evaluate(QString script) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl topUrl() const = 0;
};

struct PlatformWebTiming {
    int detectMs = 4000;    // the periodic detection
    int entryWaitMs = 500;  // between detections while the publishing page opens
    int entryTries = 40;
    int evalTimeoutMs = 15000; // one evaluation in the page
};

class PlatformWebController : public QObject {
    Q_OBJECT
public:
    using OnPublished = std::function<void(const QJsonObject &event)>;
    static constexpr int kMaxLogs = 200;

    explicit PlatformWebController(PublishPlatform platform, OnPublished onPublished = {}, QObject *parent = nullptr);
    ~PlatformWebController() override;

    static void setTiming(const PlatformWebTiming &timing);
    static const PlatformWebTiming &timing();
    // The adapter script (the resource "assets/publish/adapters.js", read once);
    // tests hand their own, `std::nullopt` goes back to the resource.
    static void setAdaptersScript(std::optional<QString> script);
    static QString adaptersJs();

    const PublishPlatform &platform() const { return m_platform; }
    PlatformPageDriver *web() const { return m_web; }
    std::optional<bool> loggedIn() const { return m_loggedIn; }
    const QString &page() const { return m_page; }
    const QString &url() const { return m_url; }
    FillPhase phase() const { return m_phase; }
    const std::optional<QString> &error() const { return m_error; }
    const QStringList &logs() const { return m_logs; }
    const std::optional<QJsonObject> &filledEvent() const { return m_filledEvent; }
    std::optional<qint64> fillId() const { return m_fillId; }
    double zoom() const { return m_zoom; }

    // Whether the page's top-level address is on the platform's creator or login hosts.
    bool onAllowedHost() const;
    // The addresses the page may read now: the http(s) media and cover of the current fill.
    const QSet<QString> &servedFiles() const { return m_served; }

    // The page view was made; the driver is not owned and must outlive the
    // controller's use of it (`detach` before it goes).
    void attach(PlatformPageDriver *web);
    void detach();
    QCoro::Task<> detect();
    QCoro::Task<> onNavigated(std::optional<QString> address);
    QCoro::Task<> onLoadStop(std::optional<QString> address);
    void open(const QString &address);
    void openEntry(const QString &kind);
    QCoro::Task<bool> ensureEntry(QString kind);
    // `payload` is already adapted to this platform; `id` names the content.
    QCoro::Task<> fill(PublishPayload payload, qint64 id);
    QCoro::Task<> cancelPending();
    void setZoom(double factor);
    // An event the page sent to "mewstead".
    void handleEvent(const QJsonValue &event);
    // The page's "mewsteadFile" call: a base64 chunk as the JSON text of a string, or nothing.
    QCoro::Task<std::optional<QByteArray>> fileCall(QJsonValue argument);
    void dispose();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> ensureInjected();
    QCoro::Task<QJsonValue> eval(QString script);
    void applyState(const QJsonValue &value);
    void setPhase(FillPhase phase);
    void log(const QString &line);
    void applyZoom();
    QString entryUrl(const QString &kind) const;
    void notify() { Q_EMIT changed(); }

    PublishPlatform m_platform;
    OnPublished m_onPublished;
    PlatformPageDriver *m_web = nullptr;
    std::optional<bool> m_loggedIn;
    QString m_page = QStringLiteral("other");
    QString m_url;
    FillPhase m_phase = FillPhase::idle;
    std::optional<QString> m_error;
    QStringList m_logs;
    std::optional<QJsonObject> m_filledEvent;
    std::optional<qint64> m_fillId;
    quint64 m_fillSerial = 0; // raised by every fill and cancel: a late step of an older fill stops
    double m_zoom = 1.0;
    QSet<QString> m_served;
    QTimer *m_detectTimer = nullptr;
    bool m_disposed = false;
};

// Media for the pages: each address downloaded once (a plain HTTP client, none of
// the admin API's headers) into the system temporary folder "mewstead_publish",
// named by the SHA-256 of the address, kept across runs, and read in 3 MiB chunks.
class FileChunks {
public:
    static constexpr qint64 kChunk = 3'145'728;
    // Bytes index × 3 MiB onwards (at most 3 MiB) in base64; nothing past the end. Throws
    // when the file cannot be had. The file is read and encoded on a worker thread.
    static QCoro::Task<std::optional<QByteArray>> chunk(QString address, qint64 index);
    // The same chunk as the page is answered with: the JSON text of the base64 string.
    static QCoro::Task<std::optional<QByteArray>> chunkJson(QString address, qint64 index);
    // The local file of an address, downloaded when it is not there yet (one
    // download shared by every caller).
    static QCoro::Task<QString> download(QString address);
    // The program's cache folder + "/mewstead_publish"; `prepareFolder` makes it, ours alone
    // (0700), and refuses one that is a link or another user's.
    static QString folder();
    static bool prepareFolder();
    static QString localPath(const QString &address);
    // For tests: forget the downloads of this process.
    static void forget();
};

// The page of one platform. Under the test runner it shows a placeholder and
// makes no browser; `setPageFactory` lets a test put a real page in.
class PlatformWeb : public QWidget {
    Q_OBJECT
public:
    PlatformWeb(PlatformWebController *controller, const QString &kind, QWidget *parent = nullptr);
    ~PlatformWeb() override;

    // True makes the real page even under the test runner (the browser test).
    static void setRealPageUnderTests(bool real);
    // The page's view, nullptr with the placeholder or when the engine could not load.
    QWidget *browser() const;

private:
    struct Page;
    QPointer<PlatformWebController> m_controller;
    std::unique_ptr<Page> m_page;
};
