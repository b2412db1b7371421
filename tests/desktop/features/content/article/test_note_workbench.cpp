// The note workbench over the loopback service: load and saves of the nine
// keys, tags, the cover composition, the pack and its pick-up page.
#include "desktop/features/content/note/note_workbench.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/features/content/article_shop.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/test_registry.h"

#include <QPlainTextEdit>
#include <QScrollBar>

using namespace articleshop;

namespace {

// open() sizes the workbench to this window, so the geometry checks below run at 1200 × 820.
struct NoteWindow : OverlayWindow {
    NoteWindow() : OverlayWindow({.size = QSize(1200, 820), .activate = true}) {}
};

// Adds the note's own script and dialog answers to an ArticleShop. `shop` is the first member
// built, and its constructor resets the seams to their defaults; the two seams set in the body
// must therefore come after it. Its destructor resets them again, which drops the lambdas that
// hold this object's `this`.
struct NoteShop {
    explicit NoteShop(BackendFixture &f) : shop(f), server(f.server)
    {
        // There is no "title" key here, so the title "午后" the tests expect comes from the first of
        // "titles". "extra" and the bare "x" in the plan are there to be dropped on save, and 1.0
        // to keep its number form. The script has to be in place before open(), as the load reads
        // it.
        shop.script = "{\"extra\":true,\"titles\":[\"午后\",\"晒太阳\"],\"body\":\"正文\",\"tags\":[\"#猫\",\"日常\",\"c\",\"d\",\"e\"],"
                      "\"image_plan\":[{\"no\":1,\"desc\":\"全身\"},\"x\"],\"images\":[\"https://x.test/1.jpg\"],"
                      "\"cover\":{\"photo\":\"https://x.test/p.jpg\",\"frame\":1.0},\"keywords_used\":[]}";
        // `picked` is read when the seam is called, so a test may change the answer between two
        // picks.
        ArticleSeams::instance().pickImage = [this](QWidget *, QString) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(picked);
        };
        // `tag` starts empty, so a test that adds a tag sets it before each addTag().
        ArticleSeams::instance().askTag = [this](QWidget *) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(tag);
        };
    }
    // Returns once loading has ended, which is not the same as loaded: aFailedLoadOffersItsRetry
    // comes through here with a load answered by 500. On a timeout it only warns, and the test
    // goes on to its own checks.
    NoteWorkbench *open(OverlayWindow &win)
    {
        auto *wb = new NoteWorkbench(42, QStringLiteral("图文稿"), &win.w);
        // The log is attached before the event loop runs, so toasts raised during the load are
        // recorded too.
        shop.toasts = new mewstead::test::ToastLog(win.host()->toastLayer());
        wb->resize(win.w.size());
        wb->show();
        if (!QTest::qWaitFor([wb] { return !wb->loading(); }, 10000))
            qWarning("the note did not load");
        return wb;
    }
    ArticleShop shop;
    mewstead::test::LoopbackServer &server;
    std::optional<QString> picked = QStringLiteral("https://x.test/new.jpg");
    std::optional<QString> tag;
};

} // namespace

// The seams are shared by the whole process, so each test builds its own backend, shop, window and
// workbench. The order of the locals matters: the window goes first, then the shop that resets the
// seams, and last the backend the shop refers to. A failed check returns from the test at once and
// skips its closing delete.
class TestNoteWorkbench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A save the service does not take is told with its reason; the body stays as typed.
    void aFailedSaveIsTold()
    {
        BackendFixture f;
        NoteShop n(f);
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        // One queued answer refuses just the first PUT; a later one would be accepted and become
        // the stored script.
        n.shop.saveAnswers = {Answer::json(QJsonObject{{"error", QStringLiteral("存储满了")}}, 500)};
        wb->setBodyText(QStringLiteral("没网时写的"));
        // The debounced save runs on the hand clock and would never go out by waiting. The PUT
        // itself crosses the loopback service in real time, hence the QTRY after each advance.
        n.shop.clock.advance(600);
        QTRY_VERIFY(n.shop.toasts->shown.contains(QStringLiteral("图文稿没存上:存储满了 · 改动还在,再改一下会重新保存")));
        QCOMPARE(wb->note().body, QStringLiteral("没网时写的"));
        delete wb;
    }

    // Compares the saved bytes and not parsed JSON, so key order and number forms count as well.
    void loadsAndSavesTheNineKeys()
    {
        BackendFixture f;
        NoteShop n(f);
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        QCOMPARE(wb->note().title, QStringLiteral("午后"));
        wb->setBodyText(QStringLiteral("新正文 "));
        n.shop.clock.advance(600);
        QTRY_COMPARE(n.shop.puts(), 1);
        // Against the loaded script, "extra" and the plan's "x" are gone, "title" has been filled
        // in, 1.0 is still 1.0 and the typed trailing space is kept. These are eight keys; the
        // ninth, "pack_url", joins them after a pack.
        QCOMPARE(n.shop.putBodies().last(),
                 QByteArray("{\"titles\":[\"午后\",\"晒太阳\"],\"title\":\"午后\",\"body\":\"新正文 \",\"tags\":[\"#猫\",\"日常\",\"c\",\"d\",\"e\"],"
                            "\"image_plan\":[{\"no\":1,\"desc\":\"全身\"}],\"images\":[\"https://x.test/1.jpg\"],"
                            "\"cover\":{\"photo\":\"https://x.test/p.jpg\",\"frame\":1.0},\"keywords_used\":[]}"));
        QTest::qWait(300);
        wb->grab().save(QStringLiteral("%1/note-workbench.png").arg(mewstead::test::screenshotDir(QStringLiteral("content"))));
        // A photo not yet composed: a 3:4 picture with the two lines centred over it.
        auto *text = wb->findChild<QLabel *>(QStringLiteral("noteCoverText"));
        QVERIFY(text);
        QCOMPARE(text->text(), u"未合成\n点下方「合成封面」"_qs);
        QWidget *picture = text->parentWidget()->parentWidget();
        // Width must be three quarters of the height, give or take a pixel: a picture 400 high may
        // be 299 to 301 wide.
        QVERIFY2(qAbs(picture->width() - 0.75 * picture->height()) <= 1,
                 qPrintable(QString::number(picture->width()) + u"×"_qs + QString::number(picture->height())));
        // The label's centre is mapped into the picture's coordinates, since the label sits two
        // parents below it.
        const QPoint mid = text->mapTo(picture, text->rect().center());
        QVERIFY2(qAbs(mid.y() - picture->height() / 2) <= 1, qPrintable(QString::number(mid.y())));
        // Looks for the drawn text itself, because a label can be centred while its words are not.
        // A null rectangle means the line was not found and fails the check below.
        const QRectF first = mewstead::test::Drawn(picture).placeOf(u"未合成");
        QVERIFY2(!first.isNull() && qAbs(first.center().x() - picture->width() / 2.0) <= 1.5,
                 qPrintable(QString::number(first.center().x()) + u" in "_qs + QString::number(picture->width())));
        delete wb;
    }

    // A failed load keeps no empty fields to type into (nothing would be saved): its failure and
    // "重试" stand in the editor's place, and the retry loads the note.
    void aFailedLoadOffersItsRetry()
    {
        BackendFixture f;
        NoteShop n(f);
        // Shared with the handler, which outlives this statement. The first GET sees 1 and answers
        // 500; the retry sees 0 and gets the work.
        auto failures = std::make_shared<int>(1);
        // Has to follow NoteShop, whose constructor sets a handler for the same path.
        f.server.on("GET", "/api/admin/content/projects/*", [&n, failures](const RecordedRequest &) {
            if ((*failures)-- > 0)
                return Answer::status(500);
            return Answer::bytes(n.shop.work(), "application/json");
        });
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        QTRY_VERIFY(n.shop.toasts->shown.contains(u"图文稿加载失败"_qs));
        ErrorState *failed = nullptr;
        // Looks the error state up again on each try, as it may not exist yet on the first.
        QTRY_VERIFY((failed = wb->findChild<ErrorState *>(QStringLiteral("workbenchLoadFailed"))) && failed->isVisibleTo(wb));
        QVERIFY(wb->findChildren<QPlainTextEdit *>().isEmpty());
        failed->retry();
        QTRY_VERIFY(wb->loaded());
        QCOMPARE(wb->note().title, QStringLiteral("午后"));
        // The retry removes the error state, so `failed` must not be used from here on.
        QTRY_VERIFY(!wb->findChild<ErrorState *>(QStringLiteral("workbenchLoadFailed")));
        QVERIFY(!wb->findChildren<QPlainTextEdit *>().isEmpty());
        delete wb;
    }

    // Hashes go wherever they stand in the word, and a tag with nothing left is not added.
    void aTypedTagLosesItsHashes()
    {
        BackendFixture f;
        NoteShop n(f);
        n.tag = QStringLiteral("#猫#咪");
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        async::detach(wb->addTag());
        QTRY_VERIFY(wb->note().tags.contains(QStringLiteral("猫咪")));
        n.tag = QStringLiteral("#");
        async::detach(wb->addTag());
        // Nothing signals that a tag was refused, so the detached call gets a moment to finish
        // before the count.
        QTest::qWait(20);
        // Five loaded tags plus "猫咪"; the lone "#" adds none.
        QCOMPARE(wb->note().tags.size(), 6);
        n.shop.clock.advance(600);
        QTRY_COMPARE(n.shop.puts(), 1);
        delete wb;
    }

    void composeSendsKeywordsAndSavesTheCover()
    {
        BackendFixture f;
        NoteShop n(f);
        // Answers are used in order: the first composition gets no "url", the second does.
        f.server.queue("POST", "/api/cover/compose",
                       {Answer::json(QJsonObject{{"ok", true}}), Answer::json(QJsonObject{{"url", "https://x.test/cover.jpg"}})});
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        // An answer without "url" is a failure.
        async::detach(wb->composeCover());
        QTRY_VERIFY(n.shop.toasts->shown.contains(QStringLiteral("封面合成失败,请重试:操作没有完成,请稍后重试")));
        QVERIFY(!wb->composing());
        const QJsonObject body = f.server.requestsTo(QStringLiteral("/api/cover/compose")).last().jsonObject();
        // Of the five tags the first four are sent, with "#猫" stripped of its hash; "e" is left
        // out.
        QCOMPARE(body.value("keywords").toArray(), (QJsonArray{"猫", "日常", "c", "d"}));
        QCOMPARE(body.value("style").toString(), QStringLiteral("meng"));
        async::detach(wb->composeCover());
        QTRY_COMPARE(wb->note().coverUrl(), QStringLiteral("https://x.test/cover.jpg"));
        // The clock is not advanced here: a new cover is saved at once, without the debounce, and
        // so is the new photo below.
        QTRY_COMPARE(n.shop.puts(), 1);
        // A new photo clears the composition.
        async::detach(wb->pickCoverPhoto());
        QTRY_VERIFY(wb->note().coverUrl().isEmpty());
        QTRY_COMPARE(n.shop.puts(), 2);
        // The old address is written as null and not left out, while the frame and the style stay.
        QVERIFY(n.shop.putBodies().last().contains("\"cover\":{\"photo\":\"https://x.test/new.jpg\",\"frame\":1.0,\"url\":null,\"style\":\"meng\"}"));
        delete wb;
    }

    // A composition that comes back after another photo was picked is of the old photo: it is
    // dropped, and the card asks for a composition of the new one.
    void aCompositionOfAReplacedPhotoIsDropped()
    {
        BackendFixture f;
        NoteShop n(f);
        // The answer is held back until releaseHeld(), which keeps the composition under way while
        // the photo changes.
        f.server.on("POST", "/api/cover/compose", Answer::json(QJsonObject{{"url", "https://x.test/old-cover.jpg"}}).held());
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        async::detach(wb->composeCover());
        // The request must have arrived before the photo is swapped, or it would not be a
        // composition of the old one.
        QTRY_COMPARE(f.server.heldCount(), 1);
        QVERIFY(wb->composing());
        async::detach(wb->pickCoverPhoto());
        QTRY_COMPARE(n.shop.puts(), 1);
        f.server.releaseHeld();
        QTRY_VERIFY(!wb->composing());
        QCOMPARE(wb->note().coverPhoto(), QStringLiteral("https://x.test/new.jpg"));
        QVERIFY(wb->note().coverUrl().isEmpty());
        QCOMPARE(wb->findChild<QLabel *>(QStringLiteral("noteCoverText"))->text(), QStringLiteral("未合成\n点下方「合成封面」"));
        // Still the one save from the picked photo: the dropped composition writes nothing.
        QCOMPARE(n.shop.puts(), 1);
        delete wb;
    }

    // The address must be stored by the time its page shows, so that the page never stands for an
    // address the work lacks.
    void packSavesTheAddressBeforeItsPage()
    {
        BackendFixture f;
        NoteShop n(f);
        // The first answer is plain text and not JSON, which counts as a failed pack.
        f.server.queue("POST", "/api/note/pack",
                       {Answer::text(QStringLiteral("oops")), Answer::json(QJsonObject{{"url", "https://take.test/n1"}})});
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        async::detach(wb->pack());
        QTRY_VERIFY(n.shop.toasts->shown.contains(QStringLiteral("打包取件失败,请重试:操作没有完成,请稍后重试")));
        // The uncomposed photo is not among the pictures.
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/note/pack")).last().jsonObject().value("images").toArray(),
                 QJsonArray{"https://x.test/1.jpg"});
        async::detach(wb->pack());
        QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>(QStringLiteral("noteTakeaway")));
        // Compared without waiting on purpose: once the page is there, the save must already have
        // been made.
        QCOMPARE(n.shop.puts(), 1);
        QVERIFY(n.shop.putBodies().last().endsWith(",\"pack_url\":\"https://take.test/n1\"}"));
        const QStringList trail = n.shop.trail();
        // lastIndexOf passes over the failed first pack and compares the successful one with the
        // save.
        QVERIFY(trail.lastIndexOf(QStringLiteral("POST /api/note/pack")) < trail.lastIndexOf(QStringLiteral("PUT /api/admin/content/projects/42/script")));
        delete wb;
    }

    // The body field grows with its lines up to fourteen and scrolls inside beyond them; the title
    // field takes two lines at most.
    void theFieldsGrowWithTheirLines()
    {
        BackendFixture f;
        NoteShop n(f);
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        auto *body = wb->findChild<QPlainTextEdit *>(QStringLiteral("noteBodyField"));
        auto *title = wb->findChild<QPlainTextEdit *>(QStringLiteral("noteTitleField"));
        QVERIFY(body && title);
        const int start = body->height();
        QStringList lines;
        for (int i = 0; i < 8; ++i)
            lines << QStringLiteral("第 %1 段").arg(i);
        // Text is set on the field itself and not through setBodyText(), so the check on the
        // note's body at the end also covers the way from field to note.
        body->setPlainText(lines.join(u'\n'));
        QTRY_VERIFY(body->height() > start);
        const int eight = body->height();
        for (int i = 8; i < 40; ++i)
            lines << QStringLiteral("第 %1 段").arg(i);
        body->setPlainText(lines.join(u'\n'));
        QTRY_VERIFY(body->height() > eight);
        const int line = QFontMetrics(body->font()).lineSpacing();
        // Forty lines are held to fourteen, plus a fixed 18: with a line spacing of 20 the field
        // is 298 high.
        QCOMPARE(body->height(), line * 14 + 18);
        QVERIFY(body->verticalScrollBar()->maximum() > 0);
        const int titleStart = title->height();
        title->setPlainText(QStringLiteral("一\n二\n三\n四"));
        // Four lines are held to two. The measure is the body's line spacing, so the test also
        // expects both fields to have the same one.
        QTRY_COMPARE(title->height(), line * 2 + 18);
        QVERIFY(title->height() > titleStart);
        QCOMPARE(wb->note().body, lines.join(u'\n'));
        delete wb;
    }

    // A body of spaces alone counts as empty, and the refusal comes before any request is sent.
    void anEmptyBodyIsNotPacked()
    {
        BackendFixture f;
        NoteShop n(f);
        NoteWindow win;
        NoteWorkbench *wb = n.open(win);
        wb->setBodyText(QStringLiteral("   "));
        async::detach(wb->pack());
        QTRY_VERIFY(n.shop.toasts->shown.contains(QStringLiteral("正文不能为空")));
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/note/pack")), 0);
        delete wb;
    }
};

MEWSTEAD_TEST(TestNoteWorkbench)
#include "test_note_workbench.moc"
