/*
 * Builds and paints the lines of a settings card: the general row, the small boxes that can lead
 * it, the switch, and the name card at the end. A row lays out its children once, in its
 * constructor, from the settings it is given; after that only its highlight and its hover or press
 * fill change. Both are animated values that the row paints itself, below its children. The switch
 * holds no decision of its own: a click only reports the wanted value to the page, and the knob
 * moves when the page calls setValue. Pieces that are pure decoration let the mouse through, so
 * that a click on them reaches the line they sit in.
 */
#include "desktop/kit/settings/pt_row.h"

#include "desktop/kit/base/net_img.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/paint/pc_dashed_border_painter.h"
#include "desktop/theme/motion_curves.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

// The normal tone leaves the switch and shares the last return, so a value outside the enum still
// gets a colour.
QColor ptToneColor(PtTone tone)
{
    switch (tone) {
    case PtTone::gold:
        return PT::gold();
    case PtTone::muted:
        return PT::t3();
    case PtTone::normal:
        break;
    }
    return PT::t2();
}

// ---- PtIconBox ----

PtIconBox::PtIconBox(const QString &icon, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(color.value_or(PT::t1()))
{
    setFixedSize(32, 32);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PtIconBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ptPaintBox(p, QRectF(rect()), 8, PT::sunken(), QColor(), 0);
    p.setFont(ptglyph::font(17));
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, m_icon);
}

// ---- PtRow ----

namespace {
// The sunken square under a row's thumbnail.
class ThumbWell : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        ptPaintBox(p, QRectF(rect()), 5, PT::sunken(), QColor(), 0);
    }
};
} // namespace

PtRow::PtRow(PtRowSettings settings, QWidget *parent)
    : PtTapArea(parent), m_s(std::move(settings)), m_fill(this, 120), m_flash(new Tween(this, 1600))
{
    m_flash->setEasing(motion::curve(motion::Curve::easeInCubic));
    setMinimumHeight(56);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 8);
    auto *content = new QWidget;
    // With this attribute the whole subtree is skipped for the mouse, so an inline field or a
    // trailing control in a disabled row can't be clicked either.
    content->setAttribute(Qt::WA_TransparentForMouseEvents, !m_s.enabled);
    outer->addWidget(content);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // A leading view wins over the icon. With neither, no gap is added and the title starts right
    // at the 16 px margin.
    QWidget *lead = m_s.leading;
    if (!lead && !m_s.icon.isEmpty())
        lead = new PtIconBox(m_s.icon, m_s.danger ? std::optional<QColor>(PT::danger()) : std::nullopt);
    if (lead) {
        row->addWidget(lead, 0, Qt::AlignVCenter);
        row->addSpacing(12);
    }

    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    TextStyle ts = PT::rowTitle();
    ts.color = m_s.danger ? PT::danger() : PT::t1();
    m_title = new PtTextLine(m_s.title, ts);
    titles->addWidget(m_title);
    if (!m_s.subtitle.isEmpty()) {
        titles->addSpacing(2);
        TextStyle ss = PT::rowSub();
        if (m_s.subColor)
            ss.color = *m_s.subColor;
        titles->addWidget(new PtTextLine(m_s.subtitle, ss));
    }
    // The title column is the only part with a stretch, so it takes the spare width and pushes
    // whatever follows to the right end.
    row->addLayout(titles, 1);
    row->setAlignment(titles, Qt::AlignVCenter);

    if (m_s.field) {
        row->addSpacing(12);
        row->addWidget(m_s.field, 0, Qt::AlignVCenter);
    }
    if (!m_s.value.isEmpty()) {
        row->addSpacing(12);
        TextStyle vs = PT::rowValue();
        vs.color = ptToneColor(m_s.tone);
        m_value = new PtTextLine(m_s.value, vs);
        m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Caps the value at 200 px so that a long one can't squeeze the title out of the row.
        m_value->setMaxWidth(200);
        m_value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(m_value, 0, Qt::AlignVCenter);
    }
    if (!m_s.thumb.isEmpty()) {
        row->addSpacing(8);
        m_thumb = new ThumbWell;
        m_thumb->setFixedSize(24, 24);
        auto *tl = new QVBoxLayout(m_thumb);
        tl->setContentsMargins(0, 0, 0, 0);
        // Same size and radius as the well behind it, so the picture covers the well exactly.
        auto *img =
            new NetImg({.url = m_s.thumb, .width = 24, .height = 24, .radius = 5, .icon = ptglyph::image()});
        tl->addWidget(img);
        row->addWidget(m_thumb, 0, Qt::AlignVCenter);
    }
    // A trailing view always suppresses the chevron, even when the settings ask for one. Otherwise
    // an explicit choice counts, and without one the chevron follows onTap: a row with a handler
    // and no trailing view shows it, and chevron = false hides it while the row stays tappable.
    const bool chevron = m_s.chevron.value_or(bool(m_s.onTap)) && !m_s.trailing;
    if (m_s.trailing) {
        row->addSpacing(12);
        row->addWidget(m_s.trailing, 0, Qt::AlignVCenter);
    } else if (chevron) {
        row->addSpacing(12);
        m_chevron = ptGlyph(ptglyph::chevronRight(), 16, PT::t3());
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    }

    if (!m_s.enabled) {
        // The effect sits on the content and not on the row, so the highlight, which the row
        // paints itself, keeps its full strength in a disabled row.
        auto *fx = new QGraphicsOpacityEffect(content);
        fx->setOpacity(0.45);
        content->setGraphicsEffect(fx);
    }
    // A disabled row never gets its handler from here, although settings() still reports it.
    if (m_s.enabled && m_s.onTap)
        setOnTap(m_s.onTap);
    if (m_s.flashKey.isValid())
        startFlash();
}

// An invalid key is stored but plays nothing. It therefore works as a reset: after key 7, then an
// invalid key, setting 7 again plays the highlight once more.
void PtRow::setFlashKey(const QVariant &key)
{
    if (key == m_s.flashKey)
        return;
    m_s.flashKey = key;
    if (key.isValid())
        startFlash();
}

void PtRow::startFlash()
{
    // From 16 % down to nothing; under reduce-motion it is over at once.
    m_flash->jump(0.16);
    // The jump must come first: it sets the start value from which this call animates, also when
    // an earlier highlight is still fading.
    m_flash->to(0);
}

qreal PtRow::flashOpacity() const
{
    return m_flash->value();
}

// The goal of the fill, not the colour on screen, which m_fill holds on its way there. Pressed is
// tested before hovered because a pressed row is normally hovered too.
QColor PtRow::fillColor() const
{
    if (!tappable())
        return Qt::transparent;
    if (pressed())
        return PT::sunkenDeep();
    if (hovered())
        return PT::sunken();
    return Qt::transparent;
}

void PtRow::interactionChanged()
{
    m_fill.to(fillColor());
}

// The hover or press fill is painted over the highlight, so it tints a row that is still flashing.
void PtRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (flashOpacity() > 0)
        p.fillRect(rect(), PT::withAlpha(PT::gold(), flashOpacity()));
    if (m_fill.value().alpha() > 0)
        p.fillRect(rect(), m_fill.value());
}

// ---- PtSwitch ----

namespace {
// A switch reads to assistive tools as what it is: a check box, ticked while on, unavailable when
// the page gives it no handler.
class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(PtSwitch *sw) : QAccessibleWidget(sw, QAccessible::CheckBox) {}
    // Reads the switch afresh on each query, so no copy of the value has to be kept in step.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const auto *sw = static_cast<const PtSwitch *>(widget());
        s.checkable = true;
        s.checked = sw->value();
        if (!sw->isActive())
            s.disabled = true;
        return s;
    }
};

// Qt asks the installed factories by class name; null for any other class leaves the object to
// them. The name must match before the cast, which is unchecked.
QAccessibleInterface *switchFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(PtSwitch::staticMetaObject.className()) && object && object->isWidgetType())
        return new SwitchAccessible(static_cast<PtSwitch *>(object));
    return nullptr;
}
} // namespace

PtSwitch::PtSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged)), m_knob(new Tween(this, 160))
{
    setFixedSize(51, 31);
    m_knob->setEasing(motion::curve(motion::Curve::easeOutCubic));
    m_knob->jump(value ? 1 : 0);
    if (m_onChanged)
        setCursor(Qt::PointingHandCursor);
    // The static initialiser runs once per process, with the first switch built, so the factory
    // isn't installed again for each one.
    static const bool factory = [] {
        QAccessible::installFactory(switchFactory);
        return true;
    }();
    Q_UNUSED(factory);
}

// Doesn't call the handler, so a page can set the value from inside its own handler without a
// loop. The same value returns early and leaves a running animation alone.
void PtSwitch::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // Marks which state changed, not its new value: it is true for switching off as well. The
        // new value is read through state(), so m_value has to be set before this event goes out.
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // A hidden switch takes its end position at once, so it doesn't slide when it is next shown.
    if (isVisible())
        m_knob->to(value ? 1 : 0);
    else
        m_knob->jump(value ? 1 : 0);
}

qreal PtSwitch::knobPosition() const
{
    return m_knob->value();
}

// Mixed from the knob's animated position rather than from m_value, so colour and knob arrive
// together.
QColor PtSwitch::trackColor() const
{
    return mix(PT::switchOff(), PT::gold(), m_knob->value());
}

// With a handler the press stays accepted, which makes Qt send the release here and keeps both
// from the row below. Without one the press goes on to the parent.
void PtSwitch::mousePressEvent(QMouseEvent *e)
{
    if (!m_onChanged)
        e->ignore();
}

// Acts on release, and only inside the switch, so dragging off before letting go cancels the
// click. m_value stays as it is: while on, the handler gets false, and the switch still shows on
// until the page calls setValue.
void PtSwitch::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_onChanged || e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) {
        e->ignore();
        return;
    }
    // Runs a local copy, so the function object lives until the call returns even if the handler
    // causes this switch to be destroyed.
    auto handler = m_onChanged;
    handler(!m_value);
}

void PtSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_onChanged)
        p.setOpacity(0.45);
    const qreal t = m_knob->value();
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor());
    p.drawRoundedRect(QRectF(0, 0, 51, 31), 15.5, 15.5);
    // The travel is the width less two 2 px margins and the 27 px knob, 20 px in all: x is 2 when
    // off, 12 halfway and 22 when on, where the right edge at 49 leaves 2 px again.
    const QRectF knob(2 + t * (51 - 4 - 27), 2, 27, 27);
    ptPaintBox(p, knob, 13.5, QColor(), QColor(), 0,
               PtShadow{QColor::fromRgba(0x2E000000), QPointF(0, 2), 6});
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
}

// ---- PtSeal ----

PtSeal::PtSeal(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setFixedSize(32, 32);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PtSeal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ptPaintBox(p, QRectF(rect()), 8, PT::sunken(), QColor(), 0);
    const TextStyle s = PT::text(13, 600, PT::t2(), 0);
    p.setFont(s.font);
    p.setPen(s.color);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// ---- PtRoundThumb ----

namespace {
class LetterCircle : public QWidget {
public:
    LetterCircle(const QString &letter, int size) : m_letter(letter)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(PT::sunken());
        p.drawEllipse(QRectF(rect()));
        const TextStyle s = PT::text(width() * 0.4, 600, PT::t2(), 0);
        p.setFont(s.font);
        p.setPen(s.color);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};
} // namespace

// Cuts at a grapheme boundary and not after one QChar, so an emoji stored as a surrogate pair, or
// a letter with a combining accent, stays whole. An empty name gives an empty text and thus a
// blank circle.
QString PtRoundThumb::initialOf(const QString &name)
{
    if (name.isEmpty())
        return {};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = f.toNextBoundary();
    return name.left(end > 0 ? end : name.size());
}

PtRoundThumb::PtRoundThumb(const QString &url, const QString &name, int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *circle = new LetterCircle(initialOf(name), size);
    // Anything not beginning with "http", the empty address included, counts as no picture. The
    // letter circle is built either way: as the placeholder of the picture, or as the content
    // itself.
    m_picture = url.startsWith(QLatin1String("http"));
    if (m_picture)
        l->addWidget(new NetImg({.url = url,
                                 .width = qreal(size),
                                 .height = qreal(size),
                                 .radius = size / 2.0,
                                 .icon = ptglyph::image(),
                                 .placeholder = circle}));
    else
        l->addWidget(circle);
}

// ---- PtPlusBox ----

PtPlusBox::PtPlusBox(int size, std::optional<QString> icon, QWidget *parent)
    : QWidget(parent), m_icon(icon.value_or(ptglyph::plus()))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PtPlusBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PcDashedBorderPainter{.color = PT::t3(), .radius = 8, .strokeWidth = 1, .dash = 4, .gap = 3}.paint(
        p, QSizeF(size()));
    p.setFont(ptglyph::font(16));
    p.setPen(PT::t2());
    p.drawText(rect(), Qt::AlignCenter, m_icon);
}

// ---- PtNameCard ----

namespace {
// The tappable line of the name card. Unlike a PtRow it has no separate pressed colour; only
// hovering changes its fill.
class NameLine : public PtTapArea {
public:
    NameLine() : m_fill(this, 120) {}

protected:
    void interactionChanged() override { m_fill.to(hovered() ? PT::sunken() : QColor(Qt::transparent)); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_fill.value().alpha() > 0)
            p.fillRect(rect(), m_fill.value());
    }

private:
    PtColorAnim m_fill;
};
} // namespace

PtNameCard::PtNameCard(PtNameCardSettings s, QWidget *parent) : QWidget(parent)
{
    auto *line = new NameLine;
    m_line = line;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(0);
    row->addWidget(new PtRoundThumb(s.avatar, s.name, 48), 0, Qt::AlignVCenter);
    row->addSpacing(12);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(new PtTextLine(s.name, PT::text(15, 600, PT::t1(), 0.25, 22.0 / 15)));
    col->addSpacing(3);
    col->addWidget(new PtTextLine(s.subline, PT::rowSub()));
    row->addLayout(col, 1);
    row->setAlignment(col, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(ptGlyph(ptglyph::chevronRight(), 16, PT::t3()), 0, Qt::AlignVCenter);
    // Moves the handler out of the settings, so s.onTap must not be used after this.
    line->setOnTap(std::move(s.onTap));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new PtCard({line}));
}
