#pragma once
// The phone-sized windows in which the merchant works in the maker's web
// decorator: `DecorTemplateWindow` decorates the category page or the cat
// detail page, `DecorPackagesWindow` browses and applies decoration packages.
// Both embed the page in a `DesktopWebView` with the decorator scripts
// (decor_bridge.h) and answer its bridge calls through `routeDecorCall`.
//
// A header shows the title, "有改动没发布" while the page holds unpublished
// changes, the load progress and a close button. Closing asks the page first
// while it guards its back step ("backPressed"); the page may then close
// through "ui.closePage". A failed load covers the page with an overlay and
// "再试一次". The window's result is whether the shop's pages changed.

#include "desktop/features/storefront/decor/decor_bridge.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DesktopWebView;
class DialogRoute;
class QLabel;

namespace storefront {

// The pickers the decorator may open; the uploads and cats areas' own unless a test replaces them.
struct DecorPickers {
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString title)> pickImage;
    std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget *context, QString title)> pickCat;
    std::function<QCoro::Task<std::optional<QList<QJsonObject>>>(QWidget *context, QString title)> pickCats;
    static DecorPickers &instance();
};

class DecorWindow : public QWidget {
    Q_OBJECT
public:
    // The answer to one bridge call of the page (the host answers "app" itself).
    QCoro::Task<std::optional<WebBridgeReply>> onCall(WebBridgeCall call);
    // The close button and every other request to close the window.
    void requestClose();

    DecorWindowKind kind() const { return m_kind; }
    const DecorBridgeState &state() const { return m_state; }
    const QString &pageType() const { return m_pageType; }
    const std::optional<QString> &error() const { return m_error; }
    double progress() const { return m_progress; }
    bool closed() const { return m_closed; }
    QString title() const;
    DesktopWebView *webView() const { return m_view; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *draftMark() const { return m_draft; }
    QWidget *overlay() const { return m_overlay; }
    QWidget *retryButton() const { return m_retry; }
    QWidget *closeButton() const { return m_close; }
    // The route centres what a view asks for: the window's fixed size, not the
    // height its layout would take for a width.
    QSize sizeHint() const override { return size(); }
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    // The window closed itself; `changed`: the shop's pages changed.
    void finished(bool changed);

protected:
    DecorWindow(DecorWindowKind kind, QString pageType, QString url, DialogRoute *route, QWidget *parent);
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool shown() const;
    void closeStep();
    void redraw();
    void pageStarted(const QString &address);
    void pageLoaded(const QString &address);
    void loadFailed(const QString &description);
    void retry();
    QCoro::Task<> askPageBack();
    QCoro::Task<> navigate(QString url);

    DecorWindowKind m_kind;
    QString m_pageType;
    QPointer<DialogRoute> m_route;
    DecorBridgeState m_state;
    QPointer<DesktopWebView> m_handle;
    bool m_closed = false;
    double m_progress = 0;
    std::optional<QString> m_error;

    QLabel *m_title = nullptr;
    QWidget *m_draft = nullptr;
    QWidget *m_bar = nullptr;
    QWidget *m_close = nullptr;
    DesktopWebView *m_view = nullptr;
    QWidget *m_overlay = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_why = nullptr;
    QWidget *m_retry = nullptr;
};

// The decorator of one buyer page ("list" or "detail"); its title follows the page.
class DecorTemplateWindow : public DecorWindow {
    Q_OBJECT
public:
    explicit DecorTemplateWindow(QString pageType, DialogRoute *route = nullptr, QWidget *parent = nullptr);
};

// The decoration packages, with the sub-pages the page opens through the bridge.
class DecorPackagesWindow : public DecorWindow {
    Q_OBJECT
public:
    explicit DecorPackagesWindow(DialogRoute *route = nullptr, QWidget *parent = nullptr);
};

// Shows the decorator of `pageType` until it closes, then has every decoration
// status load again (whatever happened); true when the shop's pages changed.
QCoro::Task<bool> openDecorTemplateWindow(QWidget *context, QString pageType);
// Shows the decoration packages until the window closes; true when the shop's
// pages changed. It leaves the decoration status to the caller.
QCoro::Task<bool> openDecorPackagesWindow(QWidget *context);

} // namespace storefront
