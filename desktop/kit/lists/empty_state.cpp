#include "desktop/kit/lists/empty_state.h"

#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/base/tween.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/text/text.h"

#include <QScopedValueRollback>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRawTipMs = 350;
constexpr qreal kPictureRise = 8;
constexpr qreal kBodyLineHeight = 1.6;
constexpr int kTextWidth = 360;
// Below this the state would be unreadable anyway: it is cut instead.
// Below this the state is not drawn smaller: its picture gives way first, then the whole state.
constexpr qreal kMinScale = 0.8;
const QString kDot = QStringLiteral(" · ");
const QString kRetryGlyph = list_glyphs::retry();
constexpr int kButtonFadeMs = 120;
constexpr int kButtonPressMs = 80;
constexpr qreal kButtonPressScale = 0.985;

using kit::uiFont;

} // namespace

// --- MascotPicture ---

MascotPicture::MascotPicture(const QString &asset, int height, QWidget *parent)
    : QWidget(parent), m_asset(asset), m_height(height)
{
    if (!asset.isEmpty())
        m_pixmap = Rilo::pixmap(asset, height);
    setFixedSize(sizeHint());
}

void MascotPicture::setPictureHeight(int height)
{
    height = std::max(1, height);
    if (height == m_height)
        return;
    m_height = height;
    if (!m_asset.isEmpty())
        m_pixmap = Rilo::pixmap(m_asset, height);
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

// The look of the kit's `primaryButton` and `ghostButton`, painted, so that an empty state drawn
// smaller draws its buttons smaller with it.
KitButton::KitButton(Kind kind, QString label, QString glyph, std::function<void()> onTap, QWidget *parent)
    : TapControl(std::move(onTap), Keys::activate, parent), m_kind(kind), m_label(std::move(label)),
      m_glyph(std::move(glyph))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    easeHover(kButtonFadeMs);
    easePress(kButtonPressScale, kButtonPressMs);
    setFixedSize(sizeHint());
}

void KitButton::setScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    setFixedSize(sizeHint());
    update();
}

qreal KitButton::glyphStep() const
{
    return m_glyph.isEmpty() ? 0 : (14 + (m_kind == Kind::Primary ? 8 : 6)) * m_scale;
}

QSize KitButton::sizeHint() const
{
    const QFontMetricsF fm(uiFont(13 * m_scale, 400));
    const qreal w = fm.horizontalAdvance(m_label) + glyphStep() + 2 * 16 * m_scale;
    return {qCeil(w), qCeil(fm.height() + 2 * 8 * m_scale)};
}

void KitButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyPress(p);
    const qreal hover = hoverAmount();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fg, glyphColor;
    if (m_kind == Kind::Primary) {
        p.setPen(Qt::NoPen);
        p.setBrush(mix(AT::primary, AT::onPrimary, 0.1 * hover));
        fg = glyphColor = AT::onPrimary;
    } else {
        p.setPen(QPen(mix(AT::hairline, AT::whiteA15, hover), 1));
        p.setBrush(kit::withAlpha(AT::whiteA05, AT::whiteA05.alphaF() * hover));
        fg = AT::textMut;
        glyphColor = AT::zinc400;
    }
    p.drawRoundedRect(r, 10 * m_scale, 10 * m_scale);
    const QFont f = uiFont(13 * m_scale, 400);
    const qreal tw = QFontMetricsF(f).horizontalAdvance(m_label);
    const qreal glyph = 14 * m_scale;
    qreal x = (width() - tw - glyphStep()) / 2;
    if (!m_glyph.isEmpty()) {
        p.setPen(glyphColor);
        p.setFont(Glyphs::font(glyph));
        p.drawText(QRectF(x, 0, glyph, height()), Qt::AlignCenter, m_glyph);
        x += glyphStep();
    }
    p.setPen(fg);
    p.setFont(f);
    p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

// --- EmptyState ---

EmptyState::EmptyState(EmptyStateSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings))
{
    setObjectName(QStringLiteral("emptyState"));
    m_col = new QVBoxLayout(this);
    // The column is laid out at the state's own size, whatever its children ask: when the place
    // is smaller than the state, everything is drawn smaller (resizeEvent), never cut.
    m_col->setSizeConstraint(QLayout::SetNoConstraint);
    m_col->setSpacing(0);
    m_col->setAlignment(Qt::AlignCenter);
    const bool compact = m_s.compact;
    m_pic = new MascotPicture(m_s.rilo, pictureHeight());
    m_col->addWidget(new FadeIn(m_pic, 0, kPictureRise, this), 0, Qt::AlignHCenter);
    m_gapPicture = new QSpacerItem(0, compact ? 6 : 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_col->addSpacerItem(m_gapPicture);

    // Two lines at most, wherever they break at the width the column gives, the second cut.
    auto *title = new ClampedText(m_s.title, titleFont(), AT::text, 2, this);
    title->setAlignment(Qt::AlignHCenter);
    m_title = title;
    m_col->addWidget(m_title, 0, Qt::AlignHCenter);

    if (!compact && !m_s.body.isEmpty()) {
        m_gapBody = new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_col->addSpacerItem(m_gapBody);
        m_body = new FittedText(m_s.body, uiFont(12, 400), AT::textDim, this, kBodyLineHeight);
        m_col->addWidget(m_body, 0, Qt::AlignHCenter);
    }
    const bool primary = !m_s.actionLabel.isEmpty();
    const bool secondary = !m_s.secondaryLabel.isEmpty();
    if (primary || secondary) {
        m_gapButtons = new QSpacerItem(0, compact ? 8 : 14, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_col->addSpacerItem(m_gapButtons);
        m_buttonRow = new QHBoxLayout;
        m_buttonRow->setSpacing(8);
        m_buttonRow->setAlignment(Qt::AlignHCenter);
        if (primary)
            m_buttons.append(new KitButton(KitButton::Kind::Primary, m_s.actionLabel, {}, m_s.onAction, this));
        if (secondary)
            m_buttons.append(
                new KitButton(KitButton::Kind::Ghost, m_s.secondaryLabel, {}, m_s.onSecondary, this));
        for (KitButton *b : std::as_const(m_buttons))
            m_buttonRow->addWidget(b);
        m_col->addLayout(m_buttonRow);
    }
    applyScale(1);
    // The state asks for the width of its body's column: a long title wraps there in the size it
    // asks for, but in a wider place it takes the width it is given before it breaks (only the
    // body is held to its column).
    m_title->setMaximumWidth(kTextWidth);
    m_natural = m_col->sizeHint();
    m_pictureBox = m_pic->parentWidget();
    showParts(Parts::text);
    m_textOnly = m_col->sizeHint();
    showParts(Parts::all);
    m_title->setMaximumWidth(QWIDGETSIZE_MAX);
    const QMargins pad = m_col->contentsMargins();
    m_narrowest = (m_buttonRow ? m_buttonRow->sizeHint().width() : 0) + pad.left() + pad.right();
}

void EmptyState::showParts(Parts parts)
{
    if (parts == m_parts)
        return;
    m_parts = parts;
    const bool picture = parts == Parts::all;
    const bool text = parts != Parts::none;
    m_pictureBox->setVisible(picture);
    m_gapPicture->changeSize(0, picture ? int(std::lround((m_s.compact ? 6 : 12) * m_scale)) : 0,
                             QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_title->setVisible(text);
    if (m_body)
        m_body->setVisible(text);
    for (KitButton *b : std::as_const(m_buttons))
        b->setVisible(text);
    m_col->invalidate();
}

int EmptyState::pictureHeight() const
{
    return qRound((m_s.compact ? 64 : 120) * m_scale);
}

QFont EmptyState::titleFont() const
{
    return uiFont((m_s.compact ? 13 : 15) * m_scale, 600);
}

void EmptyState::applyScale(qreal scale)
{
    m_scale = scale;
    const bool compact = m_s.compact;
    const auto px = [scale](qreal v) { return int(std::lround(v * scale)); };
    m_col->setContentsMargins(px(m_s.padding.left()), px(m_s.padding.top()), px(m_s.padding.right()),
                              px(m_s.padding.bottom()));
    m_pic->setPictureHeight(pictureHeight());
    m_gapPicture->changeSize(0, m_parts == Parts::all ? px(compact ? 6 : 12) : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    const QFont title = titleFont();
    const int textWidth = std::max(1, px(kTextWidth));
    m_title->setFont(title);
    if (m_body) {
        m_gapBody->changeSize(0, px(4), QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_body->setFont(uiFont(12 * scale, 400));
        m_body->setMaximumWidth(textWidth);
    }
    if (m_buttonRow) {
        m_gapButtons->changeSize(0, px(compact ? 8 : 14), QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_buttonRow->setSpacing(px(8));
        for (KitButton *b : std::as_const(m_buttons))
            b->setScale(scale);
    }
    m_col->invalidate();
}

QSize EmptyState::sizeHint() const
{
    return m_natural;
}

QSize EmptyState::minimumSizeHint() const
{
    // A layout with room keeps the words readable; the width is the place's to give.
    return {0, m_textOnly.height()};
}

void EmptyState::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_fitting)
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    // The words wrap to the width given. Too short a place shrinks the state (scaled down, never
    // up) while it stays readable; in a shorter one the picture gives way, and where even the
    // words do not fit, or the buttons are wider than the place, the whole state.
    if (m_scale != 1)
        applyScale(1);
    const auto need = [this](Parts parts) {
        showParts(parts);
        return m_col->hasHeightForWidth() ? m_col->heightForWidth(width()) : m_col->sizeHint().height();
    };
    Parts parts = Parts::none;
    qreal scale = 1;
    if (width() >= m_narrowest) {
        const int whole = need(Parts::all);
        if (height() >= whole)
            parts = Parts::all;
        else if (whole > 0 && height() >= whole * kMinScale) {
            parts = Parts::all;
            scale = qreal(height()) / whole;
        } else if (height() >= need(Parts::text))
            parts = Parts::text;
    }
    if (scale != 1)
        applyScale(scale);
    showParts(parts);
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
    // The column takes the row's width (its texts stop at their own maximum) and centres itself
    // by its stretches: a column aligned in the row is laid out narrower than the width its
    // height was asked at, and a two-line text would lose its second line.
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addStretch(1);
    const QFont humanFont = uiFont(13, 600);
    // Both lines end with an ellipsis at the width they get: a narrow card cuts none of them. They
    // stop at 320 px: a two-line text needs a width to break at, and a row as wide as its content
    // would otherwise ask for a long failure on one line and widen the place it stands in.
    m_human = new ClampedText(human, humanFont, AT::text, 2, this);
    m_human->setMaximumWidth(320);
    if (!raw.isEmpty()) {
        m_human->setToolTip(kit::plainToolTip(raw));
        new TooltipDelay(m_human, kRawTipMs);
    }
    col->addWidget(m_human);
    if (!raw.isEmpty() && raw != human && !compact) {
        col->addSpacing(2);
        const QFont rawFont = uiFont(11, 400);
        m_raw = new ElidedText(raw, 11, 400, AT::textFaint, this);
        m_raw->setMaximumWidth(320);
        m_raw->setProperty("fullText", raw);
        col->addWidget(m_raw);
    }
    col->addSpacing(compact ? 6 : 10);
    col->addWidget(
        new KitButton(
            KitButton::Kind::Ghost, QStringLiteral("重试"), kRetryGlyph, [this] { retry(); }, this),
        0, Qt::AlignLeft);
    col->addStretch(1);
    row->addLayout(col, 1);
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
