/*
 * Runs the home-page settings view against a loopback service and checks how its document is read,
 * merged and saved. The page keeps two copies, the saved base and the draft being edited, and is
 * dirty while they differ; nothing is sent until save() is called. A save reads the document anew
 * and lays the draft over it, so Rig lets a slot change that document between load and save. The
 * reading of a document and the figure strip are checked on plain values, without a service.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/features/storefront/settings/home_page.h"
#include "desktop/features/storefront/settings/settings_views.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_save.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;
using storefront::HomeDraft;

namespace {

const QString kPath = QStringLiteral("/api/admin/merchant/theme/home");

// The home view in a window with toasts, on a loopback service whose document
// the test changes between the load and the save.
struct Rig {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1200, 860), .wait = WindowSetup::Wait::quiet}};
    ToastLog *toasts = nullptr;
    // What the service answers with. A PUT does not change it, only puts records the bodies, so a
    // slot decides alone what the next read returns.
    QJsonObject doc;
    QList<QJsonObject> puts;
    // Read when a PUT arrives, so it can be set after the load.
    int putDelay = 0;
    QWidget *view = nullptr;
    HomePage *page = nullptr;

    explicit Rig(QJsonObject stored, QJsonObject counts = QJsonObject{{"total_sale", 7.9}}) : doc(std::move(stored))
    {
        // Fixes the current year, on which the years shown depend; with the real clock they would
        // change every January. The destructor takes it off again.
        setStorefrontSettingsYearClock([] { return 2025; });
        toasts = new ToastLog(win.host()->toastLayer());
        // Fails on purpose in every Rig: the page has to load without the merchant document.
        f.server.on("GET", "/api/admin/merchant", Answer::status(500));
        f.server.on("GET", "/api/admin/merchant/theme/intro-splash",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"est_year", "2020"}, {"brand_cn", "Nest"}}}}));
        f.server.on("GET", "/api/mini/shop/category/counts", Answer::json(QJsonObject{{"data", counts}}));
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        // Reads doc at the time of the request, so the save's second read sees changes made after
        // the load.
        f.server.on("GET", kPath, [this](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", doc}}); });
        f.server.on("PUT", kPath, [this](const RecordedRequest &r) {
            puts << r.jsonObject();
            return Answer::json(QJsonObject{{"code", 0}}).delayed(putDelay);
        });
        auto *l = new QVBoxLayout(&win.w);
        view = miniThemeView(&win.w);
        l->addWidget(view);
    }
    ~Rig() { setStorefrontSettingsYearClock({}); }
    bool load() { return QTest::qWaitFor([&] { return (page = view->findChild<HomePage *>()) != nullptr; }, 5000); }
    // A body is recorded before its answer goes out, so the count alone is not enough: the page
    // must also have finished handling the answer.
    bool saved(int n) { return QTest::qWaitFor([&] { return puts.size() >= n && !page->saving(); }, 5000); }
};

} // namespace

class TestHomePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheStoredDocument_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("saleShown");
        QTest::newRow("no mode") << QJsonObject{} << u"auto"_qs << true;
        // An unknown mode reads as "auto". Only a real false hides a section: 0 is not a boolean,
        // so the section stays shown.
        QTest::newRow("unknown mode, 0 is shown") << QJsonObject{{"mode", "fancy"}, {"sections", QJsonObject{{"sale", 0}}}}
                                                  << u"auto"_qs << true;
        QTest::newRow("false hides") << QJsonObject{{"mode", "custom"}, {"sections", QJsonObject{{"sale", false}}}}
                                     << u"custom"_qs << false;
    }
    void readsTheStoredDocument()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QString, mode);
        QFETCH(bool, saleShown);
        const HomeDraft d = HomeDraft::fromRaw(stored);
        QCOMPARE(d.mode, mode);
        QCOMPARE(d.shown(u"sale"_qs), saleShown);
        // A title that is not stored falls back to the default name.
        QCOMPARE(d.title(u"contact"_qs), u"联系猫舍"_qs);
    }

    // The body: the mode and the draft over a fresh document's sections and texts; nothing else.
    void saveMergesOverAFreshDocument()
    {
        Rig rig(QJsonObject{{"mode", "fancy"}, {"sections", QJsonObject{{"hero", true}}}, {"texts", QJsonObject{{"sale", 3}}},
                            {"updated_by", "web"}});
        QVERIFY(rig.load());
        // The stored "fancy" is already read as "auto", but this difference from the document does
        // not count as an edit.
        QVERIFY(!rig.page->saveBar()->saveButton()->isActive());
        QVERIFY(!rig.page->saveBar()->resetButton()->isActive());
        // An edit is a function from the old draft to a new one, so several changes can be chained
        // into one step.
        rig.page->set([](const HomeDraft &d) { return d.withText(u"contactBtn"_qs, u"问问我"_qs).withSection(u"voice"_qs, false); });
        QVERIFY(rig.page->dirty());
        rig.doc.insert("texts", QJsonObject{{"banner", "web"}}); // changed elsewhere since the load
        rig.page->save();
        QVERIFY(rig.saved(1));
        const QJsonObject body = rig.puts.first();
        // Keys the page does not own, such as updated_by, are left out of the body. QJsonObject
        // sorts its keys, hence the fixed order.
        QCOMPARE(body.keys(), (QStringList{"mode", "sections", "texts"}));
        QCOMPARE(body.value("mode").toString(), u"auto"_qs);
        const QJsonObject texts = body.value("texts").toObject();
        // The draft never had this text; it comes from the document read again at the save.
        QCOMPARE(texts.value("banner").toString(), u"web"_qs);
        QCOMPARE(texts.value("contactBtn").toString(), u"问问我"_qs);
        QCOMPARE(texts.value("sale").toString(), QString()); // a non-text title reads and saves as empty
        // Texts nobody edited are sent as well, not just the changed one.
        QCOMPARE(texts.size(), 11);
        const QJsonObject sections = body.value("sections").toObject();
        QCOMPARE(sections.value("hero").toBool(), true);
        QCOMPARE(sections.value("voice"), QJsonValue(false));
        // A section without a stored value is written out as shown.
        QCOMPARE(sections.value("sale"), QJsonValue(true));
        QVERIFY(!rig.page->dirty());
        QTRY_VERIFY(rig.toasts->shown.contains(u"已同步,买家端即时生效"_qs));
    }

    void anEditDuringTheSaveStays()
    {
        Rig rig(QJsonObject{});
        QVERIFY(rig.load());
        // Keeps the save open long enough for the second edit to fall into it.
        rig.putDelay = 300;
        rig.page->set([](const HomeDraft &d) { return d.withText(u"voiceA"_qs, u"一"_qs); });
        rig.page->save();
        QVERIFY(rig.page->saving());
        rig.page->set([](const HomeDraft &d) { return d.withText(u"voiceB"_qs, u"二"_qs); });
        QVERIFY(rig.saved(1));
        // The base takes over what was sent, not the draft as it stands when the answer comes. 一
        // counts as saved, while 二 stays an unsaved edit and the page remains dirty.
        QCOMPARE(rig.page->base().text(u"voiceA"_qs), u"一"_qs);
        QCOMPARE(rig.page->base().text(u"voiceB"_qs), QString());
        QCOMPARE(rig.page->draft().text(u"voiceB"_qs), u"二"_qs);
        QVERIFY(rig.page->dirty());
        QVERIFY(rig.page->saveBar()->resetButton()->isActive());
    }

    void undoRestoresTheSavedValues()
    {
        Rig rig(QJsonObject{{"mode", "theme"}});
        QVERIFY(rig.load());
        QCOMPARE(rig.page->groupNote(), u"标题空着就用默认叫法;没数据的段自动不出。"_qs);
        rig.page->set([](const HomeDraft &d) { return d.withMode(u"custom"_qs).withText(u"sale"_qs, u"可接"_qs); });
        QCOMPARE(rig.page->groupNote(), u"现在用的是装修首页,这些分段先不出;改成「自动」或「默认首页」才用得上。"_qs);
        QCOMPARE(rig.page->input(u"sale"_qs)->committed(), u"可接"_qs);
        // The page must be visible before undo(), or the check for the new form below would say
        // nothing.
        QTRY_VERIFY(rig.page->isVisible());
        rig.page->undo();
        // The old form may still be among the children for a moment; the one added last is the new
        // one.
        QVERIFY(rig.page->findChildren<PtPage *>().constLast()->isVisible()); // the page built anew shows at once
        // Counts the forms built anew: 0 after the load, 1 after the first undo.
        QCOMPARE(rig.page->epoch(), 1);
        QVERIFY(!rig.page->dirty());
        QCOMPARE(rig.page->input(u"sale"_qs)->committed(), QString());
        QVERIFY(!rig.page->saveBar()->saveButton()->isActive());
        QVERIFY(!rig.page->saveBar()->resetButton()->isActive());
    }

    // A click on another mode moves the selection and changes the note in place: the form is not
    // built anew, so it keeps its scroll (and the cards their move).
    void aModeClickLeavesTheFormInPlace()
    {
        Rig rig(QJsonObject{{"mode", "theme"}});
        QVERIFY(rig.load());
        QVERIFY(showActive(rig.win.w));
        // A QPointer becomes null when its object is deleted, so it shows later whether the form
        // was replaced.
        QPointer<PtPage> page = rig.page->findChild<PtPage *>();
        QScrollBar *bar = page->scroll()->verticalScrollBar();
        // Below a range of 40 the scroll bar would clamp the value set next.
        QTRY_VERIFY(bar->maximum() > 40);
        bar->setValue(40);
        QWidget *custom = rig.page->findChild<QWidget *>(u"homeMode_custom"_qs);
        tap(custom);
        QTRY_COMPARE(rig.page->draft().mode, u"custom"_qs);
        QCOMPARE(rig.page->groupNote(), u"现在用的是装修首页,这些分段先不出;改成「自动」或「默认首页」才用得上。"_qs);
        // Gives a rebuild put off to the event loop the chance to happen before the form is
        // compared.
        QVERIFY(settleFor(50));
        QVERIFY(page);
        QCOMPARE(rig.page->findChild<PtPage *>(), page.data());
        QCOMPARE(page->scroll()->verticalScrollBar()->value(), 40);
        QCOMPARE(rig.page->findChild<PtChoiceCard *>(u"homeMode_custom"_qs)->selected(), true);
        QCOMPARE(rig.page->findChild<PtChoiceCard *>(u"homeMode_theme"_qs)->selected(), false);
    }

    void figures_data()
    {
        QTest::addColumn<QJsonObject>("counts");
        QTest::addColumn<QJsonObject>("splash");
        QTest::addColumn<QStringList>("shown");
        // 7.9 is cut to 7 and not rounded. The founding year counts as the first: 2025 - 2020 + 1
        // = 6.
        QTest::newRow("both") << QJsonObject{{"total_sale", 7.9}} << QJsonObject{{"est_year", 2020}}
                              << QStringList{u"7 只"_qs, u"在售"_qs, u"6 年"_qs, u"立舍"_qs};
        // Without total_sale the first figure is left out whole; a year given as text counts like
        // a number.
        QTest::newRow("no total_sale, year as text") << QJsonObject{} << QJsonObject{{"est_year", "2020"}}
                                                     << QStringList{u"6 年"_qs, u"立舍"_qs};
        // A zero is a figure and is shown, but an empty year is none.
        QTest::newRow("no year") << QJsonObject{{"total_sale", 0}} << QJsonObject{{"est_year", ""}}
                                 << QStringList{u"0 只"_qs, u"在售"_qs};
    }
    void figures()
    {
        QFETCH(QJsonObject, counts);
        QFETCH(QJsonObject, splash);
        QFETCH(QStringList, shown);
        QStringList out;
        // Lays the pairs out flat, so one string list checks values, labels and order together.
        for (const auto &[value, label] : storefront::homeFigures(counts, splash, 2025))
            out << value << label;
        QCOMPARE(out, shown);
    }

    // The figure strip's row promises what the strip can show: one item a figure, each named.
    void theStripsRowNamesItsFigures()
    {
        // Both sources are given, so the strip has all the figures it can show.
        const auto figures = storefront::homeFigures(QJsonObject{{"total_sale", 3}}, QJsonObject{{"est_year", 2020}}, 2025);
        for (const storefront::HomeSection &sec : storefront::homeSections()) {
            if (sec.key != u"statis")
                continue;
            // The row's subtitle lists the figures separated by "、": as many parts as figures,
            // with each label found in the text.
            const QStringList promised = sec.sub.split(u'、');
            QCOMPARE(promised.size(), figures.size());
            for (const auto &[value, label] : figures)
                QVERIFY2(sec.sub.contains(label), qPrintable(sec.sub + u' ' + label));
            return;
        }
        // Reached only when no section has the key, so the loop cannot pass without having
        // compared anything.
        QFAIL("no figure strip");
    }
};

MEWSTEAD_TEST(TestHomePage)
#include "test_home_page.moc"
