// The preflight panel over the loopback service: what it reads of the work,
// the rows and hints, saves one at a time (and a waiting one sent as the panel
// goes), the stepper, reordering, compose with and without AI music, swapping
// and dropping a clip, the hand-over to the review desk, and the work detail showing it for a
// ready work.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/works/preflight_panel.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/features/content/works/work_detail.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/edl_doc.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/hand_timers.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::HandTimers;
using mewstead::test::OverlayWindow;
using mewstead::test::ToastLog;
using mewstead::test::WindowSetup;

namespace {

// "shots" first and a shot number written 3.0, as a script may be stored.
const QByteArray kPfScript =
    "{\"shots\":[{\"no\":1,\"say\":\"【字幕】(VO)早上好\",\"dur\":\"3s\",\"visual\":\"伸懒腰\"},"
    "{\"no\":2,\"say\":\"\",\"dur\":\"15s\",\"visual\":\"吃饭\"},"
    "{\"no\":3.0,\"say\":\"\",\"dur\":\"20\",\"visual\":\"窗台\"},"
    "{\"no\":4,\"say\":\"晚安\",\"dur\":\"2s\"}],"
    "\"titles\":[\"团子的一天\"],\"bgm\":\"钢琴\",\"keep\":{\"x\":2.0}}";

QJsonObject pfObj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

QList<QJsonObject> pfClips()
{
    return {pfObj("{'id': 11, 'shot_no': 1, 'raw_url': 'https://m/1.mp4', 'vision': {'action': '打哈欠'}}"),
            pfObj("{'id': 12, 'shot_no': 2, 'raw_url': 'https://m/2.mp4', 'snapshot_url': 'https://m/2.jpg'}"),
            pfObj("{'id': 13, 'shot_no': '3', 'raw_url': 'https://m/3.mp4'}")};
}

struct Bench {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 900), .activate = true}};
    // Work 7 with its one shot's clip shot: the detail opens on its last check.
    void serveReadyWork(const QString &path)
    {
        f.server.on("GET", path,
                    Answer::bytes("{\"code\":0,\"data\":{\"project\":{\"id\":7,\"status\":\"shooting\",\"script\":" + kPfScript +
                                      "},\"clips\":[{\"id\":11,\"shot_no\":1,\"raw_url\":\"https://m/1.mp4\"}]}}",
                                  "application/json"));
    }
    HandTimers timers;
    ToastLog *toasts = nullptr;
    PreflightPanel *panel = nullptr;
    int composed = 0;
    int changed = 0;
    const QString base = QStringLiteral("/api/admin/content/projects/7");

    Bench()
    {
        PreflightSeams &s = PreflightSeams::instance();
        s = PreflightSeams{};
        s.saveTimers = timers.timers();
        s.bgmPollMs = 1;
        controller.registerAsCurrent();
        toasts = new ToastLog(win.host()->toastLayer());
        f.server.on("PUT", base + QStringLiteral("/script"), Answer::json(QJsonObject{{"ok", true}}));
    }
    ~Bench()
    {
        // A save still waiting behind one in flight goes out when that one ends, through whatever
        // client is current by then: the next case's. Let the one in flight end first.
        if (!QTest::qWaitFor([this] { return !panel || !panel->saving(); }, 20000))
            qWarning("a save was still in flight when the case ended");
        delete panel;
        PreflightSeams::instance() = PreflightSeams{};
    }
    void open(const QJsonObject &project = {}, const QByteArray &script = kPfScript, QList<QJsonObject> clips = pfClips())
    {
        panel = new PreflightPanel(7, project, ojson::read(script)->toMap(), std::move(clips), [this] { ++composed; },
                                   [this] { ++changed; }, &win.w);
        panel->resize(1160, 860);
        panel->show();
    }
    template <typename T = QWidget> T *named(const QString &name) const
    {
        for (T *w : panel->findChildren<T *>(name))
            if (w->isVisibleTo(panel))
                return w;
        return nullptr;
    }
    QStringList rowLabels() const
    {
        QStringList out;
        for (QLabel *l : panel->findChildren<QLabel *>(QStringLiteral("pfRowLabel")))
            if (l->isVisibleTo(panel))
                out << l->text();
        return out;
    }
    // A rebuilt cell shows one turn later: empty until it does.
    QString durValue(qint64 shot) const
    {
        QWidget *cell = named(QStringLiteral("pfDur:") + QString::number(shot));
        QLabel *value = cell ? cell->findChild<QLabel *>(QStringLiteral("pfDurValue")) : nullptr;
        return value ? value->text() : QString();
    }
    QJsonObject lastSaved() const
    {
        return f.server.requestsTo(base + QStringLiteral("/script")).last().jsonObject();
    }
    void type(qint64 shot, const QString &text)
    {
        QLineEdit *e = named<QLineEdit>(QStringLiteral("pfSay:") + QString::number(shot));
        QVERIFY(e);
        // As typed (the test keys cannot type Chinese): the field's edit signal carries it.
        e->setText(text);
        Q_EMIT e->textEdited(text);
    }
};

QStringList pfSays(const QJsonObject &script)
{
    QStringList out;
    for (const QJsonValue &s : script.value("shots").toArray())
        out << s.toObject().value("say").toString();
    return out;
}

} // namespace

class TestPreflightPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheWorkOnce()
    {
        {
            Bench b;
            b.open(pfObj("{'topic_title': 't', 'compose_config': {'caption': 'bar', 'voice_mode': 'sync', "
                         "'bgm_url': 'https://m/last.mp3'}}"));
            QCOMPARE(b.named<QLineEdit>(QStringLiteral("pfTitle"))->text(), QStringLiteral("团子的一天"));
            QCOMPARE(b.panel->caption(), QStringLiteral("bar"));
            QCOMPARE(b.panel->voiceMode(), QStringLiteral("sync"));
            QCOMPARE(b.panel->bgmMode(), QStringLiteral("last"));
            QVERIFY(b.named(QStringLiteral("pfChoice:music:last")));
            // Rows are the shots with a clip; the label counts positions, the fields lose their markers.
            QCOMPARE(b.rowLabels(), (QStringList{"镜 1", "镜 2", "镜 3"}));
            QCOMPARE(b.named<QLineEdit>(QStringLiteral("pfSay:1"))->text(), QStringLiteral("早上好"));
            QCOMPARE(b.named<QLabel>(QStringLiteral("pfMissing"))->text(),
                     QStringLiteral("还有 1 镜没有素材,会跳过;想补可以去审片台补,不补也能出。"));
            // 早上好 speaks 2.1 s; 15 and 20 (read as 20) count as they stand.
            QCOMPARE(b.panel->lengthHintText(), QStringLiteral("整片约 37 秒(1 镜按台词长度自动对齐,画面短了会定格补足)"));
        }
        {
            // A compose or the review desk left the music out: the check says so too ("不配", where
            // the desk says "无音乐"), not "AI 生成".
            Bench b;
            b.open(pfObj("{'compose_config': {'caption': 'bar', 'voice_mode': 'tts'}}"));
            QCOMPARE(b.panel->bgmMode(), QStringLiteral("none"));
        }
        {
            Bench b;
            b.open(pfObj("{'topic_title': '话题', 'compose_config': {'bgm_url': 'oss/x.mp3'}}"), "{\"shots\":[{\"no\":1}]}", {});
            QCOMPARE(b.named<QLineEdit>(QStringLiteral("pfTitle"))->text(), QStringLiteral("话题"));
            QCOMPARE(b.panel->bgmMode(), QStringLiteral("ai"));
            QVERIFY(!b.named(QStringLiteral("pfChoice:music:last")));
            QCOMPARE(b.rowLabels(), QStringList{});
            QCOMPARE(b.panel->lengthHintText(), QStringLiteral("整片约 0 秒"));
            QCOMPARE(b.named<QLabel>(QStringLiteral("pfMissing"))->text().left(6), QStringLiteral("还有 1 镜"));
            // Without a clip nothing can be composed.
            mewstead::test::tap(b.named(QStringLiteral("pfCompose")));
            QTest::qWait(50);
            QCOMPARE(b.f.server.count("POST", b.base + QStringLiteral("/compose")), 0);
        }
    }

    void savesKeepTheScriptAndRunOneAtATime()
    {
        Bench b;
        b.open();
        b.type(2, QStringLiteral("  先吃早饭 "));
        QCOMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 0);
        b.timers.advance(599);
        QCOMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 0);
        b.timers.advance(1);
        QTRY_COMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 1);
        const QByteArray raw = b.f.server.requestsTo(b.base + QStringLiteral("/script")).last().body;
        // The shown rows' lines lose their markers and are trimmed; the script keeps its order and forms.
        QVERIFY2(raw.startsWith("{\"shots\":[{\"no\":1,\"say\":\"早上好\""), raw.constData());
        QVERIFY2(raw.contains("{\"no\":3.0,") && raw.contains("\"keep\":{\"x\":2.0}"), raw.constData());
        QCOMPARE(pfSays(b.lastSaved()), (QStringList{"早上好", "先吃早饭", "", "晚安"}));
        QCOMPARE(b.lastSaved().value("titles"), QJsonValue(QJsonArray{QStringLiteral("团子的一天")}));

        // While one save is out, later edits wait and only the newest goes.
        b.f.server.on("PUT", b.base + QStringLiteral("/script"), Answer::json(QJsonObject{{"ok", true}}).held());
        b.type(1, QStringLiteral("早"));
        b.timers.advance(600);
        QTRY_COMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 2);
        QTRY_VERIFY(b.panel->saving());
        QLineEdit *title = b.named<QLineEdit>(QStringLiteral("pfTitle")); // an emptied title keeps the stored one
        title->setText(QStringLiteral(" "));
        Q_EMIT title->textEdited(title->text());
        b.type(1, QStringLiteral("早安"));
        b.timers.advance(600);
        QTest::qWait(50);
        QCOMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 2);
        b.f.server.on("PUT", b.base + QStringLiteral("/script"), Answer::json(QJsonObject{{"ok", true}}));
        b.f.server.releaseHeld();
        QTRY_COMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 3);
        QCOMPARE(pfSays(b.lastSaved()).first(), QStringLiteral("早安"));
        QCOMPARE(b.lastSaved().value("titles"), QJsonValue(QJsonArray{QStringLiteral("团子的一天")}));
        QTRY_VERIFY(!b.panel->saving());

        // A change still waiting when the panel goes is sent at once.
        b.type(2, QStringLiteral("最后一句"));
        delete b.panel;
        b.panel = nullptr;
        QTRY_COMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 4);
        QCOMPARE(pfSays(b.lastSaved()).at(1), QStringLiteral("最后一句"));
    }

    // What the check says the film will last is what the saved plan lasts, as the timeline and
    // the service count it: a shot with a line is stored as long as its line.
    void theSavedPlanLastsWhatTheHintSays()
    {
        Bench b;
        b.open();
        b.type(2, QStringLiteral("先吃早饭"));
        b.timers.advance(600);
        QTRY_COMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 1);
        const QJsonArray shots = b.lastSaved().value("shots").toArray();
        QStringList durs;
        for (const QJsonValue &v : shots)
            durs << v.toObject().value("dur").toString();
        // 早上好 speaks 2.1 s, 先吃早饭 2.2 s; shot 3 has no line (its 20 in the script's form), shot 4
        // no clip (left as it was).
        QCOMPARE(durs, (QStringList{"2.1s", "2.2s", "20s", "2s"}));
        qint64 filmMs = 0;
        const QSet<qint64> clipped{1, 2, 3};
        for (const QJsonValue &v : shots)
            if (clipped.contains(v.toObject().value("no").toInteger()))
                filmMs += EdlShot::parseDurMs(ojson::fromQt(v.toObject().value("dur")));
        QLabel *hint = b.named<QLabel>(QStringLiteral("pfLengthHint"));
        QVERIFY(hint);
        QVERIFY2(hint->text().startsWith(QStringLiteral("整片约 ") + QString::number(qRound(filmMs / 1000.0)) + QStringLiteral(" 秒")),
                 qPrintable(hint->text() + QStringLiteral(" / ") + QString::number(filmMs)));
    }

    void saveFailureToasts()
    {
        Bench b;
        b.f.server.on("PUT", b.base + QStringLiteral("/script"), Answer::status(500));
        b.open();
        b.type(2, QStringLiteral("一句"));
        b.timers.advance(600);
        QTRY_VERIFY(!b.toasts->shown.isEmpty());
        QVERIFY(b.toasts->shown.last().startsWith(QStringLiteral("保存失败,下次改动会再试:")));
        QTRY_VERIFY(!b.panel->saving());
    }

    // The shot list's box is 86 px a row for one to five rows; more scroll inside it.
    void shotListHeightFollowsItsRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one") << 1;
        QTest::newRow("five") << 5;
        QTest::newRow("seven") << 7;
    }
    void shotListHeightFollowsItsRows()
    {
        QFETCH(int, rows);
        QStringList shots;
        QList<QJsonObject> clips;
        for (int i = 1; i <= rows; ++i) {
            shots << QStringLiteral("{\"no\":%1,\"say\":\"\",\"dur\":\"3s\"}").arg(i);
            clips << QJsonObject{{"id", 100 + i}, {"shot_no", i}, {"raw_url", QStringLiteral("https://m/%1.mp4").arg(i)}};
        }
        Bench b;
        b.open({}, QStringLiteral("{\"shots\":[%1]}").arg(shots.join(u',')).toUtf8(), clips);
        auto *box = qobject_cast<QScrollArea *>(b.named(QStringLiteral("pfRowScroll")));
        QVERIFY(box);
        QCOMPARE(box->height(), std::clamp(rows, 1, 5) * 86);
        QVERIFY(mewstead::test::settleFor(0));
        QCOMPARE(box->verticalScrollBar()->maximum() > 0, rows > 5);
    }

    void stepperAndLines()
    {
        Bench b;
        b.open();
        // Shot 2 holds 15 s: plus changes nothing and saves nothing; minus steps to 14.
        QWidget *cell2 = b.named(QStringLiteral("pfDur:2"));
        QVERIFY(cell2);
        mewstead::test::tap(cell2->findChild<QWidget *>(QStringLiteral("pfPlus")));
        b.timers.advance(1000);
        QTest::qWait(50);
        QCOMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 0);
        mewstead::test::tap(cell2->findChild<QWidget *>(QStringLiteral("pfMinus")));
        QTRY_COMPARE(b.durValue(2),
                     QStringLiteral("14s"));
        b.timers.advance(399);
        QCOMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 0);
        b.timers.advance(1);
        QTRY_COMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 1);
        QCOMPARE(b.lastSaved().value("shots").toArray().at(1).toObject().value("dur").toString(), QStringLiteral("14s"));
        // A stored 20 becomes 15 on either button.
        QTRY_VERIFY(b.named(QStringLiteral("pfDur:3")));
        mewstead::test::tap(b.named(QStringLiteral("pfDur:3"))->findChild<QWidget *>(QStringLiteral("pfPlus")));
        QTRY_COMPARE(b.durValue(3),
                     QStringLiteral("15s"));
        // A line turns the stepper into its estimate; clearing it brings the stepper back.
        b.type(3, QString(300, u'喵'));
        QTRY_COMPARE(b.durValue(3),
                     QStringLiteral("≈30.0s"));
        b.type(3, QString());
        QTRY_COMPARE(b.durValue(3),
                     QStringLiteral("15s"));
    }

    void reorderPutsShotsWithoutClipLast()
    {
        Bench b;
        b.open();
        b.panel->moveRow(0, 3);
        QCOMPARE(b.panel->order(), (QList<qint64>{2, 3, 1, 4}));
        QTRY_COMPARE(b.rowLabels(), (QStringList{"镜 1", "镜 2", "镜 3"})); // rebuilt rows show one turn later
        QVERIFY(b.named(QStringLiteral("pfSay:1")));
        b.timers.advance(400);
        QTRY_COMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 1);
        QList<qint64> saved;
        for (const QJsonValue &s : b.lastSaved().value("shots").toArray())
            saved << s.toObject().value("no").toInteger();
        QCOMPARE(saved, (QList<qint64>{2, 3, 1, 4}));
        b.panel->moveRow(1, 1); // onto itself: nothing to save
        b.timers.advance(1000);
        QTest::qWait(50);
        QCOMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 1);
    }

    void composeBodies_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("music");
        QTest::addColumn<QString>("body");
        QTest::newRow("no music, tts") << "minimal" << "tts" << "none"
                                       << "{'caption':'minimal','voice_mode':'tts','tts_voice':'101001'}";
        QTest::newRow("last music, sync") << "karaoke" << "sync" << "last"
                                          << "{'caption':'karaoke','voice_mode':'sync','bgm_url':'https://m/last.mp3',"
                                             "'bgm_label':'上次的配乐'}";
        QTest::newRow("ai music") << "stroke" << "none" << "ai"
                                  << "{'caption':'stroke','voice_mode':'none','bgm_url':'https://m/ai.mp3','bgm_label':'AI 生成'}";
    }
    void composeBodies()
    {
        QFETCH(QString, caption);
        QFETCH(QString, voice);
        QFETCH(QString, music);
        QFETCH(QString, body);
        Bench b;
        int reads = 0;
        b.f.server.on("POST", QStringLiteral("/api/bgm/generate"), Answer::json(QJsonObject{{"task_id", "t/1"}}));
        b.f.server.on("GET", QStringLiteral("/api/bgm/status/*"), [&reads](const mewstead::test::RecordedRequest &) {
            return ++reads < 2 ? Answer::json(QJsonObject{{"status", "running"}})
                               : Answer::json(QJsonObject{{"status", "done"}, {"url", "https://m/ai.mp3"}});
        });
        b.f.server.on("POST", b.base + QStringLiteral("/compose"), Answer::json(QJsonObject{{"ok", true}}));
        b.open(pfObj("{'compose_config': {'bgm_url': 'https://m/last.mp3'}}"));
        b.panel->setChoice(QStringLiteral("caption"), caption);
        b.panel->setChoice(QStringLiteral("voice"), voice);
        b.panel->setChoice(QStringLiteral("music"), music);
        mewstead::test::tap(b.named(QStringLiteral("pfCompose")));
        QTRY_COMPARE(b.composed, 1);
        QCOMPARE(b.f.server.count("POST", b.base + QStringLiteral("/compose")), 1);
        // The compose saved first, and the job id went into its path as one segment.
        QCOMPARE(b.f.server.count("PUT", b.base + QStringLiteral("/script")), 1);
        QCOMPARE(b.f.server.requestsTo(b.base + QStringLiteral("/compose")).first().jsonObject(),
                 QJsonDocument::fromJson(body.toUtf8().replace('\'', '"')).object());
        if (music == u"ai") {
            QCOMPARE(b.f.server.requestsTo(QStringLiteral("/api/bgm/generate")).first().jsonObject(),
                     (QJsonObject{{"prompt", QStringLiteral("钢琴,宠物短视频背景音乐,无人声,约 60 秒")}}));
            int asked = 0;
            for (const mewstead::test::RecordedRequest &r : b.f.server.requests())
                asked += r.target == "/api/bgm/status/t%2F1" ? 1 : 0;
            QCOMPARE(asked, 2);
        }
        QVERIFY(b.toasts->shown.contains(QStringLiteral("开始出片,通常 2 到 4 分钟")));
        QVERIFY(!b.panel->composing());
    }

    // "去审片台细调" carries the choices shown here into the work's compose config (the review desk
    // shows what is there), keeping the rest of it as the service holds it now (the panel read the
    // work before it was composed), then opens the desk; a config that already holds them is not
    // written again. AI music the config lacks is made first, so that the desk shows the music
    // this panel chose rather than "无音乐".
    void reviewDeskGetsTheChoices_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("music");
        QTest::addColumn<QString>("written"); // empty: nothing written
        QTest::newRow("never composed") << "{}" << "minimal" << "ai"
                                        << "{'caption':'minimal','voice_mode':'tts','tts_voice':'101001',"
                                           "'bgm_url':'https://m/made.mp3','bgm_label':'AI 生成'}";
        QTest::newRow("composed before, the rest kept")
            << "{'caption':'bar','voice_mode':'tts','tts_voice':'101004','bgm_url':'https://m/last.mp3','trims':{'1':0.5}}"
            << "stroke" << "none" << "{'caption':'stroke','voice_mode':'tts','tts_voice':'101004','trims':{'1':0.5}}";
        QTest::newRow("composed since the panel read the work")
            << "{'caption':'karaoke','voice_mode':'tts','tts_voice':'101001','bgm_url':'https://m/ai.mp3','bgm_label':'AI 生成',"
               "'trims':{'1':0.5}}"
            << "minimal" << "ai"
            << "{'caption':'minimal','voice_mode':'tts','tts_voice':'101001','bgm_url':'https://m/ai.mp3','bgm_label':'AI 生成',"
               "'trims':{'1':0.5}}";
        QTest::newRow("already there") << "{'caption':'karaoke','voice_mode':'tts','tts_voice':'101001'}" << "karaoke"
                                       << "none" << QString();
    }
    void reviewDeskGetsTheChoices()
    {
        QFETCH(QString, stored);
        QFETCH(QString, caption);
        QFETCH(QString, music);
        QFETCH(QString, written);
        Bench b;
        const QString path = b.base + QStringLiteral("/compose-config");
        b.f.server.on("PUT", path, Answer::json(QJsonObject{{"ok", true}}));
        b.f.server.on("GET", b.base,
                      Answer::json(QJsonObject{{"project", QJsonObject{{"id", 7}, {"compose_config", pfObj(stored.toUtf8().constData())}}}}));
        b.f.server.on("POST", QStringLiteral("/api/bgm/generate"), Answer::json(QJsonObject{{"task_id", "t1"}}));
        b.f.server.on("GET", QStringLiteral("/api/bgm/status/t1"),
                      Answer::json(QJsonObject{{"status", "done"}, {"url", "https://m/made.mp3"}}));
        b.open();
        b.panel->setChoice(QStringLiteral("caption"), caption);
        b.panel->setChoice(QStringLiteral("music"), music);
        mewstead::test::tap(b.named(QStringLiteral("pfToReview")));
        QTRY_COMPARE_WITH_TIMEOUT(b.controller.intent().viewId, QStringLiteral("creationReview"), 20000);
        QCOMPARE(b.f.server.count("POST", QStringLiteral("/api/bgm/generate")), written.contains(u"made.mp3") ? 1 : 0);
        QCOMPARE(b.controller.intent().params.value("id").toInteger(), 7);
        if (written.isEmpty()) {
            QCOMPARE(b.f.server.count("PUT", path), 0);
        } else {
            QCOMPARE(b.f.server.count("PUT", path), 1);
            QCOMPARE(b.f.server.requestsTo(path).first().jsonObject(), pfObj(written.toUtf8().constData()));
        }
    }

    void musicFailuresComposeWithoutMusic_data()
    {
        QTest::addColumn<QString>("status"); // "" : no task id
        QTest::addColumn<QString>("toast");
        QTest::newRow("no task id") << "" << "配乐没生成,这次先不配乐:配乐服务未返回任务号";
        QTest::newRow("failed") << "failed" << "配乐没生成,这次先不配乐:配乐生成失败";
        QTest::newRow("45 polls") << "running" << "配乐没生成,这次先不配乐:配乐生成超时";
    }
    void musicFailuresComposeWithoutMusic()
    {
        QFETCH(QString, status);
        QFETCH(QString, toast);
        Bench b;
        b.f.server.on("POST", QStringLiteral("/api/bgm/generate"),
                      Answer::json(status.isEmpty() ? QJsonObject{} : QJsonObject{{"task_id", "t1"}}));
        b.f.server.on("GET", QStringLiteral("/api/bgm/status/t1"), Answer::json(QJsonObject{{"status", status}}));
        b.f.server.on("POST", b.base + QStringLiteral("/compose"), Answer::json(QJsonObject{{"ok", true}}));
        b.open();
        async::detach(b.panel->compose());
        async::detach(b.panel->compose()); // a second press while the first runs
        QTRY_COMPARE_WITH_TIMEOUT(b.composed, 1, 30000); // up to 45 polls, each answer late under jitter
        QVERIFY(b.toasts->shown.contains(toast));
        QCOMPARE(b.f.server.count("POST", b.base + QStringLiteral("/compose")), 1);
        QCOMPARE(b.f.server.count("/api/bgm/status/t1"), status == u"running" ? 45 : (status.isEmpty() ? 0 : 1));
        QVERIFY(!b.f.server.requestsTo(b.base + QStringLiteral("/compose")).first().jsonObject().contains("bgm_url"));
    }

    // A status answer that is no map has no status: the music is asked again at the next poll,
    // as for one still running, and the compose takes it once it is done.
    void aStatusThatIsNoMapIsAskedAgain_data()
    {
        QTest::addColumn<int>("odd"); // 0: a list, 1: a text, 2: an empty body
        QTest::newRow("a list") << 0;
        QTest::newRow("a text") << 1;
        QTest::newRow("an empty body") << 2;
    }
    void aStatusThatIsNoMapIsAskedAgain()
    {
        QFETCH(int, odd);
        Bench b;
        int reads = 0;
        b.f.server.on("POST", QStringLiteral("/api/bgm/generate"), Answer::json(QJsonObject{{"task_id", "t1"}}));
        b.f.server.on("GET", QStringLiteral("/api/bgm/status/t1"), [&reads, odd](const mewstead::test::RecordedRequest &) {
            if (++reads > 1)
                return Answer::json(QJsonObject{{"status", "done"}, {"url", "https://m/ai.mp3"}});
            return odd == 0 ? Answer::json(QJsonArray{QStringLiteral("done")})
                            : odd == 1 ? Answer::text(QStringLiteral("busy")) : Answer::bytes({}, "application/json");
        });
        b.f.server.on("POST", b.base + QStringLiteral("/compose"), Answer::json(QJsonObject{{"ok", true}}));
        b.open();
        mewstead::test::tap(b.named(QStringLiteral("pfCompose")));
        QTRY_COMPARE(b.composed, 1);
        QCOMPARE(reads, 2);
        const QJsonObject body = b.f.server.requestsTo(b.base + QStringLiteral("/compose")).first().jsonObject();
        QCOMPARE(body.value("bgm_url").toString(), QStringLiteral("https://m/ai.mp3"));
        QCOMPARE(body.value("bgm_label").toString(), QStringLiteral("AI 生成"));
        for (const QString &shown : b.toasts->shown)
            QVERIFY2(!shown.startsWith(QStringLiteral("配乐没生成")), qPrintable(shown));
    }

    // The compose button says what runs: the music while it is made, the request after it.
    void theComposeButtonSaysWhatRuns()
    {
        Bench b;
        b.f.server.on("POST", QStringLiteral("/api/bgm/generate"), Answer::json(QJsonObject{{"task_id", "t1"}}));
        b.f.server.on("GET", QStringLiteral("/api/bgm/status/*"),
                      Answer::json(QJsonObject{{"status", "done"}, {"url", "https://m/ai.mp3"}}).held());
        b.f.server.on("POST", b.base + QStringLiteral("/compose"), Answer::json(QJsonObject{{"ok", true}}).held());
        b.open();
        b.panel->setChoice(QStringLiteral("music"), QStringLiteral("ai"));
        const auto reads = [&b](const QString &text) {
            QWidget *button = b.named(QStringLiteral("pfCompose"));
            for (QLabel *l : button ? button->findChildren<QLabel *>() : QList<QLabel *>())
                if (l->text() == text)
                    return true;
            return false;
        };
        mewstead::test::tap(b.named(QStringLiteral("pfCompose")));
        QVERIFY(b.f.server.waitForPath(QStringLiteral("/api/bgm/status/t1")));
        QTRY_VERIFY(reads(QStringLiteral("正在生成配乐…")));
        b.f.server.releaseHeld();
        QVERIFY(b.f.server.waitForPath(b.base + QStringLiteral("/compose")));
        QTRY_VERIFY(reads(QStringLiteral("正在提交…")));
        b.f.server.releaseHeld();
        QTRY_COMPARE(b.composed, 1);
        QTRY_VERIFY(reads(QStringLiteral("出片")));
    }

    void composeFailureEnablesAgain()
    {
        Bench b;
        b.f.server.on("POST", b.base + QStringLiteral("/compose"), Answer::json(QJsonObject{{"error", QStringLiteral("素材还在转码")}}, 409));
        b.open();
        b.panel->setChoice(QStringLiteral("music"), QStringLiteral("none"));
        async::detach(b.panel->compose());
        QTRY_VERIFY(b.toasts->shown.contains(QStringLiteral("素材还在转码")));
        QTRY_VERIFY(!b.panel->composing());
        QCOMPARE(b.composed, 0);
    }

    void swapAndDrop()
    {
        Bench b;
        QStringList titles;
        PreflightSeams::instance().pickMedia = [&titles](QWidget *, MediaKind, QString title) -> QCoro::Task<std::optional<MediaPick>> {
            titles << title;
            co_return MediaPick{QStringLiteral("https://m/new.mp4"), QStringLiteral("new.mp4"), QString(), true};
        };
        b.f.server.on("POST", b.base + QStringLiteral("/clips"), Answer::json(QJsonObject{{"clip_id", 20}}));
        b.f.server.on("DELETE", QStringLiteral("/api/admin/content/clips/13"), Answer::json(QJsonObject{{"ok", true}}));
        b.open();
        b.panel->moveRow(2, 0); // shot 3 first: its row says 镜 1, the picker and toast say 镜 3
        QTRY_VERIFY(b.named(QStringLiteral("pfSwap:3"))); // rebuilt rows show one turn later
        mewstead::test::tap(b.named(QStringLiteral("pfSwap:3")));
        QTRY_COMPARE(b.changed, 1);
        QCOMPARE(titles, QStringList{QStringLiteral("镜 3 · 换一段素材")});
        QCOMPARE(b.f.server.requestsTo(b.base + QStringLiteral("/clips")).first().jsonObject(),
                 (QJsonObject{{"shot_no", 3}, {"raw_url", "https://m/new.mp4"}, {"source", "desktop"}}));
        QVERIFY(b.toasts->shown.contains(QStringLiteral("镜 3 已换素材")));

        QTRY_VERIFY(b.named(QStringLiteral("pfDrop:3")));
        mewstead::test::tap(b.named(QStringLiteral("pfDrop:3")));
        QTRY_VERIFY(b.win.route() && b.win.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_VERIFY(b.win.route()->findChild<QWidget *>(QStringLiteral("confirm"))->isVisible());
        b.win.clickOn(b.win.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_COMPARE(b.changed, 2);
        QCOMPARE(b.f.server.count("DELETE", QStringLiteral("/api/admin/content/clips/13")), 1);
        // The opener hands in the new clips; the shot leaves the list and counts as missing.
        QList<QJsonObject> clips = pfClips();
        clips.removeLast();
        b.panel->setClips(clips);
        QTRY_COMPARE(b.rowLabels().size(), 2);
        QCOMPARE(b.named<QLabel>(QStringLiteral("pfMissing"))->text().left(6), QStringLiteral("还有 2 镜"));
    }

    // A video of a cat's archive goes in as "archive" even when it has a name; only a file
    // uploaded from this computer is "desktop".
    void aNamedArchiveVideoSwapsInAsArchive()
    {
        Bench b;
        PreflightSeams::instance().pickMedia = [](QWidget *, MediaKind, QString) -> QCoro::Task<std::optional<MediaPick>> {
            co_return MediaPick{QStringLiteral("https://m/arch.mp4"), QStringLiteral("团子伸懒腰"), QStringLiteral("https://m/arch.jpg")};
        };
        b.f.server.on("POST", b.base + QStringLiteral("/clips"), Answer::json(QJsonObject{{"clip_id", 21}}));
        b.open();
        QTRY_VERIFY(b.named(QStringLiteral("pfSwap:3")));
        mewstead::test::tap(b.named(QStringLiteral("pfSwap:3")));
        QTRY_COMPARE(b.changed, 1);
        QCOMPARE(b.f.server.requestsTo(b.base + QStringLiteral("/clips")).first().jsonObject().value("source").toString(),
                 QStringLiteral("archive"));
    }

    void theDetailShowsItForAReadyWork()
    {
        Bench b;
        WorkDetailSeams::instance().pollMs = 20;
        WorkDetailSeams::instance().tickMs = 20;
        const QString path = QStringLiteral("/api/admin/content/projects/7");
        b.serveReadyWork(path);
        b.f.server.on("POST", path + QStringLiteral("/compose"), Answer::json(QJsonObject{{"ok", true}}));
        auto *view = new WorkDetail(7, &b.win.w);
        view->resize(1200, 860);
        view->show();
        QTRY_COMPARE(view->panelName(), QStringLiteral("ready"));
        PreflightPanel *panel = view->preflight();
        QVERIFY(panel);
        // A reload keeps the same panel.
        async::detach(view->load());
        QTRY_COMPARE(b.f.server.count(path), 2);
        QTRY_VERIFY(view->preflight() == panel && panel->isVisibleTo(view));
        panel->setChoice(QStringLiteral("music"), QStringLiteral("none"));
        b.f.server.on("GET", path,
                      Answer::bytes("{\"code\":0,\"data\":{\"project\":{\"id\":7,\"status\":\"composing\"},\"clips\":[]}}",
                                    "application/json"));
        async::detach(panel->compose());
        QTRY_COMPARE(view->panelName(), QStringLiteral("working"));
        QVERIFY(!view->preflight());
        delete view;
        WorkDetailSeams::instance() = WorkDetailSeams{};
    }

    // A fast typist (30 ms a key, each character committed by the input method) into the title of a
    // ready work's detail while a change made elsewhere reloads the work: every key stays in the
    // field, which keeps its focus and caret, and the detail is not built again (the panel taken
    // out of the window for a rebuild lost the focus, and the keys after it went elsewhere).
    void theTitleKeepsEveryKeyAcrossAReload()
    {
        Bench b;
        const QString path = QStringLiteral("/api/admin/content/projects/7");
        b.serveReadyWork(path);
        auto *view = new WorkDetail(7, &b.win.w);
        view->resize(1200, 860);
        view->show();
        QTRY_COMPARE(view->panelName(), QStringLiteral("ready"));
        QTRY_VERIFY(view->preflight() && view->preflight()->isVisibleTo(view));
        QLineEdit *edit = view->preflight()->findChild<QLineEdit *>(QStringLiteral("pfTitle"));
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTRY_VERIFY(edit->window()->focusWidget() == edit);
        int rebuilds = 0;
        connect(view, &WorkDetail::rebuilt, this, [&rebuilds] { ++rebuilds; });
        const QString typed = QStringLiteral("新年特惠来啦一二三四");
        for (int i = 0; i < typed.size(); ++i) {
            if (i == 4) {
                // The review desk, say, changed the work: the detail reads it again.
                QPointer<QWidget> header = view->findChild<QWidget *>(QStringLiteral("detailTitle"));
                QVERIFY(header);
                workchanges::tellWork(QStringLiteral("7"), {}, nullptr);
                QTRY_VERIFY(!header);
            }
            // Each character goes where the window's focus is when it comes (nowhere: it is lost).
            QInputMethodEvent composing(QStringLiteral("x"), {});
            if (QWidget *focus = edit->window()->focusWidget())
                QCoreApplication::sendEvent(focus, &composing);
            QTest::qWait(15);
            QInputMethodEvent commit;
            commit.setCommitString(QString(typed.at(i)));
            if (QWidget *focus = edit->window()->focusWidget())
                QCoreApplication::sendEvent(focus, &commit);
            QTest::qWait(15);
        }
        QCOMPARE(b.f.server.count(path), 2);
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->cursorPosition(), typed.size());
        QCOMPARE(edit->window()->focusWidget(), edit);
        QCOMPARE(rebuilds, 0);
        b.timers.advance(600);
        QTRY_VERIFY(!view->preflight()->saving() && !view->preflight()->dirty());
        QCOMPARE(b.lastSaved().value("titles").toArray().first().toString(), typed);
        delete view;
    }

    // The stage opened the work with the title its opener knew; the detail heads it with the work's
    // own once read, and with the title typed in its panel once saved (the breadcrumb reads the
    // stage's intent), the back history's entry of the work too.
    void aRenamedWorkRetitlesTheStage()
    {
        Bench b;
        const QString path = QStringLiteral("/api/admin/content/projects/7");
        b.serveReadyWork(path);
        b.controller.dispatch(ViewIntent{QStringLiteral("workDetail"), {{"id", 7}, {"title", QStringLiteral("旧名字")}}, ViewSource::rail});
        auto *view = new WorkDetail(7, &b.win.w);
        view->resize(1200, 860);
        view->show();
        const auto stageTitle = [&] { return b.controller.intent().params.value("title").toString(); };
        QTRY_COMPARE(stageTitle(), QStringLiteral("团子的一天"));
        QTRY_VERIFY(view->preflight() && view->preflight()->isVisibleTo(view));
        QLineEdit *edit = view->preflight()->findChild<QLineEdit *>(QStringLiteral("pfTitle"));
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("团子长大了"));
        QCoreApplication::sendEvent(edit, &commit);
        b.timers.advance(600);
        QTRY_VERIFY(!view->preflight()->saving() && !view->preflight()->dirty());
        QCOMPARE(b.lastSaved().value("titles").toArray().first().toString(), QStringLiteral("团子长大了"));
        QTRY_COMPARE(stageTitle(), QStringLiteral("团子长大了"));
        auto *header = view->findChild<QLabel *>(QStringLiteral("detailTitle"));
        QVERIFY(header);
        QCOMPARE(header->text(), QStringLiteral("团子长大了"));
        QCOMPARE(b.f.server.count(path), 1); // its own save is not read again
        b.controller.dispatch(ViewIntent{QStringLiteral("overview"), {}, ViewSource::rail});
        QCOMPARE(b.controller.history().last().params.value("title").toString(), QStringLiteral("团子长大了"));
        delete view;
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        for (const int width : {1160, 820}) {
            Bench b;
            b.open();
            b.panel->resize(width, 860);
            QTest::qWait(50);
            // From 860 px the check card and the compose card stand side by side 16 apart, else the
            // check card stands 12 above the compose card.
            QWidget *columns = b.panel->findChild<QWidget *>(QStringLiteral("pfColumns"));
            QVERIFY(columns && columns->layout() && columns->layout()->count() >= 2);
            const QWidget *check = columns->layout()->itemAt(0)->widget(), *compose = columns->layout()->itemAt(1)->widget();
            const QRect c = check->geometry(), m = compose->geometry();
            if (columns->width() >= 860) {
                QCOMPARE(m.left() - c.right() - 1, 16);
                QCOMPARE(m.top(), c.top());
            } else {
                QCOMPARE(m.top() - c.bottom() - 1, 12);
                QCOMPARE(m.width(), c.width());
            }
            b.panel->grab().save(QStringLiteral("%1/preflight-%2-%3.png")
                                     .arg(mewstead::test::screenshotDir(QStringLiteral("content")))
                                     .arg(width)
                                     .arg(mode));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestPreflightPanel)

#include "test_preflight_panel.moc"
