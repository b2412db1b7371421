// The picture pickers of the module panels: the decor icon of a menu item (its captions fading
// where a cell is too narrow) and the layout tiles (the schematic's tone in both looks).

#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/text/faded_text.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/modules/decor_icons.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QBoxLayout>
#include <QPainter>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

ojson::Map mapOf(const char *text)
{
    return ojson::read(QByteArrayView(text))->toMap();
}

QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

QStringList selectedOf(QWidget *root, const QString &prefix)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->objectName().startsWith(prefix) && w->property("selected").toBool() && w->isVisibleTo(root))
            out << w->objectName().mid(prefix.size());
    return out;
}

QWidget *cellOf(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("icon-") + name))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

// The host filled with the theme's background, as the panels stand on it.
void fillWithTheme(QWidget &host)
{
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, AT::bg);
    host.setPalette(pal);
}

} // namespace

class TestThumbPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AT::applyMode(u"dark"_qs); }

    void anItemWithNothingGuessesByName()
    {
        ojson::Map item = mapOf("{}");
        int changes = 0;
        // A module whose items are not in letter mode.
        DecorIconPicker picker(item, ojson::Value(), [&] { ++changes; });
        QCOMPARE(picker.mode(), u"auto"_qs);
        QCOMPARE(picker.firstChar(), u"·"_qs);
        QCOMPARE(selectedOf(&picker, u"icon-"_qs), QStringList{u"auto"_qs});
        // Two dozen decor icons between the name and the text cells.
        int cells = 0;
        for (QWidget *w : picker.findChildren<QWidget *>())
            if (w->objectName().startsWith(u"icon-") && w->isVisibleTo(&picker))
                ++cells;
        QCOMPARE(cells, 26);
        QCOMPARE(changes, 0);
    }

    void picturesFillTheGlyphAndTextKeepsIt()
    {
        ojson::Map item = mapOf("{\"name\": \" 预约看猫\", \"iconMode\": \"text\"}");
        int changes = 0;
        DecorIconPicker picker(item, ojson::List{item}, [&] { ++changes; });
        QCOMPARE(picker.mode(), u"text"_qs);
        // The name cell draws the guessed booking icon.
        auto *guess = cellOf(&picker, u"auto"_qs)->findChild<NetImg *>();
        QVERIFY(guess);
        const QString key = guessDecorIcon(item.value(u"name"_qs));
        QCOMPARE(key, u"booking"_qs);
        QVERIFY(guess->displayUrl().isEmpty() || guess->displayUrl().contains(u"booking"_qs));

        tap(cellOf(&picker, key));
        QCOMPARE(textOf(item), u"{\"name\":\" 预约看猫\",\"iconKey\":\"booking\",\"iconText\":\"预\"}"_qs);
        QCOMPARE(selectedOf(&picker, u"icon-"_qs), QStringList{key});
        tap(cellOf(&picker, u"text"_qs));
        QCOMPARE(textOf(item), u"{\"name\":\" 预约看猫\",\"iconText\":\"预\",\"iconMode\":\"text\"}"_qs);
        QCOMPARE(picker.glyph(), u"预"_qs);
        tap(cellOf(&picker, u"auto"_qs));
        QCOMPARE(textOf(item), u"{\"name\":\" 预约看猫\",\"iconText\":\"预\",\"iconMode\":\"auto\"}"_qs);
        tap(cellOf(&picker, key));
        QVERIFY(!item.contains(u"iconMode"_qs));
        tap(cellOf(&picker, u"auto"_qs));
        QVERIFY(!item.contains(u"iconKey"_qs));
        QCOMPARE(changes, 5);
    }

    void thumbTilesReportEveryTap()
    {
        QStringList picked;
        QWidget host;
        auto *lay = new QVBoxLayout(&host);
        auto *picker = new ThumbPicker({.options = {{u"two"_qs, u"两列"_qs}, {u"big"_qs, u"大图"_qs}, {u"list"_qs, u"列表"_qs}},
                                        .selected = u"three"_qs,
                                        .onChange = [&](const QString &k) { picked << k; },
                                        .art = commodityLayoutArt,
                                        .tip = u"版式"_qs});
        lay->addWidget(picker);
        QVERIFY(showExposed(host, QSize(400, 200)));
        QVERIFY(selectedOf(picker, u"thumb-"_qs).isEmpty()); // a key not offered selects nothing
        tap(picker->findChild<QWidget *>(u"thumb-big"_qs));
        tap(picker->findChild<QWidget *>(u"thumb-big"_qs));
        ThumbPicker again({.options = {{u"big"_qs, u"大图"_qs}}, .selected = u"big"_qs, .art = commodityLayoutArt});
        QCOMPARE(selectedOf(&again, u"thumb-"_qs), QStringList{u"big"_qs});
        QCOMPARE(picked, (QStringList{u"big"_qs, u"big"_qs}));
    }

    void screenshots()
    {
        for (const bool dark : {true, false}) {
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            QWidget host;
            fillWithTheme(host);
            auto *lay = new QVBoxLayout(&host);
            ojson::Map item = mapOf("{\"name\": \"预约看猫\"}");
            lay->addWidget(new DecorIconPicker(item, ojson::List{item}, [] {}));
            lay->addWidget(new ThumbPicker({.options = {{u"search"_qs, u"搜索栏"_qs}, {u"immersive"_qs, u"沉浸"_qs}, {u"title"_qs, u"标题"_qs}},
                                            .selected = u"search"_qs, .art = topbarModeArt, .tileWidth = 72, .tileHeight = 54}));
            lay->addWidget(new ThumbPicker({.options = {{u"two"_qs, u"两列"_qs}, {u"three"_qs, u"三列"_qs}, {u"big"_qs, u"大图"_qs},
                                                        {u"list"_qs, u"列表"_qs}, {u"scroll"_qs, u"横滑"_qs}},
                                            .selected = u"list"_qs, .art = commodityLayoutArt}));
            lay->addStretch();
            QVERIFY(showExposed(host, QSize(420, 560)));
            QTest::qWait(50);
            host.grab().save(screenshotDir(u"storefront"_qs) + QStringLiteral("/pickers_%1.png").arg(dark ? u"dark"_qs : u"light"_qs));
        }
        AT::applyMode(u"dark"_qs);
    }

    // A caption that fades: full colour where it starts, clear at the label's right edge.
    void decorCaptionsFade()
    {
        QWidget host;
        fillWithTheme(host);
        auto *lay = new QVBoxLayout(&host);
        lay->setContentsMargins(0, 0, 0, 0);
        ojson::Map item = mapOf("{\"name\": \"预约看猫\"}");
        auto *picker = new DecorIconPicker(item, ojson::List{item}, [] {});
        lay->addWidget(picker);
        QVERIFY(showExposed(host, QSize(200, 400))); // cells too narrow for a three-character caption
        FadedText *cut = nullptr;
        for (FadedText *c : picker->findChildren<FadedText *>(u"iconCaption"_qs))
            if (c->fades())
                cut = c;
        QVERIFY2(cut, "no caption is too long for its cell at this width");
        const QImage img = host.grab(QRect(cut->mapTo(&host, QPoint()), cut->size())).toImage();
        const auto [from, to] = cut->fadeSpan();
        QVERIFY(from > 0 && to <= cut->width() + 0.5);
        // The columns before the fade carry the text at full strength; the last column none. The
        // ground is the cell's (the corner above the glyphs).
        const QColor ground = img.pixelColor(0, 0);
        const auto columnInk = [&](int x) {
            qreal ink = 0;
            for (int y = 0; y < img.height(); ++y) {
                const QColor c = img.pixelColor(x, y);
                ink = std::max(ink, qreal(std::abs(c.lightnessF() - ground.lightnessF())));
            }
            return ink;
        };
        qreal headInk = 0;
        for (int x = 0; x < int(from); ++x)
            headInk = std::max(headInk, columnInk(x));
        QVERIFY(headInk > 0.3);
        QVERIFY2(columnInk(img.width() - 1) < 0.05, "the caption is cut, not faded, at its right edge");
    }

    // Unselected layout tiles draw their schematic in white at 10 % (the theme's 10 % overlay).
    void thumbTileSchematicTone_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void thumbTileSchematicTone()
    {
        QFETCH(bool, dark);
        AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
        ThumbPicker picker({.options = {{u"two"_qs, u"两列"_qs}, {u"big"_qs, u"大图"_qs}},
                                        .selected = u"big"_qs,
                                        .art = commodityLayoutArt,
                                        .tileWidth = 64,
                                        .tileHeight = 48});
        picker.resize(300, 120);
        picker.ensurePolished();
        QWidget *tile = nullptr;
        for (QWidget *w : picker.findChild<QWidget *>(u"thumb-two"_qs)->findChildren<QWidget *>())
            if (w->size() == QSize(64, 48))
                tile = w;
        QVERIFY(tile);
        QImage img(tile->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        tile->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // The top-left block of the two-column schematic, over the tile's own fill.
        QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            QColor fill = AT::surface;
            if (dark)
                fill.setAlphaF(0.4);
            p.fillRect(QRect(0, 0, 1, 1), fill);
            p.fillRect(QRect(0, 0, 1, 1), AT::whiteA10);
        }
        QCOMPARE(img.pixelColor(18, 14), expected.pixelColor(0, 0));
    }
};

MEWSTEAD_TEST(TestThumbPicker)
#include "test_thumb_picker.moc"
