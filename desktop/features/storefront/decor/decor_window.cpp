/*
 * Builds the dialog around a decorator page: a header, the web view and a cover for failed loads.
 * Bridge calls from the page go through onCall to routeDecorCall, and the returned step is carried
 * out here by redrawing, closing, navigating or opening a picker. Load events feed the same
 * m_state, and redraw is what brings the header and the cover in line with it. Closing from the
 * header or the route passes through requestClose, which may ask the page first, and ends in
 * closeStep, whose result the open functions at the end await. Callbacks and coroutines hold the
 * window by QPointer where they use it after a wait.
 */
#include "desktop/features/storefront/decor/decor_window.h"

#include "desktop/app/storefront/decor_templates.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/cats/multi_cat_picker.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/web/web_host.h"
#include "shared/core/async/async.h"
#include "shared/core/storage/storage_service.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace storefront {

namespace {

constexpr int kWidth = 430;

// The window's height for a workbench window of `height`.
int windowHeight(const QWidget *context)
{
    // Without a context the outer height counts as 0, which the clamp below turns into the
    // minimum.
    const int outer = context && context->window() ? context->window()->height() : 0;
    // Leaves 64 pixels of the outer window free within fixed limits: 800 gives 736, 1100 gives
    // 1036 and is cut to 920, and 500 gives 436 and is raised to 520.
    return std::clamp(outer - 64, 520, 920);
}

// The gold dot of unpublished changes.
class DraftDot : public QWidget {
public:
    DraftDot() { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::gold());
        p.drawEllipse(QRectF(rect()));
    }
};

// The page's load progress, shown only while it loads.
class LoadLine : public QWidget {
public:
    // Holds a pointer to the owner's number, not a copy. The number must outlive the painting, and
    // whoever changes it has to call update().
    explicit LoadLine(const double *value) : m_value(value) { setFixedSize(60, 2); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::hairline);
        p.fillRect(QRectF(0, 0, width() * std::clamp(*m_value, 0.0, 1.0), height()), AT::primary);
    }

private:
    const double *m_value;
};

// What covers the page while it failed to load.
class FailureCover : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AT::surface); }
};

} // namespace

// Returns one shared, changeable set, so a picker can be replaced for all windows. An empty entry
// is allowed: onCall then answers as if nothing was picked.
DecorPickers &DecorPickers::instance()
{
    static DecorPickers pickers{
        .pickImage = [](QWidget *context, QString title) -> QCoro::Task<std::optional<QString>> {
            auto picking = showMediaPicker(context, MediaKind::image, title);
            const std::optional<MediaPick> pick = co_await std::move(picking);
            if (!pick)
                co_return std::nullopt;
            co_return pick->url;
        },
        .pickCat = [](QWidget *context, QString title) -> QCoro::Task<std::optional<QJsonObject>> {
            // The leading :: is needed because the plain name would find the member pickCat of
            // this struct instead of the free function.
            auto picking = ::pickCat(context, title);
            co_return co_await std::move(picking);
        },
        .pickCats = [](QWidget *context, QString title) -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            MultiCatPickerOptions options;
            options.ledgerHints = false;
            auto picking = pickCatsMulti(context, title, options);
            co_return co_await std::move(picking);
        },
    };
    return pickers;
}

DecorWindow::DecorWindow(DecorWindowKind kind, QString pageType, QString url, DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_pageType(std::move(pageType)), m_route(route)
{
    setObjectName(QStringLiteral("decorWindow"));
    m_state.currentUrl = url;
    // With a route, the height comes from the route's top-level window; without one, from the
    // parent's.
    setFixedSize(kWidth, windowHeight(route ? static_cast<QWidget *>(route) : parent));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *header = new QWidget;
    header->setFixedHeight(44);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(16, 0, 10, 0);
    h->setSpacing(8);
    m_title = kit::text(QString(), 15, 600, AT::text);
    m_title->setObjectName(QStringLiteral("decorTitle"));
    h->addWidget(m_title);
    m_draft = new QWidget;
    m_draft->setObjectName(QStringLiteral("decorDraft"));
    auto *dh = new QHBoxLayout(m_draft);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->setSpacing(5);
    dh->addWidget(new DraftDot, 0, Qt::AlignVCenter);
    dh->addWidget(kit::text(QStringLiteral("有改动没发布"), 12, 400, AT::gold()));
    h->addWidget(m_draft);
    // The line reads m_progress through this address, so onProgress just stores the value and asks
    // for a repaint.
    m_bar = new LoadLine(&m_progress);
    m_bar->setObjectName(QStringLiteral("decorProgress"));
    h->addWidget(m_bar, 0, Qt::AlignVCenter);
    h->addStretch(1);
    // This guard is shared by the callbacks below, which may fire after the window has been
    // deleted.
    QPointer<DecorWindow> self(this);
    m_close = new Clickable(Glyphs::label(Glyph::close, 18, AT::textDim), [self] {
        if (self)
            self->requestClose();
    });
    m_close->setObjectName(QStringLiteral("decorClose"));
    m_close->setAccessibleName(QStringLiteral("关闭"));
    h->addWidget(m_close);
    v->addWidget(header);
    v->addWidget(kit::rule(AT::hairline));

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    DesktopWebViewSettings s;
    s.url = url;
    // A call that arrives after the window is gone gets no answer.
    s.host.onCall = [self](WebBridgeCall call) -> QCoro::Task<std::optional<WebBridgeReply>> {
        if (!self)
            co_return std::nullopt;
        auto answering = self->onCall(std::move(call));
        co_return co_await std::move(answering);
    };
    // The merchant id is read once, while the window is built. A later change of the stored id
    // doesn't reach the scripts of an open window.
    s.host.extraStartScripts = decorStartScripts(StorageService::readInt(StorageService::kMerchantId));
    s.host.extraLoadScripts = {decorSafeAreaScript()};
    s.onCreated = [self](DesktopWebView *view) {
        if (self)
            self->m_handle = view;
    };
    s.onProgress = [self](double p) {
        if (!self)
            return;
        self->m_progress = p;
        // The line shows strictly between 0 and 1, the same test as in redraw. At 0.4 it fills 24
        // of its 60 pixels.
        self->m_bar->setVisible(p > 0 && p < 1);
        self->m_bar->update();
    };
    s.onLoadStart = [self](const QString &address) {
        if (self)
            self->pageStarted(address);
    };
    s.onLoaded = [self](const QString &address) {
        if (self)
            self->pageLoaded(address);
    };
    s.onError = [self](const QString &description) {
        if (self)
            self->loadFailed(description);
    };
    m_view = new DesktopWebView(std::move(s));
    grid->addWidget(m_view, 0, 0);

    m_overlay = new FailureCover;
    m_overlay->setObjectName(QStringLiteral("decorFailure"));
    auto *ov = new QVBoxLayout(m_overlay);
    ov->setContentsMargins(32, 0, 32, 0);
    ov->setSpacing(10);
    ov->addStretch(1);
    ov->addWidget(Glyphs::label(Glyph::warning, 36, AT::textMut), 0, Qt::AlignHCenter);
    m_heading = kit::text(kind == DecorWindowKind::packages ? QStringLiteral("套装页没打开") : QStringLiteral("装修器没打开"),
                          16, 600, AT::text);
    m_heading->setAlignment(Qt::AlignCenter);
    ov->addWidget(m_heading);
    m_why = kit::text(QString(), 13, 400, AT::textDim);
    m_why->setObjectName(QStringLiteral("decorFailureText"));
    m_why->setAlignment(Qt::AlignCenter);
    m_why->setWordWrap(true);
    ov->addWidget(m_why);
    m_retry = new PtButton({.label = QStringLiteral("再试一次"),
                            .onTap =
                                [self] {
                                    if (self)
                                        self->retry();
                                },
                            .primary = true,
                            .height = 38,
                            .fontSize = 14});
    m_retry->setObjectName(QStringLiteral("decorRetry"));
    m_retry->setFixedWidth(140);
    ov->addSpacing(6);
    ov->addWidget(m_retry, 0, Qt::AlignHCenter);
    ov->addStretch(2);
    // The cover shares grid cell 0,0 with the web view, so it lies exactly over it. raise() keeps
    // it in front.
    grid->addWidget(m_overlay, 0, 0);
    m_overlay->raise();
    v->addWidget(body, 1);

    // Escape and the like reach the route first. The route outlives this window
    // by a moment (it deletes it as a child), so its check holds only a guard.
    if (m_route) {
        // The route is the workbench window's size: the window follows its height.
        m_route->installEventFilter(this);
        // Answers false and leaves the decision to requestClose, since the page may have to be
        // asked first. Once the window is gone there is nothing to ask, so it answers true.
        m_route->willPop = [self] {
            if (!self)
                return true;
            self->requestClose();
            return false;
        };
    }
    // Brings the new widgets in line with the starting state: it fills in the title and hides the
    // draft mark, progress line and cover where nothing calls for them.
    redraw();
}

QString DecorWindow::title() const
{
    // The packages title depends on the sub-page stack, the other one on m_pageType, which
    // pageLoaded may change.
    if (m_kind == DecorWindowKind::packages)
        return decorPackagesTitle(m_state);
    return QStringLiteral("装修") + decorTemplateTitle(m_pageType);
}

void DecorWindow::redraw()
{
    m_title->setText(title());
    m_draft->setVisible(m_state.draft);
    m_bar->setVisible(m_progress > 0 && m_progress < 1);
    m_overlay->setVisible(m_error.has_value());
    if (m_error)
        m_why->setText(QStringLiteral("多半是网络不通,检查一下再试。\n") + *m_error);
}

bool DecorWindow::eventFilter(QObject *watched, QEvent *e)
{
    // Before the route places its view again on the new size.
    if (watched == m_route && e->type() == QEvent::Resize)
        setFixedSize(kWidth, windowHeight(m_route));
    return QWidget::eventFilter(watched, e);
}

bool DecorWindow::shown() const
{
    // A route that has begun to close counts as not shown, even if the widget is still visible
    // during that time.
    return m_route ? !m_route->isClosing() : isVisible();
}

void DecorWindow::closeStep()
{
    // Close requests can come from the header, the route, the page or a failed back event. The
    // first one wins, so finished is emitted once.
    if (m_closed || !shown())
        return;
    m_closed = true;
    // The result is copied before the signal, because a slot may change or delete things. The
    // signal and the route then carry the same value.
    const bool changed = m_state.changed;
    Q_EMIT finished(changed);
    if (m_route)
        m_route->pop(QVariant(changed));
}

void DecorWindow::requestClose()
{
    // With the guard off, or before a web view was created, there is no page to ask and the window
    // closes at once.
    if (!m_state.backGuard || !m_handle) {
        closeStep();
        return;
    }
    async::detach(askPageBack());
}

QCoro::Task<> DecorWindow::askPageBack()
{
    // Both guards are taken before the wait, because the window or its view may be deleted while
    // the event is being delivered.
    QPointer<DecorWindow> self(this);
    QPointer<DesktopWebView> handle = m_handle;
    bool failed = false;
    try {
        auto emitting = handle->emitEvent(QStringLiteral("backPressed"));
        co_await std::move(emitting);
    } catch (...) {
        failed = true;
    }
    // If the event was delivered, nothing more happens here: the page decides, and closes by
    // calling ui.closePage. If it failed, the window closes itself, otherwise a broken page could
    // hold it open.
    if (failed && self)
        self->closeStep();
}

QCoro::Task<> DecorWindow::navigate(QString url)
{
    // Without a view the move is skipped silently, and onCall still sends the reply the router
    // prepared.
    if (!m_handle)
        co_return;
    QPointer<DesktopWebView> handle = m_handle;
    auto running = handle->eval(decorNavigateScript(url));
    co_await std::move(running);
}

void DecorWindow::pageStarted(const QString &address)
{
    if (m_kind == DecorWindowKind::packages) {
        // A load that starts while the window is closing must not alter the state any more.
        if (!shown())
            return;
        // Addresses such as about:blank are left out, because currentUrl becomes the return
        // address of the next pushed sub-page.
        if (address.startsWith(QLatin1String("http")))
            m_state.currentUrl = address;
    }
    // Guard and draft belong to the page that is being left, and the new page has to set them
    // again. The changed flag and the stack outlast the load, since they describe the whole
    // window.
    m_state.backGuard = false;
    m_state.draft = false;
    m_error.reset();
    redraw();
}

void DecorWindow::pageLoaded(const QString &address)
{
    if (m_kind != DecorWindowKind::templates)
        return;
    const std::optional<QString> type = decorTemplatePageTypeOf(address);
    // The page can move between the list and detail decorators by itself. The title then follows
    // it, while an address naming neither type leaves the title as it was.
    if (type && *type != m_pageType) {
        m_pageType = *type;
        redraw();
    }
}

void DecorWindow::loadFailed(const QString &description)
{
    m_error = description;
    redraw();
}

void DecorWindow::retry()
{
    // The old error is cleared first so the cover goes away during the new attempt. If that fails
    // too, loadFailed brings it back.
    m_error.reset();
    redraw();
    m_view->reload();
}

QCoro::Task<std::optional<WebBridgeReply>> DecorWindow::onCall(WebBridgeCall call)
{
    // Routing and the redraw finish before the first wait, so a call that arrives while a picker
    // is open already sees the new state.
    const DecorStep step = routeDecorCall(m_kind, m_state, call);
    if (step.redraw)
        redraw();
    const DecorPickers &pickers = DecorPickers::instance();
    switch (step.effect) {
    case DecorEffect::none:
        break;
    case DecorEffect::close:
        // The step's reply is still returned after closing, so the page's ui.closePage call gets
        // its answer.
        closeStep();
        break;
    case DecorEffect::navigate: {
        auto moving = navigate(step.navigateTo);
        co_await std::move(moving);
        break;
    }
    case DecorEffect::pickImage: {
        // A window that is closing opens no picker and answers at once with the "nothing picked"
        // form. The two cat cases below follow the same rule.
        if (!shown() || !pickers.pickImage)
            co_return decorImageReply(std::nullopt);
        auto picking = pickers.pickImage(this, QStringLiteral("选一张图"));
        // After this wait just local values are used, so the window may be gone by the time the
        // pick is made.
        const std::optional<QString> url = co_await std::move(picking);
        co_return decorImageReply(url);
    }
    case DecorEffect::pickCat: {
        if (!shown() || !pickers.pickCat)
            co_return decorCatReply(std::nullopt);
        auto picking = pickers.pickCat(this, QStringLiteral("选一只猫"));
        const std::optional<QJsonObject> cat = co_await std::move(picking);
        co_return decorCatReply(cat);
    }
    case DecorEffect::pickCats: {
        if (!shown() || !pickers.pickCats)
            co_return decorCatsReply(std::nullopt);
        auto picking = pickers.pickCats(this, QStringLiteral("选猫"));
        const std::optional<QList<QJsonObject>> cats = co_await std::move(picking);
        co_return decorCatsReply(cats);
    }
    }
    // Reached by the effects other than pickers. The reply may be empty, as for desktop.draft, and
    // then the page gets no answer.
    co_return step.reply;
}

void DecorWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The corners outside the 16-pixel radius are left unpainted, so what lies behind the window
    // can show there.
    path.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(path, AT::surface);
}

DecorTemplateWindow::DecorTemplateWindow(QString pageType, DialogRoute *route, QWidget *parent)
    : DecorWindow(DecorWindowKind::templates, pageType, decorTemplateEditorUrl(pageType), route, parent)
{
}

// The page type stays empty because the packages title comes from the stack and pageLoaded skips
// this kind of window.
DecorPackagesWindow::DecorPackagesWindow(DialogRoute *route, QWidget *parent)
    : DecorWindow(DecorWindowKind::packages, QString(), decorPackagesUrl(), route, parent)
{
}

QCoro::Task<bool> openDecorTemplateWindow(QWidget *context, QString pageType)
{
    DialogOptions options;
    // A click beside the window must not dismiss it, as that could pass by the page's back guard
    // and lose an unpublished draft.
    options.barrierDismissible = false;
    auto showing = showDesktopDialog(
        context, [pageType](DialogRoute *route) -> QWidget * { return new DecorTemplateWindow(pageType, route); },
        options);
    const QVariant result = co_await std::move(showing);
    // Runs after every normal close, whatever the result, so a close that reports no change also
    // counts as a new epoch.
    DecorTemplates::bump();
    // A dialog that ended without a result gives an invalid QVariant, which is read as "nothing
    // changed".
    co_return result.isValid() && result.toBool();
}

QCoro::Task<bool> openDecorPackagesWindow(QWidget *context)
{
    DialogOptions options;
    options.barrierDismissible = false;
    auto showing = showDesktopDialog(
        context, [](DialogRoute *route) -> QWidget * { return new DecorPackagesWindow(route); }, options);
    const QVariant result = co_await std::move(showing);
    // The result is true when the page marked "shop-pages" dirty while the window was open. Unlike
    // the template window, nothing is bumped here, so the caller has to act on it.
    co_return result.isValid() && result.toBool();
}

} // namespace storefront
