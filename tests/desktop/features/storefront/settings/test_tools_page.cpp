/*
 * Drives the storefront tools page against a loopback service and checks what the page shows, what
 * it sends, and what is left after a save succeeds or fails. Apart from the address parsing cases,
 * the tests build a ToolsRig, whose handlers answer from its `tools` and `watermark` fields as
 * they stand at each request. A test therefore sets fields and handlers first, then calls open(),
 * then acts on the page. Page changes show at once while the save runs behind them, so direct
 * checks look at the immediate state and the QTRY ones wait for the service's outcome, usually
 * until saving() is false.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/settings/tools_page.h"
#include "desktop/features/storefront/settings/turning_caret.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// `enabled` is a number, 0 or 1, as in the service's list. A tool made without a description still
// carries the key, with an empty text.
QJsonObject tool(int id, const QString &name, int enabled, const QString &description = {})
{
    return QJsonObject{{"tool_id", id}, {"name", name}, {"enabled", enabled}, {"description", description}};
}

QJsonArray sampleTools()
{
    // Tests rely on the order and the ids: `t[0]` is the tool with id 1, and flipping "排队" must
    // reach /tools/3/switch. Tools 1 and 4 both bring a description, so that one can be replaced
    // by the catalogue's text and the other kept.
    return QJsonArray{tool(1, u"记录公开"_qs, 0, u"服务端的说法"_qs), tool(2, u"砍价"_qs, 1), tool(3, u"排队"_qs, 1),
                      tool(4, u"AI 识猫"_qs, 0, u"上传照片认猫"_qs), tool(5, u"水印"_qs, 1), tool(6, u"转发封面"_qs, 0)};
}

// The tools page in a window with toasts, on a loopback service that keeps what is written.
struct ToolsRig {
    // Declared before the window and so destroyed after it: the page goes down with its window
    // while the service still stands.
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1200, 900), .themed = true, .wait = WindowSetup::Wait::quiet}};
    ToastLog *toasts = nullptr;
    // Read afresh for every list request. A replacement made before open() shapes the first load,
    // one made in a PUT handler shapes the reload after the save.
    QJsonArray tools = sampleTools();
    // The logo address is a text that itself holds a JSON list, not a list value. The empty
    // position is shown as "右下" and goes out as "bottom-right" with the first save.
    QJsonObject watermark{{"watermark_text", u"暖阳"_qs},
                          {"watermark_url", "[{\"url\":\"https://x.cn/logo.png\"}]"},
                          {"watermark_position", ""}};
    // Null until open() has found the page; the view owns it.
    ToolsPage *page = nullptr;

    // The read-only flag belongs to the whole process, so it is set here before any page exists
    // and taken back in the destructor.
    explicit ToolsRig(bool readOnly = false)
    {
        storefront::resetPreviewCatsForTests();
        Backend::setReadOnly(readOnly);
        toasts = new ToastLog(win.host()->toastLayer());
        f.server.on("GET", "/api/admin/tools", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", tools}});
        });
        f.server.on("GET", "/api/admin/tool/watermark", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", watermark}});
        });
        // The body replaces the stored settings whole, with no merging here. A key the page left
        // out would be missing from the next read.
        f.server.on("PUT", "/api/admin/tool/watermark", [this](const RecordedRequest &r) {
            watermark = r.jsonObject();
            return Answer::json(QJsonObject{{"code", 0}});
        });
        // Unlike the watermark, the cover is not kept: a POST is accepted, but a later GET still
        // answers with the empty list.
        f.server.on("GET", "/api/admin/forward", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"url", "[]"}}}}));
        f.server.on("POST", "/api/admin/forward/set", Answer::json(QJsonObject{{"code", 0}}));
        // The empty name is what makes the page fall back to its "宠舍名" hint and the preview to
        // "店名".
        f.server.on("GET", "/api/admin/merchant", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"mewstead_name", ""}}}}));
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
    }
    ~ToolsRig() { Backend::setReadOnly(false); }
    // Call it once per rig, after the handlers are in place, since building the view starts the
    // loading. The wait's condition also sets `page`; after five seconds without a page it returns
    // false and `page` stays null, so callers must check the result before touching it.
    bool open()
    {
        auto *l = new QVBoxLayout(&win.w);
        QWidget *view = miniToolsView(nullptr);
        l->addWidget(view);
        view->show();
        return QTest::qWaitFor([&] { return (page = view->findChild<ToolsPage *>()) != nullptr; }, 5000);
    }
    // An absent group and a group without rows both give an empty list; tests that care about the
    // difference look for the group widget itself.
    QStringList rowTitles(const QString &group) const
    {
        QStringList out;
        if (QWidget *g = page->findChild<QWidget *>(group))
            for (PtRow *r : g->findChildren<PtRow *>(u"toolRow"_qs))
                out << r->settings().title;
        return out;
    }
    // The bodies in the order the requests came. The path must match exactly, so a tool's switch
    // request never counts as a watermark save.
    QList<QJsonObject> writes(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : f.server.requests())
            if (r.method == method && r.path == path)
                out << r.jsonObject();
        return out;
    }
};

} // namespace

// Each test that needs a rig makes its own, so stored settings and recorded requests do not pass
// from one to the next. The read-only flag and reduced motion outlive a rig and have to be put
// back.
class TestToolsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void urlOf_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain address") << QJsonValue(" https://x.cn/a.png ") << "https://x.cn/a.png";
        QTest::newRow("list text") << QJsonValue("[{\"url\":\" https://x.cn/b.png\"}]") << "https://x.cn/b.png";
        QTest::newRow("empty text") << QJsonValue("") << "";
        QTest::newRow("empty list") << QJsonValue("[]") << "";
        // A text that starts like a list but does not parse gives no address; it is not taken for
        // a plain one.
        QTest::newRow("unparsable") << QJsonValue("[{\"url\"") << "";
        QTest::newRow("a list value") << QJsonValue(QJsonArray{QJsonObject{{"url", "https://x.cn/c.png"}}}) << "https://x.cn/c.png";
        // Only the first entry counts: it is the number 1 here, so the address in the second entry
        // is not used.
        QTest::newRow("first no map") << QJsonValue("[1,{\"url\":\"https://x\"}]") << "";
    }
    void urlOf()
    {
        QFETCH(QJsonValue, stored);
        QTEST(toolsUrlOf(stored), "url");
    }

    // Catalogue texts over the service's; "砍价" never; the watermark and cover tools in their own sections.
    void groups()
    {
        ToolsRig rig;
        QVERIFY(rig.open());
        QCOMPARE(rig.rowTitles(u"toolsFeatures"_qs), (QStringList{u"记录公开"_qs, u"AI 识猫"_qs}));
        QCOMPARE(rig.rowTitles(u"toolsServices"_qs), QStringList{u"排队"_qs});
        const QList<PtRow *> rows = rig.page->findChild<QWidget *>(u"toolsFeatures"_qs)->findChildren<PtRow *>(u"toolRow"_qs);
        QCOMPARE(rows[0]->settings().subtitle, u"家长自己记的记录能不能设为公开"_qs);
        QCOMPARE(rows[1]->settings().subtitle, u"上传照片认猫"_qs);
        // The tool is gone from the page's own list, not merely left without a row; that is why
        // six tools on the service become five on the page.
        for (const QJsonObject &t : rig.page->tools())
            QVERIFY(t.value("name").toString() != u"砍价");
        // The position reads "右下" for an empty key; no shop name: the hint and the previews' fallbacks.
        QCOMPARE(rig.page->findChild<PtRow *>(u"watermarkPositionRow"_qs)->settings().value, u"右下"_qs);
        QCOMPARE(rig.page->textInput()->lineEdit()->placeholderText(), u"宠舍名"_qs);
        QCOMPARE(rig.page->watermarkLogo(), u"https://x.cn/logo.png"_qs);
        auto *forward = rig.win.w.findChild<pc::MiniPageView *>(u"forwardPreview"_qs);
        QVERIFY(forward && forward->root());
        QCOMPARE(pc::find(*forward->root(), u"forward-title"_qs)->text, u"猫舍 | 店名"_qs);
        QVERIFY(pc::find(*forward->root(), u"forward-cover-empty"_qs));
    }

    void groupsWhenFewTools_data()
    {
        QTest::addColumn<QJsonArray>("tools");
        QTest::addColumn<bool>("empty");
        // Emptiness is judged after "砍价" is dropped, and not by the two groups: tools 5 and 6 fill
        // neither group yet the page is not empty, while "砍价" alone leaves nothing and is.
        QTest::newRow("only the two of their own") << QJsonArray{tool(5, u"水印"_qs, 1), tool(6, u"转发封面"_qs, 0)} << false;
        QTest::newRow("none") << QJsonArray{} << true;
        QTest::newRow("only bargain") << QJsonArray{tool(2, u"砍价"_qs, 1)} << true;
    }
    void groupsWhenFewTools()
    {
        QFETCH(QJsonArray, tools);
        ToolsRig rig;
        rig.tools = tools;
        QVERIFY(rig.open());
        QVERIFY(!rig.page->findChild<QWidget *>(u"toolsFeatures"_qs));
        QVERIFY(!rig.page->findChild<QWidget *>(u"toolsServices"_qs));
        QTEST(rig.page->findChild<QWidget *>(u"toolsEmpty"_qs) != nullptr, "empty");
    }

    void aFailedSwitchFlipsBack()
    {
        ToolsRig rig;
        rig.f.server.on("PUT", "/api/admin/tools/3/switch", Answer::status(500));
        QVERIFY(rig.open());
        rig.page->flip(u"排队"_qs);
        // No event loop has run since the flip, so the 500 cannot have arrived yet: this is the
        // page's own immediate change from on to off.
        QVERIFY(!rig.page->toolOn(u"排队"_qs));
        // flip() takes the tool's name, busy() its id.
        QVERIFY(rig.page->busy(3));
        // A second flip while the first runs does nothing.
        rig.page->flip(u"排队"_qs);
        QTRY_VERIFY(rig.page->toolOn(u"排队"_qs));
        QTRY_VERIFY(!rig.page->saving());
        // One request for two flips: the second was dropped, not queued to run after the first.
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/tools/3/switch"), 1);
        QVERIFY(!rig.page->busy(3));
        QCOMPARE(rig.page->saver()->state(), PtSaveState::failed);
        QVERIFY(!rig.toasts->shown.isEmpty());
    }

    // The column built again for a flip starts the tool's switch where the last one stood, so it
    // slides over as on every other page instead of standing there at once.
    void aFlippedSwitchSlides()
    {
        ToolsRig rig;
        // The service keeps the flip, as it does: the page reads its list back after the save,
        // and a list still saying "off" would put the switch back whenever it came.
        rig.f.server.on("PUT", "/api/admin/tools/*", [&rig](const RecordedRequest &) {
            QJsonArray t = rig.tools;
            t[0] = tool(1, u"记录公开"_qs, 1);
            rig.tools = t;
            return Answer::json(QJsonObject{{"code", 0}});
        });
        QVERIFY(rig.open());
        QVERIFY(showActive(rig.win.w));
        // Looked up again at each call, because a rebuild of the column replaces the rows and
        // their switches.
        auto switchOf = [&rig](const QString &title) -> PtSwitch * {
            for (PtRow *r : rig.page->findChildren<PtRow *>(u"toolRow"_qs))
                if (r->settings().title == title)
                    return r->findChild<PtSwitch *>(u"toolSwitch"_qs);
            return nullptr;
        };
        // A QPointer turns null when the old switch is deleted. A raw pointer could match a new
        // switch placed at the same address, and the comparison below would then miss the rebuild.
        QPointer<PtSwitch> before = switchOf(u"记录公开"_qs);
        QVERIFY(before && before->knobPosition() == 0.0);
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(false);
        // Restores the setting on every way out, including a failed check, which returns from the
        // test early.
        auto motionBack = qScopeGuard([reduced] { AT::setReduceMotion(reduced); });
        rig.page->flip(u"记录公开"_qs);
        // Right behind the column's build (both wait for the same turn), before any frame of the slide.
        std::optional<qreal> start;
        // `start` is filled only from a switch that is not the old one. If no new switch stood
        // there yet it stays empty and the wait below times out, instead of passing on the old
        // knob's 0.0.
        QTimer::singleShot(0, rig.page, [&] {
            if (PtSwitch *sw = switchOf(u"记录公开"_qs); sw && sw != before)
                start = sw->knobPosition();
        });
        QTRY_VERIFY(start.has_value());
        QCOMPARE(*start, 0.0);
        QTRY_COMPARE(switchOf(u"记录公开"_qs)->knobPosition(), 1.0);
        QTRY_VERIFY(!rig.page->saving());
        // Checked again after the save, when the list read back has been applied: the knob must
        // not have been moved by it.
        QCOMPARE(switchOf(u"记录公开"_qs)->knobPosition(), 1.0);
    }

    void aSwitchTakesTheServicesList()
    {
        ToolsRig rig;
        rig.f.server.on("PUT", "/api/admin/tools/*", [&rig](const RecordedRequest &) {
            QJsonArray t = rig.tools;
            t[0] = tool(1, u"记录公开"_qs, 1);
            rig.tools = t;
            return Answer::json(QJsonObject{{"code", 0}});
        });
        QVERIFY(rig.open());
        rig.page->flip(u"记录公开"_qs);
        // Asked twice on purpose: here the answer is the page's immediate change, after the save
        // it is the service's list, which the handler above has switched on.
        QVERIFY(rig.page->toolOn(u"记录公开"_qs));
        QVERIFY(rig.f.server.waitForPath("/api/admin/tools/1/switch"));
        for (const RecordedRequest &r : rig.f.server.requests())
            if (r.method == "PUT")
                QCOMPARE(r.body, QByteArray()); // the service flips the switch itself
        QTRY_VERIFY(!rig.page->saving());
        QVERIFY(rig.page->toolOn(u"记录公开"_qs));
        QCOMPARE(rig.page->tools().size(), 5); // the reload without "砍价"
    }

    // 用自己的封面 switched with the page scrolled down to it: the page stays where it was while the
    // column is built again, and once the service's list is back.
    void theCoverSwitchKeepsTheScroll()
    {
        ToolsRig rig;
        // The service accepts the flip without keeping it, so the list read back still says off.
        // Only the scroll position is judged at the end, not the switch.
        rig.f.server.on("PUT", "/api/admin/tools/*", Answer::json(QJsonObject{{"code", 0}}));
        // Low enough for the page to need scrolling; with no scroll range the position would be 0
        // before and after and prove nothing.
        rig.win.w.resize(1200, 500);
        QVERIFY(rig.open());
        QScrollArea *scroll = rig.page->findChild<PtPage *>()->scroll();
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        PtRow *cover = nullptr;
        // The row is titled "用自己的封面" while its tool is named "转发封面", so the row is found by one
        // and the state asked for by the other.
        for (PtRow *r : rig.page->findChildren<PtRow *>(u"toolRow"_qs))
            if (r->settings().title == u"用自己的封面")
                cover = r;
        QVERIFY(cover);
        scroll->ensureWidgetVisible(cover, 0, 40);
        // Delivers the layouts still pending, so the position read next is the settled one. The
        // same is done before the final comparison.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int at = bar->value();
        // A rebuild that jumped to the top would go unnoticed if the page had stood at 0.
        QVERIFY(at > 0);
        PtSwitch *sw = cover->findChild<PtSwitch *>(u"toolSwitch"_qs);
        QVERIFY(sw);
        rig.win.clickOn(sw);
        QTRY_VERIFY(rig.page->toolOn(u"转发封面"_qs));
        QTRY_VERIFY(!rig.page->saving());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(bar->value(), at);
    }

    // The 位置 caret turns when the grid opens or folds, and stands still through the rebuilds
    // other changes make (the column is built again each time).
    void thePositionCaretTurnsOnlyWithTheGrid()
    {
        ToolsRig rig;
        rig.f.server.on("PUT", "/api/admin/tools/*", Answer::json(QJsonObject{{"code", 0}}));
        QVERIFY(rig.open());
        // The page's one caret, the 位置 row's.
        auto caret = [&rig] { return rig.page->findChild<TurningCaret *>(); };
        // The caret is replaced with each rebuild. Waiting until a different one is found shows
        // that the rebuild has happened before its turn is judged.
        QPointer<TurningCaret> before = caret();
        QVERIFY(before);
        rig.page->flip(u"排队"_qs);
        QTRY_VERIFY(caret() && caret() != before);
        // Compared at once rather than waited for: a caret swinging into place from another angle
        // would be caught on its way.
        QCOMPARE(caret()->turn(), 0.0); // built again folded, no swing
        rig.page->toggleGrid();
        QTRY_COMPARE(caret()->turn(), 1.0);
        QTRY_VERIFY(!rig.page->saving());
        // Taken again here, since opening the grid may itself have rebuilt the column; the
        // comparison after the next flip needs the caret of this moment.
        before = caret();
        rig.page->flip(u"排队"_qs);
        QTRY_VERIFY(caret() && caret() != before);
        QCOMPARE(caret()->turn(), 1.0); // still open: it stays turned
        rig.page->pickPosition(u"top-left"_qs);
        QTRY_VERIFY(!rig.page->gridOpen() && caret() && !caret()->isOpen());
        QTRY_COMPARE(caret()->turn(), 0.0);
        QTRY_VERIFY(!rig.page->saving());
    }

    // Each save reads the stored settings first and sends all three keys.
    void watermarkSavesMerge()
    {
        ToolsRig rig;
        QVERIFY(rig.open());
        rig.page->commitText(u" 暖阳猫舍 "_qs);
        QTRY_COMPARE(rig.writes("PUT", "/api/admin/tool/watermark").size(), 1);
        // One edited field, three keys sent: the text trimmed, the logo as it was stored, and the
        // empty position written out as "bottom-right".
        QCOMPARE(rig.writes("PUT", "/api/admin/tool/watermark").last(),
                 (QJsonObject{{"watermark_text", u"暖阳猫舍"_qs},
                              {"watermark_url", "[{\"url\":\"https://x.cn/logo.png\"}]"},
                              {"watermark_position", "bottom-right"}}));
        // The stored text changes on the service: a position change keeps it.
        rig.watermark.insert("watermark_text", u"别处改的"_qs);
        rig.page->toggleGrid();
        QVERIFY(rig.page->gridOpen());
        rig.page->pickPosition(u"bottom-right"_qs); // the current one: nothing sent
        QVERIFY(!rig.page->gridOpen());
        rig.page->toggleGrid();
        rig.page->pickPosition(u"top-left"_qs);
        // Two and not three: picking the position already in use folded the grid without a save.
        QTRY_COMPARE(rig.writes("PUT", "/api/admin/tool/watermark").size(), 2);
        QCOMPARE(rig.writes("PUT", "/api/admin/tool/watermark").last().value("watermark_text"), QJsonValue(u"别处改的"_qs));
        QCOMPARE(rig.writes("PUT", "/api/admin/tool/watermark").last().value("watermark_position"), QJsonValue("top-left"));
        // Removing the logo sends an empty text; a new one a list of one map.
        rig.page->setLogo({});
        QTRY_COMPARE(rig.writes("PUT", "/api/admin/tool/watermark").size(), 3);
        QCOMPARE(rig.writes("PUT", "/api/admin/tool/watermark").last().value("watermark_url"), QJsonValue(""));
        // The cover's two changes with nothing else on its way: the first goes at once, the second
        // waits for it (were the logo's save still on its way, both would wait and go as one).
        QTRY_VERIFY(!rig.page->saving());
        rig.page->setCover(u"https://x.cn/cover.jpg"_qs);
        rig.page->setCover({});
        QTRY_COMPARE(rig.writes("POST", "/api/admin/forward/set").size(), 2);
        QCOMPARE(rig.writes("POST", "/api/admin/forward/set")[0], (QJsonObject{{"url", "[{\"url\":\"https://x.cn/cover.jpg\"}]"}}));
        // A removed cover is sent as the text of an empty list, while a removed logo is sent as an
        // empty text.
        QCOMPARE(rig.writes("POST", "/api/admin/forward/set")[1], (QJsonObject{{"url", "[]"}}));
        QTRY_VERIFY(!rig.page->saving());
        QCOMPARE(rig.page->saver()->state(), PtSaveState::saved);
    }

    // A→B then B→C: what each outcome leaves on screen.
    void failedSavesPutBackTheAcceptedValue_data()
    {
        // The service starts with A, then B and C are typed in quick succession. When a save
        // fails, the page goes back to the last accepted value: with 500 and 200 that is C, with
        // two failures A and not the refused B, with 200 and 500 it is B.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first fails, second passes") << 500 << 200 << "C";
        QTest::newRow("both fail") << 500 << 500 << "A";
        QTest::newRow("second fails") << 200 << 500 << "B";
    }
    void failedSavesPutBackTheAcceptedValue()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        ToolsRig rig;
        // Set before open(), so A is the value the page loads and the one it can fall back to.
        rig.watermark.insert("watermark_text", "A");
        QList<Answer> answers;
        // The delay keeps the first save under way while the second text is committed.
        for (int s : {first, second})
            answers << (s == 200 ? Answer::json(QJsonObject{{"code", 0}}) : Answer::status(s)).delayed(60);
        // One answer per save, in this order. These fixed answers do not write `rig.watermark`, so
        // the service goes on reporting A, and the B expected in the last row has to come from
        // what the page knows was accepted.
        rig.f.server.queue("PUT", "/api/admin/tool/watermark", answers);
        QVERIFY(rig.open());
        rig.page->commitText(u"B"_qs);
        rig.page->commitText(u"C"_qs);
        QCOMPARE(rig.page->watermarkText(), u"C"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.page->saving(), 10000);
        QTEST(rig.page->watermarkText(), "shown");
        // The input shows it too once the column is built again.
        QTRY_COMPARE(rig.page->textInput()->lineEdit()->text(), rig.page->watermarkText());
    }

    void readOnlyWritesNothing()
    {
        ToolsRig rig(true);
        QVERIFY(rig.open());
        for (PtSwitch *sw : rig.page->findChildren<PtSwitch *>(u"toolSwitch"_qs))
            QVERIFY(!sw->isActive());
        QVERIFY(!rig.page->textInput()->lineEdit()->isEnabled());
        rig.page->flip(u"排队"_qs);
        rig.page->commitText(u"x"_qs);
        rig.page->setCover(u"https://x.cn/c.jpg"_qs);
        rig.page->toggleGrid();
        // A request that must not come cannot be waited for, so a wrongly sent one gets 100 ms to
        // arrive before the counts are read.
        QTest::qWait(100);
        QVERIFY(rig.page->toolOn(u"排队"_qs));
        QVERIFY(!rig.page->gridOpen());
        QCOMPARE(rig.writes("PUT", "/api/admin/tool/watermark").size(), 0);
        QCOMPARE(rig.writes("POST", "/api/admin/forward/set").size(), 0);
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/tools/3/switch"), 0);
    }

    void missingToolList()
    {
        ToolsRig rig;
        // Takes the place of the rig's own list handler. open() is not used here, as it waits for
        // a ToolsPage, and this test is after the retry row shown when the list cannot be read.
        rig.f.server.on("GET", "/api/admin/tools", Answer::status(404));
        auto *l = new QVBoxLayout(&rig.win.w);
        QWidget *view = miniToolsView(nullptr);
        l->addWidget(view);
        PtRow *retry = nullptr;
        QTRY_VERIFY((retry = view->findChild<PtRow *>(u"ptRetryRow"_qs)) != nullptr);
        QCOMPARE(retry->settings().title, u"没拉到功能开关,点这里重试"_qs);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        // Set before the rig exists, so the window is built in this mode from the start. The inner
        // block destroys the rig before the mode goes back to dark.
        AT::applyMode(mode);
        {
            ToolsRig rig;
            QVERIFY(rig.open());
            rig.page->toggleGrid();
            QTRY_VERIFY(visibleChild<PtNineGrid>(rig.page, u"watermarkGrid"_qs));
            // Gives the motion started by opening the grid time to end before the picture is
            // taken. Each mode has its own file, such as tools_page_dark.png.
            QTest::qWait(400);
            QVERIFY(rig.win.w.grab().save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/tools_page_") + mode +
                                          QStringLiteral(".png")));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The include that follows brings in the meta-object code, which a Q_OBJECT class defined in a
// source file needs in order to link.
MEWSTEAD_TEST(TestToolsPage)
#include "test_tools_page.moc"
