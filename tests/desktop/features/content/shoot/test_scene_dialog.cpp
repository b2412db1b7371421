// The AI scene dialog: the description it sends, which image it takes, and the
// upload of an inline image from a temporary file.
#include "desktop/features/content/shoot/scene_dialog.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QPlainTextEdit>

using namespace mewstead::test;
using namespace contentshop;

namespace {

// Walks the scene dialog through its two uses of one button: the first press asks for an image,
// the second takes the image shown. The helpers poll for a dialog that is ready and for a button
// that has stopped moving, because the shell is busy during a request and changes size when its
// content does. A small coroutine waits for the dialog's result and leaves it in a record shared
// with the test, which then compares it with the scripted answer and with the uploads the shop
// saw.
DialogShell *sceneShell(OverlayWindow &win)
{
    DialogShell *shell = nullptr;
    (void)QTest::qWaitFor([&] {
        // Looked up afresh at each poll. A shell that is still busy does not count as ready, so a
        // caller reads its error or presses its button after the request has ended.
        shell = win.host()->dialogLayer()->findChild<DialogShell *>(QStringLiteral("sceneDialog"));
        return shell && shell->primaryButton() && shell->primaryButton()->isVisible() && !shell->busy();
    }, 5000);
    return shell;
}

// The shell's primary once it sits still (the dialog grows when an image comes in).
QWidget *settledPrimary(OverlayWindow &win)
{
    QWidget *button = nullptr;
    // No button is expected at this position, so the first poll cannot pass; two polls in a row
    // must find the same place.
    QPoint last(-1, -1);
    (void)QTest::qWaitFor([&] {
        DialogShell *shell = sceneShell(win);
        button = shell ? shell->primaryButton() : nullptr;
        if (!button)
            return false;
        // Measured in the window's coordinates, so a move of the whole dialog counts as well as
        // one within it.
        const QPoint at = button->mapTo(&win.w, QPoint());
        const bool still = at == last;
        last = at;
        return still;
    }, 5000);
    return button;
}

// Shared between the test and the coroutine. An empty result alone could mean closed without an
// image or not finished yet, so "done" is kept apart and set last.
struct Run {
    bool done = false;
    std::optional<QString> result;
};

// The record is passed by value, so the coroutine keeps it alive for as long as it runs. The
// window is used before the first suspension and not after it.
QCoro::Task<> open(OverlayWindow &win, std::shared_ptr<Run> run)
{
    // Shot number 2 later shows up in the name of the uploaded file, scene_2.png.
    auto showing = showSceneDialog(&win.w, 2, QStringLiteral("猫窝一角"));
    run->result = co_await std::move(showing);
    run->done = true;
}

const char *kPngB64 = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

} // namespace

class TestSceneDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void generateAndTake_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("uploads");
        // Both forms are in the answer; the address is used as it is and nothing is uploaded.
        QTest::newRow("address wins over bytes") << QJsonObject{{"url", "http://cdn.test/s.png"}, {"b64", kPngB64}}
                                                 << "http://cdn.test/s.png" << 0;
        QTest::newRow("inline image uploaded") << QJsonObject{{"b64", kPngB64}} << "http://cdn.test/scene_2.png" << 1;
    }
    void generateAndTake()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, result);
        QFETCH(int, uploads);
        BackendFixture f;
        ContentShop shop(f);
        f.server.on("POST", "/api/agent/content/scene-image", Answer::json(answer));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto run = std::make_shared<Run>();
        auto opening = open(win, run);
        DialogShell *shell = sceneShell(win);
        auto *prompt = win.host()->dialogLayer()->findChild<QPlainTextEdit *>("scenePrompt");
        QCOMPARE(prompt->toPlainText(), QStringLiteral("猫窝一角"));
        // Spaces and a line break alone count as no description: the dialog shows its error and
        // sends no request.
        prompt->setPlainText(QStringLiteral("  \n "));
        win.clickOn(shell->primaryButton());
        QTRY_COMPARE(sceneShell(win)->error(), QStringLiteral("先写一句场景描述"));
        QCOMPARE(f.server.count(), 0);
        // The spaces around the words are cut off before sending, as the recorded request shows.
        prompt->setPlainText(QStringLiteral(" 暖光产房 "));
        // The error shown before may have changed the dialog's height, so the button is clicked
        // once it rests; a click at its old place could miss.
        win.clickOn(settledPrimary(win));
        QTRY_COMPARE(f.server.count("POST", "/api/agent/content/scene-image"), 1);
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"prompt", "暖光产房"}}));
        QTRY_VERIFY(sceneShell(win)->secondaryButton()); // an image is shown: "换一张" offered
        // The same button now takes the image instead of asking for one.
        win.clickOn(settledPrimary(win));
        QTRY_VERIFY(run->done);
        QCOMPARE(run->result, std::optional<QString>(result));
        QCOMPARE(shop.uploaded.size(), uploads);
        if (uploads) {
            QVERIFY(shop.uploaded.first().startsWith(u"scene_2.png|"));
            // The temporary file must be gone by the time the dialog has returned its address.
            QVERIFY(!QFile::exists(shop.uploaded.first().section(u'|', 1)));
        }
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("error");
        // An error text from the service is shown unchanged; the next row, without one, falls back
        // to a general message.
        QTest::newRow("service error") << 500 << QJsonObject{{"error", "模型忙"}} << "模型忙";
        QTest::newRow("map without error") << 500 << QJsonObject{} << "生成失败";
        // A successful status is not enough: an answer with no image in it is a failure too.
        QTest::newRow("no image") << 200 << QJsonObject{{"url", ""}} << "生成失败:未返回图片";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, error);
        BackendFixture f;
        ContentShop shop(f);
        f.server.on("POST", "/api/agent/content/scene-image", Answer::json(answer, status));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto run = std::make_shared<Run>();
        auto opening = open(win, run);
        win.clickOn(sceneShell(win)->primaryButton());
        QTRY_COMPARE(sceneShell(win)->error(), error);
        // The second button is offered along with an image, so its absence shows that none was
        // taken in.
        QVERIFY(!sceneShell(win)->secondaryButton());
    }

    void unreachableService()
    {
        BackendFixture f;
        ContentShop shop(f);
        // The body is plain text, not a JSON object, and this leads to another message than the
        // 500 answers above, which carry an object.
        f.server.on("POST", "/api/agent/content/scene-image", Answer::text("down", 502));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto run = std::make_shared<Run>();
        auto opening = open(win, run);
        win.clickOn(sceneShell(win)->primaryButton());
        QTRY_COMPARE(sceneShell(win)->error(), QStringLiteral("生成失败(AI 服务未就绪?)"));
    }
};
MEWSTEAD_TEST(TestSceneDialog)

#include "test_scene_dialog.moc"
