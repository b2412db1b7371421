// Paints the mascot, Rilo, in flat shapes: a round-headed cat with a bell
// collar, and the same figure as a floppy-eared dog. One picture per pose (the
// mascot with the prop of its empty state), the six parts of the companion's
// rig, the frames of the short clips, the seals of the moments, and the program's
// icon in the desktop's sizes. Writes
// <out>/rilo/... and <out>/rilo_art.qrc; the output folder is the argument.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>
#include <cstdio>

namespace {

// Poses are drawn on a 320-unit grid at twice that many pixels, for wide panes and high-density screens.
constexpr int kPoseUnits = 320;
// 640 pixels. drawPose scales the painter by kPose / kPoseUnits = 2, so the coordinates in prop()
// stay on the 320 grid whatever the pixel size.
constexpr int kPose = 2 * kPoseUnits;
// Side of a rig part and of a clip frame, at one unit per pixel. drawIcon takes it as its grid
// too, so changing it would move the literal coordinates there and in drawClip off centre.
constexpr int kPart = 160;
// One whole sine period is spread over these frames. Frame 6 would equal frame 0, so the clip
// loops without a doubled picture.
constexpr int kClipFrames = 6;

// Colours of one animal, plus the flag that picks its shapes. catLook and dogLook fill it by
// position, and since the colours share one type, a swapped pair would still compile and merely
// paint wrong.
struct Look {
    bool dog;
    QColor fur, furDark, belly, ink, blush, collar, bell;
};

Look catLook()
{
    return {false, QColor(0xF2, 0xB8, 0x6B), QColor(0xD9, 0x8E, 0x45), QColor(0xFF, 0xEE, 0xD6),
            QColor(0x3A, 0x2E, 0x2A), QColor(0xF5, 0x9A, 0x8C), QColor(0xC8, 0x4B, 0x4B), QColor(0xF0, 0xC4, 0x3C)};
}

Look dogLook()
{
    return {true, QColor(0xE8, 0xD3, 0xB0), QColor(0x9C, 0x6B, 0x43), QColor(0xFF, 0xF6, 0xE8),
            QColor(0x33, 0x2A, 0x26), QColor(0xF2, 0x9E, 0x90), QColor(0x3E, 0x7C, 0xB1), QColor(0xF0, 0xC4, 0x3C)};
}

// The painter's pen outlives each call, so the drawing helpers switch it off before filling and
// again after stroking. Otherwise the next shape would get an outline.
void noPen(QPainter &p) { p.setPen(Qt::NoPen); }

// `base` is the root, which stays put. `swing` moves only the second control point and the tip, is
// added unscaled (figure() has already multiplied it), and lowers the tip when positive because y
// grows downward. A cat at s = 0.5 with swing 5 ends at base + (15, -35).
void tail(QPainter &p, const Look &l, QPointF base, qreal s, qreal swing)
{
    QPainterPath path;
    path.moveTo(base);
    if (l.dog)
        path.cubicTo(base + QPointF(30 * s, -10 * s), base + QPointF(40 * s, -40 * s + swing), base + QPointF(34 * s, -60 * s + swing));
    else
        path.cubicTo(base + QPointF(50 * s, 0), base + QPointF(60 * s, -50 * s + swing), base + QPointF(30 * s, -80 * s + swing));
    p.setPen(QPen(l.dog ? l.furDark : l.fur, (l.dog ? 14 : 16) * s, Qt::SolidLine, Qt::RoundCap));
    // A filled path is closed implicitly, so a brush left over from earlier drawing would fill the
    // inside of the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The cat's dark tail tip: a single point with a round cap paints a disc as wide as the tail.
    // Its offset repeats the end of the cat's curve above, so the two must change together.
    if (!l.dog) {
        p.setPen(QPen(l.furDark, 16 * s, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(base + QPointF(30 * s, -80 * s + swing));
    }
    noPen(p);
}

void body(QPainter &p, const Look &l, QPointF c, qreal s)
{
    noPen(p);
    p.setBrush(l.fur);
    p.drawEllipse(c, 62 * s, 56 * s);
    p.setBrush(l.belly);
    p.drawEllipse(c + QPointF(0, 10 * s), 38 * s, 38 * s);
}

void paw(QPainter &p, const Look &l, QPointF c, qreal s)
{
    noPen(p);
    p.setBrush(l.fur);
    p.drawEllipse(c, 18 * s, 15 * s);
    p.setBrush(l.belly);
    p.drawEllipse(c + QPointF(0, 3 * s), 9 * s, 7 * s);
}

// `c` lies on the lower edge of the collar band, which reaches 12 units up from it. The bell hangs
// from that edge, centred 6 units below.
void bell(QPainter &p, const Look &l, QPointF c, qreal s)
{
    noPen(p);
    p.setBrush(l.collar);
    p.drawRoundedRect(QRectF(c.x() - 46 * s, c.y() - 12 * s, 92 * s, 12 * s), 6 * s, 6 * s);
    p.setBrush(l.bell);
    p.drawEllipse(c + QPointF(0, 6 * s), 10 * s, 10 * s);
    p.setBrush(l.ink);
    p.drawEllipse(c + QPointF(0, 9 * s), 2.2 * s, 2.2 * s);
}

// eyes: 0 open, 1 closed (happy arcs), 2 sleeping lines
void head(QPainter &p, const Look &l, QPointF c, qreal s, int eyes)
{
    noPen(p);
    // The order differs by animal: the dog's ears go over the head so that they flop down its
    // sides, while the cat's go on first so that the head covers their bases.
    if (l.dog) {
        p.setBrush(l.fur);
        p.drawEllipse(c, 66 * s, 58 * s);
        p.setBrush(l.furDark);
        // `side` mirrors each x offset about the head's centre, so one outline serves both ears.
        // The eyes, cheeks and whiskers below work the same way.
        for (int side : {-1, 1}) {
            QPainterPath ear;
            ear.moveTo(c + QPointF(side * 44 * s, -44 * s));
            ear.cubicTo(c + QPointF(side * 92 * s, -40 * s), c + QPointF(side * 86 * s, 20 * s), c + QPointF(side * 62 * s, 30 * s));
            ear.cubicTo(c + QPointF(side * 52 * s, 0), c + QPointF(side * 50 * s, -20 * s), c + QPointF(side * 44 * s, -44 * s));
            p.drawPath(ear);
        }
        // A patch on one side only. It has to come before the eyes, since it overlaps the top of
        // the right one.
        p.setBrush(l.furDark);
        p.drawEllipse(c + QPointF(22 * s, -18 * s), 16 * s, 14 * s);
    } else {
        p.setBrush(l.fur);
        for (int side : {-1, 1}) {
            QPainterPath ear;
            ear.moveTo(c + QPointF(side * 58 * s, -18 * s));
            ear.lineTo(c + QPointF(side * 52 * s, -78 * s));
            ear.lineTo(c + QPointF(side * 14 * s, -50 * s));
            ear.closeSubpath();
            p.drawPath(ear);
        }
        p.setBrush(l.blush);
        for (int side : {-1, 1}) {
            QPainterPath inner;
            inner.moveTo(c + QPointF(side * 50 * s, -30 * s));
            inner.lineTo(c + QPointF(side * 48 * s, -64 * s));
            inner.lineTo(c + QPointF(side * 26 * s, -48 * s));
            inner.closeSubpath();
            p.drawPath(inner);
        }
        p.setBrush(l.fur);
        p.drawEllipse(c, 68 * s, 56 * s);
        p.setBrush(l.furDark);
        for (int i = -1; i <= 1; ++i)
            p.drawRoundedRect(QRectF(c.x() + i * 14 * s - 4 * s, c.y() - 56 * s, 8 * s, 18 * s), 4 * s, 4 * s);
    }
    p.setBrush(l.belly);
    p.drawEllipse(c + QPointF(0, 22 * s), 30 * s, 22 * s);
    // eyes
    for (int side : {-1, 1}) {
        const QPointF e = c + QPointF(side * 26 * s, 0);
        if (eyes == 0) {
            p.setBrush(l.ink);
            p.drawEllipse(e, 7 * s, 8 * s);
            p.setBrush(Qt::white);
            p.drawEllipse(e + QPointF(2 * s, -3 * s), 2.4 * s, 2.4 * s);
        } else {
            // Either closed form is a stroke. Arc angles are in sixteenths of a degree,
            // counterclockwise from three o'clock, so the happy eye runs from 20 to 160 degrees,
            // over the top. A value other than 0 or 1 gets the sleeping line.
            p.setPen(QPen(l.ink, 3.2 * s, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            if (eyes == 1)
                p.drawArc(QRectF(e.x() - 8 * s, e.y() - 4 * s, 16 * s, 12 * s), 20 * 16, 140 * 16);
            else
                p.drawLine(e + QPointF(-7 * s, 2 * s), e + QPointF(7 * s, 2 * s));
            // The cheek that follows is a plain fill, and so is the open eye's shape, so the
            // stroke must not carry over.
            noPen(p);
        }
        // Partly transparent, so the fur tints the blush.
        p.setBrush(QColor(l.blush.red(), l.blush.green(), l.blush.blue(), 150));
        p.drawEllipse(c + QPointF(side * 44 * s, 18 * s), 9 * s, 5 * s);
    }
    // nose and mouth
    p.setBrush(l.ink);
    p.drawEllipse(c + QPointF(0, 14 * s), (l.dog ? 8 : 5) * s, (l.dog ? 6 : 4) * s);
    p.setPen(QPen(l.ink, 2.4 * s, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Two lower half circles side by side, which meet at (c.x, c.y + 19 * s) under the nose and
    // make the cat-like double curve of the mouth.
    p.drawArc(QRectF(c.x() - 10 * s, c.y() + 14 * s, 10 * s, 10 * s), 180 * 16, 180 * 16);
    p.drawArc(QRectF(c.x(), c.y() + 14 * s, 10 * s, 10 * s), 180 * 16, 180 * 16);
    // Whiskers, for the cat alone, drawn with the pen still set for the mouth.
    if (!l.dog) {
        for (int side : {-1, 1}) {
            p.drawLine(c + QPointF(side * 40 * s, 24 * s), c + QPointF(side * 66 * s, 20 * s));
            p.drawLine(c + QPointF(side * 40 * s, 30 * s), c + QPointF(side * 64 * s, 32 * s));
        }
    }
    noPen(p);
}

// The whole figure centred at `c` (the body's centre); `pose` picks the arms.
struct Figure {
    // Offsets here are in unscaled units and figure() multiplies them by its scale. Paws are
    // measured from the body's centre, and a negative y raises them. The defaults are the resting
    // stance. Designated initialisers, as in drawPose, must keep the order of these fields.
    qreal tailSwing = 0;
    QPointF pawL{-40, 40};
    QPointF pawR{40, 40};
    QPointF headShift{0, 0};
    int eyes = 0;
};

// Paints from back to front: the tail behind the body, the paws over it, and the head last so that
// it hides the middle of the collar and the bell peeks out under the chin. headShift goes to
// collar and head alike, or they would come apart.
void figure(QPainter &p, const Look &l, QPointF c, qreal s, const Figure &f)
{
    tail(p, l, c + QPointF(44 * s, 30 * s), s, f.tailSwing * s);
    body(p, l, c, s);
    paw(p, l, c + f.pawL * s, s);
    paw(p, l, c + f.pawR * s, s);
    bell(p, l, c + QPointF(0, -44 * s) + f.headShift * s, s);
    head(p, l, c + QPointF(0, -96 * s) + f.headShift * s, s, f.eyes);
}

// ---- props, drawn in front of the figure ----

const QColor kPaper(0xFA, 0xF7, 0xF0);
const QColor kLine(0x8A, 0x7F, 0x74);
const QColor kTeal(0x4F, 0xA3, 0x9A);
const QColor kRose(0xE0, 0x6C, 0x75);
const QColor kGold(0xE8, 0xB9, 0x4A);
const QColor kSky(0x6E, 0x9F, 0xD8);

// Leaves its outline pen and fill brush set on the painter, so callers choose their own afterwards
// unless they want those.
void card(QPainter &p, QRectF r, QColor fill)
{
    p.setPen(QPen(kLine, 2.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 8, 8);
}

// Coordinates are absolute on the 320 grid, not relative to the figure, so moving the figure in
// drawPose does not move its prop. A name without a branch, such as "idle" or "wave", draws
// nothing and raises no error.
void prop(QPainter &p, const QString &pose, const Look &l)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (pose == QLatin1String("search")) {
        p.setPen(QPen(l.ink, 8, Qt::SolidLine, Qt::RoundCap));
        // The handle starts inside the rim, about 25 units from the centre of a lens of radius 30.
        // The lens is painted after it and covers the joint.
        p.drawLine(QPointF(250, 250), QPointF(286, 286));
        p.setPen(QPen(l.ink, 6));
        p.setBrush(QColor(0xCF, 0xE6, 0xF5, 200));
        p.drawEllipse(QPointF(232, 232), 30, 30);
    } else if (pose == QLatin1String("ledger")) {
        card(p, QRectF(196, 196, 96, 104), kPaper);
        p.setPen(QPen(kTeal, 3));
        // Line ends alternate between x = 278 and x = 258, so that the page looks written on.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(210, 220 + i * 18), QPointF(278 - (i % 2) * 20, 220 + i * 18));
        p.setPen(QPen(kRose, 4));
        p.drawLine(QPointF(204, 196), QPointF(204, 300));
    } else if (pose == QLatin1String("scale")) {
        card(p, QRectF(190, 252, 110, 40), QColor(0xDD, 0xE3, 0xEA));
        p.setPen(QPen(kLine, 2.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(245, 272), 14, 14);
        p.setPen(QPen(kRose, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(245, 272), QPointF(253, 264));
    } else if (pose == QLatin1String("note")) {
        card(p, QRectF(200, 190, 90, 100), QColor(0xFF, 0xF1, 0xA8));
        p.setPen(QPen(kLine, 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            // The tick boxes are filled with the brush card() left, the note's own yellow, so only
            // their outline shows.
            p.drawRect(QRectF(212, 208 + i * 24, 10, 10));
            p.drawLine(QPointF(230, 213 + i * 24), QPointF(276, 213 + i * 24));
        }
    } else if (pose == QLatin1String("mail")) {
        card(p, QRectF(190, 214, 112, 76), kPaper);
        p.setPen(QPen(kLine, 2.5));
        // The flap's two edges meet at (246, 256), where the round wax-coloured dot painted next
        // hides the joint.
        p.drawLine(QPointF(190, 216), QPointF(246, 256));
        p.drawLine(QPointF(302, 216), QPointF(246, 256));
        p.setPen(Qt::NoPen);
        p.setBrush(kRose);
        p.drawEllipse(QPointF(246, 258), 9, 9);
    } else if (pose == QLatin1String("empty_archive")) {
        card(p, QRectF(188, 226, 116, 70), QColor(0xD9, 0xB8, 0x8A));
        // The lid comes second and overlaps the box by 6 units (226 to 232), hiding its top edge.
        card(p, QRectF(180, 210, 132, 22), QColor(0xC9, 0xA4, 0x72));
        p.setPen(QPen(kLine, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(228, 250), QPointF(264, 250));
    } else if (pose == QLatin1String("gift")) {
        card(p, QRectF(194, 222, 100, 74), kRose);
        card(p, QRectF(188, 206, 112, 22), QColor(0xEE, 0x8C, 0x93));
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        // The ribbon runs from the top of the lid at 206 to the bottom of the box at 296, centred
        // at x = 244 like both cards.
        p.drawRect(QRectF(238, 206, 12, 90));
        p.drawEllipse(QPointF(232, 200), 12, 8);
        p.drawEllipse(QPointF(256, 200), 12, 8);
    } else if (pose == QLatin1String("done")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTeal);
        p.drawEllipse(QPointF(248, 244), 40, 40);
        p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(230, 246), QPointF(244, 260), QPointF(268, 232)}));
    } else if (pose == QLatin1String("sleep")) {
        p.setPen(QPen(kSky, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            // Each Z sits further right, higher and larger than the last: the first at (220, 90)
            // is 12 units wide, the third at (272, 42) is 20.
            const qreal x = 220 + i * 26, y = 90 - i * 24, z = 12 + i * 4;
            p.drawPolyline(QPolygonF({QPointF(x, y), QPointF(x + z, y), QPointF(x, y + z), QPointF(x + z, y + z)}));
        }
    } else if (pose == QLatin1String("offline")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC9, 0xD1, 0xDA));
        // Without outlines and in one opaque colour, the overlapping ellipses and the bar merge
        // into a single cloud.
        p.drawEllipse(QPointF(226, 250), 26, 22);
        p.drawEllipse(QPointF(256, 240), 30, 28);
        p.drawEllipse(QPointF(284, 254), 20, 18);
        p.drawRoundedRect(QRectF(206, 250, 96, 24), 12, 12);
        p.setPen(QPen(kRose, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(214, 212), QPointF(296, 290));
    } else if (pose == QLatin1String("clear")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        for (const QPointF c : {QPointF(250, 70), QPointF(282, 120), QPointF(60, 96)}) {
            QPainterPath star;
            // Eight points 45 degrees apart, alternating between radius 16 and 5, make a
            // four-pointed star. Point 0 opens the path at (16, 0) from the centre, and the others
            // extend it.
            for (int i = 0; i < 8; ++i) {
                const qreal r = (i % 2) ? 5 : 16;
                const qreal a = i * M_PI / 4;
                const QPointF pt = c + QPointF(r * qCos(a), r * qSin(a));
                i ? star.lineTo(pt) : star.moveTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
        }
    } else if (pose == QLatin1String("birth")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRose);
        QPainterPath heart;
        const QPointF c(252, 236);
        // Starts at the lower tip, goes up the left lobe to the notch at (0, -12), then comes back
        // down the right one.
        heart.moveTo(c + QPointF(0, 34));
        heart.cubicTo(c + QPointF(-46, 4), c + QPointF(-26, -34), c + QPointF(0, -12));
        heart.cubicTo(c + QPointF(26, -34), c + QPointF(46, 4), c + QPointF(0, 34));
        p.drawPath(heart);
    } else if (pose == QLatin1String("desk")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA9, 0x7C, 0x50));
        // Being painted after the figure, the table top hides its lower edge, which makes the
        // mascot sit behind the desk.
        p.drawRoundedRect(QRectF(20, 250, 280, 22), 8, 8);
        p.setBrush(QColor(0x8A, 0x62, 0x3C));
        p.drawRect(QRectF(40, 272, 14, 44));
        p.drawRect(QRectF(266, 272, 14, 44));
        card(p, QRectF(196, 196, 84, 56), QColor(0x3C, 0x44, 0x50));
        // card() has just set an outline pen, which the screen and the paper should not have.
        p.setPen(Qt::NoPen);
        p.setBrush(kTeal);
        p.drawRoundedRect(QRectF(204, 204, 68, 40), 4, 4);
        p.setBrush(QColor(0xF5, 0xE9, 0xD6));
        p.drawRoundedRect(QRectF(44, 222, 60, 30), 10, 10);
    }
}

// Stance for each pose except "desk", which drawPose sets itself. Names not listed keep the
// resting stance, so a pose with only a prop needs no entry here.
Figure poseFigure(const QString &pose)
{
    Figure f;
    if (pose == QLatin1String("wave") || pose == QLatin1String("clear"))
        f.pawR = {64, -30}, f.eyes = 1, f.tailSwing = 16;
    else if (pose == QLatin1String("sleep"))
        f.eyes = 2, f.headShift = {0, 10};
    else if (pose == QLatin1String("offline"))
        f.headShift = {-6, 6};
    else if (pose == QLatin1String("done") || pose == QLatin1String("birth") || pose == QLatin1String("idle"))
        f.eyes = 1;
    else if (pose == QLatin1String("search"))
        f.pawR = {58, 30};
    return f;
}

QImage canvas(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before painting.
    img.fill(Qt::transparent);
    return img;
}

// Path relative to the output folder. The same string goes into the resource list, so it must use
// forward slashes.
QString poseFile(const QString &pose, bool dog)
{
    return QStringLiteral("rilo/") + (dog ? QStringLiteral("dog_") : QString()) + pose + QStringLiteral(".png");
}

QImage drawPose(const QString &pose, const Look &l)
{
    QImage img = canvas(kPose);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(kPose) / kPoseUnits, qreal(kPose) / kPoseUnits);
    if (pose == QLatin1String("desk")) {
        // Smaller and further left than the other poses, to leave room for the screen. Fields not
        // named keep their defaults.
        figure(p, l, QPointF(120, 210), 0.9, Figure{.pawL = {-30, 34}, .pawR = {60, 30}});
    } else {
        const qreal s = 0.95;
        figure(p, l, QPointF(140, 212), s, poseFigure(pose));
    }
    prop(p, pose, l);
    return img;
}

QImage drawPart(const QString &part, const Look &l)
{
    QImage img = canvas(kPart);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Each part is centred and scaled to fill its own square, so the parts do not share one scale:
    // a paw is drawn at 2.0, the head at 1.0. The head sits 10 units lower to balance the cat's
    // ears, which puts it between y = 12 and y = 146. Both paws are the same picture, and an
    // unknown name gives an empty one.
    const QPointF c(kPart / 2.0, kPart / 2.0);
    if (part == QLatin1String("head"))
        head(p, l, c + QPointF(0, 10), 1.0, 0);
    else if (part == QLatin1String("body"))
        body(p, l, c, 1.1);
    else if (part == QLatin1String("bell"))
        bell(p, l, c, 1.2);
    else if (part == QLatin1String("paw_l") || part == QLatin1String("paw_r"))
        paw(p, l, c, 2.0);
    else if (part == QLatin1String("tail"))
        tail(p, l, c + QPointF(-40, 60), 1.3, 0);
    return img;
}

QImage drawClip(const QString &clip, int frame, const Look &l)
{
    QImage img = canvas(kPart);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Over frames 0 to 5 this is about 0, 0.87, 0.87, 0, -0.87, -0.87. Motions using t swing both
    // ways once per clip, while those using its absolute value happen twice.
    const qreal t = qSin(frame * 2 * M_PI / kClipFrames);
    Figure f;
    QPointF c(80, 118);
    if (clip == QLatin1String("wave")) {
        f.pawR = {60, qreal(-30 - 14 * t)};
        f.eyes = 1;
    } else if (clip == QLatin1String("hop")) {
        // Subtracting lifts the figure. It leaves the ground in frames 1, 2, 4 and 5 by about 12
        // units, and lands in frames 0 and 3.
        c.ry() -= 14 * qAbs(t);
    } else if (clip == QLatin1String("note")) {
        f.pawR = {40, qreal(20 + 8 * t)};
        f.headShift = {qreal(3 * t), 0};
    } else if (clip == QLatin1String("stretch")) {
        f.pawL = {qreal(-50 - 10 * qAbs(t)), 20};
        f.pawR = {qreal(50 + 10 * qAbs(t)), 20};
        // Eyes shut while the paws are stretched out, and open in frames 0 and 3.
        f.eyes = qAbs(t) > 0.5 ? 1 : 0;
    }
    // Applied to every clip, so the tail sways even where nothing else differs.
    f.tailSwing = 10 * t;
    figure(p, l, c, 0.5, f);
    return img;
}

// The seals that stamp themselves onto a moment and a sold cat's cover: a round
// cinnabar seal with a double ring, its sign left white inside, drawn on a
// 64-unit grid at twice that many pixels (the header's badge shows it at 22 px,
// a moment at 52).
constexpr int kSealUnits = 64;
constexpr int kSeal = 2 * kSealUnits;

// The ellipses must not overlap: a path fills by the odd-even rule, so a shared area would turn
// into a hole. The two middle toes are the closest, only 0.4 * s apart.
QPainterPath pawPrint(QPointF c, qreal s)
{
    QPainterPath paw;
    paw.addEllipse(QRectF(c.x() - 6.5 * s, c.y() - 2 * s, 13 * s, 11 * s));
    for (const QPointF toe : {QPointF(-8, -5), QPointF(-3, -9.5), QPointF(3, -9.5), QPointF(8, -5)})
        paw.addEllipse(c + toe * s, 2.8 * s, 3.5 * s);
    return paw;
}

// Builds the seal as one area with holes, then paints it once. A sign other than "deal" or "birth"
// gets the check mark.
QImage drawSeal(const QString &sign)
{
    QImage img = canvas(kSeal);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(kSeal) / kSealUnits, qreal(kSeal) / kSealUnits);
    const QPointF c(32, 32);
    QPainterPath seal;
    seal.addEllipse(c, 30, 30);
    // The inner ring, left white.
    QPainterPath ring;
    ring.addEllipse(c, 26.5, 26.5);
    // Takes the disc of radius 25 out of the one of 26.5, leaving a band 1.5 units wide, or 3
    // pixels.
    ring = ring.subtracted([&] {
        QPainterPath in;
        in.addEllipse(c, 25, 25);
        return in;
    }());
    QPainterPath mark;
    if (sign == QLatin1String("deal")) {
        // A new home: a house with a heart in its door.
        QPainterPath house;
        house.moveTo(16, 33);
        house.lineTo(32, 18);
        house.lineTo(48, 33);
        house.lineTo(44, 33);
        house.lineTo(44, 47);
        house.lineTo(20, 47);
        house.lineTo(20, 33);
        house.closeSubpath();
        QPainterPath heart;
        heart.moveTo(32, 44);
        heart.cubicTo(22, 37, 25, 29, 32, 33.5);
        heart.cubicTo(39, 29, 42, 37, 32, 44);
        // The heart is cut out of the house, and the house out of the seal, so the heart ends up
        // red again.
        mark = house.subtracted(heart);
    } else if (sign == QLatin1String("birth")) {
        // A litter: a large paw and a small one beside it.
        mark = pawPrint(QPointF(27, 35), 1.15).united(pawPrint(QPointF(43, 42), 0.62));
    } else {
        // Done: a check mark.
        QPainterPathStroker stroker;
        // An open line has no area to subtract, so the stroker turns the check into the outline of
        // a stroke 6 units wide.
        stroker.setWidth(6);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        QPainterPath check;
        check.moveTo(19, 33);
        check.lineTo(28, 42);
        check.lineTo(45, 23);
        mark = stroker.createStroke(check);
    }
    noPen(p);
    // The only colour painted. Ring and mark are transparent holes, so they take the colour of
    // whatever the seal is shown on.
    p.setBrush(QColor(0xC2, 0x3B, 0x2F));
    p.drawPath(seal.subtracted(ring).subtracted(mark));
    // The worn edge of a stamp: a few specks taken out of the red.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // In this mode only the alpha counts: 150 of 255 leaves about 41 percent of the red. The
    // specks must follow the fill, since there is nothing to remove before it.
    p.setBrush(QColor(0, 0, 0, 150));
    for (const QPointF at : {QPointF(9, 44), QPointF(50, 12), QPointF(55, 40), QPointF(14, 14), QPointF(38, 58)})
        p.drawEllipse(at, 1.1, 0.8);
    return img;
}

} // namespace

// The program's icon: the cat's head on a warm rounded tile, drawn at each size the desktop asks
// for (the window's icon and the menu's), on a 160-unit grid like the rig's parts.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256, 512};

// Redraws the shapes for each size rather than shrinking one picture, so edges are smoothed for
// the actual pixels. At 16 pixels one unit is a tenth of a pixel, at 512 it is 3.2.
QImage drawIcon(int size)
{
    QImage img = canvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(size) / kPart, qreal(size) / kPart);
    noPen(p);
    p.setBrush(QColor(0xFF, 0xF1, 0xDC));
    p.drawRoundedRect(QRectF(6, 6, 148, 148), 34, 34);
    const Look l = catLook();
    // At this place and scale the head spans roughly y = 18 to y = 142, inside the tile's 6 to
    // 154.
    head(p, l, QPointF(80, 90), 0.92, 0);
    return img;
}

// Returns 2 for a missing argument, 1 when something cannot be written and 0 on success.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Saving an image does not create folders, so these come first. mkpath also makes the parents,
    // which gives the poses their "rilo" folder.
    out.mkpath(QStringLiteral("rilo/rig"));
    out.mkpath(QStringLiteral("rilo/clips"));
    out.mkpath(QStringLiteral("rilo/seals"));
    QStringList files;
    // Stops the program at the first failure, so the resource list written at the end names only
    // pictures that were saved. The 9 is a quality from 0 to 100, where low means a smaller file;
    // PNG keeps the pixels exact either way.
    auto save = [&](const QImage &img, const QString &rel) {
        if (!img.save(out.filePath(rel), "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(rel));
            std::exit(1);
        }
        files << rel;
    };
    // These names are matched as text in prop() and poseFigure() and become file names, so a
    // rename has to be made in all those places.
    const QStringList poses{QStringLiteral("idle"),   QStringLiteral("desk"),  QStringLiteral("search"),
                            QStringLiteral("ledger"), QStringLiteral("scale"), QStringLiteral("note"),
                            QStringLiteral("mail"),   QStringLiteral("empty_archive"),
                            QStringLiteral("gift"),   QStringLiteral("done"),  QStringLiteral("sleep"),
                            QStringLiteral("offline"), QStringLiteral("clear"), QStringLiteral("birth"),
                            QStringLiteral("wave")};
    const QStringList parts{QStringLiteral("head"),  QStringLiteral("body"),  QStringLiteral("bell"),
                            QStringLiteral("paw_l"), QStringLiteral("paw_r"), QStringLiteral("tail")};
    const QStringList clips{QStringLiteral("wave"), QStringLiteral("hop"), QStringLiteral("note"),
                            QStringLiteral("stretch")};
    for (const Look &l : {catLook(), dogLook()}) {
        // Cat files carry no prefix. Without this one the dog's pictures would overwrite them.
        const QString dog = l.dog ? QStringLiteral("dog_") : QString();
        for (const QString &pose : poses)
            save(drawPose(pose, l), poseFile(pose, l.dog));
        for (const QString &part : parts)
            save(drawPart(part, l), QStringLiteral("rilo/rig/") + dog + part + QStringLiteral(".png"));
        for (const QString &clip : clips) {
            for (int i = 0; i < kClipFrames; ++i)
                save(drawClip(clip, i, l),
                     QStringLiteral("rilo/clips/") + dog + clip + u'_' + QString::number(i) + QStringLiteral(".png"));
        }
    }
    for (const QString &seal : {QStringLiteral("deal"), QStringLiteral("birth"), QStringLiteral("done")})
        save(drawSeal(seal), QStringLiteral("rilo/seals/") + seal + QStringLiteral(".png"));
    out.mkpath(QStringLiteral("rilo/icon"));
    for (int size : kIconSizes)
        save(drawIcon(size), QStringLiteral("rilo/icon/mewstead_") + QString::number(size) + QStringLiteral(".png"));
    // Placed beside the "rilo" folder because entries in a resource list are resolved from the
    // list's own location. With the prefix below, a pose is then found at :/assets/rilo/idle.png.
    QFile qrc(out.filePath(QStringLiteral("rilo_art.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    QTextStream ts(&qrc);
    ts << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/assets\">\n";
    // Names are written without XML escaping, which works as long as they hold no characters such
    // as & or <.
    for (const QString &f : files)
        ts << "    <file>" << f << "</file>\n";
    ts << "</qresource>\n</RCC>\n";
    // Two looks with 15 poses, 6 parts and 24 clip frames each, plus 3 seals and 7 icons, make
    // 100.
    std::printf("%lld pictures written to %s\n", qlonglong(files.size()), qPrintable(out.absolutePath()));
    return 0;
}
