// The buyers' feedback, the rating dimensions, the staff invitation and the
// bargaining offers, each against the loopback service.
#include "desktop/app/backend/backend.h"
#include "desktop/features/customers/feedback_view.h"
#include "desktop/features/customers/invite_view.h"
#include "desktop/features/customers/knife_view.h"
#include "desktop/features/customers/rating_view.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

// Drives four admin views through their public calls and checks what their labels show and what
// requests reach the service. Each case scripts the answers first, then shows the view in an
// overlay window, and the QTRY checks wait for the load that showing it brings about. Forms go
// through the overlay's route: the view's coroutine is started detached, the test fills in the
// sheet it opens and submits it, and the recorded PUT body is compared whole. The read-only flag
// and the clipboard writer are static, so the cases that change them put them back at their end.
QStringList textsOf(QWidget *w, const QString &name)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

// These three lists are answered with the rows directly beside "code", while the invitation answer
// further down nests its fields under "data".
Answer listOf(const QJsonArray &items)
{
    return Answer::json(QJsonObject{{"code", 0}, {"list", items}});
}

} // namespace

// The cases share no members. Each one declares its BackendFixture before its OverlayWindow, so
// the window and the view parented to it are destroyed first, while the service still stands.
class TestBackOfficeViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void feedbackCards()
    {
        BackendFixture f;
        // One row for each odd shape: a numeric status with unreadable "images", no status at all
        // with an object for "images", and a status sent as the string "2". Only the middle row
        // counts as waiting, which gives 3 in all and 1 to answer, so "2" and 2 must be read
        // alike.
        f.server.on("GET", "/api/admin/feedback",
                    listOf(QJsonArray{QJsonObject{{"status", 2}, {"reply", ""}, {"detail", "<b>x</b>"}, {"images", "not json"}},
                                      QJsonObject{{"images", "{\"url\":\"http://127.0.0.1/a.png\"}"}, {"reply", "看不到"}},
                                      QJsonObject{{"status", "2"}, {"reply", "好的"},
                                                  {"images", "[{\"url\":\"http://127.0.0.1:1/a.png\"},{\"name\":1},7]"}}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 900)});
        auto *view = new FeedbackView(&win.w);
        view->resize(860, 860);
        view->show();
        QTRY_VERIFY(view->findChild<QLabel *>("feedback-summary"));
        QCOMPARE(view->findChild<QLabel *>("feedback-summary")->text(), u"3 条反馈 · 1 条待回复"_qs);
        // Pages are counted from 0 here; asking for page 1 first would skip the newest request the
        // test looks for.
        QCOMPARE(f.server.requestsTo("/api/admin/feedback").first().queryValue("page_num"), u"0"_qs);
        QCOMPARE(f.server.requestsTo("/api/admin/feedback").first().queryValue("page_size"), u"50"_qs);
        const QList<QWidget *> cards = view->findChildren<QWidget *>("feedback-card");
        QCOMPARE(cards.size(), 3);
        // Answered with an empty reply: no reply box. Broken or object "images": no pictures.
        QVERIFY(!cards.at(0)->findChild<QWidget *>("feedback-reply-box"));
        QCOMPARE(cards.at(0)->findChild<QLabel *>("feedback-detail")->text(), u"<b>x</b>"_qs);
        // text() returns the raw string under any format, so the comparison above can't tell
        // whether the tags are drawn as characters. QLabel's default, AutoText, would take this
        // detail for rich text and show a bold x.
        QCOMPARE(cards.at(0)->findChild<QLabel *>("feedback-detail")->textFormat(), Qt::PlainText);
        QVERIFY(cards.at(0)->findChildren<QWidget *>("feedback-picture").isEmpty());
        QVERIFY(cards.at(1)->findChildren<QWidget *>("feedback-picture").isEmpty());
        QVERIFY(!cards.at(1)->findChild<QWidget *>("feedback-reply-box")); // waiting: no reply shown
        // Of the three entries only the first has a "url"; the object without one and the bare 7
        // are dropped without losing the good picture beside them.
        QCOMPARE(cards.at(2)->findChildren<QWidget *>("feedback-picture").size(), 1);
        QCOMPARE(textsOf(cards.at(2), "feedback-reply"), QStringList{u"好的"_qs});
    }

    void ratingEditAndDelete()
    {
        BackendFixture f;
        // The values are followed through the whole case: 7 shows in the row's summary, in the
        // sheet and in the PUT body, and 3 in the question before a delete. The description and
        // both end labels are left out on purpose of the row, to see what an edit sends for them.
        const QJsonObject seven{{"id", 9}, {"name", "毛量"}, {"kind", 1}, {"max_score", 7}, {"used_count", 3}};
        f.server.on("GET", "/api/admin/rating-tags", listOf(QJsonArray{seven}));
        f.server.on("PUT", "/api/admin/rating-tags/9", Answer::json(QJsonObject{{"code", 0}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        auto *log = new ToastLog(win.host()->toastLayer());
        auto *view = new RatingView(&win.w);
        view->resize(860, 760);
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("rating-row"));
        QCOMPARE(textsOf(view, "rating-row-summary"), QStringList{u"越高越好 · 满分 7"_qs});
        // The rows keep the service's order and move nothing: their mark is no drag handle's bars.
        auto *mark = view->findChild<QLabel *>("rating-row-mark");
        QVERIFY(mark);
        // An icon's code point may lie beyond 16 bits and take two QChars, so the text is read as
        // UCS-4. An empty label gives 0 instead of an out-of-range read.
        const char32_t code = mark->text().toUcs4().value(0);
        for (const char *handle : {"list", "menu", "reorder", "drag_handle", "drag_indicator", "format_list_bulleted"})
            QVERIFY2(!drawsIcon(code, QString::fromLatin1(handle)), handle);
        QVERIFY(drawsIcon(code, u"grade"_qs));
        // Detached, not awaited: the edit waits on the sheet, and it is this test that has to fill
        // it in and submit it.
        async::detach(view->edit(seven));
        FormSheetView *sheet = nullptr;
        QTRY_VERIFY((sheet = win.inRoute<FormSheetView>()));
        QCOMPARE(sheet->title(), u"编辑评分维度"_qs);
        QCOMPARE(sheet->shownText("max_score"), u"满分 7"_qs);
        // Seven characters, one over the limit of 6. The sheet refuses it and stays open, so the
        // same pointer serves the next try.
        sheet->controller("low_label")->setText(u"一二三四五六七"_qs);
        sheet->submit();
        QTRY_COMPARE(sheet->error(), u"两头的说法每边最多 6 个字"_qs);
        sheet->controller("low_label")->setText(u" 独立 "_qs);
        sheet->submit();
        QTRY_COMPARE(f.server.count("PUT", "/api/admin/rating-tags/9"), 1);
        // The row is read with snake_case keys but saved with camelCase ones. The label's outer
        // spaces are gone, the fields the row lacked go out as empty strings, and the untouched
        // ones are sent along with the change.
        QCOMPARE(f.server.requestsTo("/api/admin/rating-tags/9").first().jsonObject(),
                 (QJsonObject{{"name", "毛量"}, {"description", ""}, {"kind", 1}, {"lowLabel", "独立"}, {"highLabel", ""}, {"maxScore", 7}}));
        QTRY_COMPARE(view->version(), 1);
        // A read-only delete is refused before anything is sent.
        QTRY_VERIFY(!win.route());
        // The flag belongs to the class, not to this fixture, so it would carry over into later
        // cases if it were not cleared at the end.
        Backend::setReadOnly(true);
        async::detach(view->remove(seven));
        // A read-only account is still asked to confirm; the refusal comes after the tap, as a
        // toast.
        QTRY_VERIFY(win.route());
        QVERIFY(win.route()->findChildren<QLabel *>().size() > 0);
        bool asked = false;
        for (QLabel *l : win.route()->findChildren<QLabel *>())
            asked = asked || l->text().startsWith(u"有 3 只猫打过「毛量」"_qs);
        QVERIFY(asked);
        QTRY_VERIFY(win.route()->findChild<QWidget *>(QStringLiteral("confirm"))->isVisible());
        OverlayWindow::tap(win.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_VERIFY(log->shown.contains(u"删除失败:只读账号,无编辑权限"_qs));
        // Checked after the toast, when the removal has already been turned down, so a count of 0
        // is not merely a request still to come.
        QCOMPARE(f.server.count("DELETE", "/api/admin/rating-tags/9"), 0);
        Backend::setReadOnly(false);
    }

    void invitationCodes()
    {
        BackendFixture f;
        // One code for two requests: the first takes it, the second finds the list empty and is
        // answered without "invite_code".
        QStringList answers{u"K7Q2M9XA"_qs};
        f.server.on("POST", "/api/admin/structure/invite-qrcode", [&answers](const RecordedRequest &) {
            const QString code = answers.isEmpty() ? QString() : answers.takeFirst();
            QJsonObject data;
            if (!code.isEmpty())
                data.insert("invite_code", code);
            // The delay keeps the first request open long enough for the second tap, the role
            // change and the spinner to be seen while it runs.
            return Answer::json(QJsonObject{{"code", 0}, {"data", data}}).delayed(150);
        });
        OverlayWindow win(WindowSetup{.size = QSize(900, 700)});
        QStringList copied;
        // clipboardWriter() hands out a reference to a shared function. The replacement captures a
        // local list, so the kept writer must be back before this case returns.
        const auto keptWriter = InviteView::clipboardWriter();
        InviteView::clipboardWriter() = [&copied](const QString &t) { copied << t; };
        auto *view = new InviteView(&win.w);
        view->resize(860, 660);
        view->show();
        async::detach(view->generate());
        async::detach(view->generate()); // a second tap while asking sends nothing
        view->chooseRole(u"admin"_qs);   // nor does a new role change what this code is for
        // While it asks, the button's place holds the kit's turning spinner.
        QWidget *busy = view->findChild<QWidget *>("invite-busy");
        QVERIFY(busy);
        auto *spinner = busy->findChild<Spinner *>();
        QVERIFY(spinner);
        QTRY_VERIFY(spinner->spinning());
        QTRY_VERIFY(view->code());
        QCOMPARE(f.server.count("POST", "/api/admin/structure/invite-qrcode"), 1);
        QCOMPARE(f.server.requestsTo("/api/admin/structure/invite-qrcode").first().jsonObject(), (QJsonObject{{"role", "member"}}));
        QTRY_VERIFY(view->findChild<QWidget *>("invite-code-card"));
        QCOMPARE(textsOf(view, "invite-code"), QStringList{u"K7Q2M9XA"_qs});
        QVERIFY(view->findChild<QWidget *>("invite-code-role")->findChild<QLabel *>()->text().startsWith(u"成员 · 待加入"_qs));
        view->copyCode();
        QCOMPARE(copied, QStringList{u"K7Q2M9XA"_qs});
        // An answer without a code hides the card.
        async::detach(view->generate());
        // The code now holds an empty string, which is not the same as the missing value before
        // the first answer.
        QTRY_VERIFY(!view->busy() && view->code() && view->code()->isEmpty());
        QTRY_VERIFY(!view->findChild<QWidget *>("invite-code-card"));
        // The role chosen during the first request was not lost: that request kept "member", and
        // this one sends "admin" with no further choice.
        QCOMPARE(f.server.requestsTo("/api/admin/structure/invite-qrcode").last().jsonObject(), (QJsonObject{{"role", "admin"}}));
        InviteView::clipboardWriter() = keptWriter;
    }

    void bargainingOffers()
    {
        BackendFixture f;
        // The first offer's form is an array and it has no cat name, so the card falls back to a
        // stock name, a dash for the price and a contact with nothing after the dot. The second
        // carries its form as JSON inside a string, and its "6800" is shown as ¥6,800.
        f.server.on("GET", "/api/admin/tool/prices",
                    listOf(QJsonArray{QJsonObject{{"id", 601}, {"form", "[1]"}, {"reply_res", 1}, {"reply", ""}},
                                      QJsonObject{{"id", 602}, {"cat_name", "奶糖"}, {"cat_thumb", "file:///x.png"},
                                                  {"form", "{\"价格\":\"6800\",\"购猫目的\":\"陪伴\"}"}}}));
        f.server.on("PUT", "/api/admin/tool/prices/601/reply", Answer::json(QJsonObject{{"code", 0}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        auto *view = new KnifeView(&win.w);
        view->resize(860, 760);
        view->show();
        QTRY_VERIFY(view->findChild<QLabel *>("knife-summary"));
        // Waiting goes by "reply_res", not by the reply's text: offer 601 has 1 there and counts
        // as answered although its reply is empty, which leaves only 602.
        QCOMPARE(view->findChild<QLabel *>("knife-summary")->text(), u"2 条议价 · 1 条待回复"_qs);
        const QList<QWidget *> cards = view->findChildren<QWidget *>("knife-card");
        QCOMPARE(textsOf(cards.at(0), "knife-cat"), QStringList{u"崽崽"_qs});
        QCOMPARE(textsOf(cards.at(0), "knife-price"), QStringList{u"—"_qs});
        QCOMPARE(textsOf(cards.at(0), "knife-contact"), QStringList{u"买家 · "_qs});
        QVERIFY(textsOf(cards.at(0), "knife-extra").isEmpty());
        // Answered without a reply: still the button, while the tag says 已回复.
        QVERIFY(cards.at(0)->findChild<QWidget *>("knife-reply-button"));
        QCOMPARE(textsOf(cards.at(1), "knife-extra"), QStringList{u"陪伴"_qs});
        QCOMPARE(textsOf(cards.at(1), "knife-price"), QStringList{u"¥6,800"_qs});
        async::detach(view->reply(QJsonObject{{"id", 601}}));
        FormSheetView *sheet = nullptr;
        QTRY_VERIFY((sheet = win.inRoute<FormSheetView>()));
        // Only spaces, so nothing is left after trimming; the sheet reports it and no PUT goes
        // out.
        sheet->controller("reply")->setText(u"   "_qs);
        sheet->submit();
        QTRY_COMPARE(sheet->error(), u"请输入回复内容"_qs);
        QCOMPARE(f.server.count("PUT", "/api/admin/tool/prices/601/reply"), 0);
        sheet->controller("reply")->setText(u" 最低 6500 "_qs);
        sheet->submit();
        QTRY_COMPARE(f.server.count("PUT", "/api/admin/tool/prices/601/reply"), 1);
        // Only the outer spaces are trimmed, the one before 6500 stays. The "reply_res" of 1 sent
        // along is the value that counts an offer as answered.
        QCOMPARE(f.server.requestsTo("/api/admin/tool/prices/601/reply").first().jsonObject(),
                 (QJsonObject{{"reply", "最低 6500"}, {"reply_res", 1}}));
        QTRY_COMPARE(view->version(), 1);
    }

    // A long answer is read in full on its card, over several lines.
    void aLongReplyIsShownWhole()
    {
        BackendFixture f;
        const QString reply = u"最低六千五可以包邮,疫苗和驱虫都做完了,周末可以来猫舍看猫再决定。"_qs.repeated(3);
        f.server.on("GET", "/api/admin/tool/prices", listOf(QJsonArray{QJsonObject{{"id", 7}, {"reply_res", 1}, {"reply", reply}}}));
        OverlayWindow win(WindowSetup{.size = QSize(520, 800)});
        auto *view = new KnifeView(&win.w);
        view->resize(480, 760);
        view->show();
        QLabel *label = nullptr;
        QTRY_VERIFY((label = view->findChild<QLabel *>("knife-reply")));
        QTRY_VERIFY(label->isVisible() && label->width() > 0);
        // text() holds the full string even when the label is too short to draw it, hence the look
        // at the pixels below.
        QCOMPARE(label->text(), reply);
        // The rows with ink in them run over more than two lines.
        const QImage img = label->grab().toImage();
        int first = -1, last = -1;
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            // Each pixel is compared with the first one of its own row, so the test needs no fixed
            // background colour. The scan of a row stops at its first ink.
            for (int x = 1; x < img.width() && !ink; ++x)
                ink = img.pixel(x, y) != img.pixel(0, y);
            if (ink) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        QVERIFY(first >= 0);
        // With a line spacing of 20, two lines of text span at most about 40 rows from first to
        // last ink, so a larger distance needs a third line.
        QVERIFY2(last - first > 2 * label->fontMetrics().lineSpacing(), qPrintable(QString::number(last - first)));
    }
};
MEWSTEAD_TEST(TestBackOfficeViews)

#include "test_back_office_views.moc"
