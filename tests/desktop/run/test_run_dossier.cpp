// The stand-in's dossier routes beside the upload area's media writes: a death
// recorded and revoked, a photo removed, outputs stored, listed and removed,
// and a cat's content ledger; and the output tab drawing its templates through
// the editor page the stand-in serves at the web host.

#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/cats/dossier/cat_output_editor.h"
#include "desktop/features/cats/dossier/cat_output_section.h"
#include "desktop/web/web_host.h"
#include "tests/support/screen/overlay_window.h"
#include "shared/core/async/async.h"
#include "shared/data/services/cat/output_api_service.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace mewstead::test;

class TestRunDossier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standInServesTheDossierWrites()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        QCoreApplication::processEvents(); // the routes registered after start-up

        const QString detail = QStringLiteral("/api/admin/cats/detail/1002");
        await(Backend::put(QStringLiteral("/api/admin/cats/1002/deceased"),
                           QJsonObject{{"deceased_at", 1'750'000'000'000LL}, {"deceased_reason", "年老"}}));
        QCOMPARE(await(Backend::obj(detail)).value("deceased_at").toInteger(), 1'750'000'000'000LL);
        await(Backend::del(QStringLiteral("/api/admin/cats/1002/deceased")));
        QVERIFY(await(Backend::obj(detail)).value("deceased_at").isNull());

        // The upload area's media writes still answer under the same prefix.
        await(Backend::post(QStringLiteral("/api/admin/cats/1002/photos/add"),
                            QJsonObject{{"photos", QJsonArray{"https://x/a.jpg", "https://x/b.jpg"}}}));
        await(Backend::del(QStringLiteral("/api/admin/cats/1002/photos/delete"), QJsonObject{{"photo_url", "https://x/a.jpg"}}));
        QCOMPARE(await(Backend::obj(detail)).value("photos").toArray(), QJsonArray{"https://x/b.jpg"});

        OutputApiService *outputs = Backend::outputs();
        const int before = int(await(outputs->listOutputs("1002")).items.size());
        const CatOutput made = await(outputs->createOutput("1002", "dossier", "https://x/o.png", "auto", "output_1002_3_1.png", 3));
        QCOMPARE(int(await(outputs->listOutputs("1002")).items.size()), before + 1);
        await(outputs->deleteOutput("1002", made.id));
        QCOMPARE(int(await(outputs->listOutputs("1002")).items.size()), before);
        bool refused = false;
        try {
            await(outputs->deleteOutput("1002", made.id));
        } catch (const std::exception &) {
            refused = true;
        }
        QVERIFY(refused);

        const QJsonObject ledger = await(Backend::obj(QStringLiteral("/api/admin/content/cat-ledger/1002")));
        QVERIFY(ledger.value("stats").isObject());
        QVERIFY(ledger.value("items").isArray());
    }
    // Every cat's album starts with its photos and a clip; adding a video keeps the photos.
    void albumHoldsPhotosAndAClip()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QString detail = QStringLiteral("/api/admin/cats/detail/1003");
        const QJsonObject before = await(Backend::obj(detail));
        QCOMPARE(before.value("photos").toArray().size(), 3);
        const QJsonArray videos = QJsonDocument::fromJson(before.value("videos").toString().toUtf8()).array();
        QCOMPARE(videos.size(), 1);
        const QString clip = videos.first().toObject().value("url").toString();
        QVERIFY(clip.startsWith(f.server.baseUrl() + QStringLiteral("/standin-media/")));
        QVERIFY(clip.endsWith(QStringLiteral(".avi")));

        QJsonArray more = videos;
        more.append(QJsonObject{{"url", "https://x/new.mp4"}});
        await(Backend::post(QStringLiteral("/api/admin/cats/1003/videos/add"),
                            QJsonObject{{"video_objects_json", QString::fromUtf8(QJsonDocument(more).toJson(QJsonDocument::Compact))}}));
        const QJsonObject after = await(Backend::obj(detail));
        QCOMPARE(after.value("photos").toArray(), before.value("photos").toArray());
        QCOMPARE(QJsonDocument::fromJson(after.value("videos").toString().toUtf8()).array().size(), 2);
    }

    // The tab opens on the merchant's default poster, drawn for the cat by the page at
    // the web host and stored among its outputs; the editor page exports it with a line
    // added; another purpose draws its own template.
    void outputTabDrawsOverTheStandIn()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QByteArray base = f.server.baseUrl().toUtf8();
        qputenv("MEWSTEAD_WEB_HOST", base);
        qputenv("MEWSTEAD_OSS_HOST", base + "/oss");
        OutputApiService *outputs = Backend::outputs();
        const qsizetype before = await(outputs->listOutputs("1002")).items.size();

        // A queue of its own: the program's would keep this server's address for the next test.
        const std::unique_ptr<UploadCenter> queue = UploadCenter::create({.resumeDirectory = f.home.path(QStringLiteral("resume"))});
        OverlayWindow win(WindowSetup{.size = QSize(1200, 800), .themed = true});
        int stored = 0;
        auto *section = new CatOutputSection(CatOutputSettings{.catId = "1002",
                                                               .catName = standin::catName(state, 1002),
                                                               .onStored = [&stored] { ++stored; },
                                                               .queue = queue.get()},
                                             &win.w);
        section->setGeometry(0, 0, 1200, 800);
        section->show();
        const auto drawn = [section](qint64 templateId) {
            return QTest::qWaitFor([&] {
                return section->stage() == CatOutputSection::Stage::error ||
                       (section->stage() == CatOutputSection::Stage::image && section->current() && section->current()->id() == templateId);
            }, 60000);
        };
        QVERIFY(drawn(3));
        QVERIFY2(!section->error(), qPrintable(section->error().value_or(QString())));
        QImage poster;
        QVERIFY(poster.loadFromData(*section->image(), "PNG"));
        QCOMPARE(poster.size(), QSize(600, 800));
        QVERIFY(QTest::qWaitFor([&] { return stored == 1 || section->archiveFailed(); }, 30000));
        QVERIFY(!section->archiveFailed());
        const OutputPage page = await(outputs->listOutputs("1002"));
        QCOMPARE(page.items.size(), before + 1);
        QCOMPARE(page.items.first().templateId, std::optional<qint64>(3));
        QCOMPARE(page.items.first().purpose, QStringLiteral("dossier"));

        // Fine-tuned in the editor page: a line added, exported, stored as the editor's.
        auto tweaking = section->tweak();
        QVERIFY(QTest::qWaitFor([&] { return win.inRoute<CatOutputEditor>() != nullptr; }, 10000));
        CatOutputEditor *editor = win.inRoute<CatOutputEditor>();
        // Pressed once the page is ready (asked again until then: a script sent before the
        // page is on the web host is not run).
        const QString press = QStringLiteral(
            "if (window.__standinStarted && !window.__pressed) {"
            "  window.__pressed = true;"
            "  document.getElementById('line').value = '三个月大,已驱虫';"
            "  document.getElementById('export').click();"
            "}");
        int polls = 0;
        QVERIFY(QTest::qWaitFor([&] {
            if (stored < 2 && !section->archiveFailed() && polls++ % 20 == 0)
                async::detach(editor->webView()->eval(press));
            return stored == 2 || section->archiveFailed();
        }, 30000));
        QVERIFY(!section->archiveFailed());
        const CatOutput tuned = await(outputs->listOutputs("1002")).items.first();
        QCOMPARE(tuned.source, QStringLiteral("manual"));
        QCOMPARE(tuned.templateId, std::optional<qint64>(3));
        // Kept as it was exported: the cat renamed since, a fresh drawing differs and the stored
        // picture does not.
        QVERIFY2(tuned.fileUrl.startsWith(f.server.baseUrl() + QStringLiteral("/editor/exports/")), qPrintable(tuned.fileUrl));
        QNetworkAccessManager nam;
        const auto fetched = [&nam](const QString &url) {
            QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
            QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000);
            const QByteArray bytes = reply->readAll();
            reply->deleteLater();
            return bytes;
        };
        const QString live = f.server.baseUrl() + QStringLiteral("/editor/render/official-3/1002.png");
        const QByteArray exported = fetched(tuned.fileUrl), drawnBefore = fetched(live);
        QImage picture;
        QVERIFY(picture.loadFromData(exported, "PNG"));
        standin::updateCat(state, 1002, {{"name", QStringLiteral("改过名的猫")}});
        QVERIFY(fetched(live) != drawnBefore);
        QCOMPARE(fetched(tuned.fileUrl), exported);
        win.route()->pop();
        await(std::move(tweaking));

        section->selectPurpose(QStringLiteral("sale"));
        QVERIFY(drawn(21));
        QVERIFY2(!section->error(), qPrintable(section->error().value_or(QString())));
        QImage card;
        QVERIFY(card.loadFromData(*section->image(), "PNG"));
        QCOMPARE(card.size(), QSize(600, 600));
        qputenv("MEWSTEAD_WEB_HOST", "http://127.0.0.1:9");
        qunsetenv("MEWSTEAD_OSS_HOST");
    }
};

MEWSTEAD_TEST(TestRunDossier)
#include "test_run_dossier.moc"
