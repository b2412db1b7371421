// Paints the ink-wash decorations of the breeding views at twice their size in units: the mist
// behind a plan's card (soft washes of grey ink drifting to the right), the red paw seal set
// between the two mates, and a sleeping cat in brush strokes for a litter with no kitten yet.
// Writes <out>/ink/... and <out>/ink_art.qrc; the output folder is the argument.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int kScale = 2;

QImage canvas(int wUnits, int hUnits, int scale = kScale)
{
    QImage img(wUnits * scale, hUnits * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Soft blots of ink, denser to the right, where the card has room for them. A blur has no detail
// to lose, so it is drawn at one pixel a unit (a quarter of the file).
QImage drawMist()
{
    QImage img = canvas(420, 260, 1);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QRandomGenerator rng(20261215); // fixed: the same picture on every run
    for (int i = 0; i < 38; ++i) {
        const double x = 60 + rng.generateDouble() * 380;
        const double y = 20 + rng.generateDouble() * 220;
        const double r = 30 + rng.generateDouble() * 70;
        const double weight = 0.05 + 0.11 * (x / 440.0);
        QRadialGradient g(QPointF(x, y), r);
        g.setColorAt(0.0, QColor(120, 128, 140, int(255 * weight)));
        g.setColorAt(0.6, QColor(120, 128, 140, int(255 * weight * 0.45)));
        g.setColorAt(1.0, QColor(120, 128, 140, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), r * 1.6, r);
    }
    // Two faint far ridges, as in a landscape seen through the mist.
    for (int ridge = 0; ridge < 2; ++ridge) {
        QPainterPath path;
        const double base = 190 + ridge * 34;
        path.moveTo(120, 260);
        path.lineTo(120, base);
        for (double x = 120; x <= 420; x += 30) {
            const double y = base - 28 * std::abs(std::sin((x + ridge * 47) / 53.0)) - (x - 120) * 0.08;
            path.quadTo(QPointF(x + 15, y - 10), QPointF(x + 30, y));
        }
        path.lineTo(420, 260);
        path.closeSubpath();
        QLinearGradient g(QPointF(120, 0), QPointF(420, 0));
        g.setColorAt(0.0, QColor(90, 98, 110, 0));
        g.setColorAt(1.0, QColor(90, 98, 110, ridge == 0 ? 46 : 70));
        p.setBrush(g);
        p.drawPath(path);
    }
    // The wash thins out towards the left and the bottom, so no edge of the picture shows on a
    // card that is taller or wider than it.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient down(QPointF(0, 0), QPointF(0, 260));
    down.setColorAt(0.0, QColor(0, 0, 0, 255));
    down.setColorAt(0.6, QColor(0, 0, 0, 255));
    down.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, 420, 260), down);
    QLinearGradient across(QPointF(0, 0), QPointF(420, 0));
    across.setColorAt(0.0, QColor(0, 0, 0, 0));
    across.setColorAt(0.35, QColor(0, 0, 0, 255));
    p.fillRect(QRectF(0, 0, 420, 260), across);
    return img;
}

// A square cinnabar seal with rounded corners and a paw left white in the middle.
QImage drawPawSeal()
{
    QImage img = canvas(34, 34);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    QPainterPath seal;
    seal.addRoundedRect(QRectF(1, 1, 32, 32), 5, 5);
    QPainterPath paw;
    paw.addEllipse(QRectF(10.5, 16, 13, 11));
    for (const QPointF c : {QPointF(9, 13.5), QPointF(14, 9), QPointF(20, 9), QPointF(25, 13.5)})
        paw.addEllipse(c, 2.8, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC2, 0x3B, 0x2F));
    p.drawPath(seal.subtracted(paw));
    // The worn edge of a stamp: a few specks taken out of the red.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setBrush(QColor(0, 0, 0, 150));
    for (const QPointF c : {QPointF(4, 29), QPointF(29, 5), QPointF(30, 26), QPointF(6, 6)})
        p.drawEllipse(c, 0.9, 0.7);
    return img;
}

// A cat curled asleep, drawn in a few grey strokes of varying width.
QImage drawEmptyCat()
{
    QImage img = canvas(150, 120);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    const QColor ink(110, 116, 126);
    auto stroke = [&](const QPainterPath &path, double width, int alpha) {
        QColor c = ink;
        c.setAlpha(alpha);
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    // A wash under the body.
    QRadialGradient shade(QPointF(75, 96), 62);
    shade.setColorAt(0, QColor(110, 116, 126, 60));
    shade.setColorAt(1, QColor(110, 116, 126, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QPointF(75, 98), 66, 14);
    // Body: one long curve round the back.
    QPainterPath body;
    body.moveTo(38, 92);
    body.cubicTo(28, 62, 58, 38, 88, 44);
    body.cubicTo(118, 50, 130, 74, 120, 94);
    stroke(body, 3.2, 200);
    // The tail wraps the front.
    QPainterPath tail;
    tail.moveTo(120, 94);
    tail.cubicTo(108, 104, 70, 104, 52, 98);
    tail.cubicTo(44, 95, 46, 88, 54, 89);
    stroke(tail, 2.4, 180);
    // Head tucked on the paws, with two ears and a closed eye.
    QPainterPath head;
    head.moveTo(30, 92);
    head.cubicTo(22, 78, 30, 64, 46, 66);
    head.cubicTo(60, 68, 66, 82, 60, 92);
    stroke(head, 2.8, 200);
    QPainterPath ears;
    ears.moveTo(31, 72);
    ears.lineTo(30, 58);
    ears.lineTo(40, 66);
    ears.moveTo(48, 66);
    ears.lineTo(56, 56);
    ears.lineTo(58, 71);
    stroke(ears, 2.2, 190);
    QPainterPath eye;
    eye.moveTo(38, 80);
    eye.quadTo(42, 83, 46, 80);
    stroke(eye, 1.6, 170);
    QPainterPath ground;
    ground.moveTo(18, 96);
    ground.lineTo(36, 96);
    ground.moveTo(118, 97);
    ground.lineTo(136, 97);
    stroke(ground, 1.2, 110);
    // Three letters of sleep drifting up.
    QFont f;
    f.setPixelSize(10);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(QColor(110, 116, 126, 150));
    p.drawText(QPointF(64, 40), QStringLiteral("z"));
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QPointF(72, 30), QStringLiteral("z"));
    f.setPixelSize(16);
    p.setFont(f);
    p.drawText(QPointF(82, 18), QStringLiteral("Z"));
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("ink"));
    QStringList files;
    auto save = [&](const QImage &img, const QString &rel) {
        if (!img.save(out.filePath(rel), "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(rel));
            std::exit(1);
        }
        files << rel;
    };
    save(drawMist(), QStringLiteral("ink/mist.png"));
    save(drawPawSeal(), QStringLiteral("ink/paw_seal.png"));
    save(drawEmptyCat(), QStringLiteral("ink/empty_cat.png"));
    QFile qrc(out.filePath(QStringLiteral("ink_art.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    QTextStream ts(&qrc);
    ts << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/assets\">\n";
    for (const QString &f : files)
        ts << "    <file>" << f << "</file>\n";
    ts << "</qresource>\n</RCC>\n";
    std::printf("%lld pictures written to %s\n", qlonglong(files.size()), qPrintable(out.absolutePath()));
    return 0;
}
