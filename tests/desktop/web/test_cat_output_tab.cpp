// The dossier's output tab and its editor window against a loopback service
// that also serves a fake render page and a fake editor page at the web host.

#include "desktop/features/cats/dossier/cat_output_editor.h"
#include "desktop/features/cats/dossier/cat_output_section.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"

#include "desktop/web/web_host.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptor.h"

#include <QBuffer>
#include <QLabel>
#include <QDir>
#include <QImage>
#include <QtTest>

using namespace mewstead::test;

namespace {

// The waits for a page and its picture. They are limits only: a sound run is done in a second or
// two, but under the sanitizers, with other test programs on two cores, the web engine's first
// page in a process has taken more than 20 s. The renderer's own limits are the same, past any
// slow machine, except where a case is about a limit running out.
constexpr int kPageWaitMs = 90'000;
constexpr std::chrono::milliseconds kPageLimit{kPageWaitMs};

QByteArray pngOf(QColor color)
{
    return mewstead::test::pngOf(QSize(6, 8), color, QImage::Format_RGB32);
}

// Headless (the "headless" parameter): template 12 and 15 draw a PNG, 13 fails
// with a message of its own, 14 stays silent. Otherwise the editor: it reports a
// plain save, an export, asks an unknown module and writes what it heard and
// what it holds into the title.
QByteArray fakePage(const QByteArray &png)
{
    QByteArray page =
        "<html><body><script>\n"
        "var q = new URLSearchParams(location.search);\n"
        "window._lmCallbacks = {};\n"
        "function call(module, action, params, id) {\n"
        "  return new Promise(function(res, rej) {\n"
        "    window._lmCallbacks[id] = { resolve: res, reject: function(e) { res('ERR:' + e.message); } };\n"
        "    LMBridge.postMessage(JSON.stringify({ module: module, action: action, params: params, callbackId: id }));\n"
        "  });\n"
        "}\n"
        "function go() {\n"
        "  if (!window.LMBridge || window.went) return;\n"
        "  window.went = true;\n"
        "  var t = q.get('template_id');\n"
        "  if (q.get('headless') === '1') {\n"
        "    if (t === '12' || t === '15' || t === '7')\n"
        "      LMBridge.postMessage(JSON.stringify({ module: 'editor', action: 'renderComplete', callbackId: 'r',\n"
        "        params: { template_id: t, image_base64: 'PNG64' } }));\n"
        "    else if (t === '13')\n"
        "      LMBridge.postMessage(JSON.stringify({ module: 'editor', action: 'renderError', callbackId: 'r',\n"
        "        params: { message: '字体缺失' } }));\n"
        "    return;\n"
        "  }\n"
        "  call('editor', 'saveComplete', {}, 'a').then(function() {\n"
        "    return call('editor', 'saveComplete', { saveType: 'export', exportedImageUrl: 'https://cdn.example/out.png' }, 'b');\n"
        "  }).then(function(d) {\n"
        "    return call('cat', 'sing', {}, 'c').then(function(e) {\n"
        "      document.title = 'heard:' + d.success + ':' + e + ':' + localStorage.getItem('token') + ':' + q.get('mode');\n"
        "    });\n"
        "  });\n"
        "}\n"
        "window.addEventListener('appDataReady', go);\n"
        "</script></body></html>";
    page.replace("PNG64", png.toBase64());
    return page;
}

// Whether the stage's button `name` draws the icon of the font's `icon` before its label.
bool buttonDraws(QWidget *section, const char *name, const QString &icon)
{
    QWidget *button = section->findChild<QWidget *>(QLatin1String(name));
    if (!button)
        return false;
    for (QLabel *l : button->findChildren<QLabel *>())
        if (l->text().size() == 1 && mewstead::test::drawsIcon(l->text().at(0).unicode(), icon))
            return true;
    return false;
}

QJsonObject entry(qint64 id, const QString &name)
{
    return QJsonObject{{"resourceId", id}, {"name", name}, {"templateSource", "official"}};
}

struct OutputWindow : OverlayWindow {
    ToastLog *toastLog = nullptr; // every toast shown, kept after the toast itself has gone
    struct {
        BackendFixture backend;
    } up;
    CatOutputSection *section = nullptr;
    // The uploads: name, the bytes the file held, and whether it was still there after.
    QStringList uploadNames;
    QList<QByteArray> uploadBytes;
    QStringList uploadPaths;
    QString uploadAnswer = QStringLiteral("https://cdn.example/up.png");
    int stored = 0;
    QList<QJsonObject> created;
    // The time-out cases set short ones.
    TemplateRenderService::Timeouts timeouts{kPageLimit, kPageLimit};

    explicit OutputWindow(QJsonArray defaults = {QJsonObject{{"purpose", "dossier"}, {"template_id", 12}}},
                          QJsonArray templates = {entry(11, "简洁"), entry(12, "经典"), entry(13, "缺字"), entry(14, "沉默"),
                                                   entry(15, "备用")})
        : OverlayWindow(WindowSetup{.size = QSize(1000, 800), .themed = true})
    {
        LoopbackServer &s = up.backend.server;
        qputenv("MEWSTEAD_WEB_HOST", s.baseUrl().toUtf8());
        StorageService::setToken(QStringLiteral("tok-7"));
        toastLog = new ToastLog(host()->toastLayer());
        s.on("GET", "/editor/", Answer::bytes(fakePage(pngOf(Qt::red)), "text/html; charset=utf-8"));
        s.on("GET", "/api/admin/output-defaults", Answer::json(QJsonObject{{"data", QJsonObject{{"items", defaults}}}}));
        s.on("GET", "/api/admin/template-distributions/published",
             Answer::json(QJsonObject{{"data", QJsonObject{{"items", templates}, {"total", templates.size()}}}}));
        s.on("POST", "/api/admin/cats/12/outputs", [this](const RecordedRequest &r) {
            QJsonObject o = r.jsonObject();
            created << o;
            o.insert("id", created.size());
            o.insert("created_at", "2026-12-01T10:00:00");
            return Answer::json(QJsonObject{{"data", o}});
        });
    }
    void open()
    {
        section = new CatOutputSection(CatOutputSettings{
            .catId = "12",
            .catName = "雪球",
            .onStored = [this] { ++stored; },
            .upload = [this](QString name, QString path) -> QCoro::Task<QString> {
                uploadNames << name;
                uploadPaths << path;
                QFile f(path);
                f.open(QIODevice::ReadOnly);
                uploadBytes << f.readAll();
                const QString answer = uploadAnswer; // a copy: co_return of a member moves from it
                co_return answer;
            },
            .timeouts = timeouts});
        section->setParent(&w);
        section->setGeometry(0, 0, 1000, 800);
        section->show();
    }
    QStringList toastTexts() const
    {
        QStringList out = toastLog->shown;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
};

QString errorOf(const CatOutputSection *s)
{
    return s->error().value_or(QString());
}

// What a failed wait for a stage reports: the stage reached and the error shown.
QByteArray stageReport(const CatOutputSection *s)
{
    return "stage " + QByteArray::number(int(s->stage())) + ", error \"" + errorOf(s).toUtf8() + '"';
}

// Where the tab's parts stand: the stage with a 300-wide column 20 to its right (wide) or 20
// below it and its buttons (narrow); the purpose cards 176 wide, 12 apart; the style strip 18
// under them, its tiles 116 wide, 10 apart; the stage at least 220 high with an image.
QString outputPlaces(const Drawn &shot, const CatOutputSection *section, bool wide)
{
    QStringList faults;
    const auto expect = [&faults](bool ok, const QString &what) {
        if (!ok)
            faults << what;
    };
    const QWidget *stageW = section->findChild<QWidget *>(QStringLiteral("output-stage"));
    const QWidget *columnW = section->findChild<QWidget *>(QStringLiteral("output-column"));
    if (!stageW || !columnW)
        return QStringLiteral("no stage or column");
    const QRect stage = shot.rectOf(stageW), left = shot.rectOf(stageW->parentWidget()), column = shot.rectOf(columnW);
    const QRect whole = shot.rectOf(section);
    expect(stage.height() >= 220, u"stage %1 high"_qs.arg(stage.height()));
    if (wide) {
        expect(column.width() == 300, u"column %1 wide"_qs.arg(column.width()));
        expect(column.left() - stage.right() - 1 == 20, u"column %1 after the stage"_qs.arg(column.left() - stage.right() - 1));
        expect(column.right() == whole.right() && stage.left() == whole.left(), QStringLiteral("stage and column fill the width"));
        expect(column.top() == stage.top(), QStringLiteral("column and stage tops apart"));
    } else {
        expect(column.width() == whole.width() && stage.width() == whole.width(), QStringLiteral("stacked parts not full width"));
        expect(column.top() - left.bottom() - 1 == 20, u"column %1 under the stage"_qs.arg(column.top() - left.bottom() - 1));
    }
    QList<QRect> cards;
    for (const QWidget *c : columnW->findChildren<QWidget *>())
        if (c->objectName().startsWith(u"output-purpose-"))
            cards << shot.rectOf(c);
    std::sort(cards.begin(), cards.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    expect(cards.size() >= 3, u"%1 purpose cards"_qs.arg(cards.size()));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        expect(cards[i].width() == 176, u"card %1 wide"_qs.arg(cards[i].width()));
        if (i == 0)
            continue;
        const bool sameRow = cards[i].top() == cards[i - 1].top();
        const int gap = sameRow ? cards[i].left() - cards[i - 1].right() - 1 : cards[i].top() - cards[i - 1].bottom() - 1;
        expect(gap == 12, u"cards %1 apart"_qs.arg(gap));
    }
    const QWidget *strip = columnW->findChild<QWidget *>(QStringLiteral("output-styles"));
    int cardsBottom = 0;
    for (const QRect &c : cards)
        cardsBottom = std::max(cardsBottom, c.bottom());
    expect(strip && shot.rectOf(strip).top() - cardsBottom - 1 == 18, QStringLiteral("style strip not 18 under the cards"));
    QList<QRect> tiles;
    for (const QWidget *t : columnW->findChildren<QWidget *>(QStringLiteral("output-style")))
        tiles << shot.rectOf(t);
    std::sort(tiles.begin(), tiles.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    expect(tiles.size() >= 2, u"%1 style tiles"_qs.arg(tiles.size()));
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        expect(tiles[i].width() == 116, u"tile %1 wide"_qs.arg(tiles[i].width()));
        if (i > 0 && tiles[i].top() == tiles[i - 1].top())
            expect(tiles[i].left() - tiles[i - 1].right() - 1 == 10,
                   u"tiles %1 apart"_qs.arg(tiles[i].left() - tiles[i - 1].right() - 1));
    }
    return faults.join(QStringLiteral("; "));
}

#define WAIT_FOR_STAGE(section, wanted)                                                                          \
    QTRY_VERIFY2_WITH_TIMEOUT((section)->stage() == (wanted), stageReport(section).constData(), kPageWaitMs)

} // namespace

class TestCatOutputTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The web engine's first page in the process, out of the way of the cases' own limits.
    void initTestCase()
    {
        OutputWindow win;
        win.open();
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::image);
        QTRY_COMPARE_WITH_TIMEOUT(win.stored, 1, kPageWaitMs);
    }
    void cleanup() { qputenv("MEWSTEAD_WEB_HOST", "http://127.0.0.1:9"); }

    void entryDrawsTheDefaultAndStoresIt()
    {
        OutputWindow win;
        win.open();
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::image);
        QCOMPARE(win.section->current()->id(), std::optional<qint64>(12));
        QCOMPARE(*win.section->image(), pngOf(Qt::red));
        QTRY_COMPARE_WITH_TIMEOUT(win.stored, 1, 10000);
        QCOMPARE(win.created.size(), 1);
        const QJsonObject body = win.created.first();
        QCOMPARE(body.value("purpose").toString(), QStringLiteral("dossier"));
        QCOMPARE(body.value("source").toString(), QStringLiteral("auto"));
        QCOMPARE(body.value("template_id").toInteger(), 12);
        QVERIFY(body.value("client_key").toString().startsWith(QStringLiteral("output_12_12_")));
        QVERIFY(body.value("client_key").toString().endsWith(QStringLiteral(".png")));
        QCOMPARE(body.value("file_url").toString(), QStringLiteral("https://cdn.example/up.png"));
        QVERIFY(!win.section->archiveFailed());
        // The file went up from the private folder, and is gone; the transfer list names it in
        // the merchant's words (the cat and the purpose), never by the record's key.
        QCOMPARE(win.uploadNames.size(), 1);
        QCOMPARE(win.uploadNames.first(), QStringLiteral("雪球-档案海报.png"));
        QCOMPARE(win.uploadBytes.first(), pngOf(Qt::red));
        QVERIFY(win.uploadPaths.first().startsWith(CatOutputSection::privateFolder() + u'/'));
        QVERIFY(!win.uploadPaths.first().contains(QStringLiteral("12")));
        QVERIFY(!QFile::exists(win.uploadPaths.first()));
        QVERIFY(QDir(CatOutputSection::privateFolder()).entryList(QDir::Files).isEmpty());
        // One render, or two when the catalogue came before the defaults (the first template's
        // render then gives way to the default's).
        const int entry = win.section->renders();
        QVERIFY(entry == 1 || entry == 2);
        // Each button of the stage shows its icon before its label.
        QVERIFY(buttonDraws(win.section, "output-generate", QStringLiteral("refresh")));
        QVERIFY(buttonDraws(win.section, "output-save", QStringLiteral("file_download")));
        QVERIFY(buttonDraws(win.section, "output-tweak", QStringLiteral("tune")));

        // A failing template: its own message, the page opened, "重试" and the editor offered.
        win.section->pickTemplate(13);
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::error);
        QCOMPARE(errorOf(win.section), QStringLiteral("字体缺失"));
        QVERIFY(win.section->findChild<QWidget *>("output-tweak"));
        QCOMPARE(win.section->findChild<QWidget *>("output-generate")->accessibleName(), QStringLiteral("重试"));
        QVERIFY(buttonDraws(win.section, "output-generate", QStringLiteral("refresh")));
        QVERIFY(buttonDraws(win.section, "output-tweak", QStringLiteral("open_in_new")));

        // Back to the first: the kept image, no new render and nothing stored again.
        win.section->pickTemplate(12);
        QCOMPARE(win.section->stage(), CatOutputSection::Stage::image);
        QCOMPARE(win.section->renders(), entry + 1);
        QCOMPARE(win.created.size(), 1);

        // A plain save writes the bytes where the dialog says.
        const QString target = win.up.backend.home.path("saved.png");
        QStringList suggested;
        setSavePathAsker([&](QWidget *, QString, QString name) -> QCoro::Task<QString> {
            suggested << name;
            co_return target;
        });
        await(win.section->saveAs());
        setSavePathAsker({});
        QCOMPARE(suggested, QStringList{"雪球-档案海报.png"});
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pngOf(Qt::red));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已保存到 ") + target));

        // A link at the chosen name is replaced by the image; what it pointed at stays as it was.
        const QString elsewhere = win.up.backend.home.path("elsewhere.txt");
        const QString linked = win.up.backend.home.path("linked.png");
        {
            QFile other(elsewhere);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("keep");
        }
        QVERIFY(QFile::link(elsewhere, linked));
        setSavePathAsker([&](QWidget *, QString, QString) -> QCoro::Task<QString> { co_return linked; });
        await(win.section->saveAs());
        setSavePathAsker({});
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已保存到 ") + linked));
        QVERIFY(!QFileInfo(linked).isSymLink());
        QFile relinked(linked);
        QVERIFY(relinked.open(QIODevice::ReadOnly));
        QCOMPARE(relinked.readAll(), pngOf(Qt::red));
        QFile kept(elsewhere);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));

        // An upload without an address: the image stays, with the not-stored line.
        win.uploadAnswer.clear();
        win.section->pickTemplate(15);
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::image);
        QTRY_VERIFY(win.section->archiveFailed());
        QCOMPARE(win.created.size(), 1);
    }

    // The catalogue can answer before the defaults: the entry render then starts with the first
    // template (11 stays silent, 15 draws). Once the default is known it is drawn, whether the
    // first render is still under way or already shown.
    void theDefaultArrivingLate_data()
    {
        QTest::addColumn<bool>("firstDraws");
        QTest::newRow("while the first render runs") << false;
        QTest::newRow("after the first image") << true;
    }
    void theDefaultArrivingLate()
    {
        QFETCH(bool, firstDraws);
        OutputWindow win({QJsonObject{{"purpose", "dossier"}, {"template_id", 12}}},
                         {entry(firstDraws ? 15 : 11, "先来的"), entry(12, "经典")});
        // The held answer waits for the first render, which a loaded machine (the sanitizer
        // run) can draw more slowly than the client's 10-s receive time.
        struct PatientReads : Interceptor {
            void onRequest(ApiRequest &r) override
            {
                if (r.receiveTimeoutMs == 0)
                    r.receiveTimeoutMs = 60'000;
            }
        };
        win.up.backend.client->insertInterceptor(0, std::make_shared<PatientReads>());
        win.up.backend.server.on(
            "GET", "/api/admin/output-defaults",
            Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{QJsonObject{
                                                                          {"purpose", "dossier"}, {"template_id", 12}}}}}}})
                .held());
        win.open();
        QTRY_COMPARE_WITH_TIMEOUT(win.section->renders(), 1, kPageWaitMs);
        QCOMPARE(win.section->current()->id(), std::optional<qint64>(firstDraws ? 15 : 11));
        if (firstDraws)
            WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::image);
        else
            QCOMPARE(win.section->stage(), CatOutputSection::Stage::working);
        QTRY_COMPARE(win.up.backend.server.heldCount(), 1);
        win.up.backend.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(win.section->renders(), 2, kPageWaitMs);
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::image);
        QCOMPARE(win.section->current()->id(), std::optional<qint64>(12));
        QTRY_COMPARE_WITH_TIMEOUT(win.created.size(), firstDraws ? 2 : 1, 10000);
        QCOMPARE(win.created.last().value("template_id").toInteger(), 12);
        QVERIFY(!win.section->error());
        QTest::qWait(200); // nothing more is drawn
        QCOMPARE(win.section->renders(), 2);
    }

    void aPageThatNeverOpens()
    {
        OutputWindow win;
        // The page never arrives, so any wait for its picture runs out: a short one (the hidden
        // view keeps the long wait to be attached).
        win.timeouts = {kPageLimit, std::chrono::milliseconds(3000)};
        win.up.backend.server.on("GET", "/editor/", Answer::status(200).held());
        win.open();
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::error);
        QCOMPARE(errorOf(win.section), QStringLiteral("渲染页一直没打开。多半是网络不通,或者出图服务这会儿不可用"));
        win.up.backend.server.cutHeld();
    }

    void aPageThatNeverDraws()
    {
        // The default style is the one the page never draws. The wait for the picture counts from
        // the request, the page's opening included, and the text says whether the page had opened
        // when it ran out: so the limit is one a loaded machine needs to open a page once the
        // engine runs (it once took more than 8 s under the sanitizers, four test programs on two
        // cores), and the case waits it out.
        OutputWindow win({QJsonObject{{"purpose", "dossier"}, {"template_id", 14}}});
        win.timeouts = {kPageLimit, std::chrono::milliseconds(20000)};
        win.open();
        // The defaults may come after the styles, and the first style is drawn meanwhile: wait
        // for the default's render, the one whose wait runs out.
        QTRY_VERIFY_WITH_TIMEOUT(win.section->renders() >= 1 && win.section->current()
                                     && win.section->current()->id() == std::optional<qint64>(14),
                                 kPageWaitMs);
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::error);
        QCOMPARE(win.section->current()->id(), std::optional<qint64>(14));
        QCOMPARE(errorOf(win.section),
                 QStringLiteral("页面开着,但一直没画完。常见是这只宠物的资料还缺(比如细节图没传够),也可能是图太大;可以换个样式再试"));
    }

    void aPurposeWithoutStyles()
    {
        OutputWindow win({}, {});
        win.open();
        QTRY_VERIFY(win.section->findChild<QLabel *>() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(win.up.backend.server.count("/api/admin/template-distributions/published") >= 1, 5000);
        // The section rebuilds once the real page has answered: on a loaded machine that takes
        // longer than the default wait.
        QTRY_VERIFY_WITH_TIMEOUT(win.section->findChild<QWidget *>("output-styles")
                                     && win.section->findChild<QWidget *>("output-styles")->inherits("QLabel"),
                                 kPageWaitMs);
        QCOMPARE(qobject_cast<QLabel *>(win.section->findChild<QWidget *>("output-styles"))->text(),
                 QStringLiteral("这一类还没有开放给你的样式"));
        QCOMPARE(win.section->findChild<QLabel *>("output-idle")->text(), QStringLiteral("这一类还没有可用的样式"));
        QVERIFY(buttonDraws(win.section, "output-generate", QStringLiteral("auto_awesome")));
        await(win.section->generate());
        QCOMPARE(errorOf(win.section), QStringLiteral("这一类还没有可用的样式"));
        QCOMPARE(win.section->renders(), 0);
    }

    void theEditorStoresAnExportOnceStored()
    {
        OutputWindow win;
        win.open();
        WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::image);
        QTRY_COMPARE_WITH_TIMEOUT(win.stored, 1, 10000);
        auto tweaking = win.section->tweak();
        QTRY_VERIFY(win.inRoute<CatOutputEditor>());
        CatOutputEditor *editor = win.inRoute<CatOutputEditor>();
        QCOMPARE(editor->findChild<QLabel *>("editor-title")->text(), QStringLiteral("微调 · 档案海报"));
        QTRY_COMPARE_WITH_TIMEOUT(win.stored, 2, kPageWaitMs);
        QCOMPARE(win.created.last().value("source").toString(), QStringLiteral("manual"));
        QCOMPARE(win.created.last().value("file_url").toString(), QStringLiteral("https://cdn.example/out.png"));
        QVERIFY(win.created.last().value("client_key").toString().startsWith(QStringLiteral("editor_12_12_")));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已导出,收进「出过的图」")));
        // The page got its answers and the session on the web host.
        QObject *engine = nullptr;
        for (QObject *o : editor->webView()->browser()->findChildren<QObject *>())
            if (o->inherits("QWebEngineView"))
                engine = o;
        QVERIFY(engine);
        QTRY_COMPARE_WITH_TIMEOUT(engine->property("title").toString(),
                                  QStringLiteral("heard:true:ERR:unsupported module: cat:tok-7:shop"), 10000);
        win.route()->pop();
        await(std::move(tweaking));
    }

    // The tab's four states for a person to look at, dark and light.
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
        const QString dir = screenshotDir(QStringLiteral("cats"));
        {
            OutputWindow win;
            win.open();
            WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::working);
            win.w.grab().save(dir + u'/' + mode + QStringLiteral("-output-working.png"));
            WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::image);
            QVERIFY(settleFor(150));
            {
                const Drawn shot(&win.w);
                QVERIFY(shot.save(dir + u'/' + mode + QStringLiteral("-output-image.png")));
                MEWSTEAD_VERIFY_NO_FAULTS(outputPlaces(shot, win.section, true));
                // The tall picture (6 × 8) is scaled to the stage's width up to 460 high.
                QCOMPARE(shot.rectOf(win.section->findChild<QWidget *>(QStringLiteral("output-image"))).height(), 460);
            }
            // Narrower than 880: the column goes 20 under the stage and its buttons.
            win.section->setGeometry(0, 0, 879, 800);
            QTRY_VERIFY(win.section->findChild<QWidget *>(QStringLiteral("output-column"))->width() > 300);
            QVERIFY(settleFor(150));
            MEWSTEAD_VERIFY_NO_FAULTS(outputPlaces(Drawn(&win.w), win.section, false));
            win.section->setGeometry(0, 0, 1000, 800);
            win.section->pickTemplate(13);
            WAIT_FOR_STAGE(win.section, CatOutputSection::Stage::error);
            QVERIFY(settleFor(150));
            {
                const Drawn shot(&win.w);
                QVERIFY(shot.save(dir + u'/' + mode + QStringLiteral("-output-error.png")));
                // The error text at most 420 wide, centred on the stage.
                const QRect stage = shot.rectOf(win.section->findChild<QWidget *>(QStringLiteral("output-stage")));
                const QRectF why = shot.placeOf(u"字体缺失");
                QVERIFY2(!why.isNull(), qPrintable(shot.wordsText()));
                QVERIFY(why.width() <= 420);
                QVERIFY2(qAbs(why.center().x() - QRectF(stage).center().x()) <= 1,
                         qPrintable(u"error text centred at %1 on a stage centred at %2"_qs.arg(why.center().x())
                                        .arg(QRectF(stage).center().x())));
            }
        }
        {
            OutputWindow win({}, {});
            win.open();
            QTRY_VERIFY_WITH_TIMEOUT(win.section->findChild<QLabel *>("output-idle"), 5000);
            win.w.grab().save(dir + u'/' + mode + QStringLiteral("-output-idle.png"));
        }
        AT::applyMode(QStringLiteral("dark"));
    }

    // The introduction image is the poster area's dialog: no card for it until that is installed.
    void noIntroductionCardWithoutItsDialog()
    {
        OutputWindow win({}, {});
        win.open();
        QTRY_VERIFY_WITH_TIMEOUT(win.section->findChild<QWidget *>(QStringLiteral("output-purpose-dossier")), 5000);
        QVERIFY(!win.section->findChild<QWidget *>(QStringLiteral("output-purpose-ai")));
    }

    void userTemplatesAndPurposeCards()
    {
        // No default: the first selectable template, the merchant's own, negative everywhere.
        OutputWindow win({}, {QJsonObject{{"resourceId", 7}, {"templateSource", "user"}, {"customName", "我的"}},
                              QJsonObject{{"resourceId", 0}, {"name", "坏的"}}, entry(12, "经典")});
        QStringList posters;
        PosterDialogHook::opener() = [&posters](QWidget *, qint64 id, QString name, QStringList photos) -> QCoro::Task<> {
            posters << QString::number(id) + u'|' + name + u'|' + QString::number(photos.size());
            co_return;
        };
        win.open();
        QTRY_COMPARE_WITH_TIMEOUT(win.stored, 1, kPageWaitMs);
        QCOMPARE(win.section->current()->id(), std::optional<qint64>(-7));
        QCOMPARE(win.created.first().value("template_id").toInteger(), -7);
        QVERIFY(win.created.first().value("client_key").toString().startsWith(QStringLiteral("output_12_-7_")));
        QStringList styles;
        for (QWidget *w : win.section->findChildren<QWidget *>("output-style"))
            styles << w->accessibleName();
        QCOMPARE(styles, (QStringList{"-7|current", "12"}));

        // The selected card again: the kept image, no new render.
        win.section->selectPurpose("dossier");
        QTRY_COMPARE(win.section->stage(), CatOutputSection::Stage::image);
        QCOMPARE(win.section->renders(), 1);
        // The introduction image opens the poster dialog and leaves the stage.
        QWidget *intro = win.section->findChild<QWidget *>(QStringLiteral("output-purpose-ai"));
        QVERIFY(intro);
        QTest::mouseClick(intro, Qt::LeftButton, {}, intro->rect().center());
        QTRY_COMPARE(posters, QStringList{"12|雪球|0"});
        QCOMPARE(win.section->selectedPurpose(), QStringLiteral("dossier"));
        QCOMPARE(win.section->stage(), CatOutputSection::Stage::image);
        PosterDialogHook::opener() = {};
    }

    void theDossierKeepsItsOutputTabAcrossReloads()
    {
        dossier_test::DossierWindow win("12", QJsonObject{{"id", 12}});
        win.settle();
        win.panel->setCurrentTab("output");
        auto *output = qobject_cast<CatOutputSection *>(win.panel->tabBody());
        QVERIFY(output);
        win.panel->bump();
        QTRY_COMPARE(win.panel->auxStored(), 2);
        QCOMPARE(win.panel->tabBody(), output);
    }

    // The introduction image from the output tab starts from the album, as from the header,
    // and from the album as it stands after a reload.
    void theDossierOutputTabOffersTheAlbumToTheIntroduction()
    {
        QList<QStringList> posters;
        PosterDialogHook::opener() = [&posters](QWidget *, qint64, QString, QStringList photos) -> QCoro::Task<> {
            posters << photos;
            co_return;
        };
        QJsonArray photos{"https://img.example/a.jpg", "https://img.example/b.jpg", "https://img.example/c.jpg"};
        dossier_test::DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}, {"photos", photos}});
        win.settle();
        win.panel->setCurrentTab("output");
        QWidget *intro = nullptr;
        QTRY_VERIFY((intro = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("output-purpose-ai"))));
        QTRY_VERIFY(intro->isVisible());
        QTest::mouseClick(intro, Qt::LeftButton, {}, intro->rect().center());
        QTRY_COMPARE(posters.size(), 1);
        const QStringList three{"https://img.example/a.jpg", "https://img.example/b.jpg", "https://img.example/c.jpg"};
        QCOMPARE(posters.first(), three);

        photos.append("https://img.example/d.jpg");
        win.f.server.on("GET", "/api/admin/cats/detail/*",
                        Answer::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"photos", photos}}}}));
        win.panel->bump();
        QTRY_COMPARE(win.panel->auxStored(), 2);
        QTRY_COMPARE(win.panel->record().value("photos").toArray().size(), 4);
        intro = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("output-purpose-ai"));
        QTest::mouseClick(intro, Qt::LeftButton, {}, intro->rect().center());
        QTRY_COMPARE(posters.size(), 2);
        QCOMPARE(posters.last().size(), 4);
        PosterDialogHook::opener() = {};
    }

    void editorCalls()
    {
        OutputWindow win;
        QStringList exported;
        bool fail = false;
        CatOutputEditor editor(QStringLiteral("about:blank"), QStringLiteral("微调 · 证书"),
                               [&](QString url) -> QCoro::Task<> {
                                   exported << url;
                                   if (fail)
                                       throw std::runtime_error("存储空间不够");
                                   co_return;
                               });
        editor.setParent(&win.w);
        editor.show();
        auto answer = [&](QString module, QString action, QJsonObject params) {
            return *await(editor.onCall(WebBridgeCall{module, action, params, "x"}));
        };
        const WebBridgeReply unknown = answer("media", "pick", {});
        QCOMPARE(unknown.code, -1);
        QCOMPARE(unknown.message, QStringLiteral("unsupported module: media"));
        QCOMPARE(answer("editor", "exportProgress", {}).data.toObject(), (QJsonObject{{"success", true}}));
        answer("editor", "saveComplete", {{"saveType", "export"}, {"exportedImageUrl", ""}});
        QCOMPARE(exported, QStringList{});
        fail = true;
        answer("editor", "saveComplete", {{"saveType", "export"}, {"exportedImageUrl", "https://cdn.example/x.png"}});
        QCOMPARE(exported, QStringList{"https://cdn.example/x.png"});
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已保存")));
        auto refusedShown = [&win] {
            const QStringList shown = win.toastTexts();
            return std::any_of(shown.cbegin(), shown.cend(), [](const QString &t) {
                return t.startsWith(QStringLiteral("没能收进「出过的图」:")) && t.endsWith(QStringLiteral("存储空间不够"));
            });
        };
        QTRY_VERIFY(refusedShown());
        QVERIFY(!win.toastTexts().contains(QStringLiteral("已导出,收进「出过的图」")));
    }
};

MEWSTEAD_TEST(TestCatOutputTab)
#include "test_cat_output_tab.moc"
