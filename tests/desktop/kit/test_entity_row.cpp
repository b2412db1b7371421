#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail_types.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
EntityRow cat()
{
    EntityRow r;
    r.title = QStringLiteral("豆豆");
    r.seal = r.title;
    r.subtitle = QStringLiteral("英短 · 2岁");
    r.value = QStringLiteral("¥3200");
    r.status = QStringLiteral("待售");
    r.statusColor = QColor(0xFF22AA66);
    return r;
}
const QRectF kRow(0, 0, 340, 64);
} // namespace

using namespace mewstead::test;

class TestEntityRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { AT::setReduceMotion(true); }

    void standardWithoutAnyScope()
    {
        EntityRowWidget w(cat());
        QCOMPARE(w.density(), ListDensity::standard);
        QCOMPARE(w.sizeHint().height(), 64);

        // Inside a scope it follows the scope, and a change builds it afresh.
        QWidget holder;
        auto *scope = new ListDensityScope(&holder, ListDensity::compact);
        auto *lay = new QVBoxLayout(&holder);
        auto *row = new EntityRowWidget(cat());
        lay->addWidget(row);
        QCOMPARE(row->density(), ListDensity::compact);
        QCOMPARE(row->sizeHint().height(), 42);
        scope->setDensity(ListDensity::gallery);
        QCOMPARE(row->density(), ListDensity::gallery);
        QCOMPARE(row->sizeHint().height(), 236);
    }

    // A selected row as it is drawn, per density: the seal's tile (26 or 44 px, 16 px in: 6 px of
    // the row and 10 of its box) centred in the row's height; the 2-px bar in the primary colour at
    // the box's left edge, standing 8 (compact) or 12 px in from the box's top and bottom.
    void aSelectedRowDrawsItsSizes_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("inset");
        QTest::newRow("compact") << true << 42 << 26 << 8;
        QTest::newRow("standard") << false << 64 << 44 << 12;
    }
    void aSelectedRowDrawsItsSizes()
    {
        QFETCH(bool, compact);
        QFETCH(int, height);
        QFETCH(int, edge);
        QFETCH(int, inset);
        const ListDensity density = compact ? ListDensity::compact : ListDensity::standard;
        QCOMPARE(qRound(entity_row::rowHeight(density)), height);
        EntityRow r = cat();
        r.selected = true;
        QImage img(340, height, QImage::Format_ARGB32);
        img.fill(AT::bg);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            entity_row::paintRow(p, QRectF(img.rect()), r, density, {});
        }
        // The seal's tile, read along the row's middle line and down its middle column (its
        // colour read just inside its left edge, clear of the ring and the character).
        const int mid = height / 2;
        const QColor tile = img.pixelColor(16 + 2, mid);
        QVERIFY(tile != img.pixelColor(15, mid));
        QCOMPARE(img.pixelColor(16, mid), tile);
        QCOMPARE(img.pixelColor(16 + edge - 1, mid), tile);
        QVERIFY(img.pixelColor(16 + edge, mid) != tile);
        const int tileTop = (height - edge) / 2;
        QCOMPARE(img.pixelColor(16 + edge / 2, tileTop), tile);
        QCOMPARE(img.pixelColor(16 + edge / 2, tileTop + edge - 1), tile);
        QVERIFY(img.pixelColor(16 + edge / 2, tileTop - 1) != tile);
        QVERIFY(img.pixelColor(16 + edge / 2, tileTop + edge) != tile);
        // The bar: the box begins 6 px in and 3 px down.
        const QColor primary = AT::primary;
        QCOMPARE(img.pixelColor(6, mid), primary);
        QCOMPARE(img.pixelColor(7, mid), primary);
        QVERIFY(img.pixelColor(8, mid) != primary);
        // (Its ends are rounded by 2 px: read 2 px in from them.)
        QCOMPARE(img.pixelColor(6, 3 + inset + 2), primary);
        QCOMPARE(img.pixelColor(6, height - 3 - inset - 3), primary);
        // Above and below it the box's own fill shows (read beside its rounded corners).
        const QColor fill = img.pixelColor(10, mid);
        QCOMPARE(img.pixelColor(7, 3 + inset - 1), fill);
        QCOMPARE(img.pixelColor(7, height - 3 - inset), fill);
    }

    // A record without a picture shows the kit's monogram seal in its thumbnail and in a card's
    // band (the sunken block, the gold ring, the character): drawn as a `MonogramSeal` of that
    // size is, in both looks (the rows drew a tile of their own, the accent's wash and letter).
    void theSealIsTheMonogramSeal_data() { addBothLooks(); }
    void theSealIsTheMonogramSeal()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        const auto near = [](const QImage &a, const QImage &b) {
            int worst = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                    worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                      std::abs(p.blue() - q.blue())});
                }
            return worst;
        };
        const auto sealAlone = [](QSize size, qreal block, qreal radius) {
            QImage img(size, QImage::Format_ARGB32_Premultiplied);
            img.fill(AT::bg);
            MonogramSeal seal(QStringLiteral("豆豆"), block, radius, size.width());
            seal.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            return img;
        };
        EntityRow r = cat();
        r.value.clear();
        r.status.clear();
        r.statusColor.reset();
        QImage row(340, 64, QImage::Format_ARGB32_Premultiplied);
        row.fill(AT::bg);
        {
            QPainter p(&row);
            entity_row::paintRow(p, kRow, r, ListDensity::standard, {});
        }
        const QRect thumb = entity_row::rowGeometry(kRow, r, ListDensity::standard, false).thumb.toRect();
        QVERIFY2(near(row.copy(thumb), sealAlone(thumb.size(), 44, 10)) <= 8, qPrintable(mode));
        QImage card(188, 236, QImage::Format_ARGB32_Premultiplied);
        card.fill(AT::bg);
        {
            QPainter p(&card);
            entity_row::paintCard(p, QRectF(card.rect()), r, {});
        }
        // The band's middle, away from the card's rounded corners and its border.
        const QRect band(20, 20, 148, 110);
        QVERIFY2(near(card.copy(band), sealAlone(QSize(188, 150), 150, 0).copy(band)) <= 8, qPrintable(mode));
        AT::applyMode(QStringLiteral("dark"));
    }

    void valueOnTheTitleLineStatusOnTheSubtitleLine()
    {
        const EntityRow r = cat();
        const EntityRowGeometry g = entity_row::rowGeometry(kRow, r, ListDensity::standard, false);
        QVERIFY(!g.trailing.isEmpty());
        // Title line 18.85 px, 2 px, subtitle line 16.2 px: the value sits on the first, the status on the
        // second.
        QCOMPARE(g.valueRect.top(), 0.0);
        QVERIFY(qAbs(g.valueRect.height() - 18.85) < 0.01);
        QVERIFY(qAbs(g.statusRect.top() - 20.85) < 0.01);
        // Without a subtitle both stand on one line, status first, 8 px apart.
        EntityRow flat = r;
        flat.subtitle.clear();
        const EntityRowGeometry f = entity_row::rowGeometry(kRow, flat, ListDensity::standard, false);
        QCOMPARE(f.statusRect.top(), f.valueRect.top());
        QVERIFY(qAbs(f.valueRect.left() - f.statusRect.right() - 8) < 0.01);
    }

    void endPartRules()
    {
        EntityRow bare = cat();
        bare.value.clear();
        bare.status.clear();
        bare.statusColor.reset();
        QVERIFY(entity_row::rowGeometry(kRow, bare, ListDensity::standard, false).trailing.isEmpty());

        EntityRow dotOnly = bare;
        dotOnly.statusColor = QColor(Qt::red);
        const EntityRowGeometry d = entity_row::rowGeometry(kRow, dotOnly, ListDensity::standard, false);
        QVERIFY(qAbs(d.trailing.width() - 6) < 0.01);

        // The title gets half the free width even when the value is short...
        const EntityRowGeometry h = entity_row::rowGeometry(kRow, cat(), ListDensity::standard, false);
        const qreal free = h.trailing.right() - h.text.left() - 12;
        QVERIFY(qAbs(h.text.width() - free / 2) < 0.01);
        // ...unless the row fixes the width of its end part.
        EntityRow fixed = cat();
        fixed.trailingWidth = 96;
        const EntityRowGeometry t = entity_row::rowGeometry(kRow, fixed, ListDensity::standard, false);
        QCOMPARE(t.trailing.width(), 96.0);
        QVERIFY(qAbs(t.text.width() - (free - 96)) < 0.01);

        // A long value is scaled down, never cut.
        EntityRow rich = cat();
        rich.value = QStringLiteral("¥123456789012345678901234567890");
        const EntityRowGeometry s = entity_row::rowGeometry(kRow, rich, ListDensity::standard, false);
        QVERIFY(s.trailingScale < 1);
        QVERIFY(qAbs(s.trailing.width() - free / 2) < 0.01);
    }

    void hoverSwapsValueForActions()
    {
        int copied = 0;
        EntityRow r = cat();
        r.actions = {{QStringLiteral("复制手机号"), [&copied] { ++copied; }, QString(QChar(0xE14D))}};
        int taps = 0;
        r.onTap = [&taps] { ++taps; };
        EntityRowWidget w(r);
        QVERIFY(showExposed(w, QSize(340, 64)));
        QEvent away(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &away);
        QVERIFY(w.actionButtons().isEmpty());
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(&w, &enter);
        QCOMPARE(w.actionButtons().size(), 1);
        RowActionButton *b = w.actionButtons().first();
        QCOMPARE(b->size(), QSize(26, 26));
        QCOMPARE(b->toolTip(), QStringLiteral("复制手机号"));
        auto *tip = b->findChild<TooltipDelay *>();
        QVERIFY(tip);
        QEnterEvent onButton(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(b, &onButton);
        QVERIFY(tip->pending()); // opens 400 ms after the pointer came to rest
        QVERIFY(b->x() > 340 / 2);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(copied, 1);
        QCOMPARE(taps, 0); // the button's click is not the row's
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &leave);
        QVERIFY(w.actionButtons().isEmpty());
        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(taps, 1);
        // Without actions the end part stays while hovered.
        const EntityRowGeometry g = entity_row::rowGeometry(kRow, cat(), ListDensity::standard, true);
        QVERIFY(!g.trailing.isEmpty());
        QVERIFY(g.actions.isEmpty());
    }

    // The row's selected fill and its action button's hover look: at once under
    // reduce-motion; with motion they start from the old look and reach the new one.
    void looksEaseWithMotion()
    {
        EntityRow r = cat();
        r.actions = {{QStringLiteral("复制手机号"), [] {}, QString(QChar(0xE14D))}};
        EntityRowWidget w(r);
        QPalette dark = w.palette(); // the washes are faint white: show them on black
        dark.setColor(QPalette::Window, Qt::black);
        w.setPalette(dark);
        QVERIFY(showExposed(w, QSize(340, 64)));
        QEvent away(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &away);
        const auto fill = [&w] { return w.grab().toImage().pixelColor(11, 6); };
        const QColor plain = fill();
        EntityRow on = r;
        on.selected = true;
        w.setRow(on);
        const QColor selected = fill();
        QVERIFY(selected != plain);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(&w, &enter);
        RowActionButton *b = w.actionButtons().value(0);
        QVERIFY(b);
        const auto face = [&b] { return b->grab().toImage().pixelColor(4, 4); };
        QEvent off(QEvent::Leave);
        QCoreApplication::sendEvent(b, &off);
        const QColor rest = face();
        QEnterEvent onButton(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(b, &onButton);
        const QColor lit = face();
        QVERIFY(lit != rest);
        QCoreApplication::sendEvent(b, &off);
        QCOMPARE(face(), rest);

        QCoreApplication::sendEvent(&w, &away);

        AT::setReduceMotion(false);
        w.setRow(r);
        QCOMPARE(fill(), selected);
        QTRY_COMPARE(fill(), plain);
        QCoreApplication::sendEvent(&w, &enter);
        b = w.actionButtons().value(0);
        QVERIFY(b);
        QCoreApplication::sendEvent(b, &off);
        QCOMPARE(face(), rest);
        QCoreApplication::sendEvent(b, &onButton);
        QCOMPARE(face(), rest);
        QTRY_COMPARE(face(), lit);
        AT::setReduceMotion(true);
    }

    // Painted rows ask for each picture once, repaint when it arrives, and keep
    // showing the seal for a picture that failed.
    void rowPicturesLoadOnce()
    {
        LoopbackServer server;
        const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
        server.on("GET", QStringLiteral("/ok-") + unique + QStringLiteral(".png"),
                  Answer::bytes(redPng(QSize(8, 8)), "image/png"));
        server.on("GET", QStringLiteral("/bad-") + unique + QStringLiteral(".png"), Answer::status(404));
        const QString ok = server.baseUrl() + QStringLiteral("/ok-") + unique + QStringLiteral(".png");
        const QString bad = server.baseUrl() + QStringLiteral("/bad-") + unique + QStringLiteral(".png");
        RowPictures pictures;
        QSignalSpy arrived(&pictures, &RowPictures::arrived);
        QCOMPARE(pictures.picture(ok, 44), nullptr);
        QCOMPARE(pictures.picture(ok, 44), nullptr); // asked for once
        QCOMPARE(pictures.picture(bad, 44), nullptr);
        QTRY_COMPARE(arrived.count(), 2);
        const QImage *img = pictures.picture(ok, 44);
        QVERIFY(img && !img->isNull());
        QCOMPARE(pictures.picture(bad, 44), nullptr);
        QTest::qWait(20);
        QCOMPARE(server.count(), 2);
    }

    // While a row's picture is on its way its thumbnail shows the loading shade, as a picture box
    // does, not the seal it keeps for a picture that is missing; once the picture is in, it is drawn.
    void aPictureOnItsWayShowsTheLoadingShade()
    {
        LoopbackServer server;
        const QString path = QStringLiteral("/late-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
        server.on("GET", path, Answer::bytes(redPng(QSize(8, 8)), "image/png").held());
        EntityRow r = cat();
        r.thumb = server.baseUrl() + path;
        EntityRowWidget w(r);
        QPalette dark = w.palette();
        dark.setColor(QPalette::Window, AT::bg);
        w.setPalette(dark);
        QVERIFY(showExposed(w, QSize(340, 64)));
        QVERIFY(server.waitForRequests(1));
        const QRect thumb = entity_row::rowGeometry(kRow, r, ListDensity::standard, false).thumb.toRect();
        const auto middle = [&] { return w.grab().toImage().pixelColor(thumb.center()); };
        // One flat block over the page's own colour (inside its rounded corners): no ring, no character.
        const QImage shot = w.grab().toImage();
        const QColor block = shot.pixelColor(thumb.center());
        QVERIFY(block != AT::bg);
        QVERIFY(block != QColor(Qt::red));
        for (int y = thumb.top() + 4; y <= thumb.bottom() - 4; ++y)
            for (int x = thumb.left() + 4; x <= thumb.right() - 4; ++x)
                QVERIFY2(shot.pixelColor(x, y) == block, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        server.releaseHeld();
        QTRY_COMPARE(middle(), QColor(Qt::red));
    }

    // The painters draw the same on a worker thread, where no pixmap cache exists.
    void cardPaintsOnAWorker()
    {
        const EntityRow r = cat();
        const QRectF card(0, 0, 188, 236);
        const auto paint = [r, card] {
            QImage img(188, 236, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            entity_row::paintCard(p, card, r, {});
            return img;
        };
        const QImage here = paint();
        const QImage there = QtConcurrent::run(paint).result();
        for (const QPoint at : {QPoint(94, 75), QPoint(10, 140), QPoint(94, 230)})
            QCOMPARE(there.pixel(at), here.pixel(at));
        QVERIFY(qAlpha(here.pixel(94, 75)) > 0);
    }

    void nonWebThumbShowsTheSeal()
    {
        RowPictures pictures;
        QCOMPARE(pictures.picture(QStringLiteral("/tmp/cat.jpg"), 44), nullptr);
        QVERIFY(!entity_row::isWebAddress(QStringLiteral("uploads/cat.jpg")));
        // A selected row paints its wash and the 2-px bar inset 12 px (standard) / 8 px (compact).
        EntityRow r = cat();
        r.selected = true;
        r.thumb = QStringLiteral("/tmp/cat.jpg");
        const EntityRowGeometry g = entity_row::rowGeometry(kRow, r, ListDensity::standard, false);
        QCOMPARE(g.bar.width(), 2.0);
        QCOMPARE(g.bar.top() - g.inner.top(), 12.0);
        const EntityRowGeometry c =
            entity_row::rowGeometry(QRectF(0, 0, 340, 42), r, ListDensity::compact, false);
        QCOMPARE(c.bar.top() - c.inner.top(), 8.0);
        QImage img(340, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        entity_row::paintRow(p, kRow, r, ListDensity::standard, {});
        p.end();
        QCOMPARE(img.pixelColor(g.bar.center().toPoint()).rgb(), AT::primary.rgb());
        // The seal tile covers the thumbnail square, over the selection wash.
        const QRgb wash = img.pixel(QPoint(int(g.inner.left()) + 6, int(g.inner.center().y())));
        QVERIFY(qAlpha(wash) > 0);
        QVERIFY(img.pixel(g.thumb.center().toPoint() + QPoint(0, 18)) != wash);
    }
};

MEWSTEAD_TEST(TestEntityRow)
#include "test_entity_row.moc"
