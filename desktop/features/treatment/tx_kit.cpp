/*
 * Builds the small painted controls of the treatment pages and the layout helpers that hold them.
 * A typical control is a Face whose paint closure draws it from captured values, placed inside an
 * Interactive that takes the taps and carries its accessible role and name. Controls don't change
 * their own value: a tap calls the caller's function, and the page builds a fresh control for the
 * new state. To make that swap look continuous, a tap first records the old looks in static tables
 * keyed by label, and the next control built under the same key eases from the recorded look to
 * its own. The tables have no locking and belong to the GUI thread, like the widgets themselves.
 */
#include "desktop/features/treatment/tx_kit.h"

#include "desktop/kit/pieces/announce.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Blends each channel on its own, alpha included: red 0.2 and 0.6 at t 0.5 give 0.4. t has to stay
// within 0 … 1, since fromRgbF expects channels in that range.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The colour itself, fully transparent: a fade in from nothing keeps its hue.
QColor clear(QColor c)
{
    c.setAlpha(0);
    return c;
}

// How far a control is into its hovered look (0 … 1): it eases there and back over the kit's
// 120 ms (at once while motion is reduced). Faces and tiles read it when they paint.
class HoverTween {
public:
    // The tween lives inside the widget it animates: the animation's slot captures `this`, so a
    // HoverTween must not be copied or moved, nor outlive `face`. The age counted from here tells
    // a fresh control from a settled one.
    explicit HoverTween(QWidget *face) : m_face(face) { m_age.start(); }
    // Called from paintEvent with the current hover state. Only a change of that state starts or
    // reverses the animation; the repaints in between just read the level reached so far. As the
    // state is looked at only here, a fade begins with the first repaint after the pointer enters
    // or leaves.
    qreal at(bool hovered)
    {
        if (hovered != m_target) {
            m_target = hovered;
            const int ms = AT::dFast();
            // A control rebuilt under the pointer is hovered from its first frames: no fade-in
            // each time a page draws it again.
            if (ms <= 0 || m_age.elapsed() < 150) {
                // A tween still running would write its next value over the level set at once
                // below.
                if (m_anim)
                    m_anim->stop();
                m_t = hovered ? 1 : 0;
            } else {
                if (!m_anim) {
                    // Made on the first real fade, so a control that is never hovered carries no
                    // animation. The face owns it.
                    m_anim = new QVariantAnimation(m_face);
                    m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
                    QObject::connect(m_anim, &QVariantAnimation::valueChanged, m_face, [this](const QVariant &v) {
                        m_t = v.toReal();
                        m_face->update();
                    });
                }
                // start() does nothing on a running animation, so it is stopped before being aimed
                // at the new end.
                m_anim->stop();
                m_anim->setDuration(ms);
                // Starts from the level now shown, not from an end: a pointer leaving at 0.6 fades
                // from 0.6 to 0 without a jump.
                m_anim->setStartValue(m_t);
                m_anim->setEndValue(hovered ? 1.0 : 0.0);
                m_anim->start();
            }
        }
        return m_t;
    }

private:
    QWidget *m_face;
    QVariantAnimation *m_anim = nullptr;
    QElapsedTimer m_age;
    bool m_target = false;
    qreal m_t = 0;
};

// A face painted from the state of the Interactive that holds it.
class Face : public QWidget {
public:
    // `hover`: 0 plain … 1 hovered, eased (only for a control that has a tap action).
    using Paint = std::function<void(QPainter &, const QRectF &, qreal hover)>;
    // The given size fixes the height but is only a minimum for the width, so a layout may stretch
    // the face; the paint closure therefore works from the rectangle it is handed. The closure
    // must own or copy what it uses, as it runs for as long as the face lives.
    Face(QSize size, Paint paint) : m_size(size), m_paint(std::move(paint)), m_hover(this)
    {
        // Lets pointer events fall through to the Interactive around the face, which handles tap
        // and hover.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(size.height());
        setMinimumWidth(size.width());
    }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The face has to be the direct child of its Interactive for this to find it. With another
        // parent, or none, the cast gives null and the hover level stays 0.
        const auto *holder = qobject_cast<const Interactive *>(parentWidget());
        m_paint(p, QRectF(rect()), m_hover.at(holder && holder->isActive() && holder->hovered()));
    }

private:
    QSize m_size;
    Paint m_paint;
    HoverTween m_hover;
};

// What assistive technology hears of a kit control: its role, its name, and whether it is
// enabled, checked (check box, toggle, radio card) or selected (pill, chip, tile).
using kit::announceAs;

// Puts a face into a focusable Interactive and gives it its role and name. Callers that need to
// know whether a tap exists have to test it before the call, as `onTap` is moved from here on.
QWidget *wrap(QWidget *face, TxTap onTap, qreal radius, bool press, const QString &accessible, const char *kind,
              bool hoverFill = false)
{
    InteractiveSettings s;
    s.onTap = std::move(onTap);
    s.pressScale = press;
    s.hoverFill = hoverFill;
    s.focusable = true;
    s.radius = radius;
    auto *w = new Interactive(face, s);
    // The kind first: naming the control may already build (and keep) its accessible interface.
    announceAs(w, kind);
    w->setAccessibleName(accessible);
    return w;
}

QFont font(qreal px, int weight = 400)
{
    return kit::uiFont(px, weight);
}

qreal textWidth(const QString &t, const QFont &f)
{
    return QFontMetricsF(f).horizontalAdvance(t);
}

} // namespace

// Gives a reference to the stored function, so assigning to the result replaces how errors are
// worded for later callers. The default gives what() read as UTF-8, and an empty string for a null
// pointer or for something thrown that is not a std::exception.
std::function<QString(const std::exception_ptr &)> &txErrorText()
{
    static std::function<QString(const std::exception_ptr &)> hook = [](const std::exception_ptr &e) -> QString {
        // An exception_ptr can't be looked into directly, so it is thrown again and caught by
        // type.
        try {
            if (e)
                std::rethrow_exception(e);
        } catch (const std::exception &x) {
            return QString::fromUtf8(x.what());
        } catch (...) {
        }
        return QString();
    };
    return hook;
}

// An empty `onTap` makes the button a disabled one, drawn at 35 % opacity. With `fillWidth` it may
// grow or shrink with its layout; otherwise its width is fixed to its content.
QWidget *txBtn(const QString &label, TxBtnKind kind, TxTap onTap, const QString &hint, qreal height, bool fillWidth)
{
    // Read before `onTap` is moved into the Interactive below; afterwards it would no longer tell.
    const bool enabled = bool(onTap);
    // A label that is one icon of the icon font (the density switch) draws in that font.
    const bool icon = label.size() == 1 && label.at(0).unicode() >= 0xE000 && label.at(0).unicode() <= 0xF8FF;
    const QFont f = icon ? Glyphs::font(16) : font(12.5, 500);
    const QFont kf = kit::uiFont(10.5, 400);
    // A gap of 6 before the key cap, then the hint with 4 of padding on either side inside the
    // cap.
    const qreal hintW = hint.isEmpty() ? 0 : 6 + textWidth(hint, kf) + 8;
    // 14 of padding at each end: a label 40 wide with a hint 10 wide gives 28 + 40 + 24 = 92.
    const int w = int(std::ceil(28 + textWidth(label, f) + hintW));
    auto *face = new Face(QSize(w, int(height)), [=](QPainter &p, const QRectF &r, qreal hover) {
        QColor labelColor = kind == TxBtnKind::primary ? AT::onPrimary : AT::text;
        QColor fill = Qt::transparent;
        QColor border = kind == TxBtnKind::ghost ? AT::hairline : AT::primary;
        if (kind == TxBtnKind::primary)
            fill = mix(AT::primary, mix(AT::primary, AT::onPrimary, 0.10), hover);
        else
            fill = mix(clear(AT::whiteA05), AT::whiteA05, hover);
        if (kind == TxBtnKind::ghost)
            border = mix(AT::hairline, AT::whiteA15, hover);
        p.setOpacity(enabled ? 1.0 : 0.35);
        const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // When the button is narrower than its content, the label alone gives way and the hint
        // keeps its full width. At 92 wide, the 40 + 24 example is drawn in full from x 14; at 80
        // the content gets 52, leaving 28 for the label, which is elided.
        const qreal contentW = std::min(r.width() - 28, textWidth(label, f) + hintW);
        const qreal x0 = r.left() + (r.width() - contentW) / 2;
        p.setFont(f);
        p.setPen(labelColor);
        const QString shown = QFontMetricsF(f).elidedText(label, Qt::ElideRight, contentW - hintW);
        p.drawText(QRectF(x0, r.top(), contentW - hintW, r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        if (!hint.isEmpty()) {
            QColor c = labelColor;
            c.setAlphaF(0.7);
            const QRectF cap(x0 + contentW - hintW + 6, r.center().y() - 9, hintW - 6, 18);
            // A key cap in a colour outlines itself in that colour at 60 %.
            QColor outline = c;
            outline.setAlphaF(c.alphaF() * 0.6);
            p.setPen(QPen(outline, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            p.setFont(kf);
            p.setPen(c);
            p.drawText(cap, Qt::AlignCenter, hint);
        }
    });
    // Drops the minimum the face took from its content, without which the layout could not squeeze
    // the button far enough for the label to elide.
    if (fillWidth)
        face->setMinimumWidth(0);
    QWidget *w2 = wrap(face, std::move(onTap), height / 2, true, label, "button");
    if (fillWidth)
        w2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        w2->setFixedWidth(w);
    return w2;
}

namespace {

// The pills and chips on show, by kind and label: a page builds them again for a new choice, so
// a tap notes how each one looked, and the one built next under the same kind and label moves from
// that look to its own over the kit's 120 ms.
struct PickLook {
    // Whether the old control was shown selected or checked.
    bool from = false;
    QElapsedTimer at;
};
// QPointer turns null when a control is destroyed, so entries of pages long gone are harmless to
// walk. The last control built under a key is the one that holds it.
QHash<QString, QPointer<QWidget>> &picksShown()
{
    static QHash<QString, QPointer<QWidget>> shown;
    return shown;
}
QHash<QString, PickLook> &picksLeft()
{
    static QHash<QString, PickLook> left;
    return left;
}

// Notes every listed control that is still alive, not just the tapped one, because one pick
// usually changes two looks. With A selected and a tap on B, it keeps A = true and B = false;
// after the rebuild A eases from 1 to 0 and B from 0 to 1.
void notePicks()
{
    // Looks left by an earlier tap and not taken up by a rebuild must not feed a later one.
    picksLeft().clear();
    for (auto it = picksShown().cbegin(); it != picksShown().cend(); ++it)
        if (it.value()) {
            PickLook l;
            // Pills, chips and radio cards carry "selected", check boxes "checked"; an invalid
            // variant means that the property was never set, so the other one is read.
            const QVariant selected = it.value()->property("selected");
            l.from = (selected.isValid() ? selected : it.value()->property("checked")).toBool();
            l.at.start();
            picksLeft().insert(it.key(), l);
        }
}

// Moves `level`, which `face` paints with, from one end to the other over the fast duration;
// `step` also sees each value.
void easeLevel(QWidget *face, const std::shared_ptr<qreal> &level, bool from, bool to,
               std::function<void(qreal)> step = {})
{
    *level = from ? 1.0 : 0.0;
    // The level is shared between this animation and the paint closure, so it lives as long as
    // either needs it. The animation belongs to the face and goes with it if the page is rebuilt
    // midway; otherwise it deletes itself when it ends.
    auto *ease = new QVariantAnimation(face);
    ease->setDuration(AT::dFast());
    ease->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    ease->setStartValue(*level);
    ease->setEndValue(to ? 1.0 : 0.0);
    QObject::connect(ease, &QVariantAnimation::valueChanged, face, [face, level, step](const QVariant &v) {
        *level = v.toReal();
        if (step)
            step(*level);
        face->update();
    });
    ease->start(QAbstractAnimation::DeleteWhenStopped);
}

// A new pill or chip under `key`: its selected level (which `face` paints with) starts from the
// look left there and eases to its own when they differ.
void easePick(const QString &key, bool selected, QWidget *face, const std::shared_ptr<qreal> &level)
{
    *level = selected ? 1.0 : 0.0;
    // A look counts only if it differs from the new one and is under 400 ms old, so a page rebuilt
    // later for another reason shows its controls settled at once. With a fast duration of 0 there
    // is no easing either.
    const auto left = picksLeft().constFind(key);
    if (left != picksLeft().constEnd() && left->from != selected && left->at.elapsed() < 400 && AT::dFast() > 0)
        easeLevel(face, level, left->from, selected);
    // Each look is used once: a second rebuild soon after the same tap must not play the move
    // again.
    picksLeft().remove(key);
}

// A pill's or chip's tap, which notes the looks first.
TxTap notingPicks(TxTap onTap)
{
    // An empty tap stays empty. Wrapped in a closure it would test as set, and a control without
    // an action would pass for one that has it.
    if (!onTap)
        return onTap;
    return [onTap = std::move(onTap)] {
        // Before the tap's own action, which may rebuild the page at once and so replace or
        // destroy the controls whose looks are wanted.
        notePicks();
        onTap();
    };
}

} // namespace

// The width is fixed to the label and count. `count` distinguishes none from zero: a zero is
// drawn, a missing one takes no room.
QWidget *txPill(const QString &label, std::optional<int> count, bool selected, TxTap onTap, qreal height)
{
    const QFont f = font(12.5, 500);
    const QFont mf = AT::monoStyle(AT::textBody, 11).font;
    const qreal pad = height >= 28 ? 13 : 10;
    const QString countText = count ? QString::number(*count) : QString();
    // Includes the gap of 5 between label and count.
    const qreal countW = count ? 5 + textWidth(countText, mf) : 0;
    const int w = int(std::ceil(pad * 2 + textWidth(label, f) + countW));
    auto level = std::make_shared<qreal>(selected ? 1.0 : 0.0);
    auto *face = new Face(QSize(w, int(height)), [=](QPainter &p, const QRectF &r, qreal hover) {
        const qreal s = *level;
        // Hover tints only an unselected pill, and the selected level is blended over that result,
        // so at level 1 the fill is plain primary whatever came before.
        QColor fill = mix(mix(AT::surface, AT::whiteA05, selected ? 0 : hover), AT::primary, s);
        QColor border = mix(mix(AT::hairline, AT::whiteA15, selected ? 0 : hover), AT::primary, s);
        const QColor ink = mix(AT::textBody, AT::onPrimary, s);
        const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(r.adjusted(pad, 0, -pad - countW, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        if (count) {
            QColor c = ink;
            c.setAlphaF(0.65);
            p.setFont(mf);
            p.setPen(c);
            // Starts 5 into the room kept for the count. With padding 13, a label 40 wide and a
            // count 14 wide, the pill is 85 wide: the label ends at 53 and the count starts at 58.
            p.drawText(QRectF(r.right() - pad - countW + 5, r.top(), countW, r.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, countText);
        }
    });
    // The count is left out of the key, so a pill whose count changed in the rebuild still finds
    // its old look.
    easePick(QStringLiteral("pill:") + label, selected, face, level);
    QWidget *out = wrap(face, notingPicks(std::move(onTap)), height / 2, true, label, "pill");
    out->setFixedWidth(w);
    // notePicks reads this property at the next tap, so it must match the look just built.
    out->setProperty("selected", selected);
    picksShown().insert(QStringLiteral("pill:") + label, out);
    return out;
}

// A chip without a tap action shows no hover tint, but is otherwise drawn as an enabled one. A
// dashed chip swaps the solid outline for the dashed one, painted over its fill.
QWidget *txChip(const QString &label, bool selected, TxTap onTap, bool dashed)
{
    const QFont f = font(12, 500);
    const int w = int(std::ceil(20 + textWidth(label, f)));
    const bool enabled = bool(onTap);
    auto level = std::make_shared<qreal>(selected ? 1.0 : 0.0);
    auto *face = new Face(QSize(w, 26), [=](QPainter &p, const QRectF &r, qreal hover) {
        const qreal s = *level;
        QColor fill = mix(mix(AT::surface, AT::whiteA05, enabled && !selected ? hover : 0), AT::primary, s);
        QColor ink = mix(dashed ? AT::textDim : AT::textBody, AT::onPrimary, s);
        const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(dashed ? Qt::NoPen : QPen(mix(AT::hairline, AT::primary, s), 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, 13, 13);
        if (dashed)
            txPaintDashed(p, r, AT::zinc700, 13);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, label);
    });
    easePick(QStringLiteral("chip:") + label, selected, face, level);
    QWidget *out = wrap(face, notingPicks(std::move(onTap)), 13, true, label, "chip");
    out->setFixedWidth(w);
    out->setProperty("selected", selected);
    picksShown().insert(QStringLiteral("chip:") + label, out);
    return out;
}

// The box doesn't flip itself. It reports the opposite of the value it was built with, and shows
// the new state only once the page builds it again under the same accessible label.
QWidget *txCheck(bool value, std::function<void(bool)> onChange, const QString &accessibleLabel)
{
    auto level = std::make_shared<qreal>(value ? 1.0 : 0.0);
    auto *face = new Face(QSize(18, 18), [=](QPainter &p, const QRectF &r, qreal) {
        const qreal s = *level;
        const QRectF box = r.adjusted(0.75, 0.75, -0.75, -0.75);
        QColor fill = AT::primary;
        // Scales the alpha instead of blending from another colour, so an unchecked box is
        // see-through inside and the tick fades in along with the fill.
        fill.setAlphaF(fill.alphaF() * s);
        p.setPen(QPen(mix(AT::zinc700, AT::primary, s), 1.5));
        p.setBrush(fill);
        p.drawRoundedRect(box, 5, 5);
        if (s > 0) {
            QColor ink = AT::onPrimary;
            ink.setAlphaF(ink.alphaF() * s);
            p.setFont(Glyphs::font(12));
            p.setPen(ink);
            p.drawText(r, Qt::AlignCenter, Glyphs::text(Glyph::check));
        }
    });
    const QString key = QStringLiteral("check:") + accessibleLabel;
    easePick(key, value, face, level);
    TxTap tap;
    if (onChange)
        tap = notingPicks([onChange, value] { onChange(!value); });
    // The face ignores its hover level, so the Interactive is asked for a hover fill instead.
    QWidget *out = wrap(face, tap, 5, true, accessibleLabel, "check", true);
    out->setFixedSize(18, 18);
    out->setProperty("checked", value);
    picksShown().insert(key, out);
    return out;
}

namespace {

// The toggles just tapped, by their accessible label: the page rebuilds a toggle to change
// it, and the new one slides its thumb over from the end the tapped one showed.
struct ToggleFlip {
    bool from = false;
    QElapsedTimer at;
};

// Kept apart from the picks: only the tapped toggle is noted here, since flipping one does not
// change the look of its neighbours.
QHash<QString, ToggleFlip> &toggleFlips()
{
    static QHash<QString, ToggleFlip> flips;
    return flips;
}

} // namespace

QWidget *txToggle(bool value, std::function<void(bool)> onChange, const QString &accessibleLabel)
{
    // 0 at the left end, 1 at the right; eased (out cubic) from the tapped toggle's end.
    auto thumb = std::make_shared<qreal>(value ? 1.0 : 0.0);
    auto *face = new Face(QSize(38, 22), [=](QPainter &p, const QRectF &r, qreal) {
        p.setPen(Qt::NoPen);
        p.setBrush(mix(AT::zinc700, AT::primary, *thumb));
        p.drawRoundedRect(r, 11, 11);
        p.setBrush(mix(AT::surface, AT::onPrimary, *thumb));
        // The knob is 16 wide with 3 to spare at either end, so it travels 38 − 6 − 16 = 16: x
        // runs from 3 to 19, and 19 + 16 leaves 3 on the right.
        const qreal x = r.left() + 3 + (r.width() - 6 - 16) * *thumb;
        p.drawEllipse(QRectF(x, r.top() + 3, 16, 16));
    });
    face->setObjectName(QStringLiteral("tx-toggle-face"));
    // The same conditions as for a pick: the other end was shown, under 400 ms ago, and motion is
    // not reduced.
    const auto flip = toggleFlips().constFind(accessibleLabel);
    if (flip != toggleFlips().constEnd() && flip->from != value && flip->at.elapsed() < 400 && AT::dFast() > 0)
        easeLevel(face, thumb, flip->from, value, [face](qreal t) { face->setProperty("thumb", t); });
    toggleFlips().remove(accessibleLabel);
    // After easeLevel, which has put the level back to the old end; the property then starts where
    // the thumb is drawn and follows through the step function.
    face->setProperty("thumb", *thumb);
    TxTap tap;
    if (onChange) {
        // The flip is noted before onChange, which may build the new toggle before it returns.
        tap = [onChange, value, accessibleLabel] {
            ToggleFlip f;
            f.from = value;
            f.at.start();
            toggleFlips().insert(accessibleLabel, f);
            onChange(!value);
        };
    }
    QWidget *out = wrap(face, tap, 11, true, accessibleLabel, "toggle");
    out->setFixedSize(38, 22);
    out->setProperty("checked", value);
    return out;
}

QWidget *txRadioCard(const QString &title, const QString &subtitle, bool selected, TxTap onTap)
{
    // 10 above and below the title's line and the subtitle's under it.
    const QFont titleFont = font(12.5, 600), subFont = font(11.5);
    const qreal titleH = std::ceil(QFontMetricsF(titleFont).height());
    const qreal subH = subtitle.isEmpty() ? 0 : std::ceil(QFontMetricsF(subFont).height());
    // The height comes from the font metrics: a title line of 17 and a subtitle line of 15 give 10
    // + 17 + 15 + 10 = 52. An empty subtitle takes no height.
    const int h = int(10 + titleH + subH + 10);
    auto level = std::make_shared<qreal>(selected ? 1.0 : 0.0);
    auto *face = new Face(QSize(160, h), [=](QPainter &p, const QRectF &r, qreal hover) {
        const qreal s = *level;
        const QRectF box = r.adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(QPen(mix(AT::hairline, AT::text, s), 1 + 0.5 * s));
        p.setBrush(mix(mix(AT::surface, AT::whiteA03, selected ? 0 : hover), AT::surface, s));
        p.drawRoundedRect(box, 10, 10);
        // The radio: a thin ring thickening into the chosen one.
        const QRectF dot(r.left() + 12, r.top() + 12, 14, 14);
        // The pen goes from 1.5 to 4. The ellipse is inset by half the pen, so the outer edge
        // stays 14 across while the ring grows inward: the hole shrinks from 11 to 6.
        const qreal pen = 1.5 + 2.5 * s;
        p.setPen(QPen(mix(AT::zinc700, AT::text, s), pen));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(dot.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
        p.setFont(titleFont);
        p.setPen(AT::text);
        // Starts 10 past the radio and ends 12 short of the right edge: on a card 160 wide it runs
        // from 36 to 148.
        const QRectF titleBox(dot.right() + 10, r.top() + 10, r.width() - dot.right() - 22, titleH);
        p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(title, Qt::ElideRight, titleBox.width()));
        if (!subtitle.isEmpty()) {
            p.setFont(subFont);
            p.setPen(AT::textDim);
            const QRectF sub(titleBox.left(), titleBox.bottom(), titleBox.width(), subH);
            p.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(p.font()).elidedText(subtitle, Qt::ElideRight, sub.width()));
        }
    });
    // 160 is only the preferred width; a narrower column may squeeze the card, and the texts
    // elide.
    face->setMinimumWidth(0);
    easePick(QStringLiteral("radio:") + title, selected, face, level);
    QWidget *out = wrap(face, notingPicks(std::move(onTap)), 10, true, title, "radio");
    out->setProperty("selected", selected);
    picksShown().insert(QStringLiteral("radio:") + title, out);
    return out;
}

namespace {

// The background of a tile around a live content widget. The selected look is fixed when it is
// built, while hover and the drop outline are read from the holding Interactive on each paint.
class TileFrame : public QWidget {
public:
    TileFrame(QWidget *content, bool selected, bool drop, QMargins padding, bool card, qreal markerInset)
        : m_selected(selected), m_drop(drop), m_card(card), m_markerInset(markerInset), m_hover(this)
    {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(padding);
        lay->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto *holder = qobject_cast<const Interactive *>(parentWidget());
        const qreal hover = m_hover.at(holder && holder->hovered());
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A selected tile shows no hover wash, as the two are alternatives. The bar at the left
        // edge marks it in both styles; `card` only swaps the wash for a surface with a hairline
        // border.
        if (m_selected) {
            p.setPen(m_card ? QPen(AT::hairline, 1) : Qt::NoPen);
            p.setBrush(m_card ? AT::surface : AT::selectWash);
            p.drawRoundedRect(r, 10, 10);
            p.setPen(Qt::NoPen);
            p.setBrush(AT::primary);
            p.drawRoundedRect(QRectF(4, m_markerInset, 2, height() - 2 * m_markerInset), 2, 2);
        } else if (hover > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(mix(clear(AT::whiteA05), AT::whiteA05, hover));
            p.drawRoundedRect(r, 10, 10);
        }
        // The holder's property is the live state: a drag hovering a tile marks it in place.
        if (holder ? holder->property("dropHighlight").toBool() : m_drop)
            txPaintDashed(p, QRectF(rect()), AT::gold(), 10);
    }

private:
    bool m_selected;
    // Used only when no Interactive directly holds the frame.
    bool m_drop;
    bool m_card;
    qreal m_markerInset;
    HoverTween m_hover;
};

} // namespace

QWidget *txTile(QWidget *content, bool selected, TxTap onTap, bool dropHighlight, QMargins padding, bool card,
                qreal markerInset)
{
    auto *frame = new TileFrame(content, selected, dropHighlight, padding, card, markerInset);
    InteractiveSettings s;
    s.onTap = std::move(onTap);
    s.focusable = true;
    s.radius = 10;
    auto *w = new Interactive(frame, s);
    announceAs(w, "tile");
    w->setProperty("selected", selected);
    // Unlike "selected", this property drives the painting: setting it and repainting the frame
    // moves the dashed outline without building the tile again.
    w->setProperty("dropHighlight", dropHighlight);
    return w;
}

// The label keeps a fixed width so that the contents of rows stacked in a form line up; the
// content takes the remaining width and `trailing`, which may be null, keeps its own.
QWidget *txFieldRow(const QString &label, QWidget *content, QWidget *trailing, qreal labelWidth, bool topRule,
                    bool topAligned)
{
    class Row : public QWidget {
    public:
        bool rule = false;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            if (!rule)
                return;
            QPainter p(this);
            p.fillRect(QRectF(0, 0, width(), 1), AT::hairline);
        }
    };
    auto *row = new Row;
    row->rule = topRule;
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 9, 0, 9);
    lay->setSpacing(10);
    QLabel *l = kit::text(label, 12, 400, AT::textDim);
    l->setFixedWidth(int(labelWidth));
    // Sets the label text 5 below the top of the row's contents, which are aligned to the top here
    // instead of centred.
    if (topAligned)
        l->setContentsMargins(0, 5, 0, 0);
    const Qt::Alignment a = topAligned ? Qt::AlignTop : Qt::AlignVCenter;
    lay->addWidget(l, 0, a);
    lay->addWidget(content, 1, a);
    if (trailing)
        lay->addWidget(trailing, 0, a);
    return row;
}

// Shows the text it is given and keeps no number: the caller works out the new value and builds or
// updates the text. An empty tap draws its side at 35 %, for instance at the end of a range.
QWidget *txStepper(const QString &valueText, TxTap onMinus, TxTap onPlus, const QString &minusLabel,
                   const QString &plusLabel)
{
    auto side = [](const QString &glyph, TxTap tap, const QString &label) {
        // Taken before `tap` is moved into the settings below.
        const bool enabled = bool(tap);
        auto *face = new Face(QSize(24, 24), [=](QPainter &p, const QRectF &r, qreal) {
            p.setOpacity(enabled ? 1.0 : 0.35);
            p.setPen(QPen(AT::hairline, 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setFont(font(14));
            p.setPen(AT::text);
            p.drawText(r, Qt::AlignCenter, glyph);
        });
        InteractiveSettings s;
        s.onTap = std::move(tap);
        s.pressScale = true;
        s.focusable = true;
        s.hoverFill = true;
        s.radius = 12;
        auto *w = new Interactive(face, s);
        announceAs(w, "button");
        w->setAccessibleName(label);
        w->setFixedSize(24, 24);
        return w;
    };
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("tx-stepper"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    QWidget *minus = side(QStringLiteral("\u2212"), std::move(onMinus), minusLabel);
    minus->setObjectName(QStringLiteral("tx-stepper-minus"));
    QWidget *plus = side(QStringLiteral("+"), std::move(onPlus), plusLabel);
    plus->setObjectName(QStringLiteral("tx-stepper-plus"));
    QLabel *value = kit::text(valueText, AT::monoStyle(AT::text, 12.5, 600).font, AT::text);
    value->setObjectName(QStringLiteral("tx-stepper-value"));
    value->setAlignment(Qt::AlignCenter);
    // A fixed width keeps the two buttons in place under the pointer while the text changes
    // length.
    value->setFixedWidth(66);
    h->addWidget(minus);
    h->addWidget(value);
    h->addWidget(plus);
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return row;
}

QWidget *txGroupHead(const QString &title, int count)
{
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("tx-group-head"));
    // A plain QWidget paints no background unless told to; filled, the band hides whatever lies
    // beneath it.
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, AT::surface);
    band->setPalette(pal);
    auto *h = new QHBoxLayout(band);
    h->setContentsMargins(16, 8, 16, 4);
    h->setSpacing(6);
    QLabel *t = kit::text(title, kit::uiFont(11, 400, 0.4), AT::textDim);
    t->setObjectName(QStringLiteral("tx-group-title"));
    h->addWidget(t);
    QLabel *n = txMono(QString::number(count), 11, AT::textFaint);
    n->setObjectName(QStringLiteral("tx-group-count"));
    h->addWidget(n);
    h->addStretch(1);
    return band;
}

QWidget *txDashedBox(QWidget *child, const QColor &color, qreal radius, QMargins padding)
{
    class Box : public QWidget {
    public:
        Box(QColor color, qreal radius) : m_color(color), m_radius(radius) {}

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            txPaintDashed(p, QRectF(rect()), m_color, m_radius);
        }

    private:
        QColor m_color;
        qreal m_radius;
    };
    auto *box = new Box(color, radius);
    box->setObjectName(QStringLiteral("tx-dashed-box"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(padding);
    l->addWidget(child);
    return box;
}

// With a colour, the outline takes that colour at 60 %; without one, it is a hairline around dim
// text. The key cap is a bare face with no Interactive, so it has no tap, focus or hover look.
QWidget *txKbd(const QString &key, std::optional<QColor> color)
{
    const QFont f = AT::monoStyle(AT::textDim, 10.5, 400).font;
    const int w = int(std::ceil(8 + textWidth(key, f)));
    auto *face = new Face(QSize(w, 18), [=](QPainter &p, const QRectF &r, qreal) {
        QColor ink = color.value_or(AT::textDim);
        QColor outline = color ? ink : AT::hairline;
        if (color)
            outline.setAlphaF(0.6);
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, key);
    });
    face->setFixedWidth(w);
    // Undoes what the Face constructor set: with no Interactive around it, the cap receives
    // pointer events itself.
    face->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return face;
}

// The stretches above and below centre the message in whatever height the panel gets. An empty
// `retry` still shows the button, in its disabled look.
QWidget *txError(const std::exception_ptr &error, TxTap retry)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("tx-error"));
    auto *lay = new QVBoxLayout(panel);
    lay->setContentsMargins(20, 20, 20, 20);
    lay->setSpacing(0);
    lay->addStretch(1);
    QLabel *head = kit::text(QStringLiteral("没加载出来"), 13, 600, AT::text);
    head->setAlignment(Qt::AlignCenter);
    lay->addWidget(head);
    lay->addSpacing(4);
    // The wording comes from the replaceable hook, so it may be empty, as it is by default for a
    // null error.
    QLabel *msg = kit::text(txErrorText()(error), 12, 400, AT::textDim);
    msg->setObjectName(QStringLiteral("tx-error-text"));
    msg->setAlignment(Qt::AlignCenter);
    msg->setWordWrap(true);
    lay->addWidget(msg);
    lay->addSpacing(12);
    QWidget *btn = txBtn(QStringLiteral("重试"), TxBtnKind::ghost, std::move(retry));
    btn->setObjectName(QStringLiteral("tx-error-retry"));
    lay->addWidget(btn, 0, Qt::AlignHCenter);
    lay->addStretch(1);
    return panel;
}

QLabel *txLab(const QString &text, std::optional<QColor> color, qreal size)
{
    return kit::text(text, size, 400, color.value_or(AT::textDim));
}

QLabel *txMono(const QString &text, qreal size, std::optional<QColor> color, int weight)
{
    return kit::monoText(text, size, color.value_or(AT::textBody), weight);
}

// Shows the placeholder, or a centred spinner when it is null, until showView or fail replaces it.
TxLoadHost::TxLoadHost(QWidget *placeholder)
{
    setObjectName(QStringLiteral("tx-load"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (placeholder) {
        l->addWidget(placeholder);
    } else {
        l->addStretch(1);
        l->addWidget(new Spinner(22, 2), 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
}

// Swaps the whole content for `view`, which the host then owns. `view` must not already be a
// direct child of the host, or it would be deleted with the old content.
void TxLoadHost::showView(QWidget *view)
{
    // Set for a failure as well, since fail goes through here.
    m_settled = true;
    // Deleted later, not at once: the call may come from one of these children, such as the retry
    // button whose tap is still running.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    // A widget takes only one layout, so the old one must go before the next is installed.
    // Deleting it leaves the child widgets alone.
    delete layout();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view);
}

void TxLoadHost::fail(const std::exception_ptr &error, TxTap retry)
{
    showView(txError(error, std::move(retry)));
}

// From 900 up the list gets its maximum; below that, 38 % of the room, held between 220 and the
// maximum. With a maximum of 300, 700 gives 266, 500 gives 220 (190 is too little) and 850 gives
// 300.
qreal txListWidth(qreal available, qreal maximum)
{
    if (available >= 900)
        return maximum;
    // The upper bound is raised to at least 220 because std::clamp is undefined when its bounds
    // are reversed.
    return std::clamp(available * 0.38, 220.0, std::max(220.0, maximum));
}

void txPaintDashed(QPainter &p, const QRectF &box, const QColor &color, qreal radius)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // Dashes of 4 px, 3 apart, along the rounded outline: the pen's own dasher walks the path once
    // (placing each pixel's point by its length along the path walked it again for every one, some
    // 15 ms for a drop zone 900 px wide).
    QPen pen(color, 1);
    // Dash lengths are in multiples of the pen width, so they are pixels only while the pen is 1
    // wide.
    pen.setDashPattern({4, 3});
    // Callers go on painting with the same painter, so their pen and brush are put back
    // afterwards.
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

// Empties a host for new content. Only direct children are retired, as deeper ones go with their
// parents; the layout is deleted so that a new one can be set, and a host without one is fine.
void txClearContent(QWidget *host)
{
    for (QWidget *child : host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        kit::retire(child);
    delete host->layout();
}

// Gives `w` an opaque surface behind it. With `fill` it takes the whole box; without, it keeps its
// own width and is centred both ways.
QWidget *txOnSurface(QWidget *w, bool fill)
{
    auto *box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, AT::surface);
    box->setPalette(pal);
    auto *l = new QVBoxLayout(box);
    if (fill) {
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w);
        return box;
    }
    l->addStretch(1);
    l->addWidget(w, 0, Qt::AlignHCenter);
    l->addStretch(1);
    return box;
}

QWidget *txRow(const QList<QWidget *> &items, int spacing)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *i : items)
        l->addWidget(i);
    // Takes up the spare width, so the items stay together at the left.
    l->addStretch(1);
    return w;
}

namespace {
class TxListColumnWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::panel);
        // Drawn after the panel fill, which would otherwise cover it; it rules the column off at
        // its right edge.
        p.fillRect(QRectF(width() - 1, 0, 1, height()), AT::hairline);
    }
};
} // namespace

// The host must not have a layout yet, since Qt refuses a second one. The host owns the result,
// and unlike txRow no stretch is added, so the caller decides how spare width is shared.
QHBoxLayout *txRowLayout(QWidget *host, int spacing)
{
    auto *h = new QHBoxLayout(host);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    return h;
}

QWidget *txListColumn()
{
    return new TxListColumnWidget;
}
