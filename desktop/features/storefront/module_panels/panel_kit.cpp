/*
 * Builds the small form controls of the panels (captioned choices, switches, text fields, sliders,
 * add rows, a painted coupon face) and a few helpers for the json values behind them. The builder
 * functions return widgets without a parent, so the caller has to place them. A control shows the
 * value it was built with and reports edits through a callback; storing the value is left to the
 * caller. The two text fields are classes, so a caller can hold on to one and change its handler.
 * The coupon face is measured and painted from the same list of parts, which keeps its size and
 * its drawing in step.
 */
#include "desktop/features/storefront/module_panels/panel_kit.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace storefront {

QWidget *panelGap(const QString &text)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("panelGap"));
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    // Aligned to the top, so the sign stays beside the first line when the text wraps.
    lay->addWidget(Glyphs::label(Glyph::warning, 13, AT::amber), 0, Qt::AlignTop);
    QColor c = AT::amber;
    c.setAlphaF(0.85);
    QFont f;
    f.setPixelSize(11);
    auto *label = new ClampedText(text, f, c, 1000);
    label->setLineHeight(1.5);
    lay->addWidget(label, 1, Qt::AlignTop);
    return w;
}

// A missing value, or one of another kind such as a string, is not an error: an empty map is
// inserted under the key and that map is returned.
ojson::Map panelMap(ojson::Map map, const QString &key)
{
    const ojson::Value v = map.value(key);
    if (v.isMap())
        return v.toMap();
    ojson::Map made;
    map.insert(key, made);
    return made;
}

// The list counterpart of panelMap: anything but a list under the key is replaced by an empty one.
ojson::List panelList(ojson::Map map, const QString &key)
{
    const ojson::Value v = map.value(key);
    if (v.isList())
        return v.toList();
    ojson::List made;
    map.insert(key, made);
    return made;
}

// The values are copied to a QList for its move(), then the list is cleared and refilled in the
// new order. Both indices must lie within the list, and to is the item's final position: moving 0
// to 2 in a, b, c gives b, c, a.
void panelMoveItem(ojson::List list, int from, int to)
{
    QList<ojson::Value> all(list.begin(), list.end());
    all.move(from, to);
    list.clear();
    for (const ojson::Value &v : std::as_const(all))
        list.append(v);
}

QWidget *panelSeg(const QString &label, std::function<void(const QString &)> onChange,
                  const QList<std::pair<QString, QString>> &options, const QString &value, const QString &tip)
{
    auto *seg = new Segmented(options, value, std::move(onChange));
    // Without a label the choice stands alone (no empty caption line above it).
    QList<QWidget *> parts;
    if (!label.isEmpty())
        parts << fieldLabel(label);
    parts << seg;
    if (!tip.isEmpty())
        parts << panelTip(tip);
    auto *w = kit::column(parts, 0);
    // Puts 6 px above the tip only. The index counts layout items: label, choice and tip make
    // three parts, so the space goes in at 2; without a label it goes in at 1. This needs
    // kit::column to use a box layout with one item per part.
    if (!tip.isEmpty())
        static_cast<QBoxLayout *>(w->layout())->insertSpacing(int(parts.size()) - 1, 6);
    return w;
}

namespace {

// The panels' switch: a solid accent track with a white thumb when on, a faint track when off.
class PanelSwitchMark : public SwitchMark {
public:
    using SwitchMark::SwitchMark;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track(0, 0, 40, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(value() ? AT::accent : AT::whiteA10);
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const qreal d = 18;
        // The thumb keeps 3 px from the track's edge. A QRectF's right() is x plus width, so when
        // on it starts at 40 - 3 - 18 = 19, and when off at 3.
        const qreal x = value() ? track.right() - 3 - d : 3;
        p.setBrush(value() ? QColor(Qt::white) : AT::zinc400);
        p.drawEllipse(QRectF(x, (track.height() - d) / 2, d, d));
    }
};

} // namespace

// The result is the row, or a column around it when there is a tip, and not the switch itself; the
// switch can be found by its object name.
QWidget *panelSwitch(const QString &label, std::function<void(bool)> onChange, bool value, const QString &tip)
{
    auto *row = new QWidget;
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(fieldLabel(label), 1);
    auto *sw = new PanelSwitchMark(value, AT::accent, 1.0, std::move(onChange));
    sw->setObjectName(QStringLiteral("panelSwitch"));
    lay->addWidget(sw, 0, Qt::AlignVCenter);
    if (tip.isEmpty())
        return row;
    auto *w = kit::column({row, panelTip(tip)}, 2);
    return w;
}

// The inner field's handler looks up m_onChanged at the time of the edit, so setOnChanged() takes
// effect without rebuilding the field.
PanelTextField::PanelTextField(Settings s, QWidget *parent)
    : QWidget(parent), m_controller(new TextController(s.text, this)), m_given(s.text), m_onChanged(std::move(s.onChanged))
{
    m_field = new LabeledText(s.label, m_controller,
                              {.hint = s.hint, .numeric = s.numeric, .lines = s.lines, .onChanged = [this](const QString &t) {
                                   if (m_onChanged)
                                       m_onChanged(t);
                               }});
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    lay->addWidget(m_field);
    if (!s.tip.isEmpty())
        lay->addWidget(panelTip(s.tip));
}

// Writes only when the given value has changed and differs from the text on show, so an owner that
// stores a trimmed text does not disturb typing. With "ab" given and "ab " typed, the owner gives
// "ab" again and the trailing space stays; once "ab c" is typed and given back, it matches the
// text already there.
void PanelTextField::setText(const QString &text)
{
    if (text != m_given && text != m_controller->text())
        m_controller->setText(text);
    // Remembered even when nothing was written, since the next call compares against the last
    // value given.
    m_given = text;
}

void PanelTextField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

QString PanelTextField::text() const
{
    return m_controller->text();
}

QLineEdit *PanelTextField::lineEdit() const
{
    return m_field->lineEdit();
}

// Adds the leading # if it is missing: " ff0000 " becomes "#ff0000" and "#abc" stays. Blank input
// gives an empty hex and not a lone "#".
ojson::Map colorHexMap(const QString &typed)
{
    QString t = text::trim(typed);
    if (!t.isEmpty() && !t.startsWith(u'#'))
        t.prepend(u'#');
    return ojson::Map{{QStringLiteral("hex"), t}};
}

// The # is added to the reported map only, and the text in the field stays as typed. The callback
// is called unchecked on each edit, so it must not be empty.
PanelTextField *panelColorField(const QString &label, const QString &value, const QString &hint,
                                std::function<void(ojson::Map)> onChange, const QString &tip)
{
    return new PanelTextField({.label = label, .text = value, .hint = hint, .tip = tip,
                               .onChanged = [onChange = std::move(onChange)](const QString &t) { onChange(colorHexMap(t)); }});
}

LimitedTextField::LimitedTextField(const QString &label, const QString &text, const QString &hint, int limit,
                                   std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent), m_limit(limit), m_onChanged(std::move(onChanged))
{
    // A longer initial text is cut to the limit for display, and this cut is not reported.
    m_edit = new QLineEdit(text::leftCodePoints(text, limit));
    m_edit->setPlaceholderText(hint);
    m_edit->setFrame(false);
    m_edit->setFont(kit::uiFont(13));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, AT::text);
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    m_edit->setPalette(pal);
    m_counter = kit::monoText({}, 11, AT::textFaint);
    m_counter->setObjectName(QStringLiteral("limitCounter"));

    auto *head = new QWidget;
    auto *headLay = new QHBoxLayout(head);
    headLay->setContentsMargins(0, 0, 0, 0);
    headLay->addWidget(fieldLabel(label), 1);
    headLay->addWidget(m_counter, 0, Qt::AlignTop);

    auto *box = new kit::Box(m_edit, {AT::whiteA03, AT::whiteA08, 10, 1}, QMargins(12, 8, 12, 8));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(head);
    lay->addWidget(box);

    // textEdited fires for user edits and not for setText(), so the cut below does not call this
    // handler again. With a limit of 3, typing x before "abc" leaves "xab" with the cursor at the
    // end.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &typed) {
        QString t = typed;
        if (text::codePoints(t) > m_limit) {
            t = text::leftCodePoints(t, m_limit);
            m_edit->setText(t);
            // The cursor counts UTF-16 units while the limit counts code points, so the position
            // comes from size() and not from m_limit.
            m_edit->setCursorPosition(int(t.size()));
        }
        // The counter reads the edit's text, so it has to follow the cut.
        refreshCounter();
        if (m_onChanged)
            m_onChanged(t);
    });
    refreshCounter();
}

QString LimitedTextField::counterText() const
{
    return m_counter->text();
}

void LimitedTextField::refreshCounter()
{
    const qsizetype used = text::codePoints(m_edit->text());
    m_counter->setText(QStringLiteral("%1/%2").arg(used).arg(m_limit));
    // Amber starts at the limit itself, so 30/30 is already amber.
    kit::setColor(m_counter, used >= m_limit ? AT::amber : AT::textFaint);
}

QWidget *panelAddRow(const QString &label, std::function<void()> onTap, const QString &objectName)
{
    auto *inner = new QWidget;
    auto *lay = new QHBoxLayout(inner);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    // One stretch on each side centres the plus and the label in the full-width row.
    lay->addStretch(1);
    lay->addWidget(Glyphs::label(Glyph::plus, 14, AT::textMut));
    lay->addWidget(kit::text(label, 12, 500, AT::textMut));
    lay->addStretch(1);
    auto *box = new kit::Box(inner, {AT::whiteA03, AT::whiteA08, 10, 1}, QMargins(12, 10, 12, 10));
    auto *row = new Clickable(box, std::move(onTap));
    row->setObjectName(objectName);
    return row;
}

// Whole numbers lose their fraction: 5.0 reads "5px" and 2.5 reads "2.5px". The finite test and
// the 1e15 bound come before the integer cast, which would be undefined for NaN, infinity or
// values beyond qint64.
QString _px(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v)) + QStringLiteral("px");
    return QString::number(v, 'g', QLocale::FloatingPointShortest) + QStringLiteral("px");
}

QWidget *_valueRow(const QString &label, const QString &valueText)
{
    auto *w = new QWidget;
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 6);
    lay->addWidget(fieldLabel(label), 1);
    auto *value = kit::text(valueText, 12, 400, AT::textMut);
    value->setObjectName(QStringLiteral("sliderValue"));
    lay->addWidget(value, 0, Qt::AlignTop);
    return w;
}

QSlider *_slider(double value, int min, int max, std::function<void(int)> onChange)
{
    auto *s = new QSlider(Qt::Horizontal);
    s->setObjectName(QStringLiteral("panelSlider"));
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setPageStep(1);
    // NaN and infinity fall back to min, as lround() has no usable result for them. The clamp
    // needs min to be no greater than max.
    const double shown = std::isfinite(value) ? std::clamp(value, double(min), double(max)) : double(min);
    s->setValue(int(std::lround(shown)));
    QPalette pal = s->palette();
    pal.setColor(QPalette::Highlight, AT::accent);
    s->setPalette(pal);
    // Connected after setValue(), so setting up the slider does not report a change.
    QObject::connect(s, &QSlider::valueChanged, s, [onChange = std::move(onChange)](int v) { onChange(v); });
    return s;
}

// The caption is written from the raw value and the slider from the clamped, rounded one: with a
// max of 200, a value of 250 reads "250px" with the thumb at 200. The caption does not follow a
// drag by itself; it changes when the caller rebuilds the row.
QWidget *panelSlider(const QString &label, int max, std::function<void(int)> onChange, double value)
{
    return kit::column({_valueRow(label, _px(value)), _slider(value, 0, max, std::move(onChange))}, 0);
}

namespace {

struct FacePart {
    QString text;
    QFont font;
};

// The amount is always present and the prefix only when it has text, so the amount sits at index 0
// or 1. paintCouponFace relies on that.
QList<FacePart> faceParts(const CouponFace &face)
{
    QList<FacePart> parts;
    if (!face.prefix.isEmpty())
        parts.append({face.prefix, AT::monoStyle(AT::text, 10, 600).font});
    parts.append({face.amount, AT::monoStyle(AT::text, 13, 600).font});
    if (!face.suffix.isEmpty())
        parts.append({face.suffix, kit::uiFont(10)});
    return parts;
}

qreal facePartsWidth(const QList<FacePart> &parts)
{
    qreal w = 0;
    for (const FacePart &part : parts)
        w += QFontMetricsF(part.font).horizontalAdvance(part.text);
    return w;
}

class CouponFaceLine : public QWidget {
public:
    explicit CouponFaceLine(const CouponFace &face) : m_face(face)
    {
        setObjectName(QStringLiteral("couponFaceText"));
        // The text is painted and not held by a label, so a screen reader gets it from here.
        setAccessibleName(face.prefix + face.amount + face.suffix);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const qreal h = QFontMetricsF(AT::monoStyle(AT::text, 13, 600).font).height();
        return QSize(int(std::ceil(facePartsWidth(faceParts(m_face)))), int(std::ceil(h)));
    }
    // No minimum width, so a layout may squeeze the line; the painting then scales the text down
    // instead of cutting it off.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintCouponFace(&p, QRectF(rect()), m_face);
    }

private:
    CouponFace m_face;
};

} // namespace

QWidget *couponFaceText(const CouponFace &face)
{
    return new CouponFaceLine(face);
}

void paintCouponFace(QPainter *p, const QRectF &box, const CouponFace &face)
{
    const QList<FacePart> parts = faceParts(face);
    const qreal width = facePartsWidth(parts);
    // Leaves before the division by width below.
    if (width <= 0)
        return;
    p->save();
    // Shrinks but never enlarges, keeping 2 px of the width free: text 60 wide in a box of 42 is
    // drawn at 40 / 60, about 0.67.
    const qreal scale = std::min(1.0, (box.width() - 2) / width);
    // The origin moves to the box's centre before scaling, so the text shrinks towards the middle
    // and x can start at minus half the width.
    p->translate(box.center());
    p->scale(scale, scale);
    // One baseline for the three sizes, the amount's box centred on the middle.
    const QFontMetricsF amount(parts.at(face.prefix.isEmpty() ? 0 : 1).font);
    // With an ascent of 12 and a descent of 4 the baseline lies 4 below the centre, so the amount
    // reaches from -8 to 8.
    const qreal baseline = (amount.ascent() - amount.descent()) / 2;
    qreal x = -width / 2;
    p->setPen(AT::text);
    for (const FacePart &part : parts) {
        p->setFont(part.font);
        p->drawText(QPointF(x, baseline), part.text);
        x += QFontMetricsF(part.font).horizontalAdvance(part.text);
    }
    p->restore();
}

} // namespace storefront
