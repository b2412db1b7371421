/*
 * Runs NavState and loadNavBundle against a loopback service that keeps its tab bar as written
 * text. The rig's GET handlers paste that text into their answers and its PUT handler stores what
 * a save sends, so one save's result is what the next comparison reads. Each test loads a state,
 * edits it through setColor, editTab or save, then checks the requests, the stored text and the
 * state's own counters. Texts are compared byte for byte, because key order and number forms must
 * survive a save. Changes to the rig's text count from the next request on.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/features/storefront/settings/nav_state.h"
#include "desktop/kit/settings/pt_save.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/settings/tabbar.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {

// Both %1 places take the same name, so a tab called 甲 leads to /pages/甲. The 1.0 is there to be
// watched: a writer that turns numbers into plain doubles would give back 1, and the byte
// comparisons would fail.
QByteArray tabText(const QString &name)
{
    return QStringLiteral("{\"text\":\"%1\",\"pagePath\":\"/pages/%1\",\"iconPath\":[{\"url\":\"https://i/a.png\"}],"
                          "\"selectedIconPath\":[{\"url\":\"https://i/b.png\"}],\"n\":1.0}")
        .arg(name)
        .toUtf8();
}

// A loopback service with one tab bar document and a set list, both as written text.
struct NavRig {
    BackendFixture f;
    QByteArray docTabs = "[" + tabText(u"首页"_qs) + "," + tabText(u"我的"_qs) + "]";
    // Has no "text" entry, so a colour set by a test shows up as an addition at the end.
    QByteArray docColor = "{\"background\":{\"hex\":\"#fff\"},\"mode\":\"floating\"}";
    // Set 7 is active by the number 1 and has an empty name; set 8 is inactive by a boolean. That
    // leaves exactly one active set, and its name has to come from the default.
    QByteArray sets = "[{\"id\":7,\"name\":\"\",\"is_active\":1},{\"id\":8,\"is_active\":false}]";
    QWidget page;

    // The handlers capture this and read the members when a request comes in. A test can therefore
    // change docTabs after loading to play an edit made elsewhere, and the rig must stay at one
    // address.
    NavRig()
    {
        // The answer is put together as bytes, not through QJsonObject, which would sort the keys
        // and rewrite 1.0.
        f.server.on("GET", "/api/admin/tabbar", [this](const RecordedRequest &) {
            return Answer::bytes("{\"code\":0,\"data\":{\"tabbars\":" + docTabs + ",\"color\":" + docColor + "}}", "application/json");
        });
        f.server.on("GET", "/api/admin/tabbar/list", [this](const RecordedRequest &) {
            return Answer::bytes("{\"code\":0,\"data\":{\"list\":" + sets + "}}", "application/json");
        });
        // Both parts arrive as JSON texts inside the JSON body, so toString gives exactly the
        // characters the state wrote. The wildcard takes a save for whichever set; puts() counts
        // those for set 7.
        f.server.on("PUT", "/api/admin/tabbar/update/*", [this](const RecordedRequest &r) {
            const QJsonObject body = r.jsonObject();
            docTabs = body.value("tabbars").toString().toUtf8();
            docColor = body.value("color").toString().toUtf8();
            return Answer::json(QJsonObject{{"code", 0}});
        });
        // Covers the tidying of the page list: " /pages/a " is trimmed and, having no name, shown
        // by its path; "pages/b" gains its leading slash and a trimmed name; the entry with a
        // blank path is dropped, though it has a name.
        f.server.on("GET", "/api/admin/weixin/mini/pages",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"page", " /pages/a "}, {"name", ""}},
                                                                 QJsonObject{{"page", "pages/b"}, {"name", " 乙 "}},
                                                                 QJsonObject{{"page", " "}, {"name", "空"}}}}}));
        // This answer is a bare array without the code and data wrapping; its one shop becomes the
        // one decorated entry of the bundle.
        f.server.on("GET", "/api/admin/shops", Answer::json(QJsonArray{QJsonObject{{"id", 3}, {"name", "活动页"}}}));
    }
    std::shared_ptr<NavState> load()
    {
        const NavBundle b = await(loadNavBundle());
        auto st = std::make_shared<NavState>(b, &page);
        return st;
    }
    int puts() const { return f.server.count("PUT", "/api/admin/tabbar/update/7"); }
};

} // namespace

class TestNavState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loads()
    {
        NavRig rig;
        const NavBundle b = await(loadNavBundle());
        QCOMPARE(b.activeSets.size(), 1);
        QCOMPARE(b.pages, (QList<QPair<QString, QString>>{{"/pages/a", "/pages/a"}, {"/pages/b", "乙"}}));
        QCOMPARE(b.decorated.size(), 1);
        NavState st(b, &rig.page);
        QVERIFY(st.set);
        QCOMPARE(st.tabs.size(), 2);
        // baseKey is the bar's text as loaded, 1.0 included. It is what the service's bar is held
        // against before a save.
        QCOMPARE(st.baseKey, rig.docTabs);
        QCOMPARE(st.setName(), u"底部导航"_qs);
        // No usable colour map on the service: the defaults.
        rig.docColor = "\"#fff\"";
        // The colour is now a JSON string instead of a map, which loads without an error.
        NavState text(await(loadNavBundle()), &rig.page);
        QCOMPARE(ojson::write(text.color), ojson::write(storefront::defaultTabbarColor()));
    }

    // Only a bar of exactly one active set saves; nothing is asked otherwise.
    void setsOtherThanOne_data()
    {
        QTest::addColumn<QByteArray>("sets");
        // The rows mix the forms of is_active: 0 counts as inactive, and both true and 1 count as
        // active, so "two" really has two.
        QTest::newRow("none") << QByteArray("[{\"id\":8,\"is_active\":0}]");
        QTest::newRow("two") << QByteArray("[{\"id\":7,\"is_active\":true},{\"id\":8,\"is_active\":1}]");
    }
    void setsOtherThanOne()
    {
        NavRig rig;
        QFETCH(QByteArray, sets);
        // Has to come before load(), as the sets are read there.
        rig.sets = sets;
        std::shared_ptr<NavState> st = rig.load();
        QVERIFY(!st->set);
        QVERIFY(!await(st->save()));
        // The one GET is the load's own. A save that had gone as far as comparing with the service
        // would make it two.
        QCOMPARE(rig.f.server.count("GET", "/api/admin/tabbar"), 1);
        QCOMPARE(st->formRev, 0);
    }

    // Follows two saves in a row: the first changes a colour, the second a tab, and each sends
    // tabs and colours together.
    void savesTheWholeBar()
    {
        NavRig rig;
        const QByteArray loaded = rig.docTabs;
        std::shared_ptr<NavState> st = rig.load();
        QVERIFY(await(st->setColor(u"text"_qs, QColor(255, 0, 0))));
        // The PUT is the last request of a save, so nothing is read back after it.
        const RecordedRequest put = rig.f.server.last();
        QCOMPARE(put.path, u"/api/admin/tabbar/update/7"_qs);
        const QJsonObject body = put.jsonObject();
        QCOMPARE(body.value("name").toString(), u"底部导航"_qs);
        // The whole list goes along with a colour change, number forms kept.
        QCOMPARE(body.value("tabbars").toString().toUtf8(), loaded);
        QVERIFY(rig.docTabs.contains("\"n\":1.0"));
        // The existing keys keep their places and "text" is appended. QColor(255, 0, 0) is written
        // in two forms, the upper-case hex and the separate channels with an alpha of 1.
        QCOMPARE(rig.docColor, QByteArray("{\"background\":{\"hex\":\"#fff\"},\"mode\":\"floating\","
                                          "\"text\":{\"hex\":\"#FF0000\",\"rgba\":{\"r\":255,\"g\":0,\"b\":0,\"a\":1}}}"));
        // The next save compares against what was written: no conflict.
        QVERIFY(await(st->editTab(1, [](ojson::Map &t) { t.insert(u"is_hidden"_qs, true); })));
        QCOMPARE(rig.puts(), 2);
        // The new key lands at the end of the second tab, since the map keeps the order of
        // insertion.
        QVERIFY(rig.docTabs.endsWith(",\"is_hidden\":true}]"));
    }

    // A tab without its selected icon blocks every save, colour changes included.
    void aProblemSendsNothing()
    {
        NavRig rig;
        // The second tab has no selectedIconPath. Its iconPath is a plain string instead of a
        // list, and that alone is no problem, as the later save goes through with it.
        rig.docTabs = "[" + tabText(u"首页"_qs) + ",{\"text\":\"我的\",\"pagePath\":\"/m\",\"iconPath\":\"https://i/m.png\"}]";
        std::shared_ptr<NavState> st = rig.load();
        QVERIFY(!await(st->setColor(u"text"_qs, Qt::red)));
        // formRev moves from 0 to 1 for a problem in the tabs; without a single active set it
        // stayed at 0.
        QCOMPARE(st->formRev, 1);
        QCOMPARE(rig.puts(), 0);
        // Still the load's GET alone: the tabs are checked before the service is asked for its
        // current bar.
        QCOMPARE(rig.f.server.count("GET", "/api/admin/tabbar"), 1);
        // The check runs on the tabs after the edit, so the very edit that adds the icon can be
        // saved.
        QVERIFY(await(st->editTab(1, [](ojson::Map &t) {
            t.insert(u"selectedIconPath"_qs, ojson::List{ojson::Map{{u"url"_qs, u"https://i/s.png"_qs}}});
        })));
        QCOMPARE(rig.puts(), 1);
    }

    // Changed elsewhere: no PUT, the service's bar on screen, the conflict text; the next save passes.
    void aConflictShowsTheServicesBar()
    {
        NavRig rig;
        std::shared_ptr<NavState> st = rig.load();
        // Row 1 will not exist in the one-tab bar that replaces this one, so an open row must not
        // be carried over.
        st->openRow = 1;
        // The state still holds the old two-tab text as its base, so the comparison before the PUT
        // must differ.
        rig.docTabs = "[" + tabText(u"别处"_qs) + "]";
        QString toast;
        QObject::connect(st->saver, &PtSaver::failureShown, [&](const QString &t) { toast = t; });
        QVERIFY(!await(st->setColor(u"text"_qs, Qt::red)));
        QCOMPARE(rig.puts(), 0);
        QCOMPARE(toast, u"导航刚在别处改过,已换成最新的,请再改一次"_qs);
        QCOMPARE(st->tabs.size(), 1);
        QCOMPARE(st->tabs.at(0).toMap().value(u"text"_qs).toString(), u"别处"_qs);
        QCOMPARE(st->openRow, -1);
        QCOMPARE(st->generation, 1);
        // Taking over the service's bar also renewed the base; otherwise this save would meet the
        // same conflict again.
        QVERIFY(await(st->setColor(u"text"_qs, Qt::red)));
        QCOMPARE(rig.puts(), 1);
    }

    // The service's document has no tabs: the load read the set's list, and so does the check.
    void anEmptyDocumentListIsNoConflict()
    {
        NavRig rig;
        rig.docTabs = "[]";
        // The document is empty while the set carries its own tab list. If the check before saving
        // did not fall back to that list as the load does, "[]" against one tab would look like a
        // conflict.
        rig.sets = "[{\"id\":7,\"name\":\"主导航\",\"is_active\":true,\"tabbar\":[" + tabText(u"甲"_qs) + "]}]";
        std::shared_ptr<NavState> st = rig.load();
        QCOMPARE(st->tabs.size(), 1);
        QVERIFY(await(st->setColor(u"text"_qs, Qt::red)));
        QCOMPARE(rig.f.server.last().jsonObject().value("name").toString(), u"主导航"_qs);
        // The save writes the set's list into the document, which was empty until then.
        QCOMPARE(rig.docTabs, QByteArray("[" + tabText(u"甲"_qs) + "]"));
    }

    // A failed PUT shows the service's bar again; saves queued behind it send nothing.
    void aFailureRevertsAndDropsTheQueuedSaves()
    {
        NavRig rig;
        std::shared_ptr<NavState> st = rig.load();
        const QByteArray before = ojson::write(st->tabs);
        // The delay keeps the first PUT under way while the second edit is made, so the second
        // save has to queue.
        rig.f.server.on("PUT", "/api/admin/tabbar/update/*", Answer::status(500).delayed(30));
        st->openRow = 0;
        // A QCoro task starts running when it is called, not when it is awaited. Both edits are
        // therefore on the state before either save has an answer, which the check for 二 shows.
        QCoro::Task<bool> first = st->editTab(0, [](ojson::Map &t) { t.insert(u"text"_qs, u"一"_qs); });
        QCoro::Task<bool> second = st->editTab(0, [](ojson::Map &t) { t.insert(u"text"_qs, u"二"_qs); });
        QCOMPARE(st->tabs.at(0).toMap().value(u"text"_qs).toString(), u"二"_qs);
        QVERIFY(!await(std::move(first)));
        QVERIFY(!await(std::move(second)));
        QCOMPARE(rig.puts(), 1);
        // Two saves fail but the bar is put back once, so the generation rises by one.
        QCOMPARE(st->generation, 1);
        QCOMPARE(ojson::write(st->tabs), before);
        QCOMPARE(st->openRow, -1);
        // The new-tab form stays open when its add fails.
        st->openRow = -2;
        // With true as the third argument a failed save leaves openRow at -2, where the failed
        // edit above set it to -1.
        QVERIFY(!await(st->save(std::nullopt, std::nullopt, true)));
        QCOMPARE(st->openRow, -2);
    }

    void readOnlyWritesNothing()
    {
        NavRig rig;
        std::shared_ptr<NavState> st = rig.load();
        // Switched on after the load, so it is the save that meets it. The flag is static on
        // Backend and outlives this test, hence the switch back.
        Backend::setReadOnly(true);
        QString toast;
        QObject::connect(st->saver, &PtSaver::failureShown, [&](const QString &t) { toast = t; });
        QVERIFY(!await(st->setColor(u"text"_qs, Qt::red)));
        Backend::setReadOnly(false);
        QCOMPARE(rig.puts(), 0);
        QCOMPARE(toast, u"只读账号,不能改"_qs);
    }

    void setLevelOperations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<QString>("activated");
        QTest::addColumn<bool>("ok");
        // "keep" gets no answer for the add, as it creates nothing; an empty path in the third
        // column means that no set may be activated.
        QTest::newRow("keep one") << "keep" << QByteArray() << "/api/admin/tabbar/set-active/8" << true;
        QTest::newRow("defaults, id") << "defaults" << QByteArray("{\"code\":0,\"data\":{\"id\":31}}")
                                      << "/api/admin/tabbar/set-active/31" << true;
        QTest::newRow("defaults, no id") << "defaults" << QByteArray("{\"code\":0,\"data\":{}}") << QString() << false;
    }
    void setLevelOperations()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, added);
        QFETCH(QString, activated);
        NavRig rig;
        // With no sets the state has no set of its own; these operations work on the list of sets
        // and need none.
        rig.sets = "[]";
        rig.f.server.on("POST", "/api/admin/tabbar/add", Answer::bytes(added, "application/json"));
        rig.f.server.on("PUT", "/api/admin/tabbar/set-active/*", Answer::json(QJsonObject{{"code", 0}}));
        std::shared_ptr<NavState> st = rig.load();
        int reloads = 0;
        st->reload = [&] { ++reloads; };
        QString toast;
        QObject::connect(st->saver, &PtSaver::failureShown, [&](const QString &t) { toast = t; });
        ojson::Map other;
        other.insert(u"id"_qs, 8);
        const bool ok = op == u"keep" ? await(st->keepOnly(other)) : await(st->startWithDefaults());
        QTEST(ok, "ok");
        // The reload follows a success and is left out after a failure. Here it just counts, so
        // the activating PUT stays the last request.
        QCOMPARE(reloads, ok ? 1 : 0);
        if (!activated.isEmpty()) {
            const RecordedRequest put = rig.f.server.last();
            QCOMPARE(put.path, activated);
            QCOMPARE(put.jsonObject(), (QJsonObject{{"is_active", true}}));
        } else {
            QCOMPARE(toast, u"没建上,稍后再试"_qs);
            for (const RecordedRequest &r : rig.f.server.requests())
                QVERIFY(!r.path.startsWith(u"/api/admin/tabbar/set-active/"));
        }
        if (op == u"defaults") {
            const QJsonObject body = rig.f.server.requestsTo("/api/admin/tabbar/add").first().jsonObject();
            QCOMPARE(body.value("name").toString(), u"底部导航"_qs);
            // The set is created inactive and activated by a second request, which needs the id
            // from the first answer: 31 gives set-active/31, and without an id it stops with a
            // toast.
            QCOMPARE(body.value("is_active"), QJsonValue(false));
            QCOMPARE(QJsonDocument::fromJson(body.value("tabbars").toString().toUtf8()).array().size(), 4);
        }
    }
};

// The .moc include has to stay below the class, because the code moc generates for a Q_OBJECT
// class in a .cpp needs the full class definition.
MEWSTEAD_TEST(TestNavState)
#include "test_nav_state.moc"
