/*
 * Runs the cat dossier panel against a loopback service and checks what it asks for, what it keeps
 * and where its tab bar stands. serveCat and serveShared register the answers, openPanel shows a
 * panel, and the tests wait on the panel's counters instead of on time. auxFinished counts the
 * side-list passes that ended, auxStored those whose lists were kept, and detailVersion goes up
 * when the record is to be read again. A test tells from their difference whether a late or
 * unrelated event touched the panel.
 */
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using namespace mewstead::test;

namespace {

// A service with one cat's record and side lists; `weightsOf` tells which cat a weight list belongs to.
void serveCat(LoopbackServer &s, const QString &id, int photos = 1)
{
    // The addresses are numbered from 0: three photos of cat 12 are 12/0.jpg, 12/1.jpg and
    // 12/2.jpg.
    QJsonArray list;
    for (int i = 0; i < photos; ++i)
        list.append(QStringLiteral("https://cdn.example/%1/%2.jpg").arg(id).arg(i));
    s.on("GET", "/api/admin/cats/detail/" + id,
         Answer::json(QJsonObject{{"data", QJsonObject{{"id", id.toInt()}, {"name", QString(QStringLiteral("猫") + id)}, {"photos", list}}}}));
    // The newer weighing comes first, so a panel that keeps the service's order fails the
    // ascending check. The "cat" key carries the id, by which a test sees whose list is shown.
    s.on("GET", "/api/admin/cat/planes/weights/cat/" + id,
         Answer::json(QJsonArray{QJsonObject{{"weight", 3000}, {"created_at", 2}, {"cat", QJsonValue(id)}},
                                 QJsonObject{{"weight", 2900}, {"created_at", 1}, {"cat", QJsonValue(id)}}}));
    // The generations stand under "data" here, while DossierWindow answers them at the top level.
    s.on("GET", "/api/admin/cat/" + id + "/offspring-wall",
         Answer::json(QJsonObject{{"data", QJsonObject{{"generations", QJsonArray{QJsonObject{
                                                           {"offspring", QJsonArray{QJsonObject{{"id", 40}}}}}}}}}}));
}

// Answers for the routes that don't depend on one cat's id. The one plan names cat 12 as mother,
// which makes it one of panel 12's own plans.
void serveShared(LoopbackServer &s)
{
    s.on("GET", "/api/admin/cat/planes",
         Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"mother", QJsonObject{{"id", 12}}}}}}}));
    s.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 5}}}}}));
    // The blanks around the first name and the entry with id 0 are there to be removed: the
    // panel's map should hold just 3 → "小林".
    s.on("GET", "/api/admin/caretakers",
         Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 3}, {"name", " 小林 "}},
                                                      QJsonObject{{"id", 0}, {"name", "无"}}}}}));
    s.on("GET", "/api/admin/poster/cat/*",
         Answer::json(QJsonObject{{"photos", QJsonArray{"https://cdn.example/d.jpg"}}}));
}

// The panel has no parent, so the returned pointer is its one owner. Tests that pass a queue
// create it before the panel, so the panel is destroyed first.
std::unique_ptr<CatDetailPanel> openPanel(const QString &id, bool scroll = true, UploadCenter *queue = nullptr)
{
    auto panel = std::make_unique<CatDetailPanel>(id, scroll, nullptr, queue);
    panel->resize(760, 700);
    panel->show();
    return panel;
}

// Turns the request log into the names of the side lists in the order they were asked for; other
// requests are left out. The plans path is the beginning of the weights path, so the plans are
// matched whole and the weights by prefix.
QStringList sideOrder(const LoopbackServer &s)
{
    QStringList out;
    for (const RecordedRequest &r : s.requests()) {
        if (r.path.startsWith(u"/api/admin/cat/planes/weights"))
            out << "weights";
        else if (r.path == u"/api/admin/cat/planes")
            out << "plans";
        else if (r.path == u"/api/admin/cat/record/v2")
            out << "records";
        else if (r.path.endsWith(u"/offspring-wall"))
            out << "offspring";
    }
    return out;
}

} // namespace

class TestCatDossier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsRecordAndSideData()
    {
        BackendFixture f;
        serveCat(f.server, "12", 3);
        serveShared(f.server);
        auto panel = openPanel("12");
        QTRY_VERIFY(panel->hasRecord());
        QTRY_COMPARE(panel->auxStored(), 1);
        QTRY_VERIFY(panel->detailPhotosLoaded());
        QTRY_COMPARE(panel->caretakerNames().value(3), QStringLiteral("小林"));
        QCOMPARE(panel->caretakerNames().size(), 1);
        // The four lists are asked for one after another in this fixed order, once each.
        QCOMPARE(sideOrder(f.server), (QStringList{"weights", "plans", "records", "offspring"}));
        const RecordedRequest plans = f.server.requestsTo("/api/admin/cat/planes").first();
        // The two lists start at different page numbers: the plans at 0 with 100 a page, the care
        // records at 1 with 50 a page and narrowed to this cat.
        QCOMPARE(plans.queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(plans.queryValue("page_size"), QStringLiteral("100"));
        const RecordedRequest records = f.server.requestsTo("/api/admin/cat/record/v2").first();
        QCOMPARE(records.queryValue("page_num"), QStringLiteral("1"));
        QCOMPARE(records.queryValue("page_size"), QStringLiteral("50"));
        QCOMPARE(records.queryValue("cat_id"), QStringLiteral("12"));
        QCOMPARE(f.server.count("/api/admin/poster/cat/12/detail-photos"), 1);
        // Weights ascending by time; the cat's own plans; the offspring once.
        QCOMPARE(panel->weights().first().value("created_at").toInt(), 1);
        QCOMPARE(panel->myPlans().size(), 1);
        QCOMPARE(panel->offspring().size(), 1);
        QCOMPARE(panel->detailPhotos().size(), 1);
        QCOMPARE(panel->tabText("album"), QStringLiteral("相册 3"));
        // One care record and two weighings: what the records tab lists.
        QCOMPARE(panel->tabText("records"), QStringLiteral("记录 3"));
        // The service has two weighings, yet the health tab shows no count; they are counted on
        // the records tab instead.
        QCOMPARE(panel->tabText("health"), QStringLiteral("健康"));
        QCOMPARE(panel->currentTab(), QStringLiteral("overview"));
    }

    void aFailedListMarksOnlyItselfUnread()
    {
        BackendFixture f;
        serveCat(f.server, "12");
        serveShared(f.server);
        // The first read of the weights gets the 500, the second the list of two. One of the two
        // is an empty object, and it still counts as a row below.
        f.server.queue("GET", "/api/admin/cat/planes/weights/cat/12",
                       {Answer::status(500), Answer::json(QJsonArray{QJsonObject{{"weight", 1}}, QJsonObject{}})});
        auto panel = openPanel("12");
        QTRY_COMPARE(panel->auxStored(), 1);
        // The pass is stored although one list failed: the failure sets that list's own flag and
        // leaves it empty, while the other three were read as usual.
        QVERIFY(panel->weightsUnread());
        QVERIFY(!panel->plansUnread());
        QVERIFY(!panel->recordsUnread());
        QVERIFY(!panel->offspringUnread());
        QVERIFY(panel->weights().isEmpty());
        // "重试" runs all four again; the weights now answer.
        auto again = panel->loadAux();
        QTRY_COMPARE(panel->auxStored(), 2);
        QVERIFY(!panel->weightsUnread());
        QCOMPARE(panel->weights().size(), 2);
        // Two passes of four lists each: the retry asks again also for those that had answered.
        QCOMPARE(sideOrder(f.server).size(), 8);
    }

    void switchingCatsNeverShowsTheOldLists()
    {
        BackendFixture f;
        serveCat(f.server, "12");
        serveCat(f.server, "15");
        serveShared(f.server);
        // Just the first weights answer for cat 12 is held back, so its pass is still open when
        // the panel moves to cat 15.
        f.server.queue("GET", "/api/admin/cat/planes/weights/cat/12",
                       {Answer::json(QJsonArray{QJsonObject{{"cat", "12"}}}).held()});
        auto panel = openPanel("12", false);
        QTRY_COMPARE(f.server.heldCount(), 1);
        // Leaving the overview first makes the return to it on a new cat visible.
        panel->setCurrentTab("album");
        panel->setCatId("15");
        // Compared at once, with no waiting: setCatId must clear the old cat's state itself,
        // before an answer for the new one can arrive.
        QCOMPARE(panel->currentTab(), QStringLiteral("overview"));
        QVERIFY(!panel->hasRecord());
        QVERIFY(!panel->detailPhotosLoaded());
        // The new cat's pass is stored while the old one still waits for its weights.
        QTRY_COMPARE(panel->auxStored(), 1);
        QTRY_VERIFY(panel->hasRecord());
        QCOMPARE(panel->record().value("id").toInt(), 15);
        f.server.releaseHeld();
        // The old cat's pass now ends and is counted as finished, but its lists are dropped:
        // finished is 2, stored stays 1.
        QTRY_COMPARE(panel->auxFinished(), 2);
        QCOMPARE(panel->auxStored(), 1);
        // The "cat" key shows the origin: a row of cat 12 here would mean that the late answer had
        // overwritten the list.
        for (const QJsonObject &w : panel->weights())
            QCOMPARE(w.value("cat").toString(), QStringLiteral("15"));
        panel->setCatId("15"); // the same id changes nothing
        QCOMPARE(panel->auxFinished(), 2);
    }

    void aPhotoUploadReloadsOnlyTheRecord()
    {
        UploadFixture up;
        BackendFixture &f = up.backend;
        serveCat(f.server, "12");
        serveShared(f.server);
        f.server.on("POST", "/api/admin/cats/12/photos/add", Answer::json(QJsonObject{}));
        f.server.on("POST", "/api/admin/cats/15/photos/add", Answer::json(QJsonObject{}));
        // The queue reads a cat's record to attach a photo, so cat 15 needs this answer besides
        // its post route, though no panel shows it.
        f.server.on("GET", "/api/admin/cats/detail/15", Answer::json(QJsonObject{{"id", 15}}));
        auto queue = up.makeQueue();
        auto panel = openPanel("12", true, queue.get());
        QTRY_COMPARE(panel->auxStored(), 1);
        QTRY_VERIFY(panel->hasRecord());
        // Another cat's photo changes nothing.
        auto other = queue->enqueue("b.jpg", up.file("b.jpg", 2048), UploadTarget::catPhoto(15, "别的猫"));
        QTRY_COMPARE(f.server.count("POST", "/api/admin/cats/15/photos/add"), 1);
        // The other upload must be done before the version is compared; checked earlier, 0 would
        // prove nothing.
        QTRY_VERIFY(other->state == UploadState::done);
        QCOMPARE(panel->detailVersion(), 0);
        // Counted just before the second upload, so that the reads of the first load stay out of
        // the sum below.
        const int details = f.server.count("/api/admin/cats/detail/12");
        auto mine = queue->enqueue("a.jpg", up.file("a.jpg", 2048), UploadTarget::catPhoto(12, "猫12"));
        QTRY_COMPARE(panel->detailVersion(), 1);
        // The queue reads the record once to attach the photo; the panel once more to show it.
        QTRY_COMPARE(f.server.count("/api/admin/cats/detail/12"), details + 2);
        // Still one finished pass and one read of the weights: the upload did not touch the side
        // lists.
        QCOMPARE(panel->auxFinished(), 1);
        QCOMPARE(f.server.count("/api/admin/cat/planes/weights/cat/12"), 1);
        // An edit's bump reloads both.
        panel->bump();
        QTRY_COMPARE(panel->auxStored(), 2);
        QCOMPARE(panel->detailVersion(), 2);
    }

    // A weighing of this cat told from elsewhere (the weight view): the record and the weights are
    // read again; one of another cat changes nothing.
    void aWeighingOrCatsToldTogetherReloadTheRecord()
    {
        UploadFixture up;
        BackendFixture &f = up.backend;
        serveCat(f.server, "12");
        serveShared(f.server);
        auto queue = up.makeQueue();
        auto panel = openPanel("12", true, queue.get());
        QTRY_COMPARE(panel->auxStored(), 1);
        QTRY_VERIFY(panel->hasRecord());
        // tell() reaches the panel before it returns, so the version is compared without waiting.
        // For cat 15 it stays 0, for cat 12 it becomes 1.
        RecordChanges::instance().tell(RecordChanges::weighing, QStringLiteral("15"));
        QCOMPARE(panel->detailVersion(), 0);
        RecordChanges::instance().tell(RecordChanges::weighing, QStringLiteral("12"));
        QCOMPARE(panel->detailVersion(), 1);
        // A weighing starts a second side pass as well, hence the second read of the weights.
        QTRY_COMPARE(panel->auxStored(), 2);
        QTRY_COMPARE(f.server.count("/api/admin/cat/planes/weights/cat/12"), 2);
        // Cats told changed without naming them (moved to a treatment room): the record is read
        // again, the side lists stay.
        RecordChanges::instance().tell(RecordChanges::cat, QString());
        QCOMPARE(panel->detailVersion(), 2);
        // An unwanted side pass would need the event loop to show itself; the short wait gives it
        // that chance before the count is compared.
        QTest::qWait(30);
        QCOMPARE(panel->auxStored(), 2);
    }

    void aNarrowTabBarScrollsSideways()
    {
        // The peek's panel in a narrow frame: the bar is wider than its place.
        dossier_test::DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "墨砚"}}, {}, {}, 0, 300);
        win.settle();
        CatDetailPanel *panel = win.panel;
        QWidget *bar = panel->tabBar();
        QTRY_VERIFY(bar->isVisible() && bar->width() < 300);
        // Tab places are given in the bar's coordinates and may lie beyond its edge: the deal tab
        // ends outside the visible width.
        QVERIFY(panel->tabRect("deal").right() > bar->width());
        // Sends one wheel step by its angle delta, with no pixel delta, and tells whether the
        // event was accepted.
        auto wheel = [bar](QPoint delta) {
            QWheelEvent e(QPointF(20, 20), bar->mapToGlobal(QPointF(20, 20)), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &e);
            return e.isAccepted();
        };
        // A vertical wheel moves the bar sideways, and the bar takes each of the ten steps.
        for (int i = 0; i < 10; ++i)
            QVERIFY(wheel(QPoint(0, -120)));
        // The place is read again because scrolling moved it. The click goes to the tab's centre,
        // so the tab must be inside the bar first.
        const QRect deal = panel->tabRect("deal");
        QVERIFY(deal.left() >= 0 && deal.right() <= bar->width());
        QTest::mouseClick(bar, Qt::LeftButton, {}, deal.center());
        QCOMPARE(panel->currentTab(), QStringLiteral("deal"));
        // A tab chosen elsewhere (a fact, a link) is brought into view whole.
        panel->setCurrentTab(QStringLiteral("overview"));
        // Left 0 means the bar has gone all the way back to its start.
        QCOMPARE(panel->tabRect("overview").left(), 0);
        panel->setCurrentTab(QStringLiteral("deal"));
        QVERIFY(panel->tabRect("deal").right() <= bar->width());
        // Wide enough, the bar leaves the wheel to the dossier.
        panel->setGeometry(0, 0, 760, 800);
        // Widening lets every tab fit: the sideways offset falls back to 0, and with nothing to
        // scroll the bar leaves the event unaccepted.
        QTRY_VERIFY(bar->width() > 600);
        QCOMPARE(panel->tabRect("overview").left(), 0);
        QVERIFY(!wheel(QPoint(0, -120)));
    }

    // The dossier in its 28-px sides and 24-px top; the bar 18 under the facts, its labels 22
    // apart (after a count, which stands 4 after its label), the current one underlined 2 high
    // in the primary tone; the tab's body 8 under the bar's hairline.
    void tabBarPlaces_data()
    {
        QTest::addColumn<bool>("scroll");
        QTest::newRow("scrolling") << true;
        QTest::newRow("in the drawer") << false;
    }
    // Places are measured on a picture of the window, for a panel that scrolls by itself and for
    // one that leaves scrolling to its surroundings.
    void tabBarPlaces()
    {
        QFETCH(bool, scroll);
        QJsonArray photos;
        for (int i = 0; i < 3; ++i)
            photos.append(QStringLiteral("https://cdn.example/%1.jpg").arg(i));
        dossier_test::DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "墨砚"}, {"photos", photos}}, {}, {}, 0, 900,
                                        scroll);
        win.settle();
        // The picture below is taken once, so the panel gets time to come to rest before it.
        QVERIFY(settleFor(150));
        CatDetailPanel *panel = win.panel;
        const Drawn shot(&win.w);
        const QRect header = shot.rectOf(panel->header()), bar = shot.rectOf(panel->tabBar());
        QCOMPARE(header.topLeft(), QPoint(28, 24));
        QCOMPARE(bar.left(), 28);
        // QRect::right() is the last pixel inside, hence the 1 taken off: 900 - 28 - 1 = 871. A
        // panel with its own scroll area loses the scroll bar's width as well.
        QCOMPARE(bar.right(), 900 - 28 - 1 - (scroll ? panel->findChild<QScrollArea *>()->verticalScrollBar()->width() : 0));
        // bottom() too is the last pixel inside, so the free rows between the two are the
        // difference less 1.
        QCOMPARE(bar.top() - header.bottom() - 1, 18);
        // The bar takes 41 rows with its hairline, and the body starts 8 below that, 49 under the
        // bar's top.
        QCOMPARE(shot.rectOf(panel->tabBody()).top() - bar.top(), 41 + 8);
        const QList<ScreenText> runs = shot.words();
        // Finds a word by its text, but only where its centre lies on the bar, since a text such
        // as "3" may stand elsewhere in the window too. A null rectangle means it is not there.
        const auto onBar = [&](QStringView text) {
            for (const ScreenText &t : runs)
                if (t.text == text && bar.contains(t.rect.center().toPoint()))
                    return t.rect;
            return QRectF();
        };
        const QStringList labels{"概览", "相册", "健康", "记录", "血统", "交易", "出图"};
        // Right edge of what was passed last. The first label has nothing before it and skips the
        // gap check; after the album, the edge moves on to the end of its count, so the next gap
        // of 22 starts there.
        qreal end = 0;
        for (const QString &label : labels) {
            const QRectF at = onBar(label);
            QVERIFY2(!at.isNull(), qPrintable(label));
            if (end > 0)
                QVERIFY2(qAbs(at.left() - end - 22) < 0.5, qPrintable(label + u" %1 after the tab before"_qs.arg(at.left() - end)));
            end = at.right();
            if (label == u"相册") {
                const QRectF count = onBar(u"3");
                QVERIFY2(!count.isNull() && qAbs(count.left() - at.right() - 4) < 0.5, qPrintable(shot.wordsText()));
                end = count.right();
            }
        }
        const QRectF overview = onBar(u"概览");
        const QColor primary = lookOf(AT::isDark() ? QStringLiteral("dark") : QStringLiteral("light")).primary;
        // Rows 38 and 39 are in the primary tone and row 37 is not, which fixes both the place and
        // the height of 2. Another tab has no such line.
        for (int y : {38, 39})
            QCOMPARE(shot.at(QPoint(int(overview.center().x()), bar.top() + y)).rgb(), primary.rgb());
        QVERIFY(shot.at(QPoint(int(overview.center().x()), bar.top() + 37)).rgb() != primary.rgb());
        QVERIFY(shot.at(QPoint(int(onBar(u"健康").center().x()), bar.top() + 39)).rgb() != primary.rgb());
    }

    // `sent` tells whether the record may be asked for. Ids with a slash or a question mark go out
    // encoded; an empty id and ".." are turned down before a request is made.
    void idsStayOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("sent");
        QTest::newRow("climbing") << "1/../../merchant" << true;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("query") << "12?x=1" << true;
        QTest::newRow("empty") << "" << false;
    }
    void idsStayOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(bool, sent);
        BackendFixture f;
        serveShared(f.server);
        // Answers what no route above covers, the record among it, so a request to a wrong path
        // still ends up in the log and is caught by the checks below.
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        auto panel = openPanel(id);
        // The side pass comes to its end also for an id whose record is not asked for.
        QTRY_COMPARE(panel->auxFinished(), 1);
        if (sent)
            QTRY_VERIFY(panel->hasRecord());
        else
            QTRY_COMPARE(panel->recordBox()->phase(), AsyncBoxBase::Phase::Failed);
        // A slash in the id must travel as %2F and a question mark must not open a query: sent
        // raw, "12?x=1" would ask for cat 12 with x=1 as a parameter.
        for (const RecordedRequest &r : f.server.requests()) {
            QVERIFY2(!r.target.contains("merchant") || r.target.contains("%2F"), r.target.constData());
            QVERIFY2(r.path != u"/api/admin/merchant", r.target.constData());
            QVERIFY2(!r.rawQuery.contains("x=1"), r.target.constData());
            const bool catPath = r.path.startsWith(u"/api/admin/cats/detail/") || r.path.startsWith(u"/api/admin/cat/")
                                 || r.path.startsWith(u"/api/admin/poster/cat/") || r.path == u"/api/admin/caretakers";
            QVERIFY2(catPath, r.target.constData());
        }
        const bool askedDetail = std::any_of(f.server.requests().begin(), f.server.requests().end(), [](const auto &r) {
            return r.path.startsWith(u"/api/admin/cats/detail/");
        });
        QCOMPARE(askedDetail, sent);
        // A non-numeric id asks the detail photos for cat 0 and owns no plan.
        QCOMPARE(panel->catIdInt(), qint64(0));
        QTRY_VERIFY(panel->detailPhotosLoaded());
        // Holds for "12?x=1" as well: the leading 12 is not taken for the number, though the
        // shared plan names cat 12.
        QVERIFY(panel->myPlans().isEmpty());
    }

    // Answers that are valid JSON but not the expected shape: a list instead of an object, texts
    // and numbers in the wrong fields, and a bare number.
    void oddRecordsGiveDefaults_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("a list") << QJsonValue(QJsonArray{QJsonObject{{"name", "x"}}});
        QTest::newRow("texts for numbers")
            << QJsonValue(QJsonObject{{"data", QJsonObject{{"sex", "公"}, {"category", "abc"}, {"deceased_at", "soon"},
                                                           {"photos", 7}, {"father", "none"}}}});
        QTest::newRow("a bare number") << QJsonValue(12);
    }
    void oddRecordsGiveDefaults()
    {
        QFETCH(QJsonValue, answer);
        BackendFixture f;
        serveShared(f.server);
        f.server.on("GET", "/api/admin/cats/detail/12", Answer::jsonValue(answer));
        auto panel = openPanel("12");
        // An odd answer still counts as a record that was read; its unusable fields fall back to
        // defaults. "soon" is no time, so the cat isn't deceased, and 7 is no photo list, so the
        // album tab has no count.
        QTRY_VERIFY(panel->hasRecord());
        QVERIFY(!panel->deceased());
        QCOMPARE(panel->tabText("album"), QStringLiteral("相册"));
    }
};

// The test class with Q_OBJECT stands in a .cpp, so the moc output has to be included below it.
MEWSTEAD_TEST(TestCatDossier)
#include "test_cat_dossier.moc"
