// The buyers' wishes: snapshots read leniently, the row texts, tags and figures.
#include "shared/domain/breeding/wishes.h"
#include "tests/support/test_registry.h"

#include <QTest>

// Checks the three texts of a wish's row, then the status tags, the counters, the query and the
// text for an empty list.
class TestWishes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QJsonObject>("wish");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("price");
        QTest::newRow("empty") << QJsonObject{} << u"买家 想要 · 猫咪"_qs << u"小程序询价"_qs << QString();
        // The snapshot is JSON held in a text field. Text that does not parse, or that holds a
        // list, counts as no snapshot, while the wish's own fields such as the contact name are
        // still used.
        QTest::newRow("broken snapshot") << QJsonObject{{"contact_name", "李先生"}, {"ref_cat_snapshot", "{oops"}}
                                         << u"李先生 想要 · 猫咪"_qs << u"小程序询价"_qs << QString();
        QTest::newRow("a list snapshot") << QJsonObject{{"ref_cat_snapshot", "[1]"}} << u"买家 想要 · 猫咪"_qs
                                         << u"小程序询价"_qs << QString();
        // The phone arrives as a number too large for 32 bits and must come out with all its
        // digits. The parts of the subtitle are joined in a fixed order; with none of them the
        // general inquiry text stands in.
        QTest::newRow("full")
            << QJsonObject{{"contact_name", "李先生"}, {"contact_phone", 13800000000LL}, {"contact_vx", "lee"},
                           {"note", "要母的"},
                           {"ref_cat_snapshot", R"({"name":"团子","variety":"英短","cat_no":"QZ-001","price":1200})"}}
            << u"李先生 想要 · 团子"_qs << u"英短 · QZ-001 · 13800000000 · 微信 lee · 备注 要母的"_qs << u"¥1,200"_qs;
        // A price of 0, here as text, shows nothing.
        QTest::newRow("price 0") << QJsonObject{{"ref_cat_snapshot", R"({"price":"0"})"}} << u"买家 想要 · 猫咪"_qs
                                 << u"小程序询价"_qs << QString();
    }
    void rows()
    {
        QFETCH(QJsonObject, wish);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, price);
        QCOMPARE(wishTitle(wish), title);
        QCOMPARE(wishSubtitle(wish), subtitle);
        QCOMPARE(wishPrice(wish), price);
    }

    void statusesAndFigures()
    {
        // A wish without a status counts as waiting for follow-up.
        QCOMPARE(wishStatus(wishStatusOf(QJsonObject{})).text, u"待跟进"_qs);
        QCOMPARE(wishStatus(wishStatusOf(QJsonObject{{"status", "1"}})).text, u"跟进中"_qs);
        // An unknown status gets a dash.
        QCOMPARE(wishStatus(3).text, u"—"_qs);
        // 63 wishes go in: one without a status, one of unknown status 3, one closed and 60 being
        // followed.
        QList<QJsonObject> wishes{QJsonObject{}, QJsonObject{{"status", 3}}, QJsonObject{{"status", 2}}};
        for (int i = 0; i < 60; ++i)
            wishes << QJsonObject{{"status", 1}};
        const WishCounts n = WishCounts::of(wishes);
        // The count stops at the first 50, the same number as the page size below. After the first
        // three wishes 47 places are left for those being followed. The parts add up to 49 because
        // the wish of status 3 is in the total alone.
        QCOMPARE((QList<int>{n.total, n.open, n.following, n.closed}), (QList<int>{50, 1, 47, 1}));
        // Pages start at 0, and no status key is sent when no filter is chosen.
        QCOMPARE(wishQuery(std::nullopt), (QJsonObject{{"page_num", 0}, {"page_size", 50}}));
        QCOMPARE(wishQuery(1).value("status"), QJsonValue(1));
        QVERIFY(wishEmptyText(std::nullopt).startsWith(u"还没有买家"_qs));
        // Status 0 is a real filter, so it gets the text for an empty group and not the one for
        // having no wishes at all.
        QVERIFY(wishEmptyText(0).startsWith(u"这一档"_qs));
    }
};
MEWSTEAD_TEST(TestWishes)

#include "test_wishes.moc"
