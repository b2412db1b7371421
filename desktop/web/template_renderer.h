#pragma once
// Headless template rendering: a cat's output image (dossier card, certificate,
// sale card) is drawn by the service's web editor in a hidden page, which hands
// the finished PNG back as base64 through the page bridge.
//
// `TemplateRenderService` runs renders one after another and turns each into a
// task of PNG bytes. A newer render aborts the one that is waiting (its task
// fails with `RenderAborted`); renders queued behind it are not cancelled. Every
// render ends one way: bytes, `RenderFailed` (page error, load failure, no hidden
// page in the window, bad image), `RenderAborted` or `RenderTimedOut`.
// `TemplateRenderHost` is the hidden page, placed in the owner's view: it
// injects the program's page scripts and relays the page's bridge calls to the
// service through `TemplateRenderBridge`, which runs without a browser in tests.
// The page itself sits in a window of its own, off the screen, shown only while a
// render runs: where pages are drawn through OpenGL (`webengine::drawsPagesInSoftware`),
// a browser view inside the program's window makes that window composite every
// later repaint through OpenGL, and a page between renders draws nothing.
// When the browser engine cannot be loaded, every render through the host fails
// at once with the reason.

#include "desktop/web/web_bridge.h"
#include "shared/core/net/errors.h"

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;
class WebPageHandle;

enum class RenderStage { idle, loading, rendering, done };

class RenderFailed : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("RenderFailed: ") + message(); }
};

class RenderAborted : public RenderFailed {
public:
    RenderAborted() : RenderFailed(QStringLiteral("aborted")) {}
};

class RenderTimedOut : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("TimeoutException: ") + message(); }
};

// What the service asks of the hidden page.
class RenderPageController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Completes when the page has accepted the request.
    virtual QCoro::Task<> load(QString url) = 0;
};

class TemplateRenderService : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        std::chrono::milliseconds controller{10000}; // for the hidden page to be attached
        std::chrono::milliseconds page{35000};       // for the page's image after the request
    };

    explicit TemplateRenderService(QObject *parent = nullptr);
    TemplateRenderService(Timeouts timeouts, QObject *parent = nullptr);
    ~TemplateRenderService() override;

    // PNG bytes of one template drawn for one cat; negative ids are the merchant's own templates.
    QCoro::Task<QByteArray> render(QString businessMode, QString catId, qint64 templateId);
    void abortPending();
    void dispose();

    RenderStage stage() const { return m_stage; }
    bool injected() const { return m_injected; }
    QStringList recentConsole() const { return m_console; }
    RenderPageController *controller() const { return m_controller; }

    // Called by the host.
    void attachController(RenderPageController *controller);
    // Forgets the controller when it is still this one.
    void detachController(RenderPageController *controller);
    void onInjected();
    void onRenderComplete(const QJsonObject &params);
    void onRenderError(const QJsonObject &params);
    void onLoadFailed(const QString &text);
    void logFromPage(const QString &line);

    // An integer stays, another number is truncated, anything else is read from its text form.
    static std::optional<qint64> _asInt(const QJsonValue &value);

    static constexpr int kConsoleLines = 40;

    struct Waiter; // one completer of bytes (or of the controller's arrival)

    // A render asked of the page is under way (loading, or waiting for its image).
    bool busy() const { return m_pending != nullptr; }

Q_SIGNALS:
    void stageChanged(RenderStage stage);
    // A render's request to the page ended, whichever way.
    void renderEnded();

private:
    QCoro::Task<QByteArray> runQueued(QString businessMode, QString catId, qint64 templateId,
                                      QFuture<void> previous, std::shared_ptr<QPromise<void>> stepDone);
    QCoro::Task<QByteArray> _renderOnce(QString businessMode, QString catId, int generation, qint64 templateId);
    QCoro::Task<RenderPageController *> _waitController();
    void setStage(RenderStage stage);
    bool pendingWaiting() const;
    void failPending(std::exception_ptr error);

    Timeouts m_timeouts;
    QPointer<RenderPageController> m_controller;
    RenderStage m_stage = RenderStage::idle;
    bool m_injected = false;
    bool m_disposed = false;
    QStringList m_console;
    std::shared_ptr<Waiter> m_controllerWaiter;
    std::shared_ptr<Waiter> m_pending;
    std::optional<qint64> m_pendingTemplateId;
    QFuture<void> m_queueTail;
    int m_generation = 0;
};

// The hidden page's bridge: parses a message, feeds the service and answers through `eval`.
class TemplateRenderBridge {
public:
    static QCoro::Task<> handle(QPointer<TemplateRenderService> service, QString message, WebEval eval);
};

// The hidden page of the owner's view: its marker there is 1 x 1 px and deaf to the pointer.
class TemplateRenderHost : public QWidget {
    Q_OBJECT
public:
    explicit TemplateRenderHost(TemplateRenderService *service, QWidget *parent = nullptr);
    ~TemplateRenderHost() override;

    // The engine's view of the hidden page; nullptr when the engine could not be loaded.
    QWidget *browser() const;
    // The page's own window: shown while a render runs, hidden otherwise.
    QWidget *pageWindow() const { return m_window; }
    WebEval evaluator();
    QCoro::Task<> eval(QString script);

private:
    QCoro::Task<> inject();
    void onBridgeMessage(const QString &message);

    void showPage(bool on);

    QPointer<TemplateRenderService> m_service;
    QWidget *m_window = nullptr;
    std::unique_ptr<WebPageHandle> m_page;
    RenderPageController *m_controller = nullptr;
};
