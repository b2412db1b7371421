#include "desktop/kit/lists/empty_state.h"

#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/text/text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRawTipMs = 350;
constexpr qreal kPictureRise = 8;
const QString kDot = QStringLiteral(" · ");
const QString kRetryGlyph = list_glyphs::retry();

using kit::uiFont;

// At most `lines` lines; the last one cut with an ellipsis.
QString clampLines(const QString &text, const QFont &font, int width, int lines)
{
    QFontMetricsF fm(font);
    if (width <= 0 || fm.horizontalAdvance(text) <= width * lines)
        return text;
    return fm.elidedText(text, Qt::ElideRight, width * lines - fm.averageCharWidth());
}

// A centred, wrapping label is placed at its size hint, for which QLabel guesses a width
// narrower than the text needs; its column then gives it the height of the lines at the
// column's width, and the second line of a short text is cut off. This one asks for the width
// of its text, up to its maximum, and the height of the lines at that width, so it wraps only
// where it has to and shows every line; it still shrinks in a narrower column.
class FittedText : public QLabel {
public:
    FittedText(const QString &text, const QFont &font, const QColor &color, QWidget *parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(font);
        kit::setColor(this, color);
        setWordWrap(true);
        setAlignment(Qt::AlignHCenter);
    }
    QSize sizeHint() const override
    {
        qreal widest = 0;
        const QFontMetricsF fm(font());
        for (const QString &line : text().split(u'\n'))
            widest = std::max(widest, fm.horizontalAdvance(line));
        const int w = std::min(int(std::ceil(widest)) + 1, maximumWidth());
        return QSize(w, heightForWidth(w));
    }
};
} // namespace

// --- MascotPicture ---

MascotPicture::MascotPicture(const QString &asset, int height, QWidget *parent)
    : QWidget(parent), m_asset(asset), m_height(height)
{
    if (!asset.isEmpty())
        m_pixmap = Rilo::pixmap(asset, height);
    setFixedSize(sizeHint());
}

QSize MascotPicture::sizeHint() const
{
    if (!m_pixmap.isNull() && m_pixmap.height() > 0)
        return {qRound(qreal(m_pixmap.width()) * m_height / m_pixmap.height()), m_height};
    return {m_height, m_height};
}

void MascotPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_pixmap.isNull()) {
        p.drawPixmap(rect(), m_pixmap);
        return;
    }
    // Without the art installed: a quiet round tile in its place.
    const qreal s = std::min(width(), height());
    const QRectF r((width() - s) / 2, (height() - s) / 2, s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::whiteA05);
    p.drawEllipse(r.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
}

// --- KitButton ---

KitButton::KitButton(Kind kind, QString label, QString glyph, std::function<void()> onTap, QWidget *parent)
    : TapControl(std::move(onTap), Keys::activate, parent), m_kind(kind), m_label(std::move(label)),
      m_glyph(std::move(glyph))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize KitButton::sizeHint() const
{
    qreal w = QFontMetricsF(uiFont(13, 500)).horizontalAdvance(m_label) + 28;
    if (!m_glyph.isEmpty())
        w += 14 + 6;
    return {qRound(w), 32};
}

void KitButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fg;
    if (m_kind == Kind::Primary) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::primary);
        fg = AT::onPrimary;
    } else {
        p.setPen(QPen(hovered() ? AT::whiteA20 : AT::hairline, 1));
        p.setBrush(hovered() ? AT::whiteA05 : QColor(Qt::transparent));
        fg = AT::text;
    }
    p.drawRoundedRect(r, 10, 10);
    const QFont f = uiFont(13, 500);
    const qreal tw = QFontMetricsF(f).horizontalAdvance(m_label);
    qreal x = (width() - tw - (m_glyph.isEmpty() ? 0 : 20)) / 2;
    p.setPen(fg);
    if (!m_glyph.isEmpty()) {
        p.setFont(Glyphs::font(14));
        p.drawText(QRectF(x, 0, 14, height()), Qt::AlignCenter, m_glyph);
        x += 20;
    }
    p.setFont(f);
    p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

// --- EmptyState ---

EmptyState::EmptyState(EmptyStateSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings))
{
    setObjectName(QStringLiteral("emptyState"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(m_s.padding);
    col->setSpacing(0);
    col->setAlignment(Qt::AlignCenter);
    const bool compact = m_s.compact;
    auto *pic = new MascotPicture(m_s.rilo, compact ? 64 : 120);
    col->addWidget(new FadeIn(pic, 0, kPictureRise, this), 0, Qt::AlignHCenter);
    col->addSpacing(compact ? 6 : 12);

    const QFont titleFont = uiFont(compact ? 13 : 15, 600);
    m_title = new FittedText(clampLines(m_s.title, titleFont, 360, 2), titleFont, AT::text, this);
    m_title->setMaximumWidth(360);
    col->addWidget(m_title, 0, Qt::AlignHCenter);

    if (!compact && !m_s.body.isEmpty()) {
        col->addSpacing(4);
        m_body = new FittedText(m_s.body, uiFont(12, 400), AT::textDim, this);
        m_body->setMaximumWidth(360);
        col->addWidget(m_body, 0, Qt::AlignHCenter);
    }
    const bool primary = !m_s.actionLabel.isEmpty();
    const bool secondary = !m_s.secondaryLabel.isEmpty();
    if (primary || secondary) {
        col->addSpacing(compact ? 8 : 14);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->setAlignment(Qt::AlignHCenter);
        if (primary)
            row->addWidget(new KitButton(KitButton::Kind::Primary, m_s.actionLabel, {}, m_s.onAction, this));
        if (secondary)
            row->addWidget(
                new KitButton(KitButton::Kind::Ghost, m_s.secondaryLabel, {}, m_s.onSecondary, this));
        col->addLayout(row);
    }
}

QString EmptyState::titleText() const
{
    return m_s.title;
}

QString EmptyState::bodyText() const
{
    return m_body ? m_s.body : QString();
}

std::pair<QString, QString> splitEmptyHint(const QString &hint)
{
    const qsizetype at = hint.indexOf(kDot);
    if (at < 0)
        return {hint, QString()};
    return {text::trim(hint.left(at)), text::trim(hint.mid(at + kDot.size()))};
}

EmptyState *emptyBento(const QString &hint, EmptyBentoOptions options, QWidget *parent)
{
    EmptyStateSettings s;
    if (options.body) {
        s.title = hint;
        s.body = *options.body;
    } else {
        std::tie(s.title, s.body) = splitEmptyHint(hint);
    }
    s.rilo = options.rilo.isEmpty() ? Rilo::forHint(hint) : options.rilo;
    s.actionLabel = options.actionLabel;
    s.onAction = options.onAction;
    s.compact = options.compact;
    s.padding = QMargins(16, 24, 16, 24);
    return new EmptyState(std::move(s), parent);
}

// --- ErrorState ---

ErrorState::ErrorState(std::exception_ptr error, std::function<void()> onRetry, bool compact, QWidget *parent)
    : QWidget(parent), m_onRetry(std::move(onRetry))
{
    setObjectName(QStringLiteral("errorState"));
    const QString human = humanErrorText(error);
    const QString raw = rawErrorText(error);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, compact ? 8 : 16, 8, compact ? 8 : 16);
    row->setSpacing(14);
    row->addWidget(new MascotPicture(Rilo::offline(), compact ? 56 : 84, this), 0, Qt::AlignVCenter);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFont humanFont = uiFont(13, 600);
    m_human = kit::text(clampLines(human, humanFont, 320, 2), humanFont, AT::text, this);
    m_human->setWordWrap(true);
    m_human->setMaximumWidth(320);
    if (!raw.isEmpty()) {
        m_human->setToolTip(kit::plainToolTip(raw));
        new TooltipDelay(m_human, kRawTipMs);
    }
    col->addWidget(m_human);
    if (!raw.isEmpty() && raw != human && !compact) {
        col->addSpacing(2);
        const QFont rawFont = uiFont(11, 400);
        m_raw = kit::text(QFontMetricsF(rawFont).elidedText(raw, Qt::ElideRight, 320), rawFont, AT::textFaint,
                          this);
        m_raw->setProperty("fullText", raw);
        col->addWidget(m_raw);
    }
    col->addSpacing(compact ? 6 : 10);
    col->addWidget(
        new KitButton(
            KitButton::Kind::Ghost, QStringLiteral("重试"), kRetryGlyph, [this] { retry(); }, this),
        0, Qt::AlignLeft);
    row->addLayout(col);
}

QString ErrorState::humanText() const
{
    return m_human->text();
}

QString ErrorState::rawLine() const
{
    return m_raw ? m_raw->property("fullText").toString() : QString();
}

void ErrorState::retry()
{
    if (m_onRetry)
        m_onRetry();
}
