/*
 * Checks how a cat's weighings and care records become one list of moments, and how the dossier's
 * overview, records and health tabs show it. Two tests call dossierMoments() directly; the others
 * open a DossierWindow, let it settle against canned server answers and look widgets up by object
 * name or accessible name. The care, diet, goods and chart pieces come through the shared
 * DossierHooks instance, where a test puts lambdas that note what they are given. auxStored()
 * tells when the side lists have been read again, so a test waits for its count before going on.
 */
#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/features/cats/dossier/dossier_care_tabs.h"
#include "desktop/features/cats/dossier/dossier_moments.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/empty_state.h"

#include <QLabel>

using namespace dossier_test;

namespace {
// The weight is a QJsonValue so that one helper can pass a number, a number as text or unreadable
// text.
QJsonObject weighing(QJsonValue grams, qint64 at)
{
    return QJsonObject{{"weight", grams}, {"created_at", at}};
}
// Flattens a moment to "title|description|side|photo count", so one comparison covers order and
// content: 4210 g after 4000 g reads "体重|较上次 +210 g|4210 g|0".
QStringList lines(const QList<DossierMoment> &moments)
{
    QStringList out;
    for (const DossierMoment &m : moments)
        out << m.title + u'|' + m.description + u'|' + m.side + u'|' + QString::number(m.photos.size());
    return out;
}
QStringList titles(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        out << l->text();
    return out;
}
} // namespace

class TestCatDossierMoments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test and data row. The unit and the hooks outlive a test, and
    // the hooks capture its locals by reference; left in place, they would write to dead variables
    // once a later test opens a window. A newly used hook has to be emptied here too.
    void cleanup()
    {
        WeightUnitPref::setUnit(WeightUnit::grams);
        DossierHooks &hooks = DossierHooks::instance();
        hooks.weightTrend = {};
        hooks.dietSummary = {};
        hooks.catGoodsSection = {};
        hooks.setCatGoodsParams = {};
        hooks.setDietSummaryParams = {};
        hooks.dietRecord = {};
        hooks.careRecord = {};
    }

    // The second row keeps two ids apart: the panel is opened as "c-7" while the record holds the
    // text "7", and the hook must get the number 7 from the record. A missing name becomes 猫咪 and
    // a missing thumb an empty string, not an absent key.
    void addingARecordChoosesThisCat_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonObject>("cat");
        QTest::addColumn<QJsonObject>("chosen");
        QTest::newRow("named, with a thumbnail")
            << "12" << QJsonObject{{"id", 12}, {"name", "雪球"}, {"thumb", "https://cdn.example/t.jpg"}}
            << QJsonObject{{"id", 12}, {"name", "雪球"}, {"thumb", "https://cdn.example/t.jpg"}};
        QTest::newRow("nameless, the panel's id no number")
            << "c-7" << QJsonObject{{"id", "7"}} << QJsonObject{{"id", 7}, {"name", "猫咪"}, {"thumb", ""}};
    }
    void addingARecordChoosesThisCat()
    {
        QFETCH(QString, id);
        QFETCH(QJsonObject, cat);
        QFETCH(QJsonObject, chosen);
        QList<QJsonObject> asked;
        // Returning true reports a saved record, which is what sets off the second read of the
        // side lists awaited at the end.
        DossierHooks::instance().careRecord = [&asked](QWidget *, QJsonObject c) -> QCoro::Task<bool> {
            asked << c;
            co_return true;
        };
        DossierWindow win(id, cat);
        win.settle();
        Clickable *link = nullptr;
        for (Clickable *c : win.panel->tabBody()->findChildren<Clickable *>())
            if (!link && c->accessibleName() == u"记一笔")
                link = c;
        QVERIFY(link);
        OverlayWindow::tap(link);
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), chosen);
        // Saved: the side lists are read again.
        QTRY_COMPARE(win.panel->auxStored(), 2);
    }

    // Both rows describe the same moments. At 500 g to the 斤, 4210 g reads 8.42 and the change of
    // 210 g reads 0.42.
    void weighingsAndRecordsMerge_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("grams") << int(WeightUnit::grams)
                               << QStringList{"体重|较上次 +210 g|4210 g|0", "记录|||3", "体重|较上次 持平|4000 g|0",
                                              "动作|疫苗||0", "体重|首次称重|4000 g|0", "记录|||0"};
        QTest::newRow("jin") << int(WeightUnit::jin)
                             << QStringList{"体重|较上次 +0.42 斤|8.42 斤|0", "记录|||3", "体重|较上次 持平|8.00 斤|0",
                                            "动作|疫苗||0", "体重|首次称重|8.00 斤|0", "记录|||0"};
    }
    // The two lists come out as one, newest first: times 40, 35, 30, 20, 10, 0. A weighing is
    // compared with the previous weighing, not the previous moment, so the one at 40 is set
    // against the one at 30 although a record lies between them at 35.
    void weighingsAndRecordsMerge()
    {
        QFETCH(int, unit);
        QFETCH(QStringList, expected);
        WeightUnitPref::setUnit(WeightUnit(unit));
        // These cover the fallbacks: an empty event_name gives way to action_name, a record with
        // neither is titled 记录, the text "35" sorts as a number, and five photos are cut to three.
        const QList<QJsonObject> records{
            QJsonObject{{"event_name", ""}, {"action_name", "动作"}, {"event_desc", "疫苗"}, {"event_date", 20}},
            QJsonObject{{"photos", QJsonArray{"https://x/1", "https://x/2", "https://x/3", "https://x/4", "https://x/5"}},
                        {"event_date", "35"}},
            QJsonObject{{"event_date", 0}},
        };
        const QList<QJsonObject> weights{weighing(4000, 10), weighing("4000", 30), weighing(4210, 40)};
        QCOMPARE(lines(dossierMoments(records, weights)), expected);
    }

    // Unreadable text counts as 0 g. The step from 0 to 0.4 g is too small to show and reads 持平;
    // from 0.4 to 3000 g the difference of 2999.6 is shown as +3000 g.
    void smallChangesAndBadTexts()
    {
        const auto moments = dossierMoments({}, {weighing("abc", 1), weighing(0.4, 2), weighing(3000, 3)});
        QCOMPARE(lines(moments),
                 (QStringList{"体重|较上次 +3000 g|3000 g|0", "体重|较上次 持平|0 g|0", "体重|首次称重|0 g|0"}));
    }

    void overviewShowsTheNewestEight()
    {
        QJsonArray weights;
        for (int i = 1; i <= 10; ++i)
            weights.append(weighing(3000 + i, i * kDayMs));
        DossierWindow win("12", QJsonObject{{"id", 12}}, weights);
        win.settle();
        QWidget *timeline = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-timeline"));
        QVERIFY(timeline);
        QCOMPARE(timeline->findChildren<QWidget *>(QStringLiteral("dossier-moment")).size(), 8);
        // Weighings alone fill the timeline even with the records unread.
        win.f.server.on("GET", "/api/admin/cat/record/v2", Answer::status(500));
        // The failed read is waited for first: until it is in, the tab still shows the first load,
        // and the checks after it would prove nothing.
        win.panel->bump();
        QTRY_VERIFY(win.panel->recordsUnread());
        QVERIFY(win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-timeline")));
        QVERIFY(!win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-records-unread")));
    }

    // The failing answer is set before settle(), so it meets the first read of the records. With
    // no weighings either, there is no moment to list and the note has to show.
    void unreadRecordsWithoutMomentsShowTheNote()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}});
        win.f.server.on("GET", "/api/admin/cat/record/v2", Answer::status(500));
        win.settle();
        QVERIFY(win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-records-unread")));
    }

    // Two weighings and two records make four moments in the records tab. The health tab divides
    // them: the weighings go into the trend and its count, and of the records 美容 alone is listed.
    void recordsAndHealthTabs()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}}, QJsonArray{weighing(3000, kDayMs), weighing(3100, 2 * kDayMs)});
        win.f.server.on("GET", "/api/admin/cat/record/v2",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"event_name", "喂药"}, {"event_date", 5}},
                                                                     QJsonObject{{"event_name", "美容"}, {"event_date", 6},
                                                                                 {"photos", QJsonArray{"https://x/1", "https://x/2"}}}}}}));
        win.settle();
        win.panel->setCurrentTab("records");
        QWidget *tab = win.panel->tabBody();
        QCOMPARE(tab->objectName(), QStringLiteral("dossier-tab-records"));
        QCOMPARE(tab->findChildren<QWidget *>(QStringLiteral("dossier-moment")).size(), 4);
        QVERIFY(settleFor(100));
        {
            // A row: the date in a 52-px column, the texts 12 px after it and 10 px under the row's
            // top, a weighing's value 8 px after its title; the pictures 56 px square, 6 apart.
            const Drawn shot(&win.w);
            const QList<ScreenText> runs = shot.words();
            for (QWidget *row : tab->findChildren<QWidget *>(QStringLiteral("dossier-moment"))) {
                const QRect r = shot.rectOf(row);
                const QRect title = shot.rectOf(row->findChild<QWidget *>(QStringLiteral("dossier-moment-title")));
                QCOMPARE(title.left() - r.left(), 52 + 12);
                QCOMPARE(title.top() - r.top(), 10);
                QRectF name, value;
                // Finds the texts of the row's first line in the drawn picture. The value is a run
                // outside the title's box, right of the title's left edge and with its centre
                // within 3 px of the title's height, which leaves out text on other lines.
                for (const ScreenText &t : runs) {
                    if (!title.contains(t.rect.center().toPoint()) && r.contains(t.rect.center().toPoint())
                        && t.rect.left() > title.left() && qAbs(t.rect.center().y() - title.center().y()) < 3)
                        value = t.rect;
                    if (t.text == row->accessibleName() && title.contains(t.rect.center().toPoint()))
                        name = t.rect;
                }
                QVERIFY2(!name.isNull(), qPrintable(row->accessibleName()));
                // Measured from the end of the drawn name, not from the title widget, which may be
                // wider than its text. QRectF::right() is the true edge, so no pixel is taken off
                // here.
                if (row->accessibleName() == u"体重")
                    QVERIFY2(!value.isNull() && qAbs(value.left() - name.right() - 8) < 0.5,
                             qPrintable(u"a weighing's value %1 after its title"_qs.arg(value.left() - name.right())));
            }
            QList<QRect> thumbs;
            for (QWidget *t : tab->findChildren<QWidget *>(QStringLiteral("dossier-moment-thumb")))
                thumbs << shot.rectOf(t);
            QCOMPARE(thumbs.size(), 2);
            std::sort(thumbs.begin(), thumbs.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
            QCOMPARE(thumbs[0].size(), QSize(56, 56));
            QCOMPARE(thumbs[1].size(), QSize(56, 56));
            // QRect::right() is the last pixel inside, hence the extra 1: pictures at 100 to 155
            // and from 162 on are 162 - 155 - 1 = 6 apart.
            QCOMPARE(thumbs[1].left() - thumbs[0].right() - 1, 6);
            QCOMPARE(thumbs[1].top(), thumbs[0].top());
        }
        QVERIFY(titles(tab).contains(QStringLiteral("4 条")));
        // The tab's figure counts what the tab lists: the records and the weighings.
        QCOMPARE(win.panel->tabText("records"), QStringLiteral("记录 4"));
        win.panel->setCurrentTab("health");
        // Switching tabs changes the body widget, so the pointer is fetched again.
        tab = win.panel->tabBody();
        QCOMPARE(tab->objectName(), QStringLiteral("dossier-tab-health"));
        QVERIFY(tab->findChild<QWidget *>(QStringLiteral("dossier-weight-trend")));
        QStringList moments;
        for (QWidget *m : tab->findChildren<QWidget *>(QStringLiteral("dossier-moment")))
            moments << m->accessibleName();
        QCOMPARE(moments, QStringList{"美容"}); // 喂药 is no health record
        QVERIFY(titles(tab).contains(QStringLiteral("2 次称重")));
        QVERIFY(titles(tab).contains(QStringLiteral("记录数")));
    }

    // The record counts as a health record by its action_name alone. That keeps the tab from being
    // wholly empty, so the weight part itself has to say that nothing was weighed.
    void healthWithoutWeighings()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}});
        win.f.server.on("GET", "/api/admin/cat/record/v2",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"action_name", "美容"}}}}}));
        win.settle();
        win.panel->setCurrentTab("health");
        const QStringList texts = titles(win.panel->tabBody());
        QVERIFY(texts.contains(QStringLiteral("还没有体重记录 · 点「记录体重」添加第一条")));
        QVERIFY(texts.contains(QStringLiteral("1 条")));
        QVERIFY(!texts.contains(QStringLiteral("最近一次")));
    }

    void healthHostsTheCarePieces()
    {
        DossierHooks &hooks = DossierHooks::instance();
        QList<std::pair<qint64, double>> charted;
        hooks.weightTrend = [&charted](QList<std::pair<qint64, double>> points) -> QWidget * {
            charted = points;
            return new QWidget;
        };
        std::function<void()> dietSaved;
        // Keeps onSaved so that the test can report a save in the summary's place. The name
        // "dossier-diet" is not set here; the dossier gives it to the widget it receives.
        hooks.dietSummary = [&dietSaved](DietSummaryParams p) -> QWidget * {
            dietSaved = p.onSaved;
            auto *w = new QWidget;
            w->setAccessibleName(p.catId + u'|' + p.catName);
            return w;
        };
        QStringList goods;
        hooks.catGoodsSection = [&goods](CatGoodsSectionParams p) -> QWidget * {
            goods << QStringLiteral("%1|%2|%3").arg(p.catId, p.catName).arg(p.topGap);
            return new QWidget;
        };
        QList<int> goodsVersions;
        hooks.setCatGoodsParams = [&goodsVersions](QWidget *, CatGoodsSectionParams p) { goodsVersions << p.version; };
        hooks.setDietSummaryParams = [](QWidget *, DietSummaryParams) {};
        QList<QJsonObject> dietCalls;
        hooks.dietRecord = [&dietCalls](QWidget *, QJsonObject cat) -> QCoro::Task<bool> {
            dietCalls << cat;
            co_return true;
        };
        // Passed newest first and with one weight as text; the chart must get numbers, oldest
        // first.
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}},
                          QJsonArray{weighing(3100, 2 * kDayMs), weighing("3000", kDayMs)});
        win.settle();
        win.panel->setCurrentTab("health");
        QWidget *tab = win.panel->tabBody();
        QCOMPARE(charted, (QList<std::pair<qint64, double>>{{kDayMs, 3000}, {2 * kDayMs, 3100}}));
        QCOMPARE(tab->findChild<QWidget *>(QStringLiteral("dossier-diet"))->accessibleName(), QStringLiteral("12|雪球"));
        QCOMPARE(goods, QStringList{"12|雪球|30"});
        QVERIFY(!titles(tab).contains(QStringLiteral("护理记录")));
        // A diet record saved from the summary reloads the dossier; the pieces are
        // handed the new version rather than made again.
        QWidget *diet = tab->findChild<QWidget *>(QStringLiteral("dossier-diet"));
        dietSaved();
        QTRY_COMPARE(win.panel->auxStored(), 2);
        QTRY_VERIFY(!goodsVersions.isEmpty() && goodsVersions.last() == win.panel->detailVersion());
        QCOMPARE(goods.size(), 1);
        QCOMPARE(win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-diet")), diet);
        // "记口粮" opens the diet record for the cat.
        auto adding = dossierAddDietRecord(win.panel);
        await(std::move(adding));
        QTRY_COMPARE(win.panel->auxStored(), 3);
        QCOMPARE(dietCalls, (QList<QJsonObject>{QJsonObject{{"id", 12}, {"name", "雪球"}, {"thumb", ""}}}));

        // Without weighings or health records the goods follow the empty state, 8 px below.
        goods.clear();
        DossierWindow bare("13", QJsonObject{{"id", 13}});
        bare.settle();
        bare.panel->setCurrentTab("health");
        QVERIFY(bare.panel->tabBody()->findChild<EmptyState *>());
        QVERIFY(!bare.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-diet")));
        // A nameless cat is called 这只猫 here, whereas the care record hook gets 猫咪.
        QCOMPARE(goods, QStringList{"13|这只猫|8"});
    }

    // Without a goods hook the health tab's body is the EmptyState itself. findChild() searches
    // below a widget and would miss it, hence the cast. The records tab keeps its count, 0 条, and
    // holds the EmptyState inside.
    void emptyHealthAndRecords()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}});
        win.settle();
        win.panel->setCurrentTab("health");
        QVERIFY(qobject_cast<EmptyState *>(win.panel->tabBody()));
        win.panel->setCurrentTab("records");
        QVERIFY(titles(win.panel->tabBody()).contains(QStringLiteral("0 条")));
        QVERIFY(win.panel->tabBody()->findChild<EmptyState *>());
    }
};

MEWSTEAD_TEST(TestCatDossierMoments)
#include "test_cat_dossier_moments.moc"
