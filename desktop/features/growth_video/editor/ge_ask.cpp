/*
 * Shows a question with a row of answer buttons and returns the chosen answer's key, and makes a
 * few small text widgets for the editor's panels. geAsk opens a GeAskDialog on a route; a button,
 * or Enter for the primary answer, pops that route with the action's key, and the waiting
 * coroutine turns it into a string. The link, section and note makers return widgets without a
 * parent, so the caller's layout takes them over.
 */
#include "desktop/features/growth_video/editor/ge_ask.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// `lineHeight` (a factor of the font's size) sets the lines that far apart; 0: the font's own.
QLabel *geAskText(const QString &text, const TextStyle &style, qreal lineHeight = 0)
{
    if (lineHeight > 0)
        return new FittedText(text, style.font, style.color, nullptr, lineHeight, Qt::AlignLeft);
    QLabel *l = kit::text(text, style.font, style.color);
    // Text such as "<b>" is shown as typed and not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A round 4-px dot 7 below the row's top.
class GeLineDot : public QWidget {
public:
    // The 12 px of width are the 4-px dot and an 8-px gap to the text, as the row itself has no
    // spacing.
    GeLineDot() { setFixedSize(12, 14); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::textDim);
        p.drawEllipse(QRectF(0, 7, 4, 4));
    }
};

} // namespace

GeAskDialog::GeAskDialog(DialogRoute *route, QList<GeAction> actions, const QString &title, const QString &body,
                         const QStringList &lines, QWidget *parent)
    : QWidget(parent), m_route(route), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("geAsk"));
    setMaximumWidth(420);
    setFocusPolicy(Qt::StrongFocus);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 20);
    col->setSpacing(0);
    col->addWidget(geAskText(title, AT::title(AT::text)));
    if (!body.isEmpty()) {
        col->addSpacing(10);
        TextStyle s = AT::body(AT::textMut);
        QLabel *b = geAskText(body, s, 1.55);
        b->setObjectName(QStringLiteral("geAskBody"));
        col->addWidget(b);
    }
    if (!lines.isEmpty()) {
        col->addSpacing(10);
        for (const QString &line : lines) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 6);
            row->setSpacing(0);
            row->addWidget(new GeLineDot, 0, Qt::AlignTop);
            QLabel *l = geAskText(line, AT::body(AT::textBody), 1.5);
            l->setObjectName(QStringLiteral("geAskLine"));
            row->addWidget(l, 1);
            col->addLayout(row);
        }
    }
    col->addSpacing(20);
    auto *buttons = new QWidget;
    auto *flow = new FlowLayout(buttons, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    auto *right = new QHBoxLayout;
    right->addStretch(1);
    for (const GeAction &a : m_actions) {
        // The handler keeps its own copy of the key, which becomes the result of geAsk.
        const QString key = a.key;
        auto *b = new GvButton(a.label, [this, key] { m_route->pop(key); }, {.height = 34, .primary = a.primary});
        b->setObjectName(QStringLiteral("geAsk_") + key);
        flow->addWidget(b);
    }
    // The stretch before it holds the buttons at the right edge, and the flow layout breaks them
    // into further rows, 8 px apart, when they don't fit.
    right->addWidget(buttons);
    col->addLayout(right);
    escDismissible(this);
}

void GeAskDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void GeAskDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter gives the first primary action in list order, with or without modifiers.
        for (const GeAction &a : m_actions)
            if (a.primary) {
                m_route->pop(a.key);
                return;
            }
        e->accept(); // no primary answer: Enter does nothing
        return;
    }
    QWidget::keyPressEvent(e);
}

QCoro::Task<std::optional<QString>> geAsk(QWidget *context, QList<GeAction> actions, QString title, QString body,
                                          QStringList lines)
{
    // The lambda copies its values, so it does not depend on when the dialog is built.
    auto shown = showDesktopDialog(context, [actions, title, body, lines](DialogRoute *route) -> QWidget * {
        return new GeAskDialog(route, actions, title, body, lines);
    });
    const QVariant r = co_await std::move(shown);
    // An invalid result means the dialog closed without an answer; callers can tell that from any
    // key.
    if (!r.isValid())
        co_return std::nullopt;
    co_return r.toString();
}

QWidget *geLink(const QString &label, std::function<void()> onTap, std::optional<QColor> color,
                std::optional<char32_t> icon)
{
    // Has to be read before onTap is moved away below. Without a handler the link is faint, even
    // if the caller gave a colour.
    const QColor c = onTap ? color.value_or(AT::textMut) : AT::textFaint;
    auto *link = new GvPressable;
    link->setObjectName(QStringLiteral("geLink"));
    link->onTap = std::move(onTap);
    // Asks the link's own handler, because the parameter has been moved from by now.
    link->setCursor(link->onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto *h = new QHBoxLayout(link);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    if (icon)
        h->addWidget(Glyphs::label(Glyphs::text(*icon), 13, c));
    QLabel *l = kit::text(label, AT::caption().font, c);
    l->setTextFormat(Qt::PlainText);
    h->addWidget(l);
    // Keeps the link no wider than its content, so a row's spare width does not become part of the
    // tap area.
    link->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return link;
}

QWidget *geSection(const QString &title, QMargins padding, QWidget *trailing)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(padding);
    QLabel *t = kit::text(title, AT::label().font, AT::textMut);
    t->setTextFormat(Qt::PlainText);
    // The title takes the spare width and so pushes `trailing`, if there is one, to the right
    // edge.
    h->addWidget(t, 1);
    if (trailing)
        h->addWidget(trailing);
    return w;
}

QWidget *geNote(const QString &text, std::optional<QColor> color)
{
    // The caption style's lines stand 1.5 times its size apart.
    auto *l = new FittedText(text, AT::caption().font, color.value_or(AT::textDim), nullptr, 1.5, Qt::AlignLeft);
    l->setObjectName(QStringLiteral("geNote"));
    return l;
}
