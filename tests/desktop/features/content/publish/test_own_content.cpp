// The own-content dialog and the official-account panel over the loopback service.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/publish/mp_channels_panel.h"
#include "desktop/features/content/publish/own_content_dialog.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/web/web_host.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::WindowSetup;

namespace {

// Turns every single quote into a double quote before parsing, which lets the fixtures go without
// escapes but means no value may hold an apostrophe. Text that does not parse gives an empty
// object rather than an error.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}
// The code/data envelope that the two GET routes here answer with. The POST that creates a project
// is answered with a bare "project" object instead, so it does not go through this.
Answer wrapped(const QJsonObject &data) { return Answer::json(QJsonObject{{"code", 0}, {"data", data}}); }

// Polls for a visible descendant for up to 3 seconds, running the event loop meanwhile so that
// pending replies and coroutines can go on. The wait's own result is dropped and the last lookup
// is returned, which is null when no widget of that type and name exists.
template <typename T> T *child(QWidget *root, const QString &name)
{
    T *w = nullptr;
    (void)QTest::qWaitFor([&] { return (w = root->findChild<T *>(name)) && w->isVisible(); }, 3000);
    return w;
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs checksBeforeSending with its
// _data slot by name. The dialog tests swap hooks in the shared OwnContentSeams and the last test
// replaces the external opener; these outlive a single test, so each test puts back what it
// changed as its last step.
class TestOwnContent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checksBeforeSending_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("images");
        QTest::addColumn<int>("inFlight");
        QTest::addColumn<QString>("problem");
        // The rows also fix the order of the checks. This one lacks a video as well, yet the title
        // is what gets reported, and a title of blanks counts as none.
        QTest::newRow("no title") << "video" << "  " << 0 << 0 << "写个标题";
        // Three images do not make up for the missing video when the kind is video.
        QTest::newRow("no video") << "video" << "t" << 3 << 0 << "先选一段视频";
        // An image still in flight does not count as added, so with none finished the missing
        // image is reported, not the running upload.
        QTest::newRow("only image still uploading") << "note" << "t" << 0 << 1 << "至少加一张图";
        // Two finished images are enough by themselves, but one still uploading holds the note
        // back.
        QTest::newRow("uploading") << "note" << "t" << 2 << 1 << "还有图片在上传,稍等一下";
        QTest::newRow("fine") << "note" << "t" << 2 << 0 << "";
    }
    void checksBeforeSending()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(int, images);
        QFETCH(int, inFlight);
        QFETCH(QString, problem);
        OwnContent c;
        c.kind = kind;
        c.title = title;
        for (int i = 0; i < images; ++i)
            c.images << QStringLiteral("https://c/%1.jpg").arg(i);
        // No problem comes back as an empty optional; value_or turns it into a string so that both
        // sides compare as text.
        QCOMPARE(ownContentProblem(c, inFlight).value_or(QString()), problem);
    }

    // Compares the raw bytes as text, because the order of the keys is part of what is checked.
    // Parsing both sides into QJsonObject would lose it, as that class keeps its keys sorted.
    void bodiesInTheServicesOrder()
    {
        // The kind is left unset here, so the expected "video" also pins the default.
        OwnContent v;
        v.video = QStringLiteral("https://c/v.mp4");
        v.cover = QStringLiteral("https://c/v.jpg");
        v.title = QStringLiteral(" 早安 ");
        v.body = QStringLiteral(" 正文 ");
        // Mixes a space, a full-width comma and an enumeration comma as separators, with leading
        // and doubled hashes. Four clean tags must come out, with no empty one from the trailing
        // "##".
        v.topics = QStringLiteral("#猫咪 布偶，萌宠、#日常##");
        // Images on a video must not reach the body, just as the note below must drop its video.
        v.images = {QStringLiteral("https://c/left-over.jpg")};
        // Only the numeric id survives: the cat whose id is the string 'x' is left out, giving
        // cat_ids [4].
        v.cats = {obj("{'id': 4, 'name': 'a'}"), obj("{'id': 'x', 'name': 'b'}")};
        QCOMPARE(QString::fromUtf8(ownContentBody(v)),
                 QStringLiteral("{\"topic_title\":\"早安\",\"kind\":\"video\",\"hook\":\"正文\",\"script\":{\"titles\":[\"早安\"],"
                                "\"hook\":\"正文\",\"tags\":[\"猫咪\",\"布偶\",\"萌宠\",\"日常\"],\"source\":\"own\"},"
                                "\"output_url\":\"https://c/v.mp4\",\"cover\":\"https://c/v.jpg\",\"cat_ids\":[4]}"));
        // A note has another shape: the text sits in script as title and body, and cover is an
        // object whose url and photo both repeat the first image. With no cats set, cat_ids is
        // absent altogether.
        OwnContent n;
        n.kind = QStringLiteral("note");
        n.title = QStringLiteral("图");
        n.images = {QStringLiteral("https://c/1.jpg"), QStringLiteral("https://c/2.jpg")};
        n.video = QStringLiteral("https://c/ignored.mp4");
        QCOMPARE(QString::fromUtf8(ownContentBody(n)),
                 QStringLiteral("{\"topic_title\":\"图\",\"kind\":\"note\",\"script\":{\"title\":\"图\",\"body\":\"\",\"tags\":[],"
                                "\"images\":[\"https://c/1.jpg\",\"https://c/2.jpg\"],\"cover\":{\"url\":\"https://c/1.jpg\","
                                "\"photo\":\"https://c/1.jpg\"},\"source\":\"own\"}}"));
    }

    // Offers 25 files, one of which fails to upload, then follows the 18 that are kept through the
    // count, the tile layout and the request that creates the project.
    void localPicksStopAtEighteen()
    {
        BackendFixture f;
        OverlayWindow win{WindowSetup{.size = QSize(1200, 900)}};
        OwnContentSeams &seams = OwnContentSeams::instance();
        int uploads = 0;
        QStringList files;
        for (int i = 0; i < 25; ++i)
            files << QStringLiteral("/tmp/p%1.jpg").arg(i);
        seams.pickFiles = [files](QWidget *, QString, QStringList) -> QCoro::Task<QStringList> { co_return files; };
        // Receives the bare file name, not the path, hence the comparison with "p3.jpg". As this
        // is a coroutine, the exception reaches the dialog when it awaits the task.
        seams.upload = [&uploads](QString name, QString) -> QCoro::Task<QString> {
            ++uploads;
            if (name == QLatin1String("p3.jpg"))
                throw std::runtime_error("cut");
            co_return QStringLiteral("https://c/") + name;
        };
        seams.pickMedia = {};
        std::optional<qint64> created;
        bool done = false;
        // The closure has a name because the coroutine reaches its captures through it while
        // suspended; a temporary would be gone before the dialog closes. The done flag is needed
        // since an empty created could mean either still open or cancelled.
        auto run = [&]() -> QCoro::Task<> {
            created = co_await showOwnContentDialog(&win.w);
            done = true;
        };
        // A QCoro task starts at once, so this call already opens the dialog and returns at the
        // first suspension.
        auto task = run();
        QWidget *dialog = child<QWidget>(&win.w, QStringLiteral("ownContentDialog"));
        QVERIFY(dialog);
        mewstead::test::tap(child<QWidget>(dialog, QStringLiteral("segment_note")));
        mewstead::test::tap(child<QWidget>(dialog, QStringLiteral("ownPickLocal")));
        // The label is looked up again on each retry, so the check holds even if the dialog
        // rebuilds it while uploads finish.
        QTRY_COMPARE(child<QLabel>(dialog, QStringLiteral("ownCount"))->text(), QStringLiteral("18 / 18 张"));
        // 18 kept plus 1 failed makes 19 attempts, so the last 6 of the 25 files are never
        // uploaded.
        QCOMPARE(uploads, 19); // the failed one does not count
        // The eighteen 64 × 64 tiles wrap inside the 560-wide dialog, 6 px apart, none over another.
        auto *shell = dialog->findChild<DialogShell *>();
        QVERIFY(mewstead::test::settleFor(0));
        QCOMPARE(shell->width(), 560);
        const QList<QWidget *> tiles = dialog->findChildren<QWidget *>(QStringLiteral("ownImage"));
        QCOMPARE(tiles.size(), 18);
        for (int i = 0; i < tiles.size(); ++i) {
            const QRect r(tiles[i]->mapTo(shell, QPoint()), tiles[i]->size());
            QVERIFY2(tiles[i]->isVisible() && r.size() == QSize(64, 64) && shell->rect().contains(r),
                     qPrintable(QStringLiteral("tile %1 at %2,%3 %4×%5").arg(i).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
            if (i == 0)
                continue;
            // QRect::right() and bottom() name the last pixel inside, hence the + 1 before the
            // gap. A tile at left 100 ends at 163, so its neighbour starts at 163 + 1 + 6 = 170. A
            // tile that opens a new line must sit under the first tile's left edge.
            const QRect p(tiles[i - 1]->mapTo(shell, QPoint()), tiles[i - 1]->size());
            const bool sameLine = r.top() == p.top() && r.left() == p.right() + 1 + 6;
            const bool nextLine = r.top() == p.bottom() + 1 + 6 && r.left() == QRect(tiles[0]->mapTo(shell, QPoint()), QSize()).left();
            QVERIFY2(sameLine || nextLine, qPrintable(QStringLiteral("tile %1 at %2,%3 after one at %4,%5")
                                                          .arg(i).arg(r.x()).arg(r.y()).arg(p.x()).arg(p.y())));
        }
        f.server.on("POST", QStringLiteral("/api/admin/content/projects"), Answer::json(QJsonObject{{"project", QJsonObject{{"id", 55}}}}));
        child<QLineEdit>(dialog, QStringLiteral("ownTitle"))->setText(QStringLiteral("标题"));
        mewstead::test::tap(dialog->findChild<DialogShell *>()->primaryButton());
        QTRY_VERIFY(done);
        QCOMPARE(created, qint64(55));
        // Takes the last recorded request to be the creating POST, which holds as long as the
        // dialog sends nothing after it.
        const QJsonObject sent = f.server.requests().last().jsonObject();
        QCOMPARE(sent.value("script").toObject().value("images").toArray().size(), 18);
        // The upload hook refers to the local counter, so it must not stay installed once this
        // test returns.
        seams = OwnContentSeams{};
    }

    void aLongVideoNameTakesTwoLines()
    {
        // The chosen video's name wraps over two lines at most, the second cut with an ellipsis.
        BackendFixture f;
        OverlayWindow win{WindowSetup{.size = QSize(1200, 900)}};
        OwnContentSeams &seams = OwnContentSeams::instance();
        QString name;
        // 13 characters ten times over make 130, far more than two lines can show.
        for (int i = 0; i < 10; ++i)
            name += QStringLiteral("布偶猫周末在阳台上追着光跑");
        seams.pickMedia = [name](QWidget *, MediaKind, QString) -> QCoro::Task<std::optional<MediaPick>> {
            co_return MediaPick{QStringLiteral("https://c/v.mp4"), name + QStringLiteral(".mp4"), QString()};
        };
        auto task = showOwnContentDialog(&win.w);
        QWidget *dialog = child<QWidget>(&win.w, QStringLiteral("ownContentDialog"));
        QVERIFY(dialog);
        mewstead::test::tap(child<QWidget>(dialog, QStringLiteral("ownPickVideo")));
        auto *shown = child<ClampedText>(dialog, QStringLiteral("ownVideoName"));
        QVERIFY(shown);
        // The full name stays in text(); only the lines as shown are cut.
        QCOMPARE(shown->text(), name + QStringLiteral(".mp4"));
        const QStringList lines = shown->shownLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QStringLiteral("…")));
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Escape must end the dialog with no id. Awaiting the task also lets the coroutine finish
        // before the hooks are reset and the window goes away.
        QCOMPARE(mewstead::test::await(std::move(task)), std::optional<qint64>());
        seams = OwnContentSeams{};
    }

    // Of the five projects, 1 (article_url) and 2 (site post_id) count as sent, 1 and 5 hold a
    // draft_media_id, and 2 alone is on the site. That gives the figures 2, 2 and 1.
    void theOfficialAccountPanel()
    {
        BackendFixture f;
        WorkbenchController controller;
        // Makes this controller the current one, so that the row tapped at the end leaves its
        // intent here.
        controller.registerAsCurrent();
        OverlayWindow win{WindowSetup{.size = QSize(1200, 800)}};
        const QJsonArray list{
            QJsonObject{{"project", obj("{'id': 1, 'kind': 'article', 'script': {'title': 'A', 'mode': 'cat',"
                                        " 'mp': {'draft_media_id': 'd', 'article_url': 'https://u'}}}")}},
            QJsonObject{{"project", obj("{'id': 2, 'kind': 'article', 'script': {'site': {'post_id': 3}}}")}},
            QJsonObject{{"project", obj("{'id': 3, 'kind': 'video'}")}},
            // Unsynced, and only in the draft box: neither went out, neither is counted as sent.
            QJsonObject{{"project", obj("{'id': 4, 'kind': 'article', 'script': {'title': 'D'}}")}},
            QJsonObject{{"project", obj("{'id': 5, 'kind': 'article', 'script': {'mp': {'draft_media_id': 'e', 'article_url': null}}}")}}};
        f.server.on("GET", QStringLiteral("/api/admin/content/projects"), wrapped({{"list", list}}));
        f.server.on("GET", QStringLiteral("/api/admin/weixin/mp/bind-status"),
                    wrapped(obj("{'bound': true, 'nick_name': '猫舍', 'service_type': 1}")));
        // Declared after its parent window, the panel is destroyed first and detaches itself, so
        // the window never tries to delete an object on the stack.
        MpChannelsPanel panel(&win.w);
        panel.resize(1100, 700);
        panel.show();
        QLabel *hero = child<QLabel>(&panel, QStringLiteral("mpStat:本月发文"));
        QVERIFY(hero);
        QCOMPARE(hero->text(), QStringLiteral("2"));
        QCOMPARE(child<QLabel>(&panel, QStringLiteral("mpStat:公众号草稿"))->text(), QStringLiteral("2"));
        QCOMPARE(child<QLabel>(&panel, QStringLiteral("mpStat:官网收录"))->text(), QStringLiteral("1"));
        QCOMPARE(child<QLabel>(&panel, QStringLiteral("mpKv:类型"))->text(), QStringLiteral("订阅号"));
        QCOMPARE(child<QLabel>(&panel, QStringLiteral("mpKv:接口发文"))->text(), QStringLiteral("不可用(用复制)"));
        QVERIFY(child<QWidget>(&panel, QStringLiteral("mpDegraded")));
        // A video gets no row. Looked up directly, since child() would spend its full 3 seconds
        // waiting for something that must be absent.
        QVERIFY(!panel.findChild<QWidget *>(QStringLiteral("mpRow:3")));
        // The month's count and "篇文章" after it share a baseline (to the whole pixel a label stands on).
        QVERIFY(mewstead::test::settleFor(0));
        // Left empty until found, so a text that is not on screen fails the check instead of
        // comparing as zero. The search stays under the figure's own parent because the draft card
        // shows a "2" too.
        std::optional<qreal> figure, words;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(hero->parentWidget())) {
            if (t.text == u"2")
                figure = t.baseline;
            else if (t.text == u"篇文章")
                words = t.baseline;
        }
        QVERIFY(figure && words);
        QVERIFY2(qAbs(*figure - *words) < 1, qPrintable(QStringLiteral("figure on %1, words on %2").arg(*figure).arg(*words)));
        // Inside a 20-px margin: four figure cards of one width, 16 px apart, across the top; under
        // them the records and the 320-wide side bar, 20 px apart, the bar at the right margin.
        QVERIFY(mewstead::test::settleFor(0));
        const auto rectIn = [&panel](QWidget *w) { return QRect(w->mapTo(&panel, QPoint()), w->size()); };
        QRect before;
        // Listed from left to right, as each card is measured against the one before it.
        for (const QString &label : {u"本月发文"_qs, u"公众号草稿"_qs, u"官网收录"_qs, u"AI 引用检出"_qs}) {
            QWidget *card = child<QLabel>(&panel, QStringLiteral("mpStat:") + label);
            // Climbs from the figure to the card around it; the loop ends on null if there is
            // none.
            while (card && !qobject_cast<Bento *>(card))
                card = card->parentWidget();
            QVERIFY(card);
            const QRect r = rectIn(card);
            // (1100 - 40 - 48) / 4 = 253, which puts the left edges at 20, 289, 558 and 827 and
            // the last pixel at 1079. A null "before" marks the first card, which is held to the
            // margin instead of a gap.
            const int each = (1100 - 40 - 3 * 16) / 4;
            QVERIFY2(qAbs(r.width() - each) <= 1 && (before.isNull() ? r.left() == 20 : r.left() - before.right() - 1 == 16),
                     qPrintable(QStringLiteral("%1 at %2, %3 wide").arg(label).arg(r.left()).arg(r.width())));
            before = r;
        }
        QCOMPARE(before.right(), 1100 - 20 - 1);
        const QRect records = rectIn(child<QWidget>(&panel, QStringLiteral("mpRecords")));
        const QRect side = rectIn(child<QWidget>(&panel, QStringLiteral("mpSide")));
        QCOMPARE(side.width(), 320);
        // With the bar covering 760 to 1079, the records must end at 739, which leaves them 720
        // wide from the left margin.
        QCOMPARE(side.left() - records.right() - 1, 20);
        QCOMPARE(side.right(), 1100 - 20 - 1);
        QCOMPARE(records.left(), 20);
        mewstead::test::tap(child<QWidget>(&panel, QStringLiteral("mpRow:2")));
        QCOMPARE(controller.intent().viewId, QStringLiteral("articleNote"));
        // Project 2 has no title in its script, and none may be made up for it on the way to the
        // view.
        QCOMPARE(controller.intent().params.value("title").toString(), QString());
    }

    // A failed bind-status request leads to the same offer to register as an account that is not
    // bound, and the figures still show 0 from the empty list.
    void anUnboundAccountOffersTheRegistration()
    {
        BackendFixture f;
        OverlayWindow win{WindowSetup{.size = QSize(1200, 800)}};
        f.server.on("GET", QStringLiteral("/api/admin/content/projects"), wrapped({{"list", QJsonArray{}}}));
        f.server.on("GET", QStringLiteral("/api/admin/weixin/mp/bind-status"), Answer::status(500));
        QList<QUrl> opened;
        // Records the address instead of handing it to the system. It refers to the local list, so
        // it is cleared again at the end.
        DesktopWebData::setExternalOpener([&opened](const QUrl &u) {
            opened << u;
            return true;
        });
        MpChannelsPanel panel(&win.w);
        panel.resize(1100, 700);
        panel.show();
        QVERIFY(child<QWidget>(&panel, QStringLiteral("mpEmpty")));
        QCOMPARE(child<QLabel>(&panel, QStringLiteral("mpStat:本月发文"))->text(), QStringLiteral("0"));
        mewstead::test::tap(child<QWidget>(&panel, QStringLiteral("mpRegister")));
        QCOMPARE(opened.size(), 1);
        // Only the path is compared; host and query are left open.
        QCOMPARE(opened[0].path(), QStringLiteral("/cgi-bin/registermidpage"));
        DesktopWebData::setExternalOpener({});
    }
};

// The class is declared with Q_OBJECT in a .cpp, so its moc output has to be included here, after
// the class.
MEWSTEAD_TEST(TestOwnContent)
#include "test_own_content.moc"
