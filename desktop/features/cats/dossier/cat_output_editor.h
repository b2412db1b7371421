#pragma once
// The window in which the user fine-tunes an output in the service's web
// template editor. The page gets the session and the bridge through the host's
// standard injection (on the web host's origin only); the window answers the
// page's "editor" calls: "closePage" closes it, "saveComplete" with an exported
// image hands the address to the output tab, which stores it; other modules are
// refused. The window tells of an export only once it was stored.

#include "desktop/web/web_bridge.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DesktopWebView;

class CatOutputEditor : public QWidget {
    Q_OBJECT
public:
    // `onExport` stores an exported address; it fails when the output could not be stored.
    CatOutputEditor(QString url, QString title, std::function<QCoro::Task<>(QString url)> onExport,
                    DialogRoute *route = nullptr, QWidget *parent = nullptr);

    // The answer to one bridge call of the page (the host answers "app" itself).
    QCoro::Task<std::optional<WebBridgeReply>> onCall(WebBridgeCall call);
    double progress() const { return m_progress; }
    DesktopWebView *webView() const { return m_view; }
    QSize sizeHint() const override { return QSize(1080, 700); }

    // Opens the window over `context`'s window; completes when it closes.
    static QCoro::Task<> open(QWidget *context, QString url, QString title,
                              std::function<QCoro::Task<>(QString url)> onExport);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> exported(QString url);
    void close();
    bool shown() const;

    std::function<QCoro::Task<>(QString url)> m_onExport;
    QPointer<DialogRoute> m_route;
    DesktopWebView *m_view = nullptr;
    QWidget *m_bar = nullptr;
    double m_progress = 0;
};
