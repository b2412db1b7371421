/*
 * Draws and animates the small controls of the stage header and the assistant panel. The pill and
 * the sub-tab paint themselves from tweens running between 0 and 1: a state change only moves a
 * tween, and painting mixes the colours from its current value. The breadcrumb instead keeps its
 * previous texts beside the new ones and paints both from one progress value until the animation
 * ends. Each size hint repeats the fonts and gaps its painting uses, so the two must be changed
 * together.
 */
#include "desktop/shell/stage_controls.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "shared/domain/category/category_icons.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

// ---- icon button ----

IconBtn::IconBtn(const QString &glyph, std::function<void()> onTap, QWidget *parent) : QWidget(parent)
{
    setFixedSize(32, 32);
    auto *label = new QLabel(glyph);
    QFont f(CategoryIcons::fontFamily());
    f.setPixelSize(18);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    // The colour is copied into the palette here, so a button built before a theme change keeps
    // the old one; the root's rebuild replaces it.
    pal.setColor(QPalette::WindowText, AT::zinc400);
    label->setPalette(pal);
    InteractiveSettings s;
    s.onTap = std::move(onTap);
    s.hoverFill = true;
    s.pressScale = true;
    s.focusable = true;
    s.radius = 10;
    m_interactive = new Interactive(label, s, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_interactive);
}

// ---- quick pill ----

QuickPill::QuickPill(const QString &label, std::function<void()> onTap, QWidget *parent)
    : TapControl(std::move(onTap), Keys::ignored, parent), m_label(label), m_hover(new Tween(this, 120))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(kit::uiFont(11));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize QuickPill::sizeHint() const
{
    const QFontMetrics fm(font());
    // The label is painted centred, so this leaves 12 px at each side and 6 px above and below it.
    return QSize(fm.horizontalAdvance(m_label) + 24, fm.height() + 12);
}

void QuickPill::hoverChanged()
{
    m_hover->to(hovered() ? 1 : 0);
}

void QuickPill::paintEvent(QPaintEvent *)
{
    const qreal h = m_hover->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1-px outline falls on whole pixels and is not cut off at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(mix(AT::hairline, AT::whiteA15, h), 1));
    p.setBrush(mix(AT::whiteA05, AT::whiteA08, h));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(mix(AT::zinc300, AT::zinc100, h));
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

// ---- sub-tab ----

SubTab::SubTab(const QString &label, bool active, std::function<void()> onTap, QWidget *parent)
    : TapControl(std::move(onTap), Keys::activate, parent), m_label(label), m_active(active),
      m_hover(new Tween(this, 120)), m_activeLook(new Tween(this, 120))
{
    // A tab built as active starts in that look instead of fading into it.
    m_activeLook->jump(active ? 1 : 0);
    setObjectName(QStringLiteral("subTab"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // The Tab key reaches the tab, while a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SubTab::sizeHint() const
{
    // Measured at 600, the heaviest weight painted, so the tab keeps its width while the weight
    // changes. The extra 24 px is the gap to the next tab.
    const QFontMetrics fm(kit::uiFont(13, 600));
    return QSize(fm.horizontalAdvance(m_label) + 24, 44);
}

void SubTab::setActive(bool active)
{
    // The stage frame calls this on every tab at each view change; tabs whose state stays the same
    // stop here.
    if (active == m_active)
        return;
    m_active = active;
    m_activeLook->to(active ? 1 : 0);
}

void SubTab::hoverChanged()
{
    m_hover->to(hovered() ? 1 : 0);
}

void SubTab::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
}

void SubTab::mouseReleaseEvent(QMouseEvent *e)
{
    // The flag is cleared before the tap runs, and nothing of the tab is touched after it, since
    // the handler may switch views.
    const bool tapped = m_pressed && tap::isClick(this, e);
    m_pressed = false;
    if (tapped)
        click();
}

void SubTab::paintEvent(QPaintEvent *)
{
    const qreal h = m_hover->value();
    // The label weight becomes 500 once this reaches 0.25 and 600 from 0.75.
    const qreal a = m_activeLook->value();
    QPainter p(this);
    // The label sits in the box less the 24-px margin on its right.
    const QRect box(0, 0, width() - 24, height());
    // Hover is mixed first and the active look over it, so on a fully active tab hovering changes
    // nothing.
    const QColor line = mix(mix(QColor(0, 0, 0, 0), AT::whiteA15, h), AT::primary, a);
    // In a tab 44 px high, bottom() is 43, so the line fills rows 42 and 43.
    p.fillRect(QRect(box.left(), box.bottom() - 1, box.width(), 2), line);
    // The weight steps through 400, 500 and 600 on the way.
    p.setFont(kit::uiFont(13, 400 + qRound(a * 2) * 100));
    p.setPen(mix(mix(AT::zinc500, AT::zinc300, h), AT::zinc100, a));
    p.drawText(box, Qt::AlignCenter, m_label);
}

// ---- breadcrumb ----

Breadcrumb::Breadcrumb(QWidget *parent) : QWidget(parent), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("breadcrumb"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        update();
    });
    // Qt emits this only when the animation reaches its end, not on stop(), so a restart in set()
    // does not pass through here.
    connect(m_anim, &QAbstractAnimation::finished, this, [this] {
        m_hasOld = false;
        m_t = 1;
        update();
    });
}

void Breadcrumb::set(const QString &module, const QString &title)
{
    // The header is also refreshed when only the history changes; the same texts must not start
    // the animation again.
    if (module == m_module && title == m_title)
        return;
    const bool first = m_module.isEmpty() && m_title.isEmpty();
    // On a change in mid-animation the crumb still coming in becomes the old one, and the one
    // before it is dropped.
    m_oldModule = m_module;
    m_oldTitle = m_title;
    m_module = module;
    m_title = title;
    setAccessibleName(module.isEmpty() ? title : module + QStringLiteral(" / ") + title);
    updateGeometry();
    const int ms = AT::d(200);
    m_anim->stop();
    // The first text has nothing to replace, and a duration of 0 means no motion: both show the
    // new crumb at rest at once.
    if (first || ms == 0) {
        m_hasOld = false;
        m_t = 1;
        update();
        return;
    }
    m_hasOld = true;
    m_t = 0;
    m_anim->setDuration(ms);
    m_anim->start();
}

bool Breadcrumb::switching() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

QSize Breadcrumb::sizeHint() const
{
    auto widthOf = [](const QString &module, const QString &title) {
        int w = QFontMetrics(kit::uiFont(15, 500, -0.2)).horizontalAdvance(title);
        // The 24 px are the two 12-px gaps paintCrumb leaves around the slash.
        if (!module.isEmpty())
            w += QFontMetrics(kit::uiFont(12, 500)).horizontalAdvance(module) + 24
                 + QFontMetrics(kit::uiFont(12)).horizontalAdvance(QStringLiteral("/"));
        return w;
    };
    // While the old crumb fades, the wider of the two counts, so a long title is not cut short by
    // a brief successor.
    const int w = std::max(widthOf(m_module, m_title), m_hasOld ? widthOf(m_oldModule, m_oldTitle) : 0);
    return QSize(w + 2, QFontMetrics(kit::uiFont(15, 500)).height() + 4);
}

void Breadcrumb::paintCrumb(QPainter &p, const QString &module, const QString &title, qreal dy, qreal opacity)
{
    if (opacity <= 0)
        return;
    // Two crumbs can be painted with one painter; restoring it keeps the shift and opacity of the
    // first from reaching the second.
    p.save();
    p.setOpacity(opacity);
    p.translate(0, dy);
    qreal x = 0;
    const QRectF full(rect());
    if (!module.isEmpty()) {
        const QFont mf = kit::uiFont(12, 500);
        p.setFont(mf);
        p.setPen(AT::textDim);
        p.drawText(QRectF(x, 0, full.width(), full.height()), Qt::AlignVCenter | Qt::AlignLeft, module);
        x += QFontMetricsF(mf).horizontalAdvance(module) + 12;
        const QFont sf = kit::uiFont(12);
        p.setFont(sf);
        p.setPen(AT::textFaint);
        p.drawText(QRectF(x, 0, full.width(), full.height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("/"));
        x += QFontMetricsF(sf).horizontalAdvance(QStringLiteral("/")) + 12;
    }
    p.setFont(kit::uiFont(15, 500, -0.2));
    p.setPen(AT::text);
    p.drawText(QRectF(x, 0, full.width() - x, full.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.restore();
}

void Breadcrumb::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal in = motion::ease(motion::Curve::easeOutCubic, m_t);
    if (m_hasOld) {
        const qreal out = motion::ease(motion::Curve::easeInCubic, m_t);
        paintCrumb(p, m_oldModule, m_oldTitle, 0, 1 - out);
    }
    // The new crumb starts a quarter of the height below its place, 6 px in a height of 24, and
    // reaches 0 as the progress reaches 1. With no old crumb it is painted fully opaque.
    paintCrumb(p, m_module, m_title, (1 - in) * height() / 4.0, m_hasOld ? in : 1);
}
