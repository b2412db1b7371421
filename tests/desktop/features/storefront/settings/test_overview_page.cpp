/*
 * Checks the mini program overview, first its plain functions on tables of answers, then the page
 * itself in a window on a loopback service. OverviewRig registers a full set of answers on
 * construction; a test replaces some of them before open(), because opening starts the requests.
 * From there the tests add or remove testers and follow each change through the request body, the
 * toast and the reload of the list. Two of them type with real mouse and key events, to catch text
 * lost between input and page. The last one draws the page in both modes and measures the code
 * tiles.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/features/storefront/settings/overview_page.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// The outer code 0 says that the service itself answered. WeChat's own result is the errcode
// inside data, so a refusal such as 85002 also arrives in here with a code of 0.
Answer platform(const QJsonObject &answer)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", answer}});
}

// The overview in a window with toasts, on a loopback service.
struct OverviewRig {
    // Declared before the window and so destroyed after it: the page goes away while its service
    // still stands.
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1100, 900), .themed = true, .wait = WindowSetup::Wait::quiet}};
    ToastLog *toasts = nullptr;
    QWidget *view = nullptr;

    explicit OverviewRig(bool readOnly = false)
    {
        // Set before the view is built, so the page meets the flag from its start; the destructor
        // clears it, as it is static and would carry over into the next test.
        Backend::setReadOnly(readOnly);
        toasts = new ToastLog(win.host()->toastLayer());
        // bound is false and the two answers name different app ids. The program still counts as
        // authorised, and the id shown is wxNEW, trimmed.
        f.server.on("GET", "/api/admin/weixin/mini/bind-status", platform({{"bound", false}, {"authorizer_appid", "wxOLD"}}));
        // One code has a full https address and the other a bare file name, so that one tile can
        // be saved and the other cannot.
        f.server.on("GET", "/api/admin/weixin/mini",
                    platform({{"authorizer_appid", " wxNEW "}, {"qrcode", "https://x.cn/q.png"}, {"test_qrcode", "q2.png"}}));
        f.server.on("GET", "/api/admin/merchant", platform({{"mewstead_name", u"暖阳猫舍"_qs}}));
        // Holds both spellings of the list, and in the first one an entry that is no object.
        // Reading it right gives two testers: the 7 is skipped and "old" does not appear.
        f.server.on("GET", "/api/admin/weixin/mini/tester",
                    platform({{"errcode", 0},
                              {"memebers", QJsonArray{QJsonObject{{"wechatid", "amy"}, {"userstr", "u1"}}, QJsonObject{{"userstr", "u2"}}, 7}},
                              {"members", QJsonArray{QJsonObject{{"wechatid", "old"}}}}}));
    }
    ~OverviewRig() { Backend::setReadOnly(false); }
    // The page is a child the view creates at some point after it is shown, so it is polled for.
    // After five seconds without one the result is null, which callers check first.
    OverviewPage *open()
    {
        auto *l = new QVBoxLayout(&win.w);
        view = miniOverviewView(nullptr);
        l->addWidget(view);
        view->show();
        OverviewPage *page = nullptr;
        (void)QTest::qWaitFor([&] { return (page = view->findChild<OverviewPage *>()) != nullptr; }, 5000);
        return page;
    }
    // Goes by object name through all levels below the page and includes hidden rows, unlike
    // visibleChild.
    QList<PtRow *> rows(OverviewPage *page, const QString &name) const
    {
        QList<PtRow *> out;
        for (PtRow *r : page->findChildren<PtRow *>(name))
            out << r;
        return out;
    }
    // Waits for the dialog's view to exist before looking for its button, as the route opens some
    // time after the call that asked for it. A failed check in here ends this helper, not the test
    // that called it.
    void confirm()
    {
        QVERIFY(QTest::qWaitFor([&] { return win.route() && win.route()->view(); }, 3000));
        QWidget *button = win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm"));
        QVERIFY(button);
        QVERIFY(settleFor(400)); // the dialog slides in
        win.clickOn(button);
    }
};

} // namespace

class TestOverviewPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bundle_data()
    {
        QTest::addColumn<QJsonObject>("bind");
        QTest::addColumn<QJsonObject>("mini");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<QString>("appId");
        // An app id is enough to count as authorised, even against an explicit false, and it is
        // trimmed.
        QTest::newRow("appid without bound") << QJsonObject{{"bound", false}} << QJsonObject{{"authorizer_appid", " wx1 "}} << true << "wx1";
        QTest::newRow("the mini answer's wins") << QJsonObject{{"authorizer_appid", "wxB"}} << QJsonObject{{"authorizer_appid", "wxM"}} << true << "wxM";
        QTest::newRow("bound only") << QJsonObject{{"bound", true}} << QJsonObject{} << true << "";
        // The text "true" is not the boolean, and with no app id either the program stays
        // unauthorised.
        QTest::newRow("bound as text") << QJsonObject{{"bound", "true"}} << QJsonObject{} << false << "";
        QTest::newRow("nothing") << QJsonObject{} << QJsonObject{} << false << "";
    }
    void bundle()
    {
        QFETCH(QJsonObject, bind);
        QFETCH(QJsonObject, mini);
        // The third answer is left empty: neither the id nor the authorisation depends on it.
        const OverviewBundle b = OverviewBundle::of(bind, mini, {});
        QTEST(b.authorized(), "authorized");
        QTEST(b.appId, "appId");
    }

    void testerErrors_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        // The text for answers whose code has no sentence of its own; the caller hands it in.
        const QString fallback = u"没加上,确认一下微信号对不对"_qs;
        QTest::newRow("85001") << QJsonObject{{"errcode", 85001}, {"errmsg", "x"}} << u"这个微信号不存在,或者设成了不让搜到"_qs;
        QTest::newRow("85002") << QJsonObject{{"errcode", 85002}} << u"体验成员已经满了,先移除几位"_qs;
        // The code comes as text here and must still be recognised as a number.
        QTest::newRow("85003") << QJsonObject{{"errcode", "85003"}} << u"对方加入的体验版太多了"_qs;
        QTest::newRow("85004") << QJsonObject{{"errcode", 85004}} << u"已经是体验成员了"_qs;
        // An unknown code shows the fallback with WeChat's message in brackets behind it. A known
        // code drops the message, as the "x" of the first row shows.
        QTest::newRow("other with message") << QJsonObject{{"errcode", 40013}, {"errmsg", "invalid appid"}}
                                            << QString(fallback + u"(invalid appid)"_qs);
        QTest::newRow("no code, no message") << QJsonObject{} << fallback;
    }
    void testerErrors()
    {
        QFETCH(QJsonObject, answer);
        QTEST(testerErrorText(answer, u"没加上,确认一下微信号对不对"_qs), "text");
    }

    // "memebers" before "members"; a tester without an id shows its place and no id.
    void authorisedPage()
    {
        OverviewRig rig;
        OverviewPage *page = rig.open();
        QVERIFY(page);
        // testers() has no value until the tester request is answered, which tells "still loading"
        // from an empty list.
        QTRY_VERIFY(page->testers().has_value());
        QCOMPARE(page->testers()->size(), 2);
        // The rows are waited for on their own, since they are built after the testers are known.
        QTRY_COMPARE(rig.rows(page, u"testerRow"_qs).size(), 2);
        const QList<PtRow *> rows = rig.rows(page, u"testerRow"_qs);
        QCOMPARE(rows[0]->settings().title, u"amy"_qs);
        QCOMPARE(rows[1]->settings().title, u"没拿到微信号"_qs);
        QCOMPARE(rows[1]->settings().subtitle, u"加的时候没留下微信号"_qs);
        // The row without an id still has a seal as its leading widget.
        auto *seal = qobject_cast<PtSeal *>(rows[1]->settings().leading);
        QVERIFY(seal);
        // The codes: the released one is an address, the trial one is not.
        const QList<PtButton *> saves = page->findChildren<PtButton *>(u"codeSave"_qs);
        QCOMPARE(saves.size(), 2);
        QVERIFY(saves[0]->isActive());
        // "q2.png" is no address to fetch from, so its save button is inactive and its tile shows
        // the one codeMissing widget.
        QVERIFY(!saves[1]->isActive());
        QCOMPARE(page->findChildren<QWidget *>(u"codeMissing"_qs).size(), 1);
        auto *appId = page->findChild<PtRow *>(u"appIdRow"_qs);
        QVERIFY(appId);
        QCOMPARE(appId->settings().value, u"wxNEW"_qs);
    }

    void testerLoadFailures_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("subtitle");
        // An answer without an errcode counts as a failure although its HTTP status is 200; the
        // message, if there is one, becomes the reason.
        QTest::newRow("no errcode, a message") << QJsonObject{{"errmsg", "api unauthorized"}} << 200 << "api unauthorized";
        // Even with a list present, empty here, a missing errcode is not taken for "no testers".
        QTest::newRow("no errcode, no message") << QJsonObject{{"memebers", QJsonArray{}}} << 200 << u"微信没回话"_qs;
        QTest::newRow("code, message") << QJsonObject{{"errcode", 61007}, {"errmsg", "not authorized"}} << 200 << "not authorized";
        QTest::newRow("404") << QJsonObject{} << 404 << u"服务没有这项功能"_qs;
    }
    void testerLoadFailures()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        OverviewRig rig;
        // Registered before open(), in place of the rig's own answer, so the very first load
        // fails.
        rig.f.server.on("GET", "/api/admin/weixin/mini/tester", status == 200 ? platform(answer) : Answer::status(status));
        OverviewPage *page = rig.open();
        QVERIFY(page);
        PtRow *retry = nullptr;
        QTRY_VERIFY((retry = page->findChild<PtRow *>(u"testerRetry"_qs)) != nullptr);
        // The title is the same for each kind of failure; the reason stands in the subtitle.
        QCOMPARE(retry->settings().title, u"没拉到体验成员,点这里重试"_qs);
        QTEST(retry->settings().subtitle, "subtitle");
        // The row loads again on a tap.
        const int before = rig.f.server.count("GET", "/api/admin/weixin/mini/tester");
        retry->tap();
        QTRY_COMPARE(rig.f.server.count("GET", "/api/admin/weixin/mini/tester"), before + 1);
    }

    void addingATester()
    {
        OverviewRig rig;
        // Given out in order: the first POST is refused as full, the second accepted.
        QList<Answer> answers{platform({{"errcode", 85002}, {"errmsg", "limit"}}), platform({{"errcode", 0}})};
        rig.f.server.queue("POST", "/api/admin/weixin/mini/tester", answers);
        OverviewPage *page = rig.open();
        QVERIFY(page);
        page->startAdding();
        QTRY_VERIFY(visibleChild<PtInput>(page, u"inlineAddInput"_qs));
        // The draft is still empty, so the page refuses it by itself and no POST goes out.
        page->add();
        QTRY_VERIFY(rig.toasts->shown.contains(u"先填对方的微信号"_qs));
        QCOMPARE(rig.f.server.count("POST", "/api/admin/weixin/mini/tester"), 0);
        page->setDraft(u" bob_2024 "_qs);
        page->add();
        QTRY_VERIFY(rig.toasts->shown.contains(u"体验成员已经满了,先移除几位"_qs));
        // The id goes out without the blanks around it, and no other field is sent with it.
        for (const RecordedRequest &r : rig.f.server.requests())
            if (r.method == "POST")
                QCOMPARE(r.json(), QJsonValue(QJsonObject{{"wechatid", "bob_2024"}}));
        // The toast can come before the page is ready again, so the next add waits for busy() to
        // end.
        QTRY_VERIFY(!page->busy());
        QVERIFY(page->adding());
        const int loads = rig.f.server.count("GET", "/api/admin/weixin/mini/tester");
        // No new draft is set: the refusal left the form open with the id in it, and the same id
        // is sent again.
        page->add();
        QTRY_VERIFY(rig.toasts->shown.contains(u"已加上,对方扫体验版的码就能打开"_qs));
        // One refused and one accepted add leave the epoch at 1. The accepted one also closes the
        // form, empties the draft and loads the list once more.
        QCOMPARE(page->epoch(), 1);
        QVERIFY(!page->adding());
        QVERIFY(page->draft().isEmpty());
        QTRY_COMPARE(rig.f.server.count("GET", "/api/admin/weixin/mini/tester"), loads + 1);
    }

    // A WeChat id typed and "加上" clicked in the same turn is the one added.
    void anIdTypedAndClickedAtOnceIsAdded()
    {
        OverviewRig rig;
        rig.f.server.on("POST", "/api/admin/weixin/mini/tester", platform({{"errcode", 0}}));
        OverviewPage *page = rig.open();
        QVERIFY(page);
        // Focus and key events need an active window; the other adding test sets the draft
        // directly and does without.
        QVERIFY(showActive(rig.win.w));
        page->startAdding();
        PtInput *input = nullptr;
        QTRY_VERIFY((input = visibleChild<PtInput>(page, u"inlineAddInput"_qs)) != nullptr);
        PtButton *confirm = visibleChild<PtButton>(page, u"inlineAddConfirm"_qs);
        QVERIFY(confirm);
        QLineEdit *edit = input->lineEdit();
        // The click near the left edge, at half height, gives the field the focus as a user would.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
        QTest::keyClicks(edit, QStringLiteral("bob_2024"));
        // Nothing waits between the last key and this click. A wait would give the page time to
        // take over the text and hide the case under test.
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        QTRY_VERIFY(rig.toasts->shown.contains(u"已加上,对方扫体验版的码就能打开"_qs));
        // This toast would mean that the page looked at its draft before the typed text had
        // reached it.
        QVERIFY(!rig.toasts->shown.contains(u"先填对方的微信号"_qs));
        QCOMPARE(rig.f.server.count("POST", "/api/admin/weixin/mini/tester"), 1);
        for (const RecordedRequest &r : rig.f.server.requests())
            if (r.method == "POST")
                QCOMPARE(r.json(), QJsonValue(QJsonObject{{"wechatid", "bob_2024"}}));
    }

    // The testers arriving while an id is typed build the list again: the typing goes on in the
    // new input, nothing typed is lost.
    void typingGoesOnWhenTheTestersArrive()
    {
        OverviewRig rig;
        // The answer is held back until the test releases it, so the list is still loading while
        // the typing starts. It has the "members" spelling alone, which is read when the other is
        // absent.
        rig.f.server.on("GET", "/api/admin/weixin/mini/tester",
                        platform({{"errcode", 0}, {"members", QJsonArray{QJsonObject{{"wechatid", "amy"}}}}}).held());
        OverviewPage *page = rig.open();
        QVERIFY(page);
        QVERIFY(showActive(rig.win.w));
        page->startAdding();
        PtInput *input = nullptr;
        QTRY_VERIFY((input = visibleChild<PtInput>(page, u"inlineAddInput"_qs)) != nullptr);
        QLineEdit *edit = input->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
        QTest::keyClicks(edit, QStringLiteral("bo"));
        // The request has to be at the service before the release, or there would be no held
        // answer to let go.
        QVERIFY(rig.f.server.waitForPath("/api/admin/weixin/mini/tester"));
        rig.f.server.releaseHeld();
        QTRY_VERIFY(page->testers().has_value());
        QTRY_VERIFY(visibleChild<PtRow>(page, u"testerRow"_qs));
        // Sent to whatever has the focus, not to the old field, which may be gone after the
        // rebuild. If the focus had not moved to the new input, the rest of the id would be lost.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b_2024"));
        PtInput *now = visibleChild<PtInput>(page, u"inlineAddInput"_qs);
        QVERIFY(now && now->editing());
        // "bo" from before the rebuild and "b_2024" from after it make one text.
        QCOMPARE(now->text(), u"bob_2024"_qs);
    }

    void removingATester()
    {
        OverviewRig rig;
        rig.f.server.on("DELETE", "/api/admin/weixin/mini/tester", platform({{"errcode", 0}}));
        OverviewPage *page = rig.open();
        QVERIFY(page);
        QTRY_COMPARE(rig.rows(page, u"testerRow"_qs).size(), 2);
        const int loads = rig.f.server.count("GET", "/api/admin/weixin/mini/tester");
        // Takes the second tester, the one without a WeChat id, so the request has to name it by
        // userstr.
        page->remove(1);
        rig.confirm();
        QTRY_COMPARE(rig.f.server.count("DELETE", "/api/admin/weixin/mini/tester"), 1);
        for (const RecordedRequest &r : rig.f.server.requests())
            if (r.method == "DELETE")
                QCOMPARE(r.json(), QJsonValue(QJsonObject{{"userstr", "u2"}}));
        QTRY_VERIFY(rig.toasts->shown.contains(u"已移除"_qs));
        // The list is fetched again from the service after the removal.
        QTRY_COMPARE(rig.f.server.count("GET", "/api/admin/weixin/mini/tester"), loads + 1);
    }

    void readOnlyRemovesNothing()
    {
        OverviewRig rig(true);
        OverviewPage *page = rig.open();
        QVERIFY(page);
        QTRY_COMPARE(rig.rows(page, u"testerRow"_qs).size(), 2);
        // The buttons are there for a read-only account but cannot be tapped.
        for (PtTextButton *b : page->findChildren<PtTextButton *>(u"testerRemove"_qs))
            QVERIFY(!b->tappable());
        auto *add = page->findChild<PtRow *>(u"inlineAddRow"_qs);
        QVERIFY(add && !add->rowEnabled());
        // Called directly, past the disabled button. The dialog still opens, and the refusal comes
        // once it is confirmed, before a DELETE is sent.
        page->remove(0);
        rig.confirm();
        QTRY_VERIFY(rig.toasts->shown.contains(u"只读账号,不能改"_qs));
        QCOMPARE(rig.f.server.count("DELETE", "/api/admin/weixin/mini/tester"), 0);
    }

    // Nothing says the program is authorised (also when every request failed): no tester request.
    void notAuthorised()
    {
        OverviewRig rig;
        // With all three requests failing the page must still open, in its unauthorised form and
        // with the name card.
        rig.f.server.on("GET", "/api/admin/weixin/mini/bind-status", Answer::status(500));
        rig.f.server.on("GET", "/api/admin/weixin/mini", Answer::status(500));
        rig.f.server.on("GET", "/api/admin/merchant", Answer::status(500));
        OverviewPage *page = rig.open();
        QVERIFY(page);
        QVERIFY(page->findChild<QWidget *>(u"overviewUnauthorized"_qs));
        auto *card = page->findChild<PtNameCard *>(u"overviewNameCard"_qs);
        QVERIFY(card);
        // A request that should not happen cannot be waited for; the pause gives a wrong one time
        // to reach the service before it is counted.
        QTest::qWait(100);
        QCOMPARE(rig.f.server.count("GET", "/api/admin/weixin/mini/tester"), 0);
        QVERIFY(!page->findChild<QWidget *>(u"overviewCodes"_qs));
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
        AT::applyMode(mode);
        {
            // The block ends the rig, and with it the window, before the mode is set back to dark
            // for the tests that follow.
            OverviewRig rig;
            OverviewPage *page = rig.open();
            QVERIFY(page);
            QTRY_COMPARE(rig.rows(page, u"testerRow"_qs).size(), 2);
            page->startAdding();
            QTRY_VERIFY(visibleChild<PtInput>(page, u"inlineAddInput"_qs));
            QTest::qWait(400);
            const Drawn shot(&rig.win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/overview_page_") + mode + QStringLiteral(".png")));
            // The two code tiles side by side, equally wide, a 1-px hairline between them; each
            // tile's box, title and subtitle centred across it.
            const QList<QWidget *> tiles = page->findChildren<QWidget *>(u"overviewCodeTile"_qs);
            QCOMPARE(tiles.size(), 2);
            QRect a = shot.rectOf(tiles[0]), b = shot.rectOf(tiles[1]);
            // Ordered by position, so that a is the left tile whichever was created first.
            if (a.left() > b.left())
                std::swap(a, b);
            QVERIFY2(qAbs(a.width() - b.width()) <= 1, qPrintable(QStringLiteral("%1 and %2 wide").arg(a.width()).arg(b.width())));
            QCOMPARE(a.top(), b.top());
            // QRect::right() is the last pixel inside the rectangle. With a at 0 to 499 and b
            // starting at 501, 501 - 499 - 1 gives the one pixel of the hairline.
            QCOMPARE(b.left() - a.right() - 1, 1);
            for (QWidget *tile : tiles) {
                const QRect t = shot.rectOf(tile);
                for (QWidget *part : tile->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (part->objectName() == u"codeSave")
                        continue;
                    const QRect at = shot.rectOf(part);
                    // In a tile 500 wide, parts of 468 and more are passed over: their box fills
                    // the line and says nothing about where the text stands.
                    if (at.width() >= t.width() - 32)
                        continue; // a full-width line: its text is centred by its alignment, read below
                    QVERIFY2(qAbs((at.left() - t.left()) - (t.right() - at.right())) <= 1, "a part of a code tile is not centred");
                }
            }
            for (const QString &words : {u"只有你和体验成员能打开"_qs}) {
                const QRectF at = shot.placeOf(words);
                QVERIFY2(!at.isNull(), qPrintable(shot.wordsText()));
                // The tile is chosen by the middle of the words, as either code may be on the
                // left.
                const QRect t = at.center().x() < b.left() ? a : b;
                // placeOf gives a QRectF, whose right() is the true edge, while the tile's QRect
                // ends one pixel earlier; the + 1 brings both to the same measure. Two pixels are
                // allowed for the glyphs' own margins.
                QVERIFY2(qAbs((at.left() - t.left()) - (t.right() + 1 - at.right())) <= 2,
                         qPrintable(QStringLiteral("the subtitle stands at %1..%2 in a tile at %3..%4").arg(at.left()).arg(at.right()).arg(t.left()).arg(t.right())));
            }
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestOverviewPage)
#include "test_overview_page.moc"
