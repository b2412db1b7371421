/*
 * Runs a modal dialog that asks the assistant service for a text and hands the accepted one back
 * through the dialog route. show() builds the widget and awaits the route, while the first
 * showEvent() queues load(). load() changes m_loading, m_failed and m_result, and refresh()
 * rebuilds the body and footer from these three, so a state change shows only after a refresh().
 * The buttons lead back into load() or use(), or pop the route without a value.
 */
#include "desktop/features/cats/pet_intro_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/l10n/app_localizations.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {
const AppLocalizations &petIntroCopy()
{
    return appLocalizationsFor(TextLanguage::Simplified);
}

QWidget *hairline()
{
    auto *w = new QWidget;
    w->setFixedHeight(1);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, AT::hairline);
    w->setPalette(p);
    return w;
}

QWidget *tapButton(QWidget *look, std::function<void()> onTap, const QString &name)
{
    auto *b = new Interactive(look, InteractiveSettings{.onTap = std::move(onTap)});
    b->setObjectName(name);
    return b;
}
} // namespace

QCoro::Task<std::optional<QString>> PetIntroDialog::show(QWidget *context, std::optional<qint64> catId, QString draft,
                                                         QJsonObject facts)
{
    DialogBuilder build = [catId, draft, facts](DialogRoute *route) -> QWidget * {
        return escDismissible(new PetIntroDialog(catId, draft, facts, route));
    };
    auto showing = showDesktopDialog(context, build);
    const QVariant v = co_await std::move(showing);
    // Closing without a value gives an invalid variant and so nullopt. An empty QString is still a
    // valid string variant and would come back as a set optional.
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return v.toString();
}

PetIntroDialog::PetIntroDialog(std::optional<qint64> catId, QString draft, QJsonObject facts, DialogRoute *route,
                               QWidget *parent)
    : QWidget(parent), m_catId(catId), m_draft(std::move(draft)), m_facts(std::move(facts)), m_route(route)
{
    setObjectName(QStringLiteral("PetIntroDialog"));
    setMaximumWidth(680);
    setMinimumWidth(520);
    const AppLocalizations &copy = petIntroCopy();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(20, 16, 16, 14);
    head->addWidget(Glyphs::label(Glyph::sparkle, 18, AT::accent));
    head->addSpacing(8);
    head->addWidget(kit::text(copy.introTitle(), 15, 600, AT::text));
    head->addStretch(1);
    head->addWidget(tapButton(Glyphs::label(Glyph::close, 18, AT::textDim),
                              [this] {
                                  if (m_route)
                                      m_route->pop();
                              },
                              QStringLiteral("intro-close")));
    col->addLayout(head);
    col->addWidget(hairline());
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("intro-scroll"));
    auto *body = new QWidget;
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(20, 16, 20, 16);
    scroll->setWidget(body);
    // Has to follow setWidget(), which switches autoFillBackground on for the widget it takes.
    body->setAutoFillBackground(false); // the dialog's panel shows through
    // 232 is the placeholder's 200 px from refresh() plus the body's 16 px margins above and
    // below.
    scroll->setMinimumHeight(232);
    col->addWidget(scroll, 1);
    col->addWidget(hairline());
    m_footer = new QHBoxLayout;
    m_footer->setContentsMargins(20, 12, 20, 16);
    m_footer->setSpacing(10);
    col->addLayout(m_footer);
    // m_loading starts out true, so this first drawing shows the spinner although load() has not
    // run yet.
    refresh();
}

// The height limit is set anew on each show, e.g. a 755 px high window gives int(649.3) = 649. A
// dialog that is its own window is skipped, as it would be measured against itself.
void PetIntroDialog::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // At most 86 % of the window's height; the body scrolls inside.
    if (QWidget *top = window(); top && top != this)
        setMaximumHeight(int(top->height() * 0.86));
    if (m_started)
        return;
    // Set before the timer fires, so a second show event in between queues no second request.
    m_started = true;
    // After the first frame, while still shown.
    QPointer<PetIntroDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            async::detach(self->load());
    });
}

// Only the newest call may write its answer: if call 1 is still waiting when call 2 starts,
// m_generation is 2, so call 1 returns without touching anything and the spinner stays until call
// 2 ends. The earlier m_result is kept during the request and after a failure.
QCoro::Task<> PetIntroDialog::load()
{
    QPointer<PetIntroDialog> self(this);
    m_loading = true;
    m_failed = false;
    const int generation = ++m_generation;
    refresh();
    std::optional<QString> version;
    try {
        AgentApiService *agent = Backend::agent();
        if (!agent)
            throw std::runtime_error("no assistant service");
        std::optional<QJsonValue> id;
        if (m_catId)
            id = QJsonValue(*m_catId);
        auto asking = agent->petIntroEnrich(id, m_draft, m_facts, m_result.value_or(QString()));
        version = co_await std::move(asking);
    } catch (...) {
        version.reset();
    }
    // The coroutine can resume after the widget was deleted. self is tested first, since
    // m_generation is itself a member of that widget.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (version)
        m_result = version;
    else
        m_failed = true;
    refresh();
}

// Checks the state itself, being public and callable without the button. The popped QString is
// what show() unwraps.
void PetIntroDialog::use()
{
    if (m_result && !m_loading && m_route)
        m_route->pop(*m_result);
}

// Replaces the body and footer widgets on each call, so the pointers given out by primaryButton(),
// anotherButton() and cancelButton() hold only until the next one.
void PetIntroDialog::refresh()
{
    const AppLocalizations &copy = petIntroCopy();
    if (m_bodyContent) {
        m_bodyLayout->removeWidget(m_bodyContent);
        m_bodyContent->deleteLater();
    }
    m_bodyContent = new QWidget;
    auto *b = new QVBoxLayout(m_bodyContent);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(8);
    if (!m_result) {
        // With no text there is nothing faded to bring back, so the first version later appears at
        // full opacity without an animation.
        m_dimmed = false;
        auto *ph = new QVBoxLayout;
        ph->setAlignment(Qt::AlignCenter);
        if (m_loading) {
            ph->addWidget(new Spinner(20), 0, Qt::AlignHCenter);
            ph->addWidget(kit::text(copy.introWriting(), 13, 400, AT::textDim), 0, Qt::AlignHCenter);
        } else {
            ph->addWidget(Glyphs::label(Glyph::warning, 20, AT::rose), 0, Qt::AlignHCenter);
            ph->addWidget(kit::text(copy.introFailed(), 13, 400, AT::textDim), 0, Qt::AlignHCenter);
        }
        auto *holder = new QWidget;
        holder->setMinimumHeight(200);
        holder->setLayout(ph);
        b->addWidget(holder);
    } else {
        // The version as plain text at 13 px with lines 1.75 × 13 apart, its own line breaks kept.
        // The pitch is given in pixels: a proportional line height would multiply the face's own line.
        const QFont f = kit::uiFont(13);
        // 13 × 1.75 gives 22.75 px. arg() is applied to the opening tag alone, so a "%1" within
        // the version stays as it is, and escaping keeps characters such as & from being read as
        // markup.
        auto *text = kit::text(QStringLiteral("<p style=\"line-height:%1px; white-space:pre-wrap\">").arg(13 * 1.75)
                                   + m_result->toHtmlEscaped() + QStringLiteral("</p>"),
                               f, AT::textBody);
        text->setObjectName(QStringLiteral("intro-text"));
        text->setAccessibleName(*m_result);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *panel = new QWidget;
        // A grid lets the text and the spinner share cell (0, 0), so the spinner lies over the
        // faded text.
        auto *pl = new QGridLayout(panel);
        pl->setContentsMargins(14, 12, 14, 12);
        pl->addWidget(text, 0, 0);
        // Faded to 35 % while a request runs, and back to full once it has answered, both
        // over the fast motion duration.
        const bool wasDimmed = std::exchange(m_dimmed, m_loading);
        // wasDimmed tells how the last refresh() drew the text: false to true fades out, true to
        // false fades in, true to true stays at 0.35 without an animation, and false twice needs
        // no effect.
        if (m_loading || wasDimmed) {
            auto *fade = new QGraphicsOpacityEffect(text);
            fade->setOpacity(m_loading ? 0.35 : 1.0);
            text->setGraphicsEffect(fade);
            if (const int ms = AT::dFast(); ms > 0 && m_loading != wasDimmed) {
                // Owned by the effect, which the label owns, so a refresh() in mid-fade takes the
                // animation down with the old label.
                auto *dim = new QPropertyAnimation(fade, "opacity", fade);
                dim->setObjectName(QStringLiteral("intro-dim"));
                dim->setDuration(ms);
                dim->setStartValue(m_loading ? 1.0 : 0.35);
                dim->setEndValue(m_loading ? 0.35 : 1.0);
                dim->start(QAbstractAnimation::DeleteWhenStopped);
            }
        }
        if (m_loading)
            pl->addWidget(new Spinner(20), 0, 0, Qt::AlignCenter);
        b->addWidget(panel);
        if (!m_loading && m_failed) {
            auto *note = kit::text(copy.introFailed(), 12, 400, AT::rose);
            note->setObjectName(QStringLiteral("intro-note"));
            b->addWidget(note);
        }
    }
    b->addStretch(1);
    m_bodyLayout->addWidget(m_bodyContent);

    // takeAt() hands over the layout item but not its widget, so both are released here; a stretch
    // has no widget. deleteLater() is needed because a tap on one of these buttons can lead
    // through load() into this very loop.
    while (QLayoutItem *item = m_footer->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (m_result) {
        auto *notice = new ElidedText(copy.aiNotice(), 11, 400, AT::textFaint);
        notice->setObjectName(QStringLiteral("intro-notice"));
        m_footer->addWidget(notice, 1);
    } else {
        m_footer->addStretch(1);
    }
    m_cancel = tapButton(ghostButton(copy.cancel()),
                         [this] {
                             if (m_route)
                                 m_route->pop();
                         },
                         QStringLiteral("intro-cancel"));
    m_footer->addWidget(m_cancel);
    m_another = nullptr;
    if (m_result) {
        const bool enabled = !m_loading;
        m_another = tapButton(ghostButton(copy.introAnother(), enabled),
                              [this] {
                                  if (!m_loading)
                                      async::detach(load());
                              },
                              QStringLiteral("intro-another"));
        m_another->setEnabled(enabled);
        m_footer->addWidget(m_another);
    }
    // After a failed request for another version m_result is still set, so the old text can be
    // used; retry appears only with no version and nothing running.
    if (m_loading || m_result) {
        m_primaryText = copy.introUse();
        const bool enabled = m_result && !m_loading;
        // The leading :: is needed, since the member primaryButton() hides the free function of
        // that name.
        m_primary = tapButton(::primaryButton(m_primaryText, enabled), [this] { use(); }, QStringLiteral("intro-use"));
        m_primary->setEnabled(enabled);
    } else {
        m_primaryText = copy.retry();
        m_primary = tapButton(::primaryButton(m_primaryText), [this] { async::detach(load()); },
                              QStringLiteral("intro-retry"));
    }
    m_footer->addWidget(m_primary);
}

void PetIntroDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

// Calls the builder at once and returns its widget unchanged; an empty std::function would throw
// std::bad_function_call.
QWidget *petIntroAiGate(const std::function<QWidget *(bool showAi)> &builder)
{
    return builder(true);
}
