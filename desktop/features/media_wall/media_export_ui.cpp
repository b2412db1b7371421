/*
 * Builds the small painted controls of the export dialog and the frame that holds them. The
 * controls keep no choice of their own: a radio or check paints the flag it was constructed with,
 * and a tap only runs the handler passed in. A missing handler leaves a plain widget that is not
 * wrapped in a Clickable. Tool tips run on a single-shot timer that starts on enter and stops on
 * leave, while Qt's own tool tip event is swallowed. The frame works out its height from its
 * content and caps it by the window, so it has to be measured again whenever the content's layout
 * changes.
 */
#include "desktop/features/media_wall/media_export_ui.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/domain/media_wall/media_ticket.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

ExportOneLine::ExportOneLine(const QString &line, const QFont &font, const QColor &color, bool hoverTip,
                             QWidget *parent)
    : QLabel(line, parent), m_hoverTip(hoverTip)
{
    // Plain text keeps a file or folder name that happens to contain markup from being rendered as
    // rich text.
    setTextFormat(Qt::PlainText);
    setFont(font);
    kit::setColor(this, color);
    // With the Ignored policy the layout decides the width and the text length does not, so a long
    // path cannot stretch the dialog.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(500);
    connect(&m_tipTimer, &QTimer::timeout, this, [this] {
        // The pointer may have gone by the time the timer fires, so its position is checked again
        // before the tip opens.
        if (underMouse())
            QToolTip::showText(QCursor::pos(), kit::plainToolTip(text()), this);
    });
}

QSize ExportOneLine::minimumSizeHint() const
{
    // QLabel would ask for room for the whole unwrapped line; a 40 px minimum lets the row shrink
    // and leaves the cutting to shownText().
    return {40, QLabel::minimumSizeHint().height()};
}

QString ExportOneLine::shownText() const
{
    // Elides on every call and stores nothing, so the result follows the current width and text()
    // keeps the full string for the tip.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ExportOneLine::paintEvent(QPaintEvent *)
{
    // Draws the line itself instead of calling QLabel's painting, which would clip the text
    // without an ellipsis.
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}

bool ExportOneLine::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ToolTip:
        return true; // the hover timer shows it, after its own delay
    case QEvent::Enter:
        if (m_hoverTip)
            m_tipTimer.start();
        break;
    case QEvent::Leave:
        m_tipTimer.stop();
        if (m_hoverTip)
            QToolTip::hideText();
        break;
    default:
        break;
    }
    return QLabel::event(e);
}

namespace {
// Event filter that gives one widget its own tool tip delay. It is a child of that widget, so it
// is deleted along with it and m_target stays valid for as long as the timer can fire.
class ToolTipDelay : public QObject {
public:
    ToolTipDelay(QWidget *target, int ms) : QObject(target), m_target(target)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(ms);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The tip text is read when the timer fires, not when the filter is installed, so a
            // tool tip set or changed later is the one shown, and an empty one shows nothing.
            if (m_target->underMouse() && !m_target->toolTip().isEmpty())
                QToolTip::showText(QCursor::pos(), m_target->toolTip(), m_target);
        });
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip:
            // Consumes the platform's tool tip event; otherwise the tip would also appear after
            // the platform's delay.
            return true;
        case QEvent::Enter:
            m_timer.start();
            break;
        case QEvent::Leave:
            m_timer.stop();
            QToolTip::hideText();
            break;
        default:
            break;
        }
        // Enter and Leave are only observed here and go on to the target, whose own hover handling
        // keeps working.
        return false;
    }

private:
    QWidget *m_target;
    QTimer m_timer;
};
} // namespace

void delayToolTip(QWidget *target, int ms)
{
    if (target)
        new ToolTipDelay(target, ms);
}

ExportRadio::ExportRadio(bool selected, QWidget *parent) : QWidget(parent), m_selected(selected)
{
    setFixedSize(16, 16);
}

void ExportRadio::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring = m_selected ? AT::primary : AT::zinc600;
    p.setPen(QPen(ring, 1.5));
    p.setBrush(Qt::NoBrush);
    // The 1.5 px pen is centred on the ellipse's edge, so the 0.75 inset makes the stroke end
    // exactly at the 16 px box: 0.75 + 14.5 + 0.75 = 16.
    p.drawEllipse(QRectF(0.75, 0.75, 14.5, 14.5));
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::primary);
        p.drawEllipse(QRectF(4, 4, 8, 8));
    }
}

ExportCheck::ExportCheck(bool ticked, QWidget *parent) : QWidget(parent), m_ticked(ticked)
{
    setFixedSize(16, 16);
}

void ExportCheck::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_ticked) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::primary);
        // The ticked box has no pen, so it fills the full 16 px; the unticked one is inset by half
        // its stroke and ends up the same outer size.
        p.drawRoundedRect(QRectF(0, 0, 16, 16), 4, 4);
        p.setFont(Glyphs::font(11));
        p.setPen(AT::onPrimary);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, Glyphs::text(Glyph::check));
    } else {
        p.setPen(QPen(AT::zinc600, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.75, 0.75, 14.5, 14.5), 4, 4);
    }
}

QWidget *mediaActionButton(const QString &label, MediaActionOptions o)
{
    // The options are copied into locals because the hover builder below captures by value and can
    // run after this function has returned and `o` is gone.
    const bool enabled = o.enabled;
    const bool primary = o.primary;
    const bool full = o.full;
    const int height = o.height;
    const std::optional<QString> icon = o.icon;
    // Hover changes of the look ease over the kit's fast duration.
    HoverBuilder *look = kit::pieces::fadingHover([=](bool hovered) -> kit::Box * {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        // The stretches on both sides keep icon and label centred together when the button is
        // wider than they are.
        h->addStretch();
        QColor ink = primary ? AT::onPrimary : AT::text;
        if (!enabled)
            ink = AT::textFaint;
        if (icon)
            h->addWidget(Glyphs::label(*icon, 15, ink));
        // As wide as the label while there is room, cut with an ellipsis when there is not.
        auto *text = new ExportOneLine(label, kit::uiFont(13, primary ? 600 : 400), ink);
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        h->addWidget(text);
        h->addStretch();
        kit::BoxLook look;
        look.radius = 10;
        if (primary) {
            // A hovered primary button mixes 90 % of its colour with 10 % of the ink colour,
            // channel by channel: 0.5 with an ink of 1.0 gives 0.55. A disabled one ignores hover.
            look.fill = !enabled ? kit::withAlpha(Qt::white, 0.08)
                                 : (hovered ? QColor::fromRgbF(AT::primary.redF() * 0.9 + AT::onPrimary.redF() * 0.1,
                                                               AT::primary.greenF() * 0.9 + AT::onPrimary.greenF() * 0.1,
                                                               AT::primary.blueF() * 0.9 + AT::onPrimary.blueF() * 0.1)
                                            : AT::primary);
        } else {
            look.fill = hovered && enabled ? kit::withAlpha(Qt::white, 0.05) : AT::surface;
            look.outline = !enabled ? kit::withAlpha(Qt::white, 0.05)
                                    : (hovered ? kit::withAlpha(Qt::white, 0.15) : AT::hairline);
        }
        auto *box = new kit::Box(row, look, QMargins(full ? 12 : 16, 0, full ? 12 : 16, 0));
        box->setFixedHeight(height);
        return box;
    });
    // A disabled button drops its handler: taps do nothing.
    QWidget *button = enabled && o.onTap ? static_cast<QWidget *>(new Clickable(look, o.onTap))
                                         : static_cast<QWidget *>(look);
    button->setObjectName(QStringLiteral("mediaAction"));
    button->setProperty("label", label);
    // True only when a tap does something: a button that is enabled but has no handler is drawn as
    // enabled, yet reports false here.
    button->setProperty("actionEnabled", enabled && bool(o.onTap));
    button->setFixedHeight(height);
    // A full button shares the row's spare width; any other stays no wider than its size hint,
    // though it can still shrink and elide its label.
    button->setSizePolicy(full ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

QWidget *exportOption(QWidget *label, QWidget *indicator, std::function<void()> onTap, QWidget *trailing)
{
    auto *row = new QWidget;
    row->setMinimumHeight(30);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(indicator, 0, Qt::AlignVCenter);
    h->addWidget(label, 1, Qt::AlignVCenter);
    if (trailing)
        h->addWidget(trailing, 0, Qt::AlignVCenter);
    // The name goes on the outermost widget, which is the Clickable when there is a handler and
    // the bare row otherwise.
    QWidget *out = onTap ? static_cast<QWidget *>(new Clickable(row, std::move(onTap))) : row;
    out->setObjectName(QStringLiteral("exportOption"));
    return out;
}

QWidget *exportLink(const QString &text, std::function<void()> onTap)
{
    // Without a handler the text is faint and not underlined, so it does not look like a link.
    QLabel *label = kit::text(text, 12, 600, onTap ? AT::text : AT::textFaint);
    if (onTap) {
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
    }
    label->setMinimumHeight(30);
    if (!onTap)
        return label;
    return new Clickable(label, std::move(onTap));
}

QString approxBytes(qint64 bytes, bool exact)
{
    return exact ? formatMediaBytes(bytes) : QStringLiteral("约 ") + formatMediaBytes(bytes);
}

ExportDialogFrame::ExportDialogFrame(QWidget *content, int maxWidth, Scrolling scrolling, QWidget *parent)
    : QWidget(parent), m_content(content), m_maxWidth(maxWidth)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    if (scrolling == ContentScrolls) {
        // The content gets the frame's size directly and must be able to shrink, since no scroll
        // area catches what does not fit.
        v->addWidget(escDismissible(content));
    } else {
        // The content scrolls inside the frame when the window is too low for it.
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("exportDialogScroll"));
        // QScrollArea::setWidget() switches the content's autoFillBackground on, so the reset
        // below has to come after this call.
        scroll->setWidget(content);
        v->addWidget(escDismissible(scroll));
    }
    // A scroll area fills what it holds with the window colour; the frame's own surface and
    // outline show through instead.
    content->setAutoFillBackground(false);
    // A scroll area keeps a change of what it holds to itself: the frame passes it on, so the
    // dialog takes the height of its loaded content, not the one it had while loading.
    content->installEventFilter(this);
    setMaximumWidth(maxWidth);
    setProperty(kDialogHeightCap, kHeightCap);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ExportDialogFrame::sizeHint() const
{
    // The hint is measured at the full allowed width, because the height of wrapping content
    // depends on the width it gets.
    const int w = m_maxWidth;
    return {w, heightForWidth(w)};
}

int ExportDialogFrame::heightForWidth(int width) const
{
    int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    // Content can report a height below its own minimum; the largest of the three values keeps it
    // from being squeezed.
    h = std::max({h, m_content->minimumSizeHint().height(), m_content->minimumHeight()});
    // The lower of the two caps wins: a 1000 px window gives min(900, 952) = 900, a 400 px one
    // min(360, 352) = 352. The max with 0 keeps a tiny window from giving a negative height. A
    // frame that is its own window is not capped, as the limit would then depend on its own
    // height.
    if (const QWidget *w = window(); w && w != this)
        h = std::min({h, int(w->height() * kHeightCap), std::max(0, w->height() - 48)});
    return h;
}

bool ExportDialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Invalidating drops the cached sizes of the frame's layout and asks for a new layout pass, so
    // heightForWidth() is consulted again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        layout()->invalidate();
    return QWidget::eventFilter(watched, event);
}

void ExportDialogFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::surface);
    // The half-pixel inset puts the 1 px outline on whole pixels instead of blurring it across
    // two.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
