/*
 * Walks the tables of views and rail modules and looks each id up again, so that the two agree in
 * both directions, then checks titles, fallbacks and builder registration by example. The slots
 * ending in _data feed rows to the slot of the same name. Builders are registered through free
 * functions into state shared by the whole program, so the last test hands back empty builders
 * before it ends.
 */
#include "desktop/app/workbench/view_registry.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <memory>

class TestViewRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyViewBelongsToOneOfThirteenModules()
    {
        // The counts and the first and last ids are exact, so adding, removing or moving a view or
        // a module means changing these numbers as well.
        QCOMPARE(viewIds().size(), 82);
        QCOMPARE(viewRegistry().size(), 82);
        QCOMPARE(viewIds().first(), QStringLiteral("overview"));
        QCOMPARE(viewIds().last(), QStringLiteral("preferences"));
        QCOMPARE(railModules().size(), 13);
        QSet<QString> moduleIds;
        // Each module must open on a view that exists and that names this module as its own. The
        // same is asked of its sections, so a view listed under two modules with different ids
        // fails, because moduleOf gives one answer for a view.
        for (const RailModule &m : railModules()) {
            moduleIds.insert(m.id);
            QVERIFY2(findViewSpec(m.viewId), qPrintable(m.viewId));
            QCOMPARE(moduleOf(m.viewId), m.id);
            for (const RailSection &s : m.sections) {
                QVERIFY2(findViewSpec(s.viewId), qPrintable(s.viewId));
                QCOMPARE(moduleOf(s.viewId), m.id);
            }
        }
        for (const QString &id : viewIds()) {
            // This check comes before the lookup below because m is dereferenced without a test
            // for null. A failing QVERIFY2 leaves the slot, so the loop does not go on with a
            // module id that the rail lacks.
            QVERIFY2(moduleIds.contains(moduleOf(id)), qPrintable(id));
            // Every view lights a sub-tab of its own module.
            const RailModule *m = findRailModule(moduleOf(id));
            bool lit = false;
            for (const RailSection &s : m->sections)
                lit = lit || s.viewId == activeSection(id);
            // The view "stud" is the one exception allowed to light no sub-tab. For the others,
            // activeSection must give the viewId of a section in the view's own module;
            // "pedigree", for example, gives "cats".
            QVERIFY2(lit || id == QLatin1String("stud"), qPrintable(id));
        }
        const RailModule *customer = findRailModule(QStringLiteral("customer"));
        QCOMPARE(customer->headerLabel, QStringLiteral("客户与会员"));
        QCOMPARE(customer->sections.size(), 6);
        QCOMPARE(customer->sections.at(5).label, QStringLiteral("邀请"));
        QCOMPARE(findRailModule(QStringLiteral("miniprogram"))->sections.size(), 10);
        QCOMPARE(findRailModule(QStringLiteral("service"))->headerLabel, QStringLiteral("服务运营"));
        // The id prefix does not decide the module: this view belongs to settings although its
        // name starts like the creation views, which is why it lights "preferences" in the rows
        // below.
        QCOMPARE(moduleOf(QStringLiteral("creationPersona")), QStringLiteral("settings"));
        QVERIFY(findViewSpec(QStringLiteral("treatment"))->padded == false);
        QVERIFY(findViewSpec(QStringLiteral("calendar"))->padded);
    }

    void activeSections_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("lit");
        // QTest stores plain literals as QString, so they fit the QString columns without a
        // conversion here.
        QTest::newRow("pedigree") << "pedigree"
                                  << "cats";
        QTest::newRow("knife") << "knife"
                               << "userList";
        QTest::newRow("growthEditor") << "growthEditor"
                                      << "creationMake";
        QTest::newRow("articleNote") << "articleNote"
                                     << "creationLibrary";
        QTest::newRow("creationCalendar") << "creationCalendar"
                                          << "creationToday";
        QTest::newRow("persona") << "creationPersona"
                                 << "preferences";
        QTest::newRow("miniEditor") << "miniEditor"
                                    << "miniShops";
        QTest::newRow("itself") << "goods"
                                << "goods";
        // An unknown id comes back unchanged here, while moduleOf turns the same id into "home".
        QTest::newRow("unknown") << "nowhere"
                                 << "nowhere";
    }
    void activeSections()
    {
        QFETCH(QString, view);
        QFETCH(QString, lit);
        QCOMPARE(activeSection(view), lit);
    }

    void titles_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("title");
        // A view with a fixed title ignores the parameters, so the name "x" must not show up.
        QTest::newRow("fixed") << "cats" << QJsonObject{{"name", "x"}} << "种群 · 档案";
        // A record without a name reads as the view alone, never as a demo cat's.
        QTest::newRow("pedigree default") << "pedigree" << QJsonObject{} << "血统树";
        QTest::newRow("pedigree named") << "pedigree" << QJsonObject{{"name", "团子"}} << "团子 · 血统树";
        // A JSON null is a present key with no value, which is a different case from the missing
        // key in the row above, yet both give the bare title.
        QTest::newRow("null reads as absent")
            << "pedigree" << QJsonObject{{"name", QJsonValue()}} << "血统树";
        // Spaces alone count as no name; otherwise the title would begin with a blank and a
        // separator.
        QTest::newRow("blank name reads as absent")
            << "pregnancy" << QJsonObject{{"name", "  "}} << "孕期跟踪";
        QTest::newRow("pregnancy default") << "pregnancy" << QJsonObject{} << "孕期跟踪";
        QTest::newRow("pregnancy named") << "pregnancy" << QJsonObject{{"name", "奶糖"}} << "奶糖 · 孕期跟踪";
        QTest::newRow("boarding default") << "boardingDetail" << QJsonObject{} << "寄养详情";
        QTest::newRow("campaign default") << "campaignDetail" << QJsonObject{} << "活动详情";
        QTest::newRow("customer blank name") << "userDetail" << QJsonObject{{"name", ""}} << "客户 · 客户档案";
        // The parameter may arrive as a JSON number: 2024 must read as "2024", not as an absent
        // value.
        QTest::newRow("number as text") << "orderDetail" << QJsonObject{{"no", 2024}} << "2024 · 详情";
        // The order title reads "no" and not "name", so a name alone still gives the default.
        QTest::newRow("order default") << "orderDetail" << QJsonObject{{"name", "x"}} << "订单 · 详情";
        QTest::newRow("workDetail default") << "workDetail" << QJsonObject{} << "作品";
        QTest::newRow("workDetail titled") << "workDetail" << QJsonObject{{"title", "春日"}} << "春日";
        QTest::newRow("growthEditor default") << "growthEditor" << QJsonObject{} << "剪辑 / 成长视频";
        QTest::newRow("growthVideo named")
            << "growthVideo" << QJsonObject{{"name", "豆豆"}} << "做一条 / 豆豆";
        QTest::newRow("plan default") << "breedingPlanDetail" << QJsonObject{} << "繁育详情";
        QTest::newRow("mini editor") << "miniEditor" << QJsonObject{} << "装修页面 · 装修";
    }
    void titles()
    {
        QFETCH(QString, view);
        QFETCH(QJsonObject, params);
        QFETCH(QString, title);
        // The result of findViewSpec is dereferenced unchecked, so each row above must name a
        // registered view.
        QCOMPARE(findViewSpec(view)->titleOf(params), title);
    }

    void computedTitleFallsBackToFixedThenEmpty()
    {
        ViewSpec spec;
        // The function returns an empty optional, which means it has no title to offer. With no
        // fixed title set the result is an empty string; once title is set, the same call gives
        // that text.
        spec.titleFn = [](const ViewParams &) { return std::optional<QString>(); };
        QCOMPARE(spec.titleOf({}), QString());
        spec.title = QStringLiteral("固定");
        QCOMPARE(spec.titleOf({}), QStringLiteral("固定"));
    }

    void unknownIdsFallBack()
    {
        QVERIFY(!findViewSpec(QStringLiteral("nowhere")));
        QCOMPARE(moduleOf(QStringLiteral("nowhere")), QStringLiteral("home"));
        // Here an unknown id gets the spec of the home overview, so the caller always has a spec
        // to show, whereas findViewSpec returns null for it.
        QCOMPARE(stageSpecOf(QStringLiteral("nowhere")).titleOf({}), QStringLiteral("首页概览"));
        QVERIFY(!registerViewBuilder(QStringLiteral("nowhere"), {}));
        // Peeks have their own short list of kinds. "recordDetail" is not among them, so
        // registration is refused and no panel is built.
        QVERIFY(!registerPeekBuilder(QStringLiteral("recordDetail"), {}));
        QVERIFY(!buildPeekPanel(QStringLiteral("recordDetail"), nullptr, QStringLiteral("1")));
    }

    void builderIsRegisteredLateAndPlaceholderShowsTitle()
    {
        QWidget context;
        // The same spec is used before and after the registration below, so a builder registered
        // late must take effect on a spec that was already handed out.
        const ViewSpec &spec = *findViewSpec(QStringLiteral("boardingDetail"));
        QWidget *placeholder = spec.build(&context, QJsonObject{{"name", "炭球"}});
        QLabel *label = placeholder->findChild<QLabel *>(QStringLiteral("viewPlaceholderTitle"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("炭球 · 寄养详情"));

        // Filled by the builder through a reference, to show that the parameters given to build
        // reach the registered function.
        ViewParams seen;
        QVERIFY(
            registerViewBuilder(QStringLiteral("boardingDetail"), [&seen](QWidget *ctx, const ViewParams &p) {
                seen = p;
                auto *w = new QWidget(ctx);
                w->setObjectName(QStringLiteral("real"));
                return w;
            }));
        QWidget *real = spec.build(&context, QJsonObject{{"id", 7}});
        QCOMPARE(real->objectName(), QStringLiteral("real"));
        QCOMPARE(seen.value(QStringLiteral("id")).toInt(), 7);
        // The builder refers to the local variable seen, so it must not stay registered after this
        // test. The empty function takes its place.
        registerViewBuilder(QStringLiteral("boardingDetail"), {});

        QCOMPARE(peekKinds().size(), 5);
        // The panel must exist even before this test registers a builder for the kind.
        QVERIFY(buildPeekPanel(QStringLiteral("goods"), &context, QStringLiteral("9")));
        QString peeked;
        QVERIFY(registerPeekBuilder(QStringLiteral("goods"), [&peeked](QWidget *ctx, const QString &id) {
            peeked = id;
            return new QWidget(ctx);
        }));
        // The returned panel can be dropped because the builder made it a child of context, which
        // deletes it.
        buildPeekPanel(QStringLiteral("goods"), &context, QStringLiteral("9"));
        QCOMPARE(peeked, QStringLiteral("9"));
        // As with the view builder, this one refers to a local variable and must be replaced
        // before the test returns.
        registerPeekBuilder(QStringLiteral("goods"), {});
    }
};

MEWSTEAD_TEST(TestViewRegistry)
#include "test_view_registry.moc"
