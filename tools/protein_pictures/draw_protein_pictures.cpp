// Paints one simple 128 x 128 picture per protein code: a rounded tile in the
// protein's colour with a flat drawing on it. Output folder as the argument.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Side of the square picture in pixels. The drawings use fixed coordinates laid out for 128, with
// the middle at 64, so changing this value alone resizes the tile but not what is drawn on it.
constexpr int kSize = 128;

// Paints a fish facing left, sized from the body rectangle. The tail reaches past the right edge
// by 0.55 of the height: a body of 18 to 88 and 40 high ends at 110, so callers must leave room
// there. The pen has to be off, or every shape gets an outline.
void fishBody(QPainter &p, QRectF body, QColor fill, QColor fin)
{
    QPainterPath tail;
    // The tail starts a little inside the body, and the ellipse drawn later covers the joint.
    const qreal tx = body.right() - body.width() * 0.08;
    tail.moveTo(tx, body.center().y());
    tail.lineTo(body.right() + body.height() * 0.55, body.top() - body.height() * 0.05);
    tail.lineTo(body.right() + body.height() * 0.45, body.center().y());
    tail.lineTo(body.right() + body.height() * 0.55, body.bottom() + body.height() * 0.05);
    tail.closeSubpath();
    p.setBrush(fin);
    p.drawPath(tail);
    p.setBrush(fill);
    p.drawEllipse(body);
    p.setBrush(Qt::white);
    // The place of the eye follows the body, but its radius is fixed at 5, so it looks larger on a
    // slimmer fish.
    const QPointF eye(body.left() + body.width() * 0.18, body.center().y() - body.height() * 0.12);
    p.drawEllipse(eye, 5, 5);
    p.setBrush(QColor(40, 40, 50));
    p.drawEllipse(eye, 2.4, 2.4);
}

void chicken(QPainter &p)
{
    p.setBrush(QColor(250, 250, 245));
    // The bone goes first, so that the meat, which reaches down to 80, hides its upper end at 66.
    p.drawRoundedRect(QRectF(70, 66, 14, 36), 6, 6);
    p.drawEllipse(QPointF(72, 104), 9, 9);
    p.drawEllipse(QPointF(86, 102), 9, 9);
    p.setBrush(QColor(196, 120, 50));
    p.drawEllipse(QRectF(30, 24, 62, 56));
    p.setBrush(QColor(226, 160, 82));
    p.drawEllipse(QRectF(40, 32, 24, 16));
}

void salmon(QPainter &p)
{
    fishBody(p, QRectF(18, 44, 70, 40), QColor(245, 138, 100), QColor(222, 110, 80));
    // Lines are painted with the pen alone, so it is switched on after fishBody, which needs it
    // off.
    p.setPen(QPen(QColor(255, 222, 205), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(46 + i * 12, 50), QPointF(40 + i * 12, 78));
    p.setPen(Qt::NoPen);
}

void mackerel(QPainter &p)
{
    fishBody(p, QRectF(16, 46, 74, 36), QColor(120, 150, 176), QColor(84, 110, 136));
    QPen pen(QColor(40, 60, 84), 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    for (int i = 0; i < 4; ++i) {
        QPainterPath wave;
        const qreal x = 40 + i * 11;
        // The two control points lie 5 to the right and 5 to the left of x, which bends the stroke
        // into an S that ends straight below its start.
        wave.moveTo(x, 50);
        wave.cubicTo(x + 5, 55, x - 5, 59, x, 64);
        p.drawPath(wave);
    }
    p.setPen(Qt::NoPen);
}

void cod(QPainter &p)
{
    fishBody(p, QRectF(16, 42, 74, 44), QColor(214, 200, 170), QColor(186, 170, 140));
    p.setBrush(QColor(150, 132, 100));
    // All the spots lie inside the body, which spans 16 to 90 across and 42 to 86 down.
    for (const QPointF &c :
         {QPointF(46, 54), QPointF(58, 62), QPointF(70, 52), QPointF(66, 74), QPointF(52, 72)})
        p.drawEllipse(c, 3, 3);
}

void beef(QPainter &p)
{
    QPainterPath steak;
    // Three curves that end where they began, at (30, 56), so the outline is closed without
    // closeSubpath.
    steak.moveTo(30, 56);
    steak.cubicTo(30, 30, 70, 22, 92, 34);
    steak.cubicTo(110, 44, 104, 80, 84, 92);
    steak.cubicTo(62, 104, 30, 88, 30, 56);
    p.setBrush(QColor(248, 236, 226));
    p.drawPath(steak);
    p.setBrush(QColor(192, 52, 52));
    p.drawPath(steak.translated(0, 0) * QTransform::fromTranslate(-64, -62).scale(0.86, 0.86) *
               QTransform::fromTranslate(64, 62));
    p.setBrush(QColor(248, 236, 226));
    p.drawEllipse(QPointF(80, 56), 9, 9);
    p.setPen(QPen(QColor(240, 190, 186), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(44, 62), QPointF(62, 78));
    p.setPen(Qt::NoPen);
}

void quail(QPainter &p)
{
    p.setBrush(QColor(150, 110, 72));
    p.drawEllipse(QRectF(28, 46, 64, 50));
    p.drawEllipse(QPointF(84, 44), 16, 16);
    p.setBrush(QColor(236, 170, 60));
    QPainterPath beak;
    // The beak starts at 98, just inside the head's right edge at 100, so no gap shows between
    // them.
    beak.moveTo(98, 42);
    beak.lineTo(110, 46);
    beak.lineTo(98, 50);
    p.drawPath(beak);
    p.setBrush(QColor(236, 222, 196));
    for (const QPointF &c :
         {QPointF(44, 64), QPointF(56, 74), QPointF(50, 84), QPointF(66, 66), QPointF(68, 82)})
        p.drawEllipse(c, 3.5, 3.5);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(88, 40), 2.5, 2.5);
}

void duck(QPainter &p)
{
    p.setBrush(QColor(60, 140, 90));
    p.drawEllipse(QPointF(58, 62), 32, 32);
    p.setBrush(QColor(244, 168, 48));
    // A corner radius of 7 is half the height of 14, which makes the ends of the bill fully round.
    p.drawRoundedRect(QRectF(78, 60, 32, 14), 7, 7);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(30, 88, 56, 8), 4, 4);
    p.setBrush(QColor(20, 30, 24));
    p.drawEllipse(QPointF(66, 52), 4, 4);
}

void rabbit(QPainter &p)
{
    p.setBrush(QColor(244, 240, 236));
    // The outer ears run down to 64 and the head is painted over their lower ends. The pink parts
    // come after the head, so they stop at 56, where the head's outline passes below them.
    p.drawEllipse(QRectF(38, 14, 18, 50));
    p.drawEllipse(QRectF(70, 14, 18, 50));
    p.drawEllipse(QPointF(63, 78), 30, 26);
    p.setBrush(QColor(244, 176, 190));
    p.drawEllipse(QRectF(43, 22, 8, 34));
    p.drawEllipse(QRectF(75, 22, 8, 34));
    p.drawEllipse(QPointF(63, 84), 4, 3);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(52, 74), 3, 3);
    p.drawEllipse(QPointF(74, 74), 3, 3);
}

void goat(QPainter &p)
{
    p.setPen(QPen(QColor(150, 120, 90), 7, Qt::SolidLine, Qt::RoundCap));
    // An open path would be filled across its ends, so the brush is off and the horns are only
    // thick strokes. Their roots at y 44 are then covered by the head.
    p.setBrush(Qt::NoBrush);
    QPainterPath left, right;
    left.moveTo(54, 44);
    left.cubicTo(42, 20, 20, 26, 26, 44);
    right.moveTo(74, 44);
    right.cubicTo(86, 20, 108, 26, 102, 44);
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(232, 226, 214));
    p.drawEllipse(QRectF(44, 38, 40, 58));
    p.drawEllipse(QRectF(26, 48, 22, 12));
    p.drawEllipse(QRectF(80, 48, 22, 12));
    QPainterPath beard;
    // The beard starts inside the chin and has the same colour, so the two join without a seam.
    beard.moveTo(56, 92);
    beard.lineTo(64, 112);
    beard.lineTo(72, 92);
    p.drawPath(beard);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(56, 62), 3, 3);
    p.drawEllipse(QPointF(72, 62), 3, 3);
}

void turkey(QPainter &p)
{
    const QColor feathers[] = {QColor(190, 90, 50), QColor(226, 150, 60), QColor(150, 70, 40)};
    for (int i = 0; i < 7; ++i) {
        // With y growing downwards, 270 degrees points up. The seven feathers run from 200 to 338
        // degrees, a fan centred almost exactly above the body, which is painted later and hides
        // their inner parts.
        const qreal a = qDegreesToRadians(200.0 + i * 23.0);
        p.setBrush(feathers[i % 3]);
        p.drawEllipse(QPointF(64 + 30 * qCos(a), 74 + 30 * qSin(a)), 14, 14);
    }
    p.setBrush(QColor(120, 80, 50));
    p.drawEllipse(QPointF(64, 78), 20, 22);
    p.drawEllipse(QPointF(64, 54), 11, 11);
    p.setBrush(QColor(210, 50, 50));
    p.drawEllipse(QRectF(66, 56, 6, 14));
    p.setBrush(QColor(240, 180, 60));
    QPainterPath beak;
    beak.moveTo(62, 54);
    beak.lineTo(56, 58);
    beak.lineTo(62, 60);
    p.drawPath(beak);
}

void shrimp(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        // Each piece is 2 thinner than the one before, from 18 down to 8, so the body tapers
        // towards the tail.
        const qreal w = 18 - i * 2;
        p.setPen(QPen(i % 2 ? QColor(236, 120, 80) : QColor(248, 150, 100), w, Qt::SolidLine, Qt::FlatCap));
        // drawArc counts in sixteenths of a degree, and a negative span runs clockwise. The pieces
        // start at 90, 52, 14 and so on, each where the last one ended, and the sixth ends at
        // -138. Flat caps keep a thick piece from spilling over its neighbour.
        p.drawArc(QRectF(30, 28, 66, 66), (90 - i * 38) * 16, -38 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 120, 80));
    QPainterPath tail;
    tail.moveTo(50, 90);
    tail.lineTo(36, 100);
    tail.lineTo(48, 106);
    tail.closeSubpath();
    p.drawPath(tail);
    p.setPen(QPen(QColor(200, 90, 60), 2));
    // Both feelers start at the top of the curve, where the first and thickest piece begins.
    p.drawLine(QPointF(62, 30), QPointF(30, 14));
    p.drawLine(QPointF(62, 30), QPointF(40, 10));
    p.setPen(Qt::NoPen);
}

void smelt(QPainter &p)
{
    fishBody(p, QRectF(16, 52, 80, 26), QColor(206, 196, 150), QColor(170, 160, 120));
    p.setBrush(QColor(248, 196, 90));
    // Dots of radius 3.2 stand 8 apart, which leaves a gap of 1.6 between them.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(40 + i * 8, 70), 3.2, 3.2);
}

void pork(QPainter &p)
{
    p.setBrush(QColor(240, 150, 170));
    QPainterPath ears;
    // Two triangles in one path: the second moveTo starts a new shape, and filling closes both.
    // The head is painted next and covers their lower edges.
    ears.moveTo(34, 42);
    ears.lineTo(40, 20);
    ears.lineTo(56, 36);
    ears.moveTo(94, 42);
    ears.lineTo(88, 20);
    ears.lineTo(72, 36);
    p.drawPath(ears);
    p.setBrush(QColor(248, 180, 196));
    p.drawEllipse(QPointF(64, 66), 36, 32);
    p.setBrush(QColor(236, 130, 156));
    p.drawEllipse(QRectF(46, 68, 36, 22));
    p.setBrush(QColor(150, 60, 84));
    // The nostrils sit 7 to either side of the snout's centre at (64, 79) and must be painted
    // after it.
    p.drawEllipse(QPointF(57, 79), 3.5, 4.5);
    p.drawEllipse(QPointF(71, 79), 3.5, 4.5);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(50, 56), 3, 3);
    p.drawEllipse(QPointF(78, 56), 3, 3);
}

void egg(QPainter &p)
{
    QPainterPath shell;
    // The outline is symmetric about x = 64, so a point moved on one side needs its mirror, 128 -
    // x, moved too: 100 pairs with 28, and 90 with 38. The curve only leans towards its control
    // points; those at 106 give a lowest point of 100.5.
    shell.moveTo(64, 20);
    shell.cubicTo(92, 20, 100, 70, 96, 84);
    shell.cubicTo(90, 106, 38, 106, 32, 84);
    shell.cubicTo(28, 70, 36, 20, 64, 20);
    p.setBrush(QColor(250, 238, 214));
    p.drawPath(shell);
    p.setBrush(QColor(255, 250, 240));
    p.drawEllipse(QRectF(46, 36, 12, 20));
}

void mouse(QPainter &p)
{
    p.setPen(QPen(QColor(170, 150, 150), 4, Qt::SolidLine, Qt::RoundCap));
    // Without a brush the open tail curve stays a line. It begins inside the body, which is
    // painted over its root.
    p.setBrush(Qt::NoBrush);
    QPainterPath tail;
    tail.moveTo(92, 82);
    tail.cubicTo(116, 86, 112, 110, 90, 108);
    p.drawPath(tail);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 170));
    QPainterPath body;
    body.moveTo(22, 76);
    body.cubicTo(30, 50, 80, 44, 96, 70);
    body.cubicTo(104, 86, 84, 96, 60, 96);
    body.cubicTo(40, 96, 22, 90, 22, 76);
    p.drawPath(body);
    p.drawEllipse(QPointF(46, 52), 12, 12);
    p.setBrush(QColor(236, 170, 180));
    p.drawEllipse(QPointF(46, 52), 7, 7);
    // The nose is centred on the point where the body outline starts, its left tip.
    p.drawEllipse(QPointF(22, 76), 4, 4);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(34, 70), 3, 3);
}

void cricket(QPainter &p)
{
    p.setPen(QPen(QColor(80, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    // Feelers and legs come before the body and the head, so their inner ends are hidden.
    p.drawLine(QPointF(36, 50), QPointF(14, 20));
    p.drawLine(QPointF(38, 48), QPointF(26, 14));
    p.drawLine(QPointF(58, 74), QPointF(48, 100));
    p.drawLine(QPointF(72, 74), QPointF(70, 102));
    p.setPen(QPen(QColor(80, 60, 30), 5, Qt::SolidLine, Qt::RoundCap));
    // The hind leg is two thicker lines that meet at (104, 40), where the round caps form the
    // knee.
    p.drawLine(QPointF(84, 66), QPointF(104, 40));
    p.drawLine(QPointF(104, 40), QPointF(112, 92));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 90, 40));
    p.drawEllipse(QRectF(40, 52, 62, 26));
    p.setBrush(QColor(96, 70, 30));
    p.drawEllipse(QPointF(40, 58), 11, 11);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(QPointF(36, 55), 2.5, 2.5);
}

void roach(QPainter &p)
{
    p.setPen(QPen(QColor(70, 40, 20), 3, Qt::SolidLine, Qt::RoundCap));
    // Three pairs of legs at y 56, 68 and 80, mirrored about x = 64, each dropping 8 towards the
    // outside.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 56 + i * 12;
        p.drawLine(QPointF(40, y), QPointF(24, y + 8));
        p.drawLine(QPointF(88, y), QPointF(104, y + 8));
    }
    p.drawLine(QPointF(58, 30), QPointF(48, 12));
    p.drawLine(QPointF(70, 30), QPointF(80, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(126, 76, 40));
    p.drawEllipse(QRectF(38, 38, 52, 70));
    p.setBrush(QColor(96, 56, 30));
    p.drawEllipse(QRectF(46, 26, 36, 22));
    // The line down the back is painted last, since the body would cover it.
    p.setPen(QPen(QColor(80, 44, 22), 2));
    p.drawLine(QPointF(64, 50), QPointF(64, 104));
    p.setPen(Qt::NoPen);
}

void mealworm(QPainter &p)
{
    const QColor a(214, 164, 84);
    const QColor b(190, 138, 64);
    for (int i = 0; i < 9; ++i) {
        // Dividing by 8.0 rather than 8 keeps the fraction, so t runs from 0 to 1 over nine
        // circles. They stand 10.5 apart with a radius of 11 and overlap into one body. One full
        // sine wave takes y from 64 to 84 at i = 2, to 44 at i = 6, and back to 64.
        const qreal t = i / 8.0;
        const QPointF c(22 + t * 84, 64 + 20 * qSin(t * M_PI * 2));
        p.setBrush(i % 2 ? a : b);
        p.drawEllipse(c, 11, 11);
    }
    p.setBrush(QColor(120, 80, 40));
    // The head lies on the centre of the last circle, so a change to the curve's end must move it
    // too.
    p.drawEllipse(QPointF(106, 64), 8, 8);
}

// One row of the table in main. The code becomes the file name, and draw gets a painter with
// smoothing on, no pen and the tile's colour still as the brush, so it must set its own brush
// before filling a shape.
struct Picture {
    const char *code;
    QColor tile;
    std::function<void(QPainter &)> draw;
};

} // namespace

// Returns 2 without an argument and 1 at the first picture that cannot be saved, leaving those
// already written. The output folder must exist, since it is not created here.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const Picture pictures[] = {
        {"chicken", QColor(255, 238, 204), chicken},   {"salmon", QColor(255, 226, 214), salmon},
        {"mackerel", QColor(220, 232, 244), mackerel}, {"cod", QColor(238, 234, 222), cod},
        {"beef", QColor(250, 220, 216), beef},         {"quail", QColor(240, 228, 210), quail},
        {"duck", QColor(218, 238, 226), duck},         {"rabbit", QColor(234, 228, 244), rabbit},
        {"goat", QColor(228, 236, 214), goat},         {"turkey", QColor(250, 232, 210), turkey},
        {"shrimp", QColor(255, 232, 222), shrimp},     {"smelt", QColor(244, 240, 214), smelt},
        {"pork", QColor(255, 230, 236), pork},         {"egg", QColor(212, 230, 242), egg},
        {"mouse", QColor(232, 232, 238), mouse},       {"cricket", QColor(236, 234, 214), cricket},
        {"roach", QColor(240, 228, 216), roach},       {"mealworm", QColor(246, 238, 220), mealworm},
    };
    for (const Picture &pic : pictures) {
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared first; the corners outside the
        // rounded tile stay transparent.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(pic.tile);
        p.drawRoundedRect(QRectF(2, 2, kSize - 4, kSize - 4), 28, 28);
        pic.draw(p);
        // Painting is finished before the image is saved.
        p.end();
        const QString path = out.filePath(QString::fromLatin1(pic.code) + QStringLiteral(".png"));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
