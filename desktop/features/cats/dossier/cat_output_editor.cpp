/*
 * Hosts a web page in a fixed-size dialog and acts on the calls that page makes. The view reports
 * load progress and bridge calls through callbacks that hold a QPointer, because the window may be
 * gone when they run. An exported image is stored by a detached task, so the page is answered
 * without waiting for it, and the result is told by a toast if the window is still open. Closing
 * goes through the dialog's route, which is also what open() waits for.
 */
#include "desktop/features/cats/dossier/cat_output_editor.h"

#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/web/web_host.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The thin bar of the page's load progress, hidden before the first report and when done.
class ProgressLine : public QWidget {
public:
    // Keeps a pointer to the owner's number, not a copy. The number must outlive this widget, and
    // whoever changes it has to call update() for the line to follow.
    explicit ProgressLine(const double *value) : m_value(value)
    {
        setObjectName(QStringLiteral("editor-progress"));
        setFixedSize(90, 3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::hairline);
        p.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
        p.setBrush(AT::primary);
        // The filled part is the fraction of the full width: at 0.5 it covers 45 of the 90 pixels.
        p.drawRoundedRect(QRectF(0, 0, width() * *m_value, height()), 1.5, 1.5);
    }

private:
    const double *m_value;
};

} // namespace

// The route may be null. Then close() does nothing and shown() goes by the widget's visibility.
CatOutputEditor::CatOutputEditor(QString url, QString title, std::function<QCoro::Task<>(QString url)> onExport,
                                 DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_onExport(std::move(onExport)), m_route(route)
{
    setObjectName(QStringLiteral("output-editor"));
    setFixedSize(1080, 700);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *titleBar = new QWidget;
    titleBar->setFixedHeight(44);
    auto *h = new QHBoxLayout(titleBar);
    h->setContentsMargins(18, 0, 12, 0);
    h->setSpacing(12);
    QLabel *titleLabel = kit::text(title, 14, 600, AT::text);
    titleLabel->setObjectName(QStringLiteral("editor-title"));
    h->addWidget(titleLabel);
    m_bar = new ProgressLine(&m_progress);
    m_bar->hide();
    h->addWidget(m_bar);
    h->addStretch(1);
    QPointer<CatOutputEditor> self(this);
    auto *closeButton = new Clickable(Glyphs::label(Glyph::close, 18, AT::textDim), [self] {
        if (self)
            self->close();
    });
    closeButton->setObjectName(QStringLiteral("editor-close"));
    h->addWidget(closeButton);
    v->addWidget(titleBar);
    v->addWidget(kit::rule(AT::hairline));

    DesktopWebViewSettings s;
    s.url = url;
    s.host.onCall = [self](WebBridgeCall call) -> QCoro::Task<std::optional<WebBridgeReply>> {
        // Once the window is gone there is nothing to answer with, so the call gets no reply
        // object.
        if (!self)
            co_return std::nullopt;
        auto answering = self->onCall(std::move(call));
        co_return co_await std::move(answering);
    };
    s.onProgress = [self](double p) {
        if (!self)
            return;
        // The line reads this number through its pointer, so storing it redraws nothing by itself;
        // update() below asks for the repaint. At exactly 0 or 1 the line is hidden.
        self->m_progress = p;
        self->m_bar->setVisible(p > 0 && p < 1);
        self->m_bar->update();
    };
    m_view = new DesktopWebView(std::move(s));
    v->addWidget(m_view, 1);
}

// Decides whether a toast over this window still makes sense. A route that has started closing
// already counts as not shown.
bool CatOutputEditor::shown() const
{
    // While its dialog opens, the window may be drawn from a picture of itself.
    return m_route ? !m_route->isClosing() : isVisible();
}

void CatOutputEditor::close()
{
    // The route is held in a QPointer, so a close request that comes after it was destroyed has no
    // effect.
    if (m_route)
        m_route->pop();
}

// Calls for a module other than "editor" are refused. Within "editor", an action not listed here
// still gets the success answer and has no other effect.
QCoro::Task<std::optional<WebBridgeReply>> CatOutputEditor::onCall(WebBridgeCall call)
{
    const WebBridgeReply done = WebBridgeReply::ok(QJsonObject{{QStringLiteral("success"), true}});
    if (call.module != u"editor")
        co_return WebBridgeReply::fail(QStringLiteral("unsupported module: ") + call.module);
    if (call.action == u"closePage") {
        close();
    } else if (call.action == u"saveComplete") {
        const QJsonValue type = call.params.value(QStringLiteral("saveType"));
        // A missing or null type reads as empty text and so takes the plain save branch.
        const QString saveType = type.isUndefined() || type.isNull() ? QString() : json::textForm(type);
        const QJsonValue address = call.params.value(QStringLiteral("exportedImageUrl"));
        // An export counts as one only with a non-empty string address; otherwise it is treated as
        // a plain save and only toasted.
        if (saveType == u"export" && address.isString() && !address.toString().isEmpty())
            async::detach(exported(address.toString()));
        else if (shown())
            toast(this, QStringLiteral("已保存"));
    }
    co_return done;
}

QCoro::Task<> CatOutputEditor::exported(QString url)
{
    // Storing can outlast the window, so members are reached through this pointer after the wait.
    QPointer<CatOutputEditor> self(this);
    try {
        if (m_onExport) {
            auto storing = m_onExport(url);
            co_await std::move(storing);
        }
        // Comes after the wait, so a store that throws skips it and ends in the handler below.
        if (self && self->shown())
            toast(self, QStringLiteral("已导出,收进「出过的图」"));
    } catch (...) {
        const QString why = plainFailureText(std::current_exception());
        if (self && self->shown())
            toast(self, QStringLiteral("没能收进「出过的图」:") + why, {.error = true});
    }
}

// Paints the rounded background itself; the corners outside the path are left unpainted.
void CatOutputEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(path, AT::surface);
}

QCoro::Task<> CatOutputEditor::open(QWidget *context, QString url, QString title,
                                    std::function<QCoro::Task<>(QString url)> onExport)
{
    // The builder copies the address, title and callback, and passes on the route that lets the
    // window close its own dialog.
    auto showing = showDesktopDialog(context, [url, title, onExport](DialogRoute *route) -> QWidget * {
        return new CatOutputEditor(url, title, onExport, route);
    });
    co_await std::move(showing);
}
